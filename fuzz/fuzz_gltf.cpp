// glTF and glb models: a refused file gives one line of reason naming it; a
// model that loads holds only indices inside its own arrays, and builds into
// scene objects.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/render/model.h"
#include "engine/runtime/harness.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

namespace {
void checkModel(const engine::ModelData& m) {
  fuzz::expect(m.meshMaterials.size() == m.meshes.size(), "a model has materials for each mesh");
  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    const auto& mesh = *m.meshes[i];
    for (int t : mesh.triangles)
      fuzz::expect(t >= 0 && static_cast<std::size_t>(t) < mesh.vertices.size(), "triangles index existing vertices");
    for (int mat : m.meshMaterials[i])
      fuzz::expect(mat >= -1 && mat < static_cast<int>(m.materials.size()), "meshes name existing materials");
  }
  for (const auto& n : m.nodes) {
    fuzz::expect(n.mesh >= -1 && n.mesh < static_cast<int>(m.meshes.size()), "nodes name existing meshes");
    for (int c : n.children)
      fuzz::expect(c >= 0 && c < static_cast<int>(m.nodes.size()), "nodes name existing children");
  }
  for (int r : m.roots) fuzz::expect(r >= 0 && r < static_cast<int>(m.nodes.size()), "roots are existing nodes");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static engine::Harness* h = new engine::Harness();
  // A file that starts as a glb does is read as one.
  const bool glb = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  const auto folder = fuzz::scratch() / "models";
  std::filesystem::create_directories(folder);
  const auto file = folder / (glb ? "fuzz.glb" : "fuzz.gltf");
  fuzz::writeFile(file, data, size);
  std::string error;
  auto model = engine::loadModelData(file, error, fuzz::scratch());
  if (!model) {
    fuzz::expectOneLine(error, "a refused model gives one line of reason");
    fuzz::expect(error.find("fuzz.gl") != std::string::npos, "a refused model's reason names the file", error);
    return 0;
  }
  checkModel(*model);
  engine::SceneObject* root = engine::instantiateModel(h->scene(), *model, "Model", nullptr);
  fuzz::expect(root != nullptr, "a model that loads builds into objects");
  h->scene().destroyAll();
  h->step(1);
  return 0;
}

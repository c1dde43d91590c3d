#pragma once
// Draws what one camera sees: clear, opaque queues front to back grouped by
// program and material, the sky where nothing was drawn, transparent queues
// back to front (3D texts among them), then lens flares. The frame's mesh
// uploads and text layout happen once in prepareFrame() for every camera.

#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/mat4.h"
#include "engine/render/mesh.h"
#include "engine/renderer/flare_renderer.h"
#include "engine/renderer/post_processor.h"
#include "engine/renderer/render_context.h"
#include "engine/renderer/scene_lighting.h"
#include "engine/renderer/text_mesh_batch.h"

namespace engine {
class Camera;
class Material;
class MeshRenderer;
struct RenderStats;
}  // namespace engine

namespace engine::render {

class SceneRenderer {
 public:
  explicit SceneRenderer(RenderContext& context) : context_(context) {}

  /// Uploads changed meshes and lays out the 3D texts for this frame.
  void prepareFrame();

  /// Draws `camera` into `viewport` of `target`, running its post effects.
  void drawCamera(const Camera& camera, const DrawTarget& target, const Viewport& viewport, RenderStats& stats);

 private:
  struct Prepared {
    const MeshRenderer* renderer;
    GpuMesh* mesh;
    Mat4 model;
    float normalMatrix[9];
    bool mirrored;
    Bounds bounds;
    int layer;
    int subMeshCount;
    const Mesh* cpu;
  };
  struct Item {
    int queue;
    int sortingOrder;
    int kind;  // ProgramKind
    const Material* material;
    float distance;  // sort key: from the camera (or along its view)
    int prepared;    // into prepared_, or -1 for a text run
    int sub;         // sub-mesh, or the text run
  };

  void drawScene(const Camera& camera, const Viewport& viewport, RenderStats& stats);
  void drawItems(const std::vector<Item>& items, bool transparent, RenderStats& stats);
  /// Lays down the depth of the opaque items: the shaded pass after it then
  /// shades each covered pixel once, whatever the drawing order (on software
  /// rasterizers and phones shading is what a frame costs).
  void drawDepth(const std::vector<Item>& items);
  void drawSky(const Camera& camera, RenderStats& stats);
  void bindMaterial(Program& p, const Material& m);

  RenderContext& context_;
  TextMeshBatch texts_;
  FlareRenderer flares_;
  PostProcessor post_;
  std::vector<Prepared> prepared_;
  std::vector<Item> opaque_;
  std::vector<Item> transparent_;
  // The current pass.
  SceneLighting lighting_;
  Mat4 viewProj_;
  Vec3 eye_;
  const Material* boundMaterial_ = nullptr;
  const Program* boundMaterialProgram_ = nullptr;
};

}  // namespace engine::render

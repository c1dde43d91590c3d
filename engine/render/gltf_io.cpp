// glTF 2.0 reading and writing through tinygltf. The one translation unit
// that compiles tinygltf's implementation; stb_image's implementation comes
// from Debian's libstb, so tinygltf's own image code stays out and images
// are decoded here.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#include <fmt/format.h>
#include <stb_image.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// ---- Reading accessors ----

float componentAsFloat(const unsigned char* p, int componentType, bool normalized) {
  switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      std::memcpy(&f, p, sizeof f);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return normalized ? *p / 255.0f : *p;
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      const auto v = static_cast<float>(static_cast<signed char>(*p));
      return normalized ? std::max(v / 127.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      std::uint16_t v;
      std::memcpy(&v, p, sizeof v);
      return normalized ? v / 65535.0f : v;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      std::int16_t v;
      std::memcpy(&v, p, sizeof v);
      return normalized ? std::max(v / 32767.0f, -1.0f) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      std::uint32_t v;
      std::memcpy(&v, p, sizeof v);
      return static_cast<float>(v);
    }
    default:
      return 0.0f;
  }
}

// The accessor's elements as floats, `components` per element (extra source
// components dropped, missing ones 0). False with the reason when it does not
// fit inside its buffer.
bool readFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out, std::string& error) {
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) {
    error = fmt::format("accessor {} does not exist", index);
    return false;
  }
  const auto& a = m.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) {
    error = "sparse accessors are not supported";
    return false;
  }
  out.assign(a.count * static_cast<std::size_t>(components), 0.0f);
  if (a.bufferView < 0) return true;  // all zeros by definition
  const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
  const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  const int stride = a.ByteStride(view);
  if (have <= 0 || size <= 0 || stride <= 0) {
    error = fmt::format("accessor {} has an unknown element type", index);
    return false;
  }
  const std::size_t start = view.byteOffset + a.byteOffset;
  if (a.count > 0 && start + (a.count - 1) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(have * size) >
                         buffer.data.size()) {
    error = fmt::format("accessor {} reaches past the end of its buffer", index);
    return false;
  }
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* e = buffer.data.data() + start + i * static_cast<std::size_t>(stride);
    for (int c = 0; c < std::min(have, components); ++c)
      out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
          componentAsFloat(e + c * size, a.componentType, a.normalized);
  }
  return true;
}

bool readIndices(const tinygltf::Model& m, int index, std::vector<int>& out, std::string& error) {
  std::vector<float> f;  // exact up to 2^24 vertices, far beyond what a car mesh holds
  if (!readFloats(m, index, 1, f, error)) return false;
  out.resize(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) out[i] = static_cast<int>(f[i]);
  return true;
}

// ---- Images ----

bool decodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void*) {
  int w = 0, h = 0, comp = 0;
  unsigned char* data = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
  if (!data) {
    if (err) *err += fmt::format("image \"{}\" could not be decoded: {}\n", image->name, stbi_failure_reason());
    return false;
  }
  image->width = w;
  image->height = h;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  image->image.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

// ---- Handedness (see model.h) ----

Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// Primitives of one mesh often share their vertex accessors (one vertex
// buffer, an index list per material); those vertices are read once.
using SharedVertices = std::map<std::map<std::string, int>, std::pair<int, std::size_t>>;

bool readVertices(const tinygltf::Model& m, const tinygltf::Primitive& p, Mesh& mesh, int& baseOut, std::size_t& nOut,
                  std::string& error) {
  auto pos = p.attributes.find("POSITION");
  if (pos == p.attributes.end()) {
    error = "a primitive has no POSITION";
    return false;
  }
  std::vector<float> f;
  if (!readFloats(m, pos->second, 3, f, error)) return false;
  const int base = static_cast<int>(mesh.vertices.size());
  const std::size_t n = f.size() / 3;
  baseOut = base;
  nOut = n;
  for (std::size_t i = 0; i < n; ++i) mesh.vertices.push_back(mirror(Vec3{f[i * 3], f[i * 3 + 1], f[i * 3 + 2]}));

  // Optional streams: padded with defaults when earlier primitives had them
  // and this one does not (or the other way round).
  auto stream = [&](const char* name, int comps, auto& dst, auto make, auto fallback) -> bool {
    auto it = p.attributes.find(name);
    if (it == p.attributes.end()) {
      if (!dst.empty()) dst.resize(mesh.vertices.size(), fallback);
      return true;
    }
    if (!readFloats(m, it->second, comps, f, error)) return false;
    if (f.size() / static_cast<std::size_t>(comps) != n) {
      error = fmt::format("{} has a different count than POSITION", name);
      return false;
    }
    dst.resize(static_cast<std::size_t>(base), fallback);
    for (std::size_t i = 0; i < n; ++i) dst.push_back(make(&f[i * static_cast<std::size_t>(comps)]));
    return true;
  };
  if (!stream(
          "NORMAL", 3, mesh.normals,
          [](const float* v) {
            return mirror(Vec3{v[0], v[1], v[2]});
          },
          Vec3::up()))
    return false;
  if (!stream(
          "TEXCOORD_0", 2, mesh.uv,
          [](const float* v) {
            return Vec2{v[0], 1.0f - v[1]};
          },
          Vec2{}))
    return false;
  {
    // COLOR_0 is VEC3 or VEC4; alpha defaults to 1 for VEC3.
    auto it = p.attributes.find("COLOR_0");
    const bool rgb =
        it != p.attributes.end() && m.accessors[static_cast<std::size_t>(it->second)].type == TINYGLTF_TYPE_VEC3;
    if (!stream(
            "COLOR_0", 4, mesh.colors,
            [rgb](const float* v) {
              return Color{v[0], v[1], v[2], rgb ? 1.0f : v[3]};
            },
            Color::white()))
      return false;
  }

  return true;
}

bool readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, Mesh& mesh, SharedVertices& shared,
                   std::string& error) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES) {
    error = "only triangle lists are supported";
    return false;
  }
  int base = 0;
  std::size_t n = 0;
  if (auto it = shared.find(p.attributes); it != shared.end()) {
    std::tie(base, n) = it->second;
  } else {
    if (!readVertices(m, p, mesh, base, n, error)) return false;
    shared[p.attributes] = {base, n};
  }

  std::vector<int> indices;
  if (p.indices >= 0) {
    if (!readIndices(m, p.indices, indices, error)) return false;
  } else {
    indices.resize(n);
    for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<int>(i);
  }
  if (indices.size() % 3 != 0) {
    error = "a triangle list whose index count is not a multiple of 3";
    return false;
  }
  SubMesh sub{static_cast<int>(mesh.triangles.size()), static_cast<int>(indices.size())};
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    for (int k : {0, 2, 1}) {  // reversed: the mirror turns counter-clockwise into clockwise
      const int i = indices[t + static_cast<std::size_t>(k)];
      if (i < 0 || static_cast<std::size_t>(i) >= n) {
        error = fmt::format("index {} out of range for {} vertices", i, n);
        return false;
      }
      mesh.triangles.push_back(base + i);
    }
  }
  mesh.subMeshes.push_back(sub);
  return true;
}

std::shared_ptr<Material> readMaterial(const tinygltf::Model& m, const tinygltf::Material& src,
                                       std::vector<std::shared_ptr<Texture>>& textureCache) {
  auto mat = std::make_shared<Material>("Standard");
  mat->name = src.name;
  const auto& pbr = src.pbrMetallicRoughness;
  const auto& c = pbr.baseColorFactor;
  mat->setColor(
      Color{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])});
  mat->setFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
  mat->setFloat("_Glossiness", 1.0f - static_cast<float>(pbr.roughnessFactor));
  const auto& e = src.emissiveFactor;
  if (e.size() == 3 && (e[0] > 0 || e[1] > 0 || e[2] > 0)) {
    mat->setColor("_EmissionColor",
                  Color{static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]), 1});
    mat->enableKeyword("_EMISSION");
  }
  if (src.alphaMode == "BLEND") mat->setRenderQueue(RenderQueue::Transparent);
  const int texIndex = pbr.baseColorTexture.index;
  if (texIndex >= 0 && static_cast<std::size_t>(texIndex) < m.textures.size()) {
    const int source = m.textures[static_cast<std::size_t>(texIndex)].source;
    if (source >= 0 && static_cast<std::size_t>(source) < m.images.size()) {
      auto& cached = textureCache[static_cast<std::size_t>(source)];
      const auto& img = m.images[static_cast<std::size_t>(source)];
      if (!cached && img.width > 0 && img.component == 4 && img.bits == 8) {
        cached = std::make_shared<Texture>();
        cached->setPixels(img.width, img.height, img.image);
        cached->name = img.name.empty() ? img.uri : img.name;
      }
      if (cached) mat->setMainTexture(cached);
    }
  }
  return mat;
}

void readNodeTransform(const tinygltf::Node& src, ModelNode& dst) {
  if (src.matrix.size() == 16) {
    // Column-major TRS: columns 0..2 are the scaled axes, column 3 the position.
    auto col = [&](int c) {
      return Vec3{static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4)]),
                  static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4 + 1)]),
                  static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4 + 2)])};
    };
    const Vec3 x = col(0), y = col(1), z = col(2);
    dst.scale = {length(x), length(y), length(z)};
    const Quat r = fromBasis(normalize(x), normalize(y), normalize(z));
    dst.rotation = mirror(r);
    dst.position = mirror(col(3));
    return;
  }
  if (src.translation.size() == 3)
    dst.position = mirror(Vec3{static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                               static_cast<float>(src.translation[2])});
  if (src.rotation.size() == 4)
    dst.rotation = mirror(Quat{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                               static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])});
  if (src.scale.size() == 3)
    dst.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2])};
}

}  // namespace

// ---- ModelData ----

std::shared_ptr<Mesh> ModelData::findMesh(std::string_view name) const {
  for (const auto& m : meshes)
    if (m->name == name) return m;
  return nullptr;
}

std::shared_ptr<Material> ModelData::findMaterial(std::string_view name) const {
  for (const auto& m : materials)
    if (m->name == name) return m;
  return nullptr;
}

std::shared_ptr<ModelData> loadModelData(const std::filesystem::path& path, std::string& error) {
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&decodeImage, nullptr);
  tinygltf::Model m;
  std::string err, warn;
  const bool binary = path.extension() == ".glb";
  const bool ok = binary ? loader.LoadBinaryFromFile(&m, &err, &warn, path.string())
                         : loader.LoadASCIIFromFile(&m, &err, &warn, path.string());
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    error = fmt::format("{}: {}", path.string(), err.empty() ? "not a glTF file" : err);
    return nullptr;
  }
  if (!warn.empty()) Log::warningf("{}: {}", path.filename().string(), warn);

  auto out = std::make_shared<ModelData>();
  std::vector<std::shared_ptr<Texture>> textureCache(m.images.size());
  for (const auto& mat : m.materials) out->materials.push_back(readMaterial(m, mat, textureCache));

  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    const auto& src = m.meshes[i];
    auto mesh = std::make_shared<Mesh>();
    mesh->name = src.name.empty() ? fmt::format("mesh{}", i) : src.name;
    std::vector<int> mats;
    SharedVertices shared;
    for (const auto& prim : src.primitives) {
      std::string why;
      if (!readPrimitive(m, prim, *mesh, shared, why)) {
        error = fmt::format("{}: mesh \"{}\": {}", path.string(), mesh->name, why);
        return nullptr;
      }
      mats.push_back(prim.material);
    }
    mesh->markChanged();
    out->meshes.push_back(std::move(mesh));
    out->meshMaterials.push_back(std::move(mats));
  }

  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const auto& src = m.nodes[i];
    ModelNode node;
    node.name = src.name.empty() ? fmt::format("node{}", i) : src.name;
    readNodeTransform(src, node);
    if (src.mesh >= 0 && static_cast<std::size_t>(src.mesh) < m.meshes.size()) node.mesh = src.mesh;
    for (int c : src.children)
      if (c >= 0 && static_cast<std::size_t>(c) < m.nodes.size()) node.children.push_back(c);
    out->nodes.push_back(std::move(node));
  }
  const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (static_cast<std::size_t>(sceneIndex) < m.scenes.size()) {
    for (int r : m.scenes[static_cast<std::size_t>(sceneIndex)].nodes)
      if (r >= 0 && static_cast<std::size_t>(r) < m.nodes.size()) out->roots.push_back(r);
  } else {
    // No scene: every node that is nobody's child is a root.
    std::vector<bool> isChild(m.nodes.size(), false);
    for (const auto& n : out->nodes)
      for (int c : n.children) isChild[static_cast<std::size_t>(c)] = true;
    for (std::size_t i = 0; i < isChild.size(); ++i)
      if (!isChild[i]) out->roots.push_back(static_cast<int>(i));
  }
  return out;
}

std::vector<GltfMesh> loadGltfMeshes(const std::filesystem::path& path, std::string& error) {
  auto data = loadModelData(path, error);
  if (!data) return {};
  std::vector<GltfMesh> out;
  for (std::size_t i = 0; i < data->meshes.size(); ++i) {
    GltfMesh g{data->meshes[i]->name, data->meshes[i], {}};
    for (int mat : data->meshMaterials[i])
      g.baseColors.push_back(mat >= 0 ? data->materials[static_cast<std::size_t>(mat)]->color() : Color::white());
    out.push_back(std::move(g));
  }
  return out;
}

// ---- Writing ----

namespace {
// Appends raw bytes as a new buffer view and an accessor over it.
int addAccessor(tinygltf::Model& m, const void* data, std::size_t bytes, std::size_t count, int type, int componentType,
                int target) {
  auto& buffer = m.buffers.front().data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), p, p + bytes);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
  a.count = count;
  a.type = type;
  a.componentType = componentType;
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size() - 1);
}
}  // namespace

bool saveGltf(const std::filesystem::path& path, const std::vector<GltfMesh>& meshes, std::string& error) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "carshow";
  m.buffers.emplace_back();
  tinygltf::Scene scene;
  for (const GltfMesh& g : meshes) {
    if (!g.mesh) continue;
    const Mesh& mesh = *g.mesh;
    if (!mesh.validate(error)) return false;
    tinygltf::Mesh out;
    out.name = g.name.empty() ? mesh.name : g.name;

    std::vector<float> pos, nrm, uv, col;
    Vec3 lo = mesh.vertices.empty() ? Vec3{} : mirror(mesh.vertices.front()), hi = lo;
    for (const Vec3& v : mesh.vertices) {
      const Vec3 w = mirror(v);
      pos.insert(pos.end(), {w.x, w.y, w.z});
      lo = min(lo, w);
      hi = max(hi, w);
    }
    for (const Vec3& v : mesh.normals) {
      const Vec3 w = mirror(v);
      nrm.insert(nrm.end(), {w.x, w.y, w.z});
    }
    for (const Vec2& v : mesh.uv) uv.insert(uv.end(), {v.x, 1.0f - v.y});
    for (const Color& c : mesh.colors) col.insert(col.end(), {c.r, c.g, c.b, c.a});
    const std::size_t n = mesh.vertices.size();
    std::map<std::string, int> attributes;
    attributes["POSITION"] = addAccessor(m, pos.data(), pos.size() * 4, n, TINYGLTF_TYPE_VEC3,
                                         TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    m.accessors.back().minValues = {lo.x, lo.y, lo.z};
    m.accessors.back().maxValues = {hi.x, hi.y, hi.z};
    if (!nrm.empty())
      attributes["NORMAL"] = addAccessor(m, nrm.data(), nrm.size() * 4, n, TINYGLTF_TYPE_VEC3,
                                         TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (!uv.empty())
      attributes["TEXCOORD_0"] = addAccessor(m, uv.data(), uv.size() * 4, n, TINYGLTF_TYPE_VEC2,
                                             TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    if (!col.empty())
      attributes["COLOR_0"] = addAccessor(m, col.data(), col.size() * 4, n, TINYGLTF_TYPE_VEC4,
                                          TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);

    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const SubMesh sub = mesh.subMesh(s);
      std::vector<std::uint32_t> idx;
      for (int t = sub.firstIndex; t + 2 < sub.firstIndex + sub.indexCount; t += 3) {
        const auto at = [&](int k) { return static_cast<std::uint32_t>(mesh.triangles[static_cast<std::size_t>(k)]); };
        idx.insert(idx.end(), {at(t), at(t + 2), at(t + 1)});  // back to counter-clockwise
      }
      tinygltf::Primitive prim;
      prim.mode = TINYGLTF_MODE_TRIANGLES;
      prim.attributes = attributes;
      prim.indices = addAccessor(m, idx.data(), idx.size() * 4, idx.size(), TINYGLTF_TYPE_SCALAR,
                                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
      if (static_cast<std::size_t>(s) < g.baseColors.size()) {
        tinygltf::Material mat;
        const Color c = g.baseColors[static_cast<std::size_t>(s)];
        mat.name = fmt::format("{}_{}", out.name, s);
        mat.pbrMetallicRoughness.baseColorFactor = {c.r, c.g, c.b, c.a};
        m.materials.push_back(mat);
        prim.material = static_cast<int>(m.materials.size() - 1);
      }
      out.primitives.push_back(std::move(prim));
    }
    m.meshes.push_back(std::move(out));
    tinygltf::Node node;
    node.name = m.meshes.back().name;
    node.mesh = static_cast<int>(m.meshes.size() - 1);
    m.nodes.push_back(node);
    scene.nodes.push_back(static_cast<int>(m.nodes.size() - 1));
  }
  m.scenes.push_back(scene);
  m.defaultScene = 0;

  tinygltf::TinyGLTF writer;
  // embedImages, embedBuffers, prettyPrint, writeBinary
  if (!writer.WriteGltfSceneToFile(&m, path.string(), true, true, true, path.extension() == ".glb")) {
    error = fmt::format("{}: could not be written", path.string());
    return false;
  }
  return true;
}

// ---- Scene objects ----

namespace {
// A broken file may list a node under itself; glTF trees are shallow, so a
// depth limit ends any cycle.
constexpr int kMaxNodeDepth = 64;

SceneObject& buildNode(Scene& scene, const ModelData& model, int index, Node* parent, int depth) {
  const ModelNode& src = model.nodes[static_cast<std::size_t>(index)];
  SceneObject& o = scene.createObject(src.name, parent);
  o.node().setLocalPositionAndRotation(src.position, src.rotation);
  o.node().setLocalScale(src.scale);
  if (src.mesh >= 0) {
    const auto& mesh = model.meshes[static_cast<std::size_t>(src.mesh)];
    o.addComponent<MeshFilter>()->setSharedMesh(mesh);
    std::vector<std::shared_ptr<Material>> mats;
    for (int mi : model.meshMaterials[static_cast<std::size_t>(src.mesh)])
      mats.push_back(mi >= 0 ? model.materials[static_cast<std::size_t>(mi)] : std::make_shared<Material>());
    o.addComponent<MeshRenderer>()->setSharedMaterials(std::move(mats));
  }
  if (depth < kMaxNodeDepth)
    for (int c : src.children) buildNode(scene, model, c, &o.node(), depth + 1);
  return o;
}
}  // namespace

SceneObject* instantiateModel(Scene& scene, const ModelData& model, const std::string& rootName, Node* parent) {
  SceneObject& root = scene.createObject(rootName, parent);
  for (int r : model.roots) buildNode(scene, model, r, &root.node(), 0);
  return &root;
}

SceneObject* loadModel(Scene& scene, const std::filesystem::path& path, Node* parent, std::string& error) {
  auto data = loadModelData(path, error);
  if (!data) return nullptr;
  return instantiateModel(scene, *data, path.stem().string(), parent);
}

}  // namespace engine

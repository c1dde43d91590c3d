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
#include <limits>
#include <optional>
#include <map>
#include <tuple>

#include "engine/core/json_file.h"
#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "engine/scene/content_path.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// ---- Limits ----
// A model file is outside data: every size it states is checked against
// these before anything is allocated. Real car models stay far below.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;     // the glTF or glb and each buffer file
// This is 2^22 elements; the overflow argument in checkAccessor rests on it, so raising it means
// checking that product again.
constexpr std::size_t kMaxElements = std::size_t{4} << 20;        // one accessor
// Four accessors of the largest size use this up. It counts reads, not distinct accessors: one
// that is read twice is charged twice.
constexpr std::size_t kMaxElementsRead = std::size_t{16} << 20;   // all accessors of a file together
constexpr std::size_t kMaxImagePixels = std::size_t{16} << 20;    // one image (4096 x 4096)
// Room for four images of the largest size; decodeImage counts down from here.
constexpr std::size_t kMaxImagePixelsTotal = std::size_t{64} << 20;
constexpr int kMaxNodeDepth = 64;  // node trees are shallow; objects are built recursively

// ---- Checking the model's indices and sizes ----

template <class V>
bool inRange(int index, const V& v) {
  // The sign is tested before the cast, since -1 cast to size_t would become a huge number. An
  // absent reference (-1) is therefore out of range too, and callers for whom absence is allowed
  // test for -1 first.
  return index >= 0 && static_cast<std::size_t>(index) < v.size();
}

// Size in bytes of one element of the accessor, 0 when its type is unknown.
std::size_t elementBytes(const tinygltf::Accessor& a) {
  // tinygltf answers with a negative number for a type it does not know, so both factors are
  // tested before they are multiplied. Three floats give 3 * 4 = 12 bytes.
  const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  return have > 0 && size > 0 ? static_cast<std::size_t>(have) * static_cast<std::size_t>(size) : 0;
}

// Checks one accessor against its buffer view, so that readFloats and readIndices can walk it
// without bounds tests. The buffer views themselves must have been checked before. The last
// element needs only its own bytes, not a full stride: 10 elements of 12 bytes at stride 32 need 9
// * 32 + 12 = 300 bytes, not 320. On failure the reason is left in error.
bool checkAccessor(const tinygltf::Model& m, std::size_t i, std::string& error) {
  const auto& a = m.accessors[i];
  const std::size_t bytes = elementBytes(a);
  if (bytes == 0) {
    error = fmt::format("accessor {} has an unknown element type", i);
    return false;
  }
  if (a.sparse.isSparse) {
    error = "sparse accessors are not supported";
    return false;
  }
  // The count limit also applies to accessors without a buffer view, which take no bytes in the
  // file but are still allocated in full when read.
  if (a.count > kMaxElements) {
    error = fmt::format("accessor {} has {} elements, more than {}", i, a.count, kMaxElements);
    return false;
  }
  if (a.bufferView < 0) return true;  // all zeros by definition
  if (!inRange(a.bufferView, m.bufferViews)) {
    error = fmt::format("accessor {} names buffer view {}, which does not exist", i, a.bufferView);
    return false;
  }
  const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  // For interleaved data the stride comes from the view; otherwise it is the element size. A value
  // tinygltf finds invalid comes back as -1 and must be refused before it is cast to an unsigned
  // type.
  const int stride = a.ByteStride(view);
  if (stride <= 0) {
    error = fmt::format("accessor {} has an invalid stride", i);
    return false;
  }
  // Every element must lie inside the view (sizes are at most 2^22 and 2^8,
  // so the products cannot overflow).
  if (a.count > 0 && (a.byteOffset > view.byteLength ||
                      (a.count - 1) * static_cast<std::size_t>(stride) + bytes > view.byteLength - a.byteOffset)) {
    error = fmt::format("accessor {} reaches past the end of its buffer view", i);
    return false;
  }
  return true;
}

// Checks the references that the conversion in loadModelData follows, so the readers below index
// without testing again. It needs the buffers loaded, because views are compared with the bytes
// really present. Buffer views come before accessors, since checkAccessor measures accessors
// against the views. The first problem found ends the check with its reason in error.
bool checkIndices(const tinygltf::Model& m, std::string& error) {
  for (std::size_t i = 0; i < m.bufferViews.size(); ++i) {
    const auto& v = m.bufferViews[i];
    if (!inRange(v.buffer, m.buffers)) {
      error = fmt::format("buffer view {} names buffer {}, which does not exist", i, v.buffer);
      return false;
    }
    const std::size_t size = m.buffers[static_cast<std::size_t>(v.buffer)].data.size();
    // Written as a subtraction so that a huge offset plus length cannot wrap around. With 100
    // bytes, offset 40 and length 70, the test is 70 > 60 and the view is refused.
    if (v.byteOffset > size || v.byteLength > size - v.byteOffset) {
      error = fmt::format("buffer view {} reaches past the end of its buffer", i);
      return false;
    }
  }
  for (std::size_t i = 0; i < m.accessors.size(); ++i)
    if (!checkAccessor(m, i, error)) return false;
  // A texture may have no image (-1); readMaterial then leaves the material untextured.
  for (std::size_t i = 0; i < m.textures.size(); ++i)
    if (m.textures[i].source != -1 && !inRange(m.textures[i].source, m.images)) {
      error = fmt::format("texture {} names image {}, which does not exist", i, m.textures[i].source);
      return false;
    }
  for (std::size_t i = 0; i < m.materials.size(); ++i) {
    const auto& pbr = m.materials[i].pbrMetallicRoughness;
    if (pbr.baseColorTexture.index != -1 && !inRange(pbr.baseColorTexture.index, m.textures)) {
      error = fmt::format("material {} names texture {}, which does not exist", i, pbr.baseColorTexture.index);
      return false;
    }
    // readMaterial takes four numbers from this list without looking at its size.
    if (pbr.baseColorFactor.size() != 4) {
      error = fmt::format("material {} has a base colour of {} numbers, not 4", i, pbr.baseColorFactor.size());
      return false;
    }
  }
  for (std::size_t i = 0; i < m.meshes.size(); ++i)
    for (const auto& p : m.meshes[i].primitives) {
      if (p.material != -1 && !inRange(p.material, m.materials)) {
        error = fmt::format("mesh {} names material {}, which does not exist", i, p.material);
        return false;
      }
      if (p.indices != -1 && !inRange(p.indices, m.accessors)) {
        error = fmt::format("mesh {} names index accessor {}, which does not exist", i, p.indices);
        return false;
      }
      // Attributes that are not read are checked as well, so a bad reference under any name
      // refuses the model.
      for (const auto& [name, accessor] : p.attributes)
        if (!inRange(accessor, m.accessors)) {
          error = fmt::format("mesh {} attribute {} names accessor {}, which does not exist", i, name, accessor);
          return false;
        }
    }
  // Nodes form a forest: each node has at most one parent and no node is its
  // own ancestor, so building objects from them ends and copies nothing twice.
  std::vector<int> parent(m.nodes.size(), -1);
  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const auto& n = m.nodes[i];
    if (n.mesh != -1 && !inRange(n.mesh, m.meshes)) {
      error = fmt::format("node {} names mesh {}, which does not exist", i, n.mesh);
      return false;
    }
    for (int c : n.children) {
      if (!inRange(c, m.nodes)) {
        error = fmt::format("node {} names child {}, which does not exist", i, c);
        return false;
      }
      // A parent already recorded means a second mention, whether from another node or twice from
      // the same one. The second test catches a node that lists itself.
      if (parent[static_cast<std::size_t>(c)] != -1 || static_cast<std::size_t>(c) == i) {
        error = fmt::format("node {} appears twice in the node tree", c);
        return false;
      }
      parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  }
  // With one parent each, a node on a loop is out of reach from every node
  // without a parent: walk down from those and count.
  std::vector<std::pair<int, int>> open;  // node, depth
  for (std::size_t i = 0; i < m.nodes.size(); ++i)
    if (parent[i] == -1) open.emplace_back(static_cast<int>(i), 1);
  // Counts the nodes visited. Every node has at most one parent by now, so none is visited twice
  // and the walk ends. With node 0 alone and nodes 1 and 2 naming each other, only node 0 is
  // reached: 1 is not 3, so there is a loop.
  std::size_t reached = 0;
  while (!open.empty()) {
    const auto [n, depth] = open.back();
    open.pop_back();
    ++reached;
    // Nodes without a parent stand at depth 1, so a chain of 64 nodes passes and the 65th is
    // refused.
    if (depth > kMaxNodeDepth) {
      error = fmt::format("nodes nested deeper than {} levels", kMaxNodeDepth);
      return false;
    }
    for (int c : m.nodes[static_cast<std::size_t>(n)].children) open.emplace_back(c, depth + 1);
  }
  if (reached != m.nodes.size()) {
    error = "the node tree loops back on itself";
    return false;
  }
  if (m.defaultScene != -1 && !inRange(m.defaultScene, m.scenes)) {
    error = fmt::format("the default scene {} does not exist", m.defaultScene);
    return false;
  }
  for (std::size_t s = 0; s < m.scenes.size(); ++s) {
    // Made anew for each scene: two scenes may list the same root, but one scene may not list it
    // twice. A root that is also somebody's child is refused, because it would be built once as a
    // root and once below its parent.
    std::vector<bool> listed(m.nodes.size(), false);
    for (int r : m.scenes[s].nodes) {
      if (!inRange(r, m.nodes)) {
        error = fmt::format("scene {} names node {}, which does not exist", s, r);
        return false;
      }
      if (listed[static_cast<std::size_t>(r)] || parent[static_cast<std::size_t>(r)] != -1) {
        error = fmt::format("node {} appears twice in the node tree of scene {}", r, s);
        return false;
      }
      listed[static_cast<std::size_t>(r)] = true;
    }
  }
  return true;
}

// ---- Reading accessors ----

float componentAsFloat(const unsigned char* p, int componentType, bool normalized) {
  // Multi-byte values are copied out with memcpy because nothing guarantees that p is aligned for
  // them. Normalized integers are scaled to 0..1 or -1..1, others keep their whole value. A
  // component type without a case here reads as 0.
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
      // The signed range has one more negative value than positive ones: -128 / 127 is about
      // -1.008, which the clamp brings back to -1.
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
      // The normalized flag has no effect here, and values above 2^24 may be rounded; readIndices
      // therefore has its own path for whole numbers.
      return static_cast<float>(v);
    }
    default:
      return 0.0f;
  }
}

// What one file may still read: accessors shared by many primitives would
// otherwise multiply a small file into a huge mesh.
struct ReadBudget {
  std::size_t elementsLeft = kMaxElementsRead;
  // Charges count elements, or refuses and leaves the budget as it was. Comparing before
  // subtracting keeps the unsigned remainder from wrapping. Callers must charge before they
  // allocate.
  bool take(std::size_t count, std::string& error) {
    if (count > elementsLeft) {
      error = fmt::format("the model reads more than {} elements in all", kMaxElementsRead);
      return false;
    }
    elementsLeft -= count;
    return true;
  }
};

// The accessor's elements as floats, `components` per element (extra source
// components dropped, missing ones 0). The model was checked: the accessor
// exists and lies inside its buffer.
bool readFloats(const tinygltf::Model& m, int index, int components, ReadBudget& budget, std::vector<float>& out,
                std::string& error) {
  const auto& a = m.accessors[static_cast<std::size_t>(index)];
  if (!budget.take(a.count, error)) return false;
  // The zero fill supplies the missing components: an RGB colour read with 4 components comes out
  // as r, g, b, 0. It is also the whole result for an accessor without a buffer view.
  out.assign(a.count * static_cast<std::size_t>(components), 0.0f);
  if (a.bufferView < 0) return true;  // all zeros by definition
  const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
  const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  const auto stride = static_cast<std::size_t>(a.ByteStride(view));
  // Both offsets count: the view's start within the buffer and the accessor's start within the
  // view.
  const unsigned char* start = buffer.data.data() + view.byteOffset + a.byteOffset;
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* e = start + i * stride;
    // Copies the components both sides have. The source advances by stride but the output is
    // packed: with components = 3, element 2 starts at out[6].
    for (int c = 0; c < std::min(have, components); ++c)
      out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
          componentAsFloat(e + c * size, a.componentType, a.normalized);
  }
  return true;
}

// Indices are whole numbers of one component; read exactly, never through a
// float (which would round past 2^24), and refused when they do not fit.
bool readIndices(const tinygltf::Model& m, int index, ReadBudget& budget, std::vector<int>& out, std::string& error) {
  const auto& a = m.accessors[static_cast<std::size_t>(index)];
  // Signed and float components are refused here, before the budget is charged, so the loop below
  // needs just three cases.
  if (a.type != TINYGLTF_TYPE_SCALAR ||
      (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
       a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
       a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
    error = fmt::format("index accessor {} is not a list of unsigned whole numbers", index);
    return false;
  }
  if (!budget.take(a.count, error)) return false;
  out.assign(a.count, 0);
  // Without a buffer view the list is all zeros, so each index names the primitive's first vertex.
  if (a.bufferView < 0) return true;
  const auto& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const auto& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
  const auto stride = static_cast<std::size_t>(a.ByteStride(view));
  const unsigned char* start = buffer.data.data() + view.byteOffset + a.byteOffset;
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* e = start + i * stride;
    std::uint32_t v = 0;
    if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
      v = *e;
    } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
      std::uint16_t s;
      std::memcpy(&s, e, sizeof s);
      v = s;
    } else {
      std::memcpy(&v, e, sizeof v);
    }
    // Mesh indices are stored as int, so 2^31 and above would turn negative in the cast. Whether
    // an index names an existing vertex is tested later, in readPrimitive.
    if (v > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
      error = fmt::format("index {} does not fit", v);
      return false;
    }
    out[i] = static_cast<int>(v);
  }
  return true;
}

// ---- Images ----

struct ImageBudget {
  // Shared by all images of one load and reduced only by images that were decoded.
  std::size_t pixelsLeft = kMaxImagePixelsTotal;
  std::string refused;  // tinygltf only warns about an image that fails; the model is refused
};

// The image callback given to tinygltf: turns encoded bytes into 8-bit RGBA pixels in image. The
// user pointer must be the ImageBudget of the load. An image that is too large is noted in refused
// as well as in err, so that loadModelData turns the whole model down; a decoding failure goes to
// err alone.
bool decodeImage(tinygltf::Image* image, const int, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  auto* budget = static_cast<ImageBudget*>(user);
  int w = 0, h = 0, comp = 0;
  // The header's size is checked before a pixel is decoded.
  if (!stbi_info_from_memory(bytes, size, &w, &h, &comp)) {
    if (err) *err += fmt::format("image \"{}\" could not be decoded: {}\n", image->name, stbi_failure_reason());
    return false;
  }
  // Multiplied as size_t, because a stated 65536 x 65536 would already overflow int.
  const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  if (pixels > kMaxImagePixels || pixels > budget->pixelsLeft) {
    budget->refused = fmt::format("image \"{}\" of {} x {} pixels is too large", image->name, w, h);
    if (err) *err += budget->refused + "\n";
    return false;
  }
  // The final 4 asks stb_image for RGBA whatever the file holds. comp still receives the file's
  // own channel count, which is why the image is given a component count of 4 below and not comp.
  unsigned char* data = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
  if (!data) {
    if (err) *err += fmt::format("image \"{}\" could not be decoded: {}\n", image->name, stbi_failure_reason());
    return false;
  }
  budget->pixelsLeft -= pixels;
  image->width = w;
  image->height = h;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  // tinygltf's image owns its pixels in a vector, so they are copied and stb's block is released
  // afterwards. readMaterial later compares this size with width * height * 4.
  image->image.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

// ---- Files a model names ----

// Buffer and image files resolve by the rule of every content name: a plain
// relative name inside the content folder, no "..", no absolute path, no
// link out of it. tinygltf asks for "<model folder>/<uri>" (and then
// "./<uri>", which is refused).
struct ModelFiles {
  std::filesystem::path root;   // the content folder
  // Must be the same text as the base folder passed to the loader, because resolveModelFile
  // compares it as a prefix.
  std::string modelFolder;      // as tinygltf joins it
  // For root /content and the model /content/cars/van.gltf this is "cars".
  std::string folderInRoot;     // the model's folder relative to the root
  // Stays false when a path could not be resolved, and then every file the model names is refused.
  bool insideRoot = false;
  std::string refused;  // the first file refused (tinygltf only warns about images)
};

// Turns a path joined by tinygltf back into the name the model gave, and resolves that by the
// content rules. With the model folder /content/cars, "/content/cars/tex/body.png" becomes
// "tex/body.png" looked up from "cars". Returns nothing, with the reason in error, for a path
// without that prefix.
std::optional<std::filesystem::path> resolveModelFile(const ModelFiles& files, const std::string& path,
                                                      std::string& error) {
  const std::string prefix = files.modelFolder + "/";
  if (!files.insideRoot || path.compare(0, prefix.size(), prefix) != 0) {
    error = fmt::format("\"{}\" lies outside the content folder", path);
    return std::nullopt;
  }
  return resolveContentPath(files.root, files.folderInRoot, path.substr(prefix.size()), "", error);
}

// Says yes to every path so that the refusal and its reason come from
// readModelFile, and tinygltf does not try its other folders.
bool modelFileExists(const std::string&, void*) { return true; }

// Takes the place of tinygltf's path expansion. The path must come through unchanged, or the
// prefix test in resolveModelFile would no longer match.
std::string keepPath(const std::string& path, void*) { return path; }

// The read callback for buffer and image files. The user pointer must be the ModelFiles of the
// load. A file that cannot be resolved, cannot be read or exceeds the size limit is recorded in
// refused, which makes loadModelData refuse the model.
bool readModelFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  std::string error, bytes;
  auto file = resolveModelFile(*static_cast<ModelFiles*>(user), path, error);
  if (!file || !readSmallFile(*file, bytes, error, kMaxFileBytes)) {
    auto& files = *static_cast<ModelFiles*>(user);
    // Keeps the first reason: a later attempt under another folder fails as lying outside, which
    // would hide what was wrong with the real name.
    if (files.refused.empty()) files.refused = error;
    if (err) *err += error;
    return false;
  }
  out->assign(bytes.begin(), bytes.end());
  return true;
}

// Fills the write slot of the callbacks, so a load cannot create files.
bool refuseWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "a model being read writes no files";
  return false;
}

// ---- Handedness (see model.h) ----

Vec3 mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Mirroring x keeps turns about the x axis and reverses those about y and z. A quarter turn about
// y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Mirroring twice gives back the original,
// so the same functions serve reading and writing.
Quat mirror(Quat q) { return {q.x, -q.y, -q.z, q.w}; }

// Primitives of one mesh often share their vertex accessors (one vertex
// buffer, an index list per material); those vertices are read once.
using SharedVertices = std::map<std::map<std::string, int>, std::pair<int, std::size_t>>;

// Appends one primitive's vertices to the mesh and reports where they start (baseOut) and how many
// there are (nOut). Positions come first because they fix the count the other streams must match.
// After success each optional stream is either empty or as long as mesh.vertices. On failure the
// mesh is left half filled and must be thrown away.
bool readVertices(const tinygltf::Model& m, const tinygltf::Primitive& p, ReadBudget& budget, Mesh& mesh, int& baseOut,
                  std::size_t& nOut, std::string& error) {
  auto pos = p.attributes.find("POSITION");
  if (pos == p.attributes.end()) {
    error = "a primitive has no POSITION";
    return false;
  }
  std::vector<float> f;
  if (!readFloats(m, pos->second, 3, budget, f, error)) return false;
  // Taken before the positions are appended: it is the index of this primitive's first vertex in
  // the mesh.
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
      // A stream that no primitive has supplied so far stays empty; one that has begun is filled
      // up to the new vertex count.
      if (!dst.empty()) dst.resize(mesh.vertices.size(), fallback);
      return true;
    }
    // The buffer f is reused here; the positions it held are already in the mesh.
    if (!readFloats(m, it->second, comps, budget, f, error)) return false;
    if (f.size() / static_cast<std::size_t>(comps) != n) {
      error = fmt::format("{} has a different count than POSITION", name);
      return false;
    }
    // Fills the gap left by earlier primitives. If 100 vertices came without normals and this
    // primitive brings 50 with them, 100 defaults go in first and the total is 150. When the
    // stream is already complete, its size equals base and nothing changes.
    dst.resize(static_cast<std::size_t>(base), fallback);
    for (std::size_t i = 0; i < n; ++i) dst.push_back(make(&f[i * static_cast<std::size_t>(comps)]));
    return true;
  };
  // Normals are mirrored like the positions, or they would point away from the mirrored surface.
  if (!stream(
          "NORMAL", 3, mesh.normals,
          [](const float* v) {
            return mirror(Vec3{v[0], v[1], v[2]});
          },
          Vec3::up()))
    return false;
  // glTF counts v from the top of the image, so it is flipped: 0.25 becomes 0.75. saveGltf applies
  // the same flip on the way out.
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
    // The accessor's type has to decide, because readFloats leaves a missing fourth component at
    // 0, the same as a real alpha of 0.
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

// Adds one primitive to the mesh as one submesh. Its vertices are read or found in shared, its
// indices are read or made up, and the triangles are then appended with their order reversed. On
// failure the mesh may hold part of the primitive, so the caller must drop it.
bool readPrimitive(const tinygltf::Model& m, const tinygltf::Primitive& p, ReadBudget& budget, Mesh& mesh,
                   SharedVertices& shared, std::string& error) {
  if (p.mode != TINYGLTF_MODE_TRIANGLES) {
    error = "only triangle lists are supported";
    return false;
  }
  int base = 0;
  std::size_t n = 0;
  // The key is the whole set of attribute names and accessors. Primitives that differ in a single
  // accessor do not share and get vertices of their own.
  if (auto it = shared.find(p.attributes); it != shared.end()) {
    std::tie(base, n) = it->second;
  } else {
    if (!readVertices(m, p, budget, mesh, base, n, error)) return false;
    shared[p.attributes] = {base, n};
  }

  std::vector<int> indices;
  if (p.indices >= 0) {
    if (!readIndices(m, p.indices, budget, indices, error)) return false;
  } else {
    // Without an index list the vertices are used in order, 0, 1, 2 and so on. These indices are
    // charged as well, since a primitive with shared vertices would otherwise add triangles at no
    // cost.
    if (!budget.take(n, error)) return false;
    indices.resize(n);
    for (std::size_t i = 0; i < n; ++i) indices[i] = static_cast<int>(i);
  }
  if (indices.size() % 3 != 0) {
    error = "a triangle list whose index count is not a multiple of 3";
    return false;
  }
  // The start must be taken before the triangles are appended.
  SubMesh sub{static_cast<int>(mesh.triangles.size()), static_cast<int>(indices.size())};
  for (std::size_t t = 0; t < indices.size(); t += 3) {
    for (int k : {0, 2, 1}) {  // reversed: the mirror turns counter-clockwise into clockwise
      // Indices count from the primitive's own first vertex, so they are tested against n before
      // base is added; otherwise they could reach another primitive's vertices. With base 100 the
      // triangle 4, 5, 6 is stored as 104, 106, 105.
      const int i = indices[t + static_cast<std::size_t>(k)];
      if (i < 0 || static_cast<std::size_t>(i) >= n) {
        error = fmt::format("index {} out of range for {} vertices", i, n);
        return false;
      }
      mesh.triangles.push_back(base + i);
    }
  }
  // Added even for an empty index list, so submesh numbers stay in step with the material list
  // built in loadModelData.
  mesh.subMeshes.push_back(sub);
  return true;
}

// Converts one glTF material to a "Standard" one. Relies on checkIndices for the four base colour
// numbers and the texture index. textureCache has one slot per image and is filled on first use,
// so materials with the same image share one Texture.
std::shared_ptr<Material> readMaterial(const tinygltf::Model& m, const tinygltf::Material& src,
                                       std::vector<std::shared_ptr<Texture>>& textureCache) {
  auto mat = std::make_shared<Material>("Standard");
  mat->name = src.name;
  const auto& pbr = src.pbrMetallicRoughness;
  const auto& c = pbr.baseColorFactor;
  mat->setColor(
      Color{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3])});
  mat->setFloat("_Metallic", static_cast<float>(pbr.metallicFactor));
  // Glossiness is the opposite of roughness: a roughness of 0.3 becomes 0.7.
  mat->setFloat("_Glossiness", 1.0f - static_cast<float>(pbr.roughnessFactor));
  const auto& e = src.emissiveFactor;
  // Emission is switched on only when some channel is above zero; a black emissive colour leaves
  // the keyword off.
  if (e.size() == 3 && (e[0] > 0 || e[1] > 0 || e[2] > 0)) {
    mat->setColor("_EmissionColor",
                  Color{static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2]), 1});
    mat->enableKeyword("_EMISSION");
  }
  // The other alpha modes, including "MASK", keep the material's default queue.
  if (src.alphaMode == "BLEND") mat->setRenderQueue(RenderQueue::Transparent);
  const int texIndex = pbr.baseColorTexture.index;  // checked: -1 or a texture
  if (texIndex >= 0) {
    const int source = m.textures[static_cast<std::size_t>(texIndex)].source;
    if (source >= 0) {
      // A reference into the cache, so the assignment below fills the slot for later materials.
      auto& cached = textureCache[static_cast<std::size_t>(source)];
      const auto& img = m.images[static_cast<std::size_t>(source)];
      // An image that was not decoded has no pixels and fails these tests; the material then keeps
      // its plain colour. The size test makes sure the pixel data matches the stated width and
      // height.
      if (!cached && img.width > 0 && img.component == 4 && img.bits == 8 &&
          img.image.size() == static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4) {
        cached = std::make_shared<Texture>();
        cached->setPixels(img.width, img.height, img.image);
        cached->name = img.name.empty() ? img.uri : img.name;
      }
      if (cached) mat->setMainTexture(cached);
    }
  }
  return mat;
}

// Takes the node's pose from its matrix when it has one, otherwise from the separate parts; parts
// that are absent leave the defaults of ModelNode in place. Position and rotation are mirrored,
// but scale is not: it acts along each axis separately, so mirroring x does not change it.
void readNodeTransform(const tinygltf::Node& src, ModelNode& dst) {
  if (src.matrix.size() == 16) {
    // Column-major TRS: columns 0..2 are the scaled axes, column 3 the position.
    auto col = [&](int c) {
      return Vec3{static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4)]),
                  static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4 + 1)]),
                  static_cast<float>(src.matrix[static_cast<std::size_t>(c * 4 + 2)])};
    };
    const Vec3 x = col(0), y = col(1), z = col(2);
    // The length of each column is the scale on that axis; dividing it out leaves the pure
    // rotation. A column (0, 2, 0) gives scale 2 and the axis (0, 1, 0).
    dst.scale = {length(x), length(y), length(z)};
    const Quat r = fromBasis(normalize(x), normalize(y), normalize(z));
    dst.rotation = mirror(r);
    dst.position = mirror(col(3));
    return;
  }
  if (src.translation.size() == 3)
    dst.position = mirror(Vec3{static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                               static_cast<float>(src.translation[2])});
  // glTF stores rotations as x, y, z, w, the same order Quat is filled in here.
  if (src.rotation.size() == 4)
    dst.rotation = mirror(Quat{static_cast<float>(src.rotation[0]), static_cast<float>(src.rotation[1]),
                               static_cast<float>(src.rotation[2]), static_cast<float>(src.rotation[3])});
  if (src.scale.size() == 3)
    dst.scale = {static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2])};
}

}  // namespace

// ---- ModelData ----

std::shared_ptr<Mesh> ModelData::findMesh(std::string_view name) const {
  // Names need not be unique; the first match in file order is returned, and null when there is
  // none.
  for (const auto& m : meshes)
    if (m->name == name) return m;
  return nullptr;
}

// Works like findMesh: the first of several equal names wins, and null means not found.
std::shared_ptr<Material> ModelData::findMaterial(std::string_view name) const {
  for (const auto& m : materials)
    if (m->name == name) return m;
  return nullptr;
}

// Loads a model in steps that depend on each other: read the file, set the folder its other files
// may come from, let tinygltf parse through the callbacks, check all references, and only then
// convert materials, meshes and nodes. Positions in the output lists equal the glTF indices, which
// the stored references rely on. Any failure returns null with one message in error, and no
// partial model gets out.
std::shared_ptr<ModelData> loadModelData(const std::filesystem::path& path, std::string& error,
                                         const std::filesystem::path& contentRoot) {
  std::error_code ec;
  // Made absolute because a bare "van.gltf" has an empty parent folder, which could serve neither
  // as a prefix nor as a root.
  const auto file = std::filesystem::absolute(path, ec);
  std::string bytes;
  if (ec || !readSmallFile(file, bytes, error, kMaxFileBytes)) {
    if (ec) error = fmt::format("{}: cannot be read", path.string());
    return nullptr;
  }
  ModelFiles files;
  files.modelFolder = file.parent_path().string();
  // Without a content root the model's own folder takes that role. Links are resolved here and for
  // the model folder below, so that the two can be compared by name.
  files.root = std::filesystem::weakly_canonical(contentRoot.empty() ? file.parent_path() : contentRoot, ec);
  if (!ec) {
    const auto folder = std::filesystem::weakly_canonical(file.parent_path(), ec).lexically_relative(files.root);
    // A relative path that starts with ".." leads out of the root. Such a model can still load
    // when its data is embedded, because only files it names go through readModelFile.
    files.insideRoot = !ec && !folder.empty() && *folder.begin() != "..";
    files.folderInRoot = folder.string();
  }

  tinygltf::TinyGLTF loader;
  // The loader keeps plain pointers to images and files, so both must live until parsing is over.
  ImageBudget images;
  loader.SetImageLoader(&decodeImage, &images);
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&modelFileExists, &keepPath, &readModelFile, &refuseWrite, &files});
  tinygltf::Model m;
  std::string err, warn;
  // The exact extension .glb selects the binary reader; anything else is parsed as JSON text.
  const bool binary = path.extension() == ".glb";
  bool ok = false;
  // An exception during parsing is turned into an ordinary failure with its text as the reason.
  try {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    ok = binary ? loader.LoadBinaryFromMemory(&m, &err, &warn, data, static_cast<unsigned int>(bytes.size()),
                                              files.modelFolder)
                : loader.LoadASCIIFromString(&m, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()),
                                             files.modelFolder);
  } catch (const std::exception& e) {
    err = e.what();
    ok = false;
  }
  // Tested only after a successful parse, so an error tinygltf reported itself is kept.
  if (ok && !files.refused.empty()) {
    err = files.refused;
    ok = false;
  }
  if (ok && !images.refused.empty()) {
    err = images.refused;
    ok = false;
  }
  // Must come before any conversion, since the readers below index without tests of their own.
  if (ok && !checkIndices(m, err)) ok = false;
  if (!ok) {
    // tinygltf ends its messages with line breaks; they become spaces so that the error stays on
    // one line.
    for (char& c : err)
      if (c == '\n') c = ' ';
    while (!err.empty() && err.back() == ' ') err.pop_back();
    error = fmt::format("{}: {}", path.string(), err.empty() ? "not a glTF file" : err);
    return nullptr;
  }
  for (char& c : warn)
    if (c == '\n') c = ' ';
  if (!warn.empty()) Log::warningf("{}: {}", path.filename().string(), warn);

  auto out = std::make_shared<ModelData>();
  // One empty slot per image, shared by all materials of this model.
  std::vector<std::shared_ptr<Texture>> textureCache(m.images.size());
  for (const auto& mat : m.materials) out->materials.push_back(readMaterial(m, mat, textureCache));
  // One budget for the whole file, so many small meshes cannot together exceed what one could
  // read.
  ReadBudget budget;

  for (std::size_t i = 0; i < m.meshes.size(); ++i) {
    const auto& src = m.meshes[i];
    auto mesh = std::make_shared<Mesh>();
    mesh->name = src.name.empty() ? fmt::format("mesh{}", i) : src.name;
    std::vector<int> mats;
    // Begins empty for each mesh, because the stored start positions are valid only within that
    // mesh's vertex list.
    SharedVertices shared;
    for (const auto& prim : src.primitives) {
      std::string why;
      if (!readPrimitive(m, prim, budget, *mesh, shared, why)) {
        error = fmt::format("{}: mesh \"{}\": {}", path.string(), mesh->name, why);
        return nullptr;
      }
      // Entry k belongs to submesh k. A primitive without a material keeps -1, which buildNode and
      // loadGltfMeshes handle.
      mats.push_back(prim.material);
    }
    // The arrays were filled directly, so the change is announced once, after the last primitive.
    mesh->markChanged();
    out->meshes.push_back(std::move(mesh));
    out->meshMaterials.push_back(std::move(mats));
  }

  for (std::size_t i = 0; i < m.nodes.size(); ++i) {
    const auto& src = m.nodes[i];
    ModelNode node;
    node.name = src.name.empty() ? fmt::format("node{}", i) : src.name;
    readNodeTransform(src, node);
    node.mesh = src.mesh;          // checked: -1 or a mesh
    node.children = src.children;  // checked: a forest of existing nodes
    out->nodes.push_back(std::move(node));
  }
  // Without a stated default the first scene is used.
  const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
  if (static_cast<std::size_t>(sceneIndex) < m.scenes.size()) {
    out->roots = m.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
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

// Returns just the meshes with one base colour per submesh, white where there is no material. Node
// positions are not applied, so the meshes stay in their own coordinates. The result is empty on
// failure but also for a model without meshes; error tells them apart only if the caller cleared
// it first.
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
  // Works on the model's first buffer, which must exist already. Zero bytes bring the next view to
  // a multiple of 4, as float and 32-bit index data need: 10 bytes are padded to 12.
  auto& buffer = m.buffers.front().data;
  while (buffer.size() % 4 != 0) buffer.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  // Read after the padding and before the data is added, so it points at the first new byte.
  view.byteOffset = buffer.size();
  view.byteLength = bytes;
  view.target = target;
  const auto* p = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), p, p + bytes);
  m.bufferViews.push_back(view);
  tinygltf::Accessor a;
  // Each accessor gets a view of its own, so its offset stays 0 and its elements are tightly
  // packed.
  a.bufferView = static_cast<int>(m.bufferViews.size() - 1);
  a.count = count;
  a.type = type;
  a.componentType = componentType;
  m.accessors.push_back(a);
  return static_cast<int>(m.accessors.size() - 1);
}
}  // namespace

// Writes the meshes as one scene with one node per mesh and one primitive per submesh, undoing the
// changes made on reading: the mirrored x, the flipped v and the triangle order. Entries without a
// mesh are skipped. A mesh that fails validation stops the export before any file is written.
bool saveGltf(const std::filesystem::path& path, const std::vector<GltfMesh>& meshes, std::string& error) {
  tinygltf::Model m;
  m.asset.version = "2.0";
  m.asset.generator = "carshow";
  // addAccessor puts all data into this one buffer.
  m.buffers.emplace_back();
  tinygltf::Scene scene;
  for (const GltfMesh& g : meshes) {
    if (!g.mesh) continue;
    const Mesh& mesh = *g.mesh;
    if (!mesh.validate(error)) return false;
    tinygltf::Mesh out;
    out.name = g.name.empty() ? mesh.name : g.name;

    std::vector<float> pos, nrm, uv, col;
    // The bounds start from a real vertex rather than from zero, or a mesh far from the origin
    // would get bounds that include it. A mesh without vertices gets zeros.
    Vec3 lo = mesh.vertices.empty() ? Vec3{} : mirror(mesh.vertices.front()), hi = lo;
    for (const Vec3& v : mesh.vertices) {
      const Vec3 w = mirror(v);
      pos.insert(pos.end(), {w.x, w.y, w.z});
      // Measured after mirroring, because that swaps the ends: x from 1 to 3 becomes -3 to -1.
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
    // glTF requires bounds on POSITION. These lines must directly follow the call that adds it,
    // since back() means the newest accessor.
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

    // All submeshes refer to the same vertex accessors, so vertices are stored once and
    // readPrimitive recognises them as shared when the file is loaded again.
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      const SubMesh sub = mesh.subMesh(s);
      std::vector<std::uint32_t> idx;
      // Takes whole triangles only. With 7 indices starting at 0, t runs over 0 and 3; at 6 the
      // test 8 < 7 fails and the odd index is left out.
      for (int t = sub.firstIndex; t + 2 < sub.firstIndex + sub.indexCount; t += 3) {
        const auto at = [&](int k) { return static_cast<std::uint32_t>(mesh.triangles[static_cast<std::size_t>(k)]); };
        idx.insert(idx.end(), {at(t), at(t + 2), at(t + 1)});  // back to counter-clockwise
      }
      tinygltf::Primitive prim;
      prim.mode = TINYGLTF_MODE_TRIANGLES;
      prim.attributes = attributes;
      prim.indices = addAccessor(m, idx.data(), idx.size() * 4, idx.size(), TINYGLTF_TYPE_SCALAR,
                                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
      // A submesh beyond the end of the colour list gets no material, and loadGltfMeshes reads it
      // back as white.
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
    // The name is taken from the stored mesh because out has just been moved from.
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

// Creates the object for one node and, by recursion, those for its children below it. Nodes that
// name the same mesh share it, and material slots follow the submesh order. A slot of -1 gets a
// new default material, so the list keeps one entry per submesh. Indices are used unchecked:
// loaded data was tested by checkIndices, while data built in code must keep to the same rules.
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
  // Roots begin at depth 0, so the deepest of 64 loaded levels stands at depth 63 and no loaded
  // tree is cut short.
  if (depth < kMaxNodeDepth)  // loading refused deeper trees; this guards data built in code
    for (int c : src.children) buildNode(scene, model, c, &o.node(), depth + 1);
  return o;
}
}  // namespace

// Puts the model under one extra object named rootName, so that a model with several roots can be
// moved or removed as a whole. The result is never null; a model without roots gives an object
// without children.
SceneObject* instantiateModel(Scene& scene, const ModelData& model, const std::string& rootName, Node* parent) {
  SceneObject& root = scene.createObject(rootName, parent);
  for (int r : model.roots) buildNode(scene, model, r, &root.node(), 0);
  return &root;
}

// Loads and builds in one call. The scene is touched only after loading has succeeded, so a
// failure returns null and adds no objects. The root is named after the file: "cars/van.glb" gives
// "van".
SceneObject* loadModel(Scene& scene, const std::filesystem::path& path, Node* parent, std::string& error) {
  auto data = loadModelData(path, error);
  if (!data) return nullptr;
  return instantiateModel(scene, *data, path.stem().string(), parent);
}

}  // namespace engine

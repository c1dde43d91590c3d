#pragma once
// Triangle meshes on the CPU. The renderer uploads them and, for meshes that
// change every frame (deforming car paint, UI meshes), only the vertices marked
// changed since its last upload.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/math/vec.h"

namespace engine {

/// A run of the index list drawn with one material (glTF primitives, multi-material meshes).
struct SubMesh {
  int firstIndex = 0;  // into Mesh::triangles
  int indexCount = 0;  // a multiple of 3
};

/// The vertices the renderer still has to upload. `all` means everything,
/// including the index list and the vertex count.
struct MeshDirtyRange {
  int first = 0;
  int count = 0;
  bool all = false;
  bool empty() const { return !all && count == 0; }
};

/// Vertex streams plus an index list. Triangles wind clockwise seen from the
/// front (left-handed, like the rest of the engine). After editing the streams
/// call markVerticesChanged() or markChanged() so the renderer notices.
class Mesh {
 public:
  // ---- Vertex streams (normals, uv and colors are optional: empty or one per vertex) ----
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  /// Three indices per triangle, clockwise front faces.
  std::vector<int> triangles;
  /// Index runs per material; empty means one run over all of `triangles`.
  std::vector<SubMesh> subMeshes;
  std::string name;

  // ---- Procedural makers (centred on the origin, uv 0..1 per face) ----

  /// An axis-aligned box with 24 vertices (hard edges).
  static std::shared_ptr<Mesh> box(Vec3 size = Vec3::one());
  /// A UV sphere: `segments` around the equator, segments/2 rings (min 3 and 2).
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24);
  /// A flat square in the XZ plane facing +Y, `size` on each side, `divisions` quads per side.
  static std::shared_ptr<Mesh> plane(float size = 10.0f, int divisions = 1);
  /// A capped cylinder along Y, from -height/2 to +height/2.
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
  /// A quad in the XY plane facing -Z (towards a default camera), for sprites and screens.
  static std::shared_ptr<Mesh> quad(Vec2 size = Vec2::one());

  // ---- Derived data ----

  /// The box around the vertices as last computed (recalculateBounds()).
  Bounds bounds() const { return bounds_; }
  /// Recomputes bounds() from the vertices (zero box for an empty mesh).
  void recalculateBounds();
  /// Smooth normals: each vertex gets the area-weighted average of the faces using it.
  void recalculateNormals();
  /// Number of index runs (at least 1 when there are triangles).
  int subMeshCount() const;
  /// Index run i (the whole list when subMeshes is empty).
  SubMesh subMesh(int i) const;
  /// False with the reason when streams disagree in length or an index is out of range.
  bool validate(std::string& error) const;

  // ---- Change tracking for the renderer ----

  /// Bumped on every mark*() call.
  std::uint32_t version() const { return version_; }
  /// Vertices first..first+count-1 changed in place (same vertex count, same
  /// indices). Widens the pending range to cover them. Cheap enough for every
  /// frame, so it leaves bounds() alone: call recalculateBounds() when the
  /// shape grows.
  void markVerticesChanged(int first, int count);
  /// Anything may have changed (counts, indices); the renderer re-uploads all.
  /// Also recomputes the bounds.
  void markChanged();
  /// What changed since the renderer last called clearDirty().
  const MeshDirtyRange& dirty() const { return dirty_; }
  void clearDirty() { dirty_ = {}; }

  // ---- Renderer slot (opaque to everything else) ----
  void* gpu = nullptr;
  std::uint32_t gpuId = 0;

 private:
  Bounds bounds_{};
  std::uint32_t version_ = 1;
  MeshDirtyRange dirty_{0, 0, true};
};

// ---- glTF 2.0 (.gltf with embedded or side-by-side buffers, or .glb) ----

/// One glTF mesh with all its primitives merged into one Mesh (one SubMesh each).
struct GltfMesh {
  std::string name;
  std::shared_ptr<Mesh> mesh;
  std::vector<Color> baseColors;  // per SubMesh, from each primitive's material (white when none)
};

/// Reads every mesh of a glTF file. Empty with the reason in `error` on failure.
/// Node transforms are not applied; see loadModel() in model.h for the hierarchy.
std::vector<GltfMesh> loadGltfMeshes(const std::filesystem::path& path, std::string& error);

/// Writes meshes to a .gltf with an embedded buffer (tools and tests). False
/// with the reason in `error`.
bool saveGltf(const std::filesystem::path& path, const std::vector<GltfMesh>& meshes, std::string& error);

}  // namespace engine

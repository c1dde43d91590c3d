/*
 * Builds procedural meshes and keeps the data derived from a mesh's streams: bounds, smooth
 * normals, index runs, and the vertex range still to be uploaded. Each maker fills the streams of
 * a new mesh and ends in markChanged(), which flags the whole mesh dirty and recomputes its
 * bounds. Later edits in place go through markVerticesChanged(), which merges them into one
 * pending range until the renderer calls clearDirty(). The makers share one convention: triangles
 * are listed lower-left, upper-left, upper-right, then lower-left, upper-right, lower-right as
 * seen from the front.
 */
#include "engine/render/mesh.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Appends a quad from its four corners as seen from the front: lower-left,
// upper-left, upper-right, lower-right (clockwise), all with one normal.
void addQuad(Mesh& m, Vec3 ll, Vec3 ul, Vec3 ur, Vec3 lr, Vec3 normal) {
  // Taken before the insert, so the indices point at this quad's own corners. With 4 vertices
  // present the triangles become 4,5,6 and 4,6,7. Corners are not shared between quads, which
  // keeps the edges hard.
  const int base = static_cast<int>(m.vertices.size());
  m.vertices.insert(m.vertices.end(), {ll, ul, ur, lr});
  m.normals.insert(m.normals.end(), {normal, normal, normal, normal});
  m.uv.insert(m.uv.end(), {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}});
  m.triangles.insert(m.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}
}  // namespace

std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
  auto m = std::make_shared<Mesh>();
  const Vec3 h = size * 0.5f;
  // Per face: outward normal n, and the axes t (right) and b (up) seen from
  // outside, chosen so cross(b, t) = n (clockwise front faces).
  struct Face {
    Vec3 n, t, b;
  };
  const Face faces[] = {
      {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  // Scales an axis by the half extents. For size (2,4,6), h is (1,2,3), so the -Z face gets c =
  // (0,0,-3), t = (1,0,0), b = (0,2,0), and its lower-left corner c - t - b is (-1,-2,-3).
  auto scaled = [&](Vec3 v) { return Vec3{v.x * h.x, v.y * h.y, v.z * h.z}; };
  for (const Face& f : faces) {
    const Vec3 c = scaled(f.n), t = scaled(f.t), b = scaled(f.b);
    addQuad(*m, c - t - b, c - t + b, c + t + b, c + t - b, f.n);
  }
  m->name = "box";
  // A new mesh already starts fully dirty; what this call adds is the bounds, which stay at their
  // default until computed. It must therefore come after the last vertex is added.
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  // Fewer than 3 columns or 2 rows would enclose no volume. The default of 24 segments gives 24
  // columns and 12 rows, stored as 25 x 13 = 325 vertices.
  const int lon = std::max(segments, 3);
  const int lat = std::max(segments / 2, 2);
  // Rows run from the north pole (row 0) down; the seam column is duplicated
  // so uv wraps cleanly.
  for (int j = 0; j <= lat; ++j) {
    const float theta = kPi * static_cast<float>(j) / static_cast<float>(lat);
    for (int i = 0; i <= lon; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(lon);
      // On the unit sphere the position is also the normal, so one vector serves for both. At the
      // poles a whole row of vertices falls on one point, each with its own u.
      const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m->vertices.push_back(n * radius);
      m->normals.push_back(n);
      m->uv.push_back(
          {static_cast<float>(i) / static_cast<float>(lon), 1.0f - static_cast<float>(j) / static_cast<float>(lat)});
    }
  }
  // Rows are lon + 1 vertices long because of the duplicated seam, so i + 1 in the last column
  // needs no wrap back to 0.
  auto at = [lon](int j, int i) { return j * (lon + 1) + i; };
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      const int ll = at(j + 1, i), ul = at(j, i), ur = at(j, i + 1), lr = at(j + 1, i + 1);
      // In the top row ul and ur are the same point, so only the second triangle has area; in the
      // bottom row ll and lr meet and only the first does.
      if (j != 0) m->triangles.insert(m->triangles.end(), {ll, ul, ur});        // collapses at the north pole
      if (j != lat - 1) m->triangles.insert(m->triangles.end(), {ll, ur, lr});  // and at the south pole
    }
  m->name = "sphere";
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::plane(float size, int divisions) {
  auto m = std::make_shared<Mesh>();
  const int d = std::max(divisions, 1);
  const float step = size / static_cast<float>(d);
  for (int j = 0; j <= d; ++j)
    for (int i = 0; i <= d; ++i) {
      m->vertices.push_back(
          {-size * 0.5f + step * static_cast<float>(i), 0, -size * 0.5f + step * static_cast<float>(j)});
      m->normals.push_back(Vec3::up());
      m->uv.push_back({static_cast<float>(i) / static_cast<float>(d), static_cast<float>(j) / static_cast<float>(d)});
    }
  // Each side has one more vertex than it has quads. With d = 2 a row is 3 long, and the quad at j
  // = 1, i = 0 uses ll 3, ul 6, ur 7, lr 4.
  auto at = [d](int j, int i) { return j * (d + 1) + i; };
  // Seen from above, +x is right and +z is up.
  for (int j = 0; j < d; ++j)
    for (int i = 0; i < d; ++i) {
      const int ll = at(j, i), ul = at(j + 1, i), ur = at(j + 1, i + 1), lr = at(j, i + 1);
      m->triangles.insert(m->triangles.end(), {ll, ul, ur, ll, ur, lr});
    }
  m->name = "plane";
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
  auto m = std::make_shared<Mesh>();
  const int n = std::max(segments, 3);
  const float top = height * 0.5f, bottom = -height * 0.5f;
  // Side: two rows (top, bottom), seam duplicated.
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= n; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
      const Vec3 dir{std::cos(phi), 0, std::sin(phi)};
      m->vertices.push_back(dir * radius + Vec3{0, row == 0 ? top : bottom, 0});
      m->normals.push_back(dir);
      m->uv.push_back({static_cast<float>(i) / static_cast<float>(n), row == 0 ? 1.0f : 0.0f});
    }
  for (int i = 0; i < n; ++i) {
    // The top row fills indices 0..n and the bottom row starts at n + 1. For n = 3 and i = 0 that
    // gives ul 0, ur 1, ll 4, lr 5. This relies on the side being added first, to an empty mesh.
    const int ul = i, ur = i + 1, ll = n + 1 + i, lr = n + 2 + i;
    m->triangles.insert(m->triangles.end(), {ll, ul, ur, ll, ur, lr});
  }
  // Caps: a centre and a ring each, with their own flat normals.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? top : bottom;
    const Vec3 normal = cap == 0 ? Vec3::up() : Vec3::down();
    // The caps cannot reuse the side's rings, whose normals point outwards rather than along Y.
    // The centre's index is taken before it is pushed, and the ring follows directly after it.
    const int centre = static_cast<int>(m->vertices.size());
    m->vertices.push_back({0, y, 0});
    m->normals.push_back(normal);
    m->uv.push_back({0.5f, 0.5f});
    for (int i = 0; i <= n; ++i) {
      const float phi = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
      const float c = std::cos(phi), s = std::sin(phi);
      m->vertices.push_back({c * radius, y, s * radius});
      m->normals.push_back(normal);
      // Maps the unit circle into the uv square: the centre is (0.5, 0.5) and the ring point at
      // phi = 0 is (1, 0.5).
      m->uv.push_back({0.5f + c * 0.5f, 0.5f + s * 0.5f});
    }
    for (int i = 0; i < n; ++i) {
      const int a = centre + 1 + i, b = centre + 2 + i;
      // The ring turns counter-clockwise seen from above, so the top cap walks it backwards.
      if (cap == 0)
        m->triangles.insert(m->triangles.end(), {centre, b, a});
      else
        m->triangles.insert(m->triangles.end(), {centre, a, b});
    }
  }
  m->name = "cylinder";
  m->markChanged();
  return m;
}

std::shared_ptr<Mesh> Mesh::quad(Vec2 size) {
  auto m = std::make_shared<Mesh>();
  const float hx = size.x * 0.5f, hy = size.y * 0.5f;
  addQuad(*m, {-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, Vec3::back());
  m->name = "quad";
  m->markChanged();
  return m;
}

void Mesh::recalculateBounds() {
  // front() below needs at least one vertex.
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices.front(), hi = vertices.front();
  for (const Vec3& v : vertices) {
    lo = min(lo, v);
    hi = max(hi, v);
  }
  bounds_ = Bounds::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
  // Starting from zero discards the old normals and also creates the stream when the mesh had
  // none.
  normals.assign(vertices.size(), Vec3::zero());
  const std::size_t n = vertices.size();
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    // Triangles with an index out of range are skipped, and the loop condition drops an incomplete
    // last triple, so this can run on a mesh that validate() would reject. Averaging goes by
    // index, not position: box() keeps its hard edges because its faces share no vertices.
    const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= n || static_cast<std::size_t>(b) >= n ||
        static_cast<std::size_t>(c) >= n)
      continue;
    // Unnormalised: its length is twice the area, which weights the average.
    const Vec3 face = cross(vertices[static_cast<std::size_t>(b)] - vertices[static_cast<std::size_t>(a)],
                            vertices[static_cast<std::size_t>(c)] - vertices[static_cast<std::size_t>(a)]);
    normals[static_cast<std::size_t>(a)] += face;
    normals[static_cast<std::size_t>(b)] += face;
    normals[static_cast<std::size_t>(c)] += face;
  }
  for (Vec3& v : normals) v = normalize(v);
  // Only the normals changed, so the index list need not be uploaded again and the bounds still
  // hold.
  markVerticesChanged(0, static_cast<int>(vertices.size()));
}

int Mesh::subMeshCount() const {
  if (!subMeshes.empty()) return static_cast<int>(subMeshes.size());
  return triangles.empty() ? 0 : 1;
}

SubMesh Mesh::subMesh(int i) const {
  // With no explicit runs i is ignored. Otherwise it must lie in 0..subMeshCount()-1, as it is not
  // checked here.
  if (subMeshes.empty()) return {0, static_cast<int>(triangles.size())};
  return subMeshes[static_cast<std::size_t>(i)];
}

// Stops at the first problem and writes `error` only then; on success the string is left as it
// was.
bool Mesh::validate(std::string& error) const {
  const std::size_t n = vertices.size();
  auto checkStream = [&](std::size_t size, const char* what) {
    if (size == 0 || size == n) return true;
    error = fmt::format("mesh \"{}\": {} {} for {} vertices", name, size, what, n);
    return false;
  };
  if (!checkStream(normals.size(), "normals") || !checkStream(uv.size(), "uvs") ||
      !checkStream(colors.size(), "colours"))
    return false;
  if (triangles.size() % 3 != 0) {
    error = fmt::format("mesh \"{}\": {} indices is not a whole number of triangles", name, triangles.size());
    return false;
  }
  for (int i : triangles)
    if (i < 0 || static_cast<std::size_t>(i) >= n) {
      error = fmt::format("mesh \"{}\": index {} out of range for {} vertices", name, i, n);
      return false;
    }
  // A run may end exactly at the end of the list: with 36 indices, 30+6 passes and 30+9 fails.
  for (const SubMesh& s : subMeshes)
    if (s.firstIndex < 0 || s.indexCount < 0 || s.indexCount % 3 != 0 ||
        static_cast<std::size_t>(s.firstIndex + s.indexCount) > triangles.size()) {
      error = fmt::format("mesh \"{}\": index run {}+{} outside {} indices", name, s.firstIndex, s.indexCount,
                          triangles.size());
      return false;
    }
  return true;
}

void Mesh::markVerticesChanged(int first, int count) {
  ++version_;
  // The version is bumped even when the range stays as it is. Once `all` is set, a smaller range
  // adds nothing until clearDirty().
  if (dirty_.all || count <= 0) return;
  first = std::max(first, 0);
  if (dirty_.count == 0) {
    dirty_.first = first;
    dirty_.count = count;
    return;
  }
  // One range covers old and new, including any gap between them: 10+5 pending and 2+3 added
  // become 2+13. The end is worked out first because it needs the old dirty_.first.
  const int end = std::max(dirty_.first + dirty_.count, first + count);
  dirty_.first = std::min(dirty_.first, first);
  dirty_.count = end - dirty_.first;
}

void Mesh::markChanged() {
  ++version_;
  dirty_ = {0, static_cast<int>(vertices.size()), true};
  recalculateBounds();
}

}  // namespace engine

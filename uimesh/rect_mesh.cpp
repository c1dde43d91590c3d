#include "uimesh/rect_mesh.h"

using namespace engine;

namespace {

/// The low and high bound of extent `s` for an alignment; an unknown
/// alignment gives a zero extent.
std::pair<float, float> bounds(RectMesh::PivotAlign align, float s) {
  switch (align) {
    case RectMesh::PivotAlign::Left:
      return {0.0f, s};
    case RectMesh::PivotAlign::Center:
      return {-s * 0.5f, s * 0.5f};
    case RectMesh::PivotAlign::Right:
      return {-s, 0.0f};
  }
  return {0.0f, 0.0f};
}

}  // namespace

void RectMesh::setLength(float value) {
  m_Length = value;
  UpdateShape();
}

Tween RectMesh::DoLength(float endValue, float duration, float delay) {
  return TweenSystem::of(runtime())
      .tweenFloat(
          this, [this] { return length(); }, [this](float v) { setLength(v); }, endValue, duration)
      .setDelay(delay);
}

void RectMesh::InitMesh() {
  if (!cacheTransform || !meshFilter) Init();
  triangles = {0, 2, 3, 0, 3, 1};
  uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  topologyChanged();
  UpdateShape();
}

void RectMesh::UpdateShape() {
  const Vec3 o = offset;
  // A fresh array per shape change; the mesh's own buffer is reused.
  std::vector<Vec3> v(4);
  const auto [x0, x1] = bounds(widthAlign, m_Width);
  const auto [z0, z1] = bounds(lengthAlign, m_Length);
  v[0] = {o.x + x0, o.y, o.z + z0};
  v[1] = {o.x + x1, o.y, o.z + z0};
  v[2] = {o.x + x0, o.y, o.z + z1};
  v[3] = {o.x + x1, o.y, o.z + z1};
  vertices = std::move(v);
  UpdateMesh();
}

#include "uimesh/ring_mesh.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
constexpr float kDegToRad = 0.017453292f;
}

void RingMesh::setAngleBegin(float degrees) {
  _angleBegin = degrees;
  UpdateShape();
}

void RingMesh::setAngleEnd(float degrees) {
  _angleEnd = degrees;
  UpdateShape();
}

Tween RingMesh::DoEndAngle(float endValue, float duration, float delay) {
  return TweenSystem::of(runtime())
      .tweenFloat(
          this, [this] { return AngleEnd(); }, [this](float v) { setAngleEnd(v); }, endValue, duration)
      .setDelay(delay);
}

void RingMesh::InitMesh() {
  if (!cacheTransform || !meshFilter) Init();
  segment = std::max(segment, 1);
  const int n = segment;
  const auto count = static_cast<std::size_t>(n);

  triangles.assign(6 * count, 0);
  for (int k = 0; k < n; ++k) {
    const int b = 2 * k;
    int* t = &triangles[6 * static_cast<std::size_t>(k)];
    t[0] = b;
    t[1] = b + 2;
    t[2] = b + 3;
    t[3] = b;
    t[4] = b + 3;
    t[5] = b + 1;
  }

  // V is summed in 32-bit floats, so it lands exactly where the original
  // sums land (0.33333334, 0.6666667, 1 for three quads).
  uvs.assign(2 * count + 2, Vec2{});
  const float dv = 1.0f / static_cast<float>(n);
  float v = 0;
  for (int k = 0; k <= n; ++k) {
    uvs[2 * static_cast<std::size_t>(k)] = {0, v};
    uvs[2 * static_cast<std::size_t>(k) + 1] = {1, v};
    v += dv;
  }

  builtSegments_ = n;
  topologyChanged();
  UpdateShape();
}

void RingMesh::UpdateShape() {
  const int n = builtSegments_;
  if (n < 1) return;  // not built yet: InitMesh will build from these values
  const Vec3 o = offset;
  const float rIn = _ringRadius - ringWidth * 0.5f;
  const float rOut = ringWidth * 0.5f + _ringRadius;
  float a = _angleBegin * kDegToRad;
  const float step = (_angleEnd - _angleBegin) / static_cast<float>(n) * kDegToRad;

  // A fresh array per shape change; the mesh's own buffer is reused.
  std::vector<Vec3> verts(2 * static_cast<std::size_t>(n) + 2);
  auto pair = [&](std::size_t i, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    verts[i] = {o.x + rIn * c, o.y, o.z + rIn * s};
    verts[i + 1] = {o.x + rOut * c, o.y, o.z + rOut * s};
  };
  pair(0, a);
  for (int k = 0; k < n; ++k) {
    a += step;  // by addition, as the arc has always been drawn
    pair(2 * static_cast<std::size_t>(k) + 2, a);
  }
  vertices = std::move(verts);
  UpdateMesh();
}

/*
 * Maps points between the world, the viewport and the screen for a camera, and keeps the list of
 * enabled cameras. World points go through the view matrix and a division to viewport fractions,
 * then through the pixel rectangle to pixels; the inverse path rebuilds a camera-space point from
 * fractions and a depth. Projection settings and node pose are read afresh on each call, so
 * nothing needs refreshing after a change. Enabling and disabling maintain the shared list that
 * main() searches.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/render_registry.h"
#include "engine/render/screen.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"

namespace engine {

namespace {
// The list is built on first use, so it does not depend on the order in which static objects are
// initialised.
detail::LiveList<Camera>& cameras() {
  static detail::LiveList<Camera> list;
  return list;
}

Mat4 cameraToWorld(const Node& n) { return Mat4::trs(n.position(), n.rotation(), Vec3::one()); }

// Half the visible height at depth z: 60 degrees at z = 10 gives tan(30°) * 10, about 5.77.
float halfHeightAt(const Camera& c, float z) { return std::tan(c.fieldOfView * 0.5f * mathf::kDeg2Rad) * z; }
}  // namespace

Rect Camera::pixelRect() const {
  const float w = targetTexture ? static_cast<float>(targetTexture->width()) : static_cast<float>(Screen::width());
  const float h = targetTexture ? static_cast<float>(targetTexture->height()) : static_cast<float>(Screen::height());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  // A viewport without height counts as square, which avoids a division by zero.
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::viewMatrix() const { return inverseAffine(cameraToWorld(node())); }

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic)
    return Mat4::orthographic(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                              nearClipPlane, farClipPlane);
  return Mat4::perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Vec3 v = viewMatrix().multiplyPoint3x4(world);
  const float a = aspect();
  if (orthographic) {
    const float s = orthographicSize != 0 ? orthographicSize : 1e-6f;
    return {v.x / (s * a) * 0.5f + 0.5f, v.y / s * 0.5f + 0.5f, v.z};
  }
  // Projecting onto the plane at distance 1: the same as the clip-space divide.
  float z = v.z;
  // Keeps the sign while moving z off zero, so points just behind the camera still come out
  // mirrored.
  if (std::fabs(z) < 1e-7f) z = z < 0 ? -1e-7f : 1e-7f;
  const float h = halfHeightAt(*this, 1.0f);
  return {v.x / (z * h * a) * 0.5f + 0.5f, v.y / (z * h) * 0.5f + 0.5f, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToScreenPoint(Vec3 vp) const {
  const Rect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
  const Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 vp) const {
  const float a = aspect();
  // An orthographic view has the same height at every depth; a perspective one grows with vp.z.
  const float halfH = orthographic ? orthographicSize : halfHeightAt(*this, vp.z);
  const Vec3 local{(vp.x * 2.0f - 1.0f) * halfH * a, (vp.y * 2.0f - 1.0f) * halfH, vp.z};
  return cameraToWorld(node()).multiplyPoint3x4(local);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vec2 vp) const {
  const Vec3 origin = viewportToWorldPoint({vp.x, vp.y, nearClipPlane});
  if (orthographic) return Ray::make(origin, node().forward());
  // Perspective rays spread from the camera position, so the near-plane point minus that position
  // gives the direction.
  return Ray::make(origin, origin - node().position());
}

Ray Camera::screenPointToRay(Vec2 pixels) const {
  const Vec3 vp = screenToViewportPoint({pixels.x, pixels.y, 0});
  return viewportPointToRay({vp.x, vp.y});
}

Camera* Camera::main() {
  for (Camera* c : cameras().items())
    if (c->object().compareTag("MainCamera") && &c->scene() == &c->runtime().scene()) return c;
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return cameras().items(); }

// Removal here as well as in OnDisable keeps a destroyed camera's pointer out of the list.
Camera::~Camera() { cameras().remove(this); }
void Camera::OnEnable() { cameras().add(this); }
void Camera::OnDisable() { cameras().remove(this); }

}  // namespace engine

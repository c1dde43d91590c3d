#pragma once
// Cameras: where the world is seen from and how it maps to the screen.
// Screen points are in pixels from the lower-left corner of the screen.

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/mat4.h"
#include "engine/math/ray.h"
#include "engine/math/rect.h"
#include "engine/math/vec.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_cache.h"
#include "engine/scene/component.h"

namespace engine {

/// What a camera paints before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
/// How transparent objects are ordered: Perspective by distance from the
/// camera position, Orthographic by distance along the view direction.
enum class TransparencySortMode { Default, Perspective, Orthographic };

template <>
struct EnumNames<CameraClearFlags> {
  static constexpr std::array<std::pair<std::string_view, CameraClearFlags>, 4> values{{
      {"Skybox", CameraClearFlags::Skybox},
      {"SolidColor", CameraClearFlags::SolidColor},
      {"Depth", CameraClearFlags::Depth},
      {"Nothing", CameraClearFlags::Nothing},
  }};
};
template <>
struct EnumNames<TransparencySortMode> {
  static constexpr std::array<std::pair<std::string_view, TransparencySortMode>, 3> values{{
      {"Default", TransparencySortMode::Default},
      {"Perspective", TransparencySortMode::Perspective},
      {"Orthographic", TransparencySortMode::Orthographic},
  }};
};

/// A view into the world from its node: looks along the node's forward (+z)
/// with its up (+y). Scale of the node is ignored.
class Camera : public Behaviour {
 public:
  // ---- Projection ----
  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees (perspective)
  float orthographicSize = 5.0f;  // half the view's height in world units (orthographic)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  // ---- Output ----
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  float depth = 0;       // cameras draw in increasing depth; later ones over earlier ones
  int cullingMask = -1;  // bit i set: objects on layer i are drawn
  TransparencySortMode transparencySortMode = TransparencySortMode::Default;
  Rect rect{0, 0, 1, 1};                         // viewport, as fractions of the target (0,0 lower-left)
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // ---- Sizes ----
  /// The viewport in pixels of the target (screen or targetTexture).
  Rect pixelRect() const;
  float pixelWidth() const { return pixelRect().width; }
  float pixelHeight() const { return pixelRect().height; }
  float aspect() const;

  // ---- Matrices ----
  /// World to camera space (left-handed, looking down +z).
  Mat4 viewMatrix() const;
  /// Camera space to GL clip space.
  Mat4 projectionMatrix() const;

  // ---- Mapping points ----
  /// x, y in pixels from the lower-left of the screen; z the distance in front
  /// of the camera in world units along its view direction (negative behind).
  /// Points behind a perspective camera come out mirrored, as the divide by
  /// depth makes them; test z before using x and y.
  Vec3 worldToScreenPoint(Vec3 world) const;
  /// x, y from 0 (lower-left of the viewport) to 1 (upper-right); z as above.
  Vec3 worldToViewportPoint(Vec3 world) const;
  /// The world point at pixel (x, y) and z world units in front of the camera.
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 viewportToWorldPoint(Vec3 viewport) const;
  Vec3 screenToViewportPoint(Vec3 screen) const;
  Vec3 viewportToScreenPoint(Vec3 viewport) const;
  /// The ray from the near plane through a pixel; its direction is unit length.
  Ray screenPointToRay(Vec2 pixels) const;
  Ray viewportPointToRay(Vec2 viewport) const;

  // ---- Finding cameras ----
  /// The first enabled camera (in the order they were enabled) whose object
  /// has the tag "MainCamera" and lies in its runtime's current scene; null
  /// when there is none.
  static Camera* main();
  /// Every active and enabled camera, in the order they were enabled.
  static const std::vector<Camera*>& allCameras();

  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  static void describe(Describer<Camera>& d) {
    d.name("Camera")
        .inherits<Behaviour>()
        .field("orthographic", &Camera::orthographic)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearFlags", &Camera::clearFlags)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .field("transparencySortMode", &Camera::transparencySortMode)
        .field("rect", &Camera::rect)
        .field("targetTexture", &Camera::targetTexture);
  }
};

}  // namespace engine

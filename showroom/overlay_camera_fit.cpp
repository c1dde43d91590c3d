/*
 * Reads the canvas size on every update and moves the corner anchor and the camera to match;
 * without a canvas, nothing changes.
 */
#include "showroom/overlay_camera_fit.h"

using engine::Vec2;
using engine::Vec3;

void OverlayCameraFit::Fit() {
  engine::Canvas* ui = canvas.get();
  if (!ui) return;
  const Vec2 size = ui->size();

  if (engine::Node* corner = bottomRightAnchor.get()) {
    const Vec3 at = corner->localPosition();
    corner->setLocalPosition({size.x, 0, at.z});
  }

  engine::Camera* cam = overlayCamera.get();
  if (!cam) return;
  engine::Node& node = cam->node();
  const Vec3 at = node.localPosition();
  node.setLocalPosition({size.x / 2, size.y / 2, at.z});
  // The orthographic size is in world units, the canvas in the space's units.
  const float worldPerUnit = node.parent() ? node.parent()->lossyScale().y : 1.0f;
  // Half the height: 1080 units at a scale of 0.01 give 5.4.
  cam->orthographicSize = size.y / 2 * worldPerUnit;
}

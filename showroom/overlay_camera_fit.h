#pragma once
// Keeps a flat overlay world in step with the UI canvas on any screen shape.
//
// The overlay world (button rings, colour wheel swatches) is laid out in
// canvas units: its space node's origin stands for the canvas's lower-left
// corner and one local unit of that space is one canvas unit. An orthographic
// camera inside that space draws it over the screen. Because the canvas
// scales with the screen's width, its height in canvas units changes with
// the aspect ratio; this behaviour re-frames the camera so that its view is
// exactly the canvas rect, and keeps a corner node on the canvas's
// lower-right corner for things anchored there.

#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

class OverlayCameraFit : public engine::Behaviour {
 public:
  engine::Ref<engine::Camera> overlayCamera;  // orthographic, a child of the overlay space; set in the scene
  engine::Ref<engine::Canvas> canvas;         // the UI canvas to match; set in the scene
  engine::Ref<engine::Node> bottomRightAnchor;  // optional: kept on the canvas's lower-right corner

  /// Frames the camera on the canvas rect and places the corner anchor.
  void Fit();

  void OnFirstFrame() override { Fit(); }
  // Screens can change size at any frame (rotation, window resize).
  void OnUpdate() override { Fit(); }

  static void describe(engine::Describer<OverlayCameraFit>& d) {
    d.name("OverlayCameraFit")
        .inherits<engine::Behaviour>()
        .field("overlayCamera", &OverlayCameraFit::overlayCamera)
        .field("canvas", &OverlayCameraFit::canvas)
        .field("bottomRightAnchor", &OverlayCameraFit::bottomRightAnchor)
        .operation("Fit", &OverlayCameraFit::Fit);
  }
};

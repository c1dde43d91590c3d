#pragma once
// Body paint: the car's paintable panels and the colour wave that carries a
// newly chosen colour over them, spreading from the point the user tapped.
// The wave itself is drawn by the content's paint shader; this side writes
// its four properties and decides when.

#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/pointer_event.h"

/// Drives the paint material of one body panel. Added at run time by
/// CarBodyColor; lives as long as its panel.
class ColorItem : public engine::Behaviour {
 public:
  /// "_StartPos": the wave's origin in world space, as (x, y, z, 0).
  void SetStartPoint(engine::Vec3 point);
  /// "_TargetColor": the colour the wave brings.
  void SetTargetColor(engine::Color color);
  /// "_WaveOffset": the wave's progress, -5.5 at rest rising to 50.
  void SetOffset(float offset);
  /// "_MainColor": the panel's settled colour.
  void SetMainColor(engine::Color color);

  void OnFirstFrame() override;

  static void describe(engine::Describer<ColorItem>& d) {
    d.name("ColorItem").inherits<engine::Behaviour>().operation("SetOffset", &ColorItem::SetOffset);
  }

 private:
  // The panel renderer's own copy, so recolouring one car never reaches
  // another that shares the material. Unset until the first frame, or when
  // the panel has no renderer: writes are then skipped.
  std::shared_ptr<engine::Material> material;
};

/// Sits on the car's root. Makes every panel named "Body..." tappable, asks
/// for the colour wheel on a tap (not a drag), and runs the colour wave when
/// the wheel reports a colour. Idle or waving; a colour during a wave runs a
/// second wave beside the first.
class CarBodyColor : public engine::Behaviour {
 public:
  /// Finds the active panels below its own node and prepares each one.
  void InitBodyChildren();
  /// Handler of ConfigEvent's colour wheel event: starts a wave of `color`
  /// from where the ray through the tap meets the scene.
  void ClickColorWheelEvent(engine::Color color, const engine::PointerEvent& eventdata);
  /// One wave, stepped each frame; started and stopped by the name "TweenOffset".
  engine::Routine TweenOffset();
  /// Ends a wave on every panel: offset back to rest, target colour settled.
  void TweenColorComplete();
  /// start + (time / duration)^3 * (end - start).
  static float easeInCubic(float time, float duration, float start, float end);
  /// Click handler of every panel: raises the body tap unless the pointer
  /// moved by dragDate pixels or more in either axis.
  void OnClickBody(engine::SceneObject& go, const engine::PointerEvent& eventData);

  void OnFirstFrame() override;
  void OnDestroy() override;

  static void describe(engine::Describer<CarBodyColor>& d) {
    d.name("CarBodyColor")
        .inherits<engine::Behaviour>()
        .operation("InitBodyChildren", &CarBodyColor::InitBodyChildren)
        .operation("TweenOffset", &CarBodyColor::TweenOffset)
        .operation("TweenColorComplete", &CarBodyColor::TweenColorComplete);
  }

 private:
  engine::Ref<engine::Node> cacheTransform;  // own node, taken on the first frame
  int dragDate = 5;                          // tap threshold in pixels
  std::vector<engine::Ref<ColorItem>> items;  // one per panel, in discovery order
  int count = 0;
  engine::Color targetColor;  // the colour of the latest wave
  float startOffset = -5.5f;  // wave offset at the start and at rest
  float endOffset = 50;       // wave offset at the end
  float duration = 1.5f;      // wave length in seconds
};

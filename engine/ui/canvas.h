#pragma once
// Screen-space canvases: the root of a UI tree, how canvas units scale to
// pixels, the switch for pointer input of a canvas, and groups that fade or
// block a subtree.
//
// Coordinates: a root canvas keeps its node at the centre of the screen in
// pixels, unrotated, scaled by the scale factor. Its children's nodes are
// laid out in canvas units (see UIRect), so the world position of any UI
// node is its pivot's screen position in pixels from the lower-left corner,
// and gameplay code may place UI nodes with world positions in pixels.

#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class SceneObject;

/// The root of a UI tree drawn over the screen.
class Canvas : public Behaviour {
 public:
  // --- settings ---
  int sortingOrder = 0;   ///< higher orders are drawn over, and hit before, lower ones
  float scaleFactor = 1;  ///< pixels per canvas unit when the object has no CanvasScaler

  // --- measures ---
  /// Pixels per canvas unit: the CanvasScaler's factor when there is one.
  float effectiveScaleFactor() const;
  /// The screen in pixels.
  Vec2 screenSize() const;
  /// The canvas root rect's size in canvas units: screen size / scale factor.
  Vec2 size() const;
  Vec2 screenToCanvas(Vec2 pixels) const { return pixels / effectiveScaleFactor(); }
  Vec2 canvasToScreen(Vec2 units) const { return units * effectiveScaleFactor(); }

  /// A canvas with no canvas above it. Nested canvases are laid out and hit
  /// as plain parts of their root canvas.
  bool isRootCanvas() const;
  /// The nearest canvas at or above `object`, or null.
  static Canvas* of(const SceneObject& object);

  /// Places a root canvas's node (screen centre, scale factor) and lays out
  /// every UIRect below it. Runs after the updates each frame; layout queries
  /// also bring the rects they read up to date on their own.
  void updateLayout();

  /// The enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& enabledCanvases();

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnAfterUpdate() override { updateLayout(); }

  static void describe(Describer<Canvas>& d) {
    d.name("Canvas")
        .inherits<Behaviour>()
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("scaleFactor", &Canvas::scaleFactor);
  }

 private:
  friend class UIRect;
  friend class EventSystem;
  /// Root canvases only: puts the node where the coordinate rule above says.
  void syncPlacement();
};

/// Scales a canvas with the screen's width: factor = screen width / reference width.
class CanvasScaler : public Behaviour {
 public:
  Vec2 referenceResolution{800, 600};  ///< the canvas size the layout was made for

  /// Screen width / reference width (1 for a reference width of 0 or less).
  float scaleFactor() const;

  static void describe(Describer<CanvasScaler>& d) {
    d.name("CanvasScaler").inherits<Behaviour>().field("referenceResolution", &CanvasScaler::referenceResolution);
  }
};

/// The switch for pointer input of its canvas: while it is missing or
/// disabled no graphic of the canvas is hit, so the pointer reaches whatever
/// lies behind (another canvas, or a 3D collider).
class PointerRaycaster : public Behaviour {
 public:
  static void describe(Describer<PointerRaycaster>& d) { d.name("PointerRaycaster").inherits<Behaviour>(); }
};

/// Fades, blocks or disables a UI subtree (its own object included).
class CanvasGroup : public Behaviour {
 public:
  bool interactable = true;         ///< false: controls below ignore the pointer
  bool blocksRaycasts = true;       ///< false: graphics below are never hit
  bool ignoreParentGroups = false;  ///< groups above this one have no say below it

  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a; }

  // --- the combined say of the enabled groups at and above an object ---
  /// Product of the alphas.
  static float alphaOf(const SceneObject& object);
  /// False when any of them blocks no raycasts.
  static bool blocksRaycastsAt(const SceneObject& object);
  /// False when any of them is not interactable.
  static bool interactableAt(const SceneObject& object);

  static void describe(Describer<CanvasGroup>& d) {
    d.name("CanvasGroup")
        .inherits<Behaviour>()
        .property("alpha", &CanvasGroup::alpha, &CanvasGroup::setAlpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }

 private:
  float alpha_ = 1;
};

}  // namespace engine

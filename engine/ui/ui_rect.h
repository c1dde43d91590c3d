#pragma once
// The rectangle of a UI object, placed against its parent's rectangle by
// anchors, pivot, size delta and anchored position, all in canvas units.
//
// Layout of a rect whose parent rect has size P and pivot Q:
//   size              = P × (anchorMax − anchorMin) + sizeDelta
//   node local x, y   = P × (lerp(anchorMin, anchorMax, pivot) − Q) + anchoredPosition
//   node local z      = depth
// The node's local origin is the rect's pivot, so rect() spans
// −size × pivot .. size × (1 − pivot). The parent rect is the parent object's
// UIRect, or the canvas root rect (screen size / scale factor, pivot at the
// centre) when the parent is the root canvas; a parent without either counts
// as a rect of size 0 with its pivot at its node's origin.
//
// The node's local position and the rect stay in sync both ways: the layout
// writes the node's local position, and a node moved by other code (a tween,
// a script setting a world position in pixels) has the move read back into
// anchoredPosition and depth at the next layout. Setting a layout value wins
// over a node move made before it, and at an object's first layout (in its
// scene, or as a fresh copy) the layout values win over the node's position:
// place copies after instantiating them. The node's scale and rotation are left to
// the node; they apply to screenRect() and to hit tests.

#include "engine/math/rect.h"
#include "engine/math/vec.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;

class UIRect : public Component {
 public:
  // --- layout values, canvas units ---
  Vec2 anchorMin() const { return anchorMin_; }
  void setAnchorMin(Vec2 v);
  Vec2 anchorMax() const { return anchorMax_; }
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  Vec2 pivot() const { return pivot_; }
  void setPivot(Vec2 v);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setSizeDelta(Vec2 v);
  /// The pivot's offset from the anchors' reference point; reads back node moves.
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 v);
  /// The node's local z.
  float depth() const;
  void setDepth(float z);

  // --- computed ---
  /// Width and height in canvas units.
  Vec2 size() const;
  /// The rect in its own node's space (canvas units, origin at the pivot).
  Rect rect() const;
  /// The screen-aligned box around the rect in pixels from the lower-left
  /// corner, after the nodes' scales and rotations.
  Rect screenRect() const;
  /// screenRect() in canvas units from the canvas's lower-left corner.
  Rect canvasRect() const;
  /// Whether the pixel lies on the rect (rotations and scales applied; a rect
  /// scaled to nothing contains nothing). Edges: min inclusive, max exclusive.
  bool containsScreenPoint(Vec2 pixels) const;
  /// The pixel in rect() coordinates; false when the rect is scaled to nothing.
  bool screenPointToLocal(Vec2 pixels, Vec2& local) const;
  /// The nearest canvas at or above this object.
  Canvas* canvas() const;

  /// Brings this rect and the rects above it up to date (node position from
  /// the layout, or a node move read back).
  void layout() const;

  void OnCreate() override;

  static void describe(Describer<UIRect>& d) {
    d.name("UIRect")
        .inherits<Component>()
        .property("anchorMin", &UIRect::anchorMin, &UIRect::setAnchorMin)
        .property("anchorMax", &UIRect::anchorMax, &UIRect::setAnchorMax)
        .property("pivot", &UIRect::pivot, &UIRect::setPivot)
        .property("sizeDelta", &UIRect::sizeDelta, &UIRect::setSizeDelta)
        .property("anchoredPosition", &UIRect::anchoredPosition, &UIRect::setAnchoredPosition)
        .property("depth", &UIRect::depth, &UIRect::setDepth);
  }

 private:
  friend class Canvas;
  friend class EventSystem;
  /// The size and pivot children lay out against.
  struct Frame {
    Vec2 size;
    Vec2 pivot;
  };
  static Frame frameOf(const SceneObject& parent);
  /// Lays out against a known parent frame (the canvas pass walks top-down).
  void layoutIn(const Frame& parent) const;
  Frame ownFrame() const { return {size_, pivot_}; }
  /// containsScreenPoint without the layout: for walks that lay out top-down.
  bool hitLaidOut(Vec2 pixels) const;
  bool pointToLocalLaidOut(Vec2 pixels, Vec2& local) const;
  void changed();
  void settle() const;

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_;
  mutable float depth_ = 0;
  mutable Vec2 size_{100, 100};         // from the last layout
  mutable Vec3 written_;                // the node local position the last layout wrote
  mutable bool laidOut_ = false;        // written_ is valid
  mutable bool authoritative_ = false;  // a setter ran since: the layout values beat node moves
  bool created_ = false;                // OnCreate ran: it is on its object, in its scene
};

}  // namespace engine

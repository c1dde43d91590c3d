/*
 * Places root canvases on the screen, lays out the rects below them and combines canvas groups
 * along a parent chain. updateLayout fixes the root node first, then walks down, handing each rect
 * the frame its parent has just produced. Enabled canvases share one process-wide list: OnEnable
 * adds to it, OnDisable and the destructor take away. Group queries run the other way, from an
 * object up towards the root.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_detail.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {
// Built on the first call, so it exists before any canvas registers, whatever the order of static
// initialisation.
std::vector<Canvas*>& canvasList() {
  static std::vector<Canvas*> list;
  return list;
}

/// Visits the enabled groups from `object` upward, stopping after one that
/// ignores the groups above it; `f` returns false to stop early.
template <class F>
void forEachGroup(const SceneObject& object, F&& f) {
  for (const Node* n = &object.node(); n; n = n->parent()) {
    // Checked only after the whole component list, so other groups on the same object still count
    // beside one that ignores its parents.
    bool stop = false;
    for (const auto& c : n->object().components()) {
      if (c->destroying() || !c->type().isA(typeOf<CanvasGroup>())) continue;
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->isActiveAndEnabled()) continue;
      if (!f(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

// --- Canvas ---

float Canvas::effectiveScaleFactor() const {
  float s = scaleFactor;
  if (const auto* scaler = detail::uiComponent<CanvasScaler>(object())) s = scaler->scaleFactor();
  // Zero, negative and NaN factors become 1, because size() and screenToCanvas() divide by the
  // result.
  return s > 0 ? s : 1.0f;
}

Vec2 Canvas::screenSize() const { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// On a 1600x900 screen with a reference width of 800 the factor is 2, so the canvas measures
// 800x450 units.
Vec2 Canvas::size() const { return screenSize() / effectiveScaleFactor(); }

bool Canvas::isRootCanvas() const {
  for (const Node* n = node().parent(); n; n = n->parent())
    if (detail::uiComponent<Canvas>(n->object())) return false;
  return true;
}

Canvas* Canvas::of(const SceneObject& object) {
  for (const Node* n = &object.node(); n; n = n->parent())
    if (Canvas* c = detail::uiComponent<Canvas>(n->object())) return c;
  return nullptr;
}

void Canvas::syncPlacement() {
  const Vec2 screen = screenSize();
  const float s = effectiveScaleFactor();
  Node& n = node();
  const Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  const Vec3 scale{s, s, 1};
  // Written only on a change, so the node's change count means something.
  if (n.parent()) {
    // Under a parent the world position is compared and set, so the parent's own offset does not
    // move the canvas off centre.
    if (n.position() != centre) n.setPosition(centre);
    if (n.rotation() != Quat{}) n.setRotation(Quat{});
  } else {
    const Vec3 p = n.localPosition();
    if (p.x != centre.x || p.y != centre.y || p.z != centre.z) n.setLocalPosition(centre);
    if (n.localRotation() != Quat{}) n.setLocalRotation(Quat{});
  }
  const Vec3 ls = n.localScale();
  if (ls.x != scale.x || ls.y != scale.y || ls.z != scale.z) n.setLocalScale(scale);
}

void Canvas::updateLayout() {
  // A nested canvas is reached by the walk of its root, so it has nothing to do here.
  if (!isRootCanvas()) return;
  syncPlacement();
  // Top-down, so each rect lays out against a parent that is already done.
  const UIRect::Frame root{size(), {0.5f, 0.5f}};
  auto walk = [](auto& self, const Node& parent, const UIRect::Frame& frame) -> void {
    for (const Node* child : parent.children()) {
      const SceneObject& o = child->object();
      // An object without a UIRect hands its children a zero-sized frame, not the one it received.
      UIRect::Frame childFrame{{0, 0}, {0, 0}};
      if (const UIRect* r = detail::uiComponent<UIRect>(o)) {
        r->layoutIn(frame);
        childFrame = r->ownFrame();
      }
      self(self, *child, childFrame);
    }
  };
  walk(walk, node(), root);
}

const std::vector<Canvas*>& Canvas::enabledCanvases() { return canvasList(); }

void Canvas::OnEnable() {
  auto& list = canvasList();
  // The search keeps a canvas from being listed twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  updateLayout();
}

// Erasing an absent pointer does nothing, so this may follow OnDisable; without it the list could
// keep a dangling pointer.
Canvas::~Canvas() { std::erase(canvasList(), this); }

void Canvas::OnDisable() { std::erase(canvasList(), this); }

// --- CanvasScaler ---

float CanvasScaler::scaleFactor() const {
  // Guards the division below. Only the width matters; the reference height is not read.
  if (referenceResolution.x <= 0) return 1.0f;
  return static_cast<float>(Screen::width()) / referenceResolution.x;
}

// --- CanvasGroup ---

float CanvasGroup::alphaOf(const SceneObject& object) {
  float a = 1;
  forEachGroup(object, [&](const CanvasGroup& g) {
    // Factors multiply, so a group at 0.5 inside another at 0.5 gives 0.25.
    a *= g.alpha();
    return true;
  });
  return a;
}

bool CanvasGroup::blocksRaycastsAt(const SceneObject& object) {
  bool blocks = true;
  forEachGroup(object, [&](const CanvasGroup& g) {
    blocks = g.blocksRaycasts;
    // Returning the flag ends the walk at the first group that says false, so a later group cannot
    // overwrite it with true. With no groups the answer stays true.
    return blocks;
  });
  return blocks;
}

bool CanvasGroup::interactableAt(const SceneObject& object) {
  bool ok = true;
  forEachGroup(object, [&](const CanvasGroup& g) {
    ok = g.interactable;
    return ok;
  });
  return ok;
}

}  // namespace engine

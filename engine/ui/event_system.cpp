/*
 * Finds what lies under each pointer and delivers enter, exit, down, drag, up and click calls to
 * the handlers there. Each frame beforeUpdate feeds the touches, or the mouse when there are none,
 * to process, which raycasts, updates the hover, and then moves, ends or starts a press. State is
 * kept between frames in one Pointer record per finger or mouse. The press fields set by press are
 * read by later drags and by release, which clears them.
 */
#include "engine/ui/ui_detail.h"
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

// --- PhysicsRaycaster ---

namespace {
std::vector<PhysicsRaycaster*>& raycasterList() {
  static std::vector<PhysicsRaycaster*> list;
  return list;
}
}  // namespace

const std::vector<PhysicsRaycaster*>& PhysicsRaycaster::enabledRaycasters() { return raycasterList(); }

// Keeps the shared list free of dangling pointers; if OnDisable already removed this one, nothing
// happens.
PhysicsRaycaster::~PhysicsRaycaster() { std::erase(raycasterList(), this); }

void PhysicsRaycaster::OnEnable() {
  auto& list = raycasterList();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void PhysicsRaycaster::OnDisable() { std::erase(raycasterList(), this); }

// --- handlers ---

namespace {
/// True when `c` is a live handler of kind H.
template <class H>
H* liveHandler(Component* c) {
  if (c->destroying() || !c->isActiveAndEnabled()) return nullptr;
  // The handler interfaces are separate bases beside the component class, as in Button, so
  // reaching one from a Component pointer takes a cross cast. It gives null when the component
  // does not implement H.
  return dynamic_cast<H*>(c);
}

template <class H>
bool hasHandler(const SceneObject& o) {
  for (const auto& c : o.components())
    if (liveHandler<H>(c.get())) return true;
  return false;
}

/// The hit object or its nearest ancestor with a live handler of kind H.
template <class H>
SceneObject* handlerObject(SceneObject* hit) {
  // Lets a hit on a child, such as a label inside a button, reach the control above it. A null hit
  // gives null.
  for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent())
    if (hasHandler<H>(n->object())) return &n->object();
  return nullptr;
}

SceneObject* hoverObject(SceneObject* hit) {
  for (Node* n = hit ? &hit->node() : nullptr; n; n = n->parent())
    if (hasHandler<PointerEnterHandler>(n->object()) || hasHandler<PointerExitHandler>(n->object()))
      return &n->object();
  return nullptr;
}

/// Calls every live handler of kind H on `o`. By index: a handler may add
/// components, or destroy them (which only marks them).
template <class H, class F>
void execute(SceneObject* o, F&& call) {
  if (!o) return;
  const auto& components = o->components();
  // Size and liveness are read afresh on each pass: a component added by a handler is called too,
  // and one disabled or destroyed by an earlier handler is skipped.
  for (std::size_t i = 0; i < components.size(); ++i)
    if (H* h = liveHandler<H>(components[i].get())) call(*h);
}
}  // namespace

// --- installation ---

void EventSystem::install(Runtime& runtime) {
  // Installing again on the same runtime keeps the pointer state; a different runtime detaches the
  // old one first.
  if (runtime_ == &runtime) return;
  uninstall();
  runtime_ = &runtime;
  runtime.addSubsystem(*this);
}

void EventSystem::uninstall() {
  if (runtime_) runtime_->removeSubsystem(*this);
  runtime_ = nullptr;
  // The records refer to objects met under the old runtime, so they do not outlive the
  // installation.
  pointers_.clear();
}

EventSystem* EventSystem::of(Runtime& runtime) { return runtime.findSubsystem<EventSystem>(); }

// --- queries ---

bool EventSystem::isPointerOverUI(int pointerId) const {
  auto over = [](const Pointer& p) {
    return p.event.pointerCurrentRaycast.isUI && p.event.pointerCurrentRaycast.valid();
  };
  if (pointerId == kMousePointerId) {
    // While a finger is recorded, the mouse id stands for all fingers: the answer is true if any
    // of them is over UI, and the mouse's own record is not consulted.
    const bool fingers = std::any_of(pointers_.begin(), pointers_.end(),
                                     [](const Pointer& p) { return p.event.pointerId != kMousePointerId; });
    for (const Pointer& p : pointers_)
      if ((fingers ? p.event.pointerId != kMousePointerId : p.event.pointerId == kMousePointerId) && over(p))
        return true;
    return false;
  }
  const PointerEvent* e = pointer(pointerId);
  return e && e->pointerCurrentRaycast.isUI && e->pointerCurrentRaycast.valid();
}

const PointerEvent* EventSystem::pointer(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.event.pointerId == pointerId) return &p.event;
  return nullptr;
}

bool EventSystem::inCurrentScene(const Component& c) const {
  // Canvases and raycasters register in process-wide lists, so entries from other scenes have to
  // be filtered out here.
  return runtime_ && &c.scene() == &runtime_->scene() && !c.destroying();
}

RaycastResult EventSystem::raycast(Vec2 pixels) const {
  RaycastResult r = raycastUI(pixels);
  // Any UI hit wins over the world, however near the collider is.
  if (!r.valid()) r = raycastWorld(pixels);
  return r;
}

RaycastResult EventSystem::hitCanvas(const Canvas& canvas, Vec2 pixels) const {
  SceneObject* best = nullptr;
  // Depth first in drawing order, so the last hit found is the top-most one.
  // Each rect is laid out on the way down against its parent's frame, so the
  // walk costs one visit per object.
  auto walk = [&](auto& self, const SceneObject& o, const UIRect::Frame& frame, bool blocked) -> void {
    // Leaves out the whole subtree, not just this object.
    if (!o.activeInHierarchy()) return;
    const UIRect* rect = nullptr;
    const Graphic* graphic = nullptr;
    const Mask* mask = nullptr;
    // The type lookups are done once and kept, as this body runs for every object visited.
    static const TypeInfo& rectType = typeOf<UIRect>();
    static const TypeInfo& graphicType = typeOf<Graphic>();
    static const TypeInfo& maskType = typeOf<Mask>();
    static const TypeInfo& groupType = typeOf<CanvasGroup>();
    for (const auto& c : o.components()) {
      if (c->destroying()) continue;
      const TypeInfo& t = c->type();
      if (!rect && t.isA(rectType))
        rect = static_cast<const UIRect*>(c.get());
      else if (!graphic && t.isA(graphicType))
        graphic = static_cast<const Graphic*>(c.get());
      else if (!mask && t.isA(maskType))
        mask = static_cast<const Mask*>(c.get());
      else if (t.isA(groupType) && c->isActiveAndEnabled()) {
        const auto* g = static_cast<const CanvasGroup*>(c.get());
        // The order matters: the inherited state is dropped first, then this group has its own
        // say. Under a group that lets rays through, a group with ignoreParentGroups and
        // blocksRaycasts both true makes its graphics hittable again. Since blocked is passed by
        // value, siblings are unaffected.
        if (g->ignoreParentGroups) blocked = false;
        if (!g->blocksRaycasts) blocked = true;
      }
    }
    UIRect::Frame childFrame{{0, 0}, {0, 0}};
    if (rect) {
      // Laying out before the test lets hitLaidOut work on this frame's rect, and gives ownFrame
      // its values for the children.
      rect->layoutIn(frame);
      childFrame = rect->ownFrame();
    }
    // A later hit replaces an earlier one, so children win over their parent and later siblings
    // over earlier ones.
    if (!blocked && rect && graphic && graphic->raycastTarget && graphic->isActiveAndEnabled() &&
        rect->hitLaidOut(pixels))
      best = const_cast<SceneObject*>(&o);
    // Outside an enabled mask every child is clipped away.
    if (mask && mask->isActiveAndEnabled() && rect && !rect->hitLaidOut(pixels)) return;
    for (const Node* child : o.node().children()) self(self, child->object(), childFrame, blocked);
  };
  const UIRect::Frame root{canvas.size(), {0.5f, 0.5f}};
  // The screen size or scale factor may have changed since the last layout, so the root node is
  // brought up to date before any rect is tested. The cast is needed because this writes to the
  // node.
  const_cast<Canvas&>(canvas).syncPlacement();
  for (const Node* child : canvas.node().children()) walk(walk, child->object(), root, false);
  RaycastResult result;
  if (best) {
    result.object = best;
    result.isUI = true;
    // UI nodes live in a world measured in pixels, so the pointer position serves directly as x
    // and y; only the depth comes from the object.
    result.worldPosition = Vec3{pixels.x, pixels.y, best->node().position().z};
    result.worldNormal = Vec3{0, 0, -1};
    result.screenPosition = pixels;
  }
  return result;
}

RaycastResult EventSystem::raycastUI(Vec2 pixels) const {
  // A member vector is reused so that its capacity carries over from one raycast to the next.
  std::vector<const Canvas*>& canvases = canvasScratch_;
  canvases.clear();
  const auto& all = Canvas::enabledCanvases();
  // Going backwards puts the canvas enabled last first, and the stable sort keeps that among equal
  // orders. Enabled as A (0), B (5), C (0), they are tried as B, C, A.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const Canvas* c = *it;
    if (!inCurrentScene(*c) || !c->isRootCanvas()) continue;
    const auto* pr = detail::uiComponent<PointerRaycaster>(c->object());
    if (!pr || !pr->isActiveAndEnabled()) continue;
    canvases.push_back(c);
  }
  // Insertion sort: stable, in place (no buffer), and there are few canvases.
  for (std::size_t i = 1; i < canvases.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases[j - 1]->sortingOrder < canvases[j]->sortingOrder; --j)
      std::swap(canvases[j - 1], canvases[j]);
  // Ordered front to back, so the first canvas with a hit hides the ones behind it.
  for (const Canvas* c : canvases) {
    RaycastResult r = hitCanvas(*c, pixels);
    if (r.valid()) return r;
  }
  return {};
}

RaycastResult EventSystem::raycastWorld(Vec2 pixels) const {
  RaycastResult best;
  WorldRaycaster* world = runtime_ ? runtime_->worldRaycaster() : nullptr;
  // Without a runtime or a world raycaster the result has no object and counts as a miss.
  if (!world) return best;
  float bestDistance = std::numeric_limits<float>::infinity();
  // A copy: a raycaster may be enabled or disabled by what the cast touches.
  std::vector<PhysicsRaycaster*>& casters = casterScratch_;
  casters = PhysicsRaycaster::enabledRaycasters();
  for (PhysicsRaycaster* pr : casters) {
    if (!inCurrentScene(*pr)) continue;
    const Camera* cam = detail::uiComponent<Camera>(pr->object());
    if (!cam || !cam->isActiveAndEnabled()) continue;
    const Ray ray = cam->screenPointToRay(pixels);
    // Nothing beyond the camera's far plane can be hit, even when maxRayDistance is larger.
    const float range = std::fmin(pr->maxRayDistance, cam->farClipPlane);
    auto hit = world->raycast(ray, range, pr->eventMask);
    // Distances from all cameras compete directly. On a tie the raycaster enabled earlier keeps
    // the hit, and a NaN distance is rejected.
    if (!hit || !hit->object || !(hit->distance < bestDistance)) continue;
    bestDistance = hit->distance;
    best.object = hit->object;
    best.collider = hit->collider;
    best.isUI = false;
    best.worldPosition = hit->point;
    best.worldNormal = hit->normal;
    best.distance = hit->distance;
    best.screenPosition = pixels;
  }
  return best;
}

// --- dispatch ---

EventSystem::Pointer& EventSystem::pointerState(int id) {
  for (Pointer& p : pointers_)
    if (p.event.pointerId == id) return p;
  // The first sighting of an id creates its record; known is still false then, which process
  // relies on for the first delta.
  Pointer& p = pointers_.emplace_back();
  p.event.pointerId = id;
  return p;
}

void EventSystem::beforeUpdate() {
  if (!runtime_) return;
  const Input& in = runtime_->input();
  // Fingers also drive mouse button 0, so while any finger is down the
  // fingers alone are the pointers: one tap must not press twice.
  if (in.touchCount() > 0) {
    // Clears the mark on every finger so that only those reported this frame get it back. The
    // mouse record stays marked and so survives the touches.
    for (Pointer& p : pointers_) p.seen = p.event.pointerId == kMousePointerId;
    for (int i = 0; i < in.touchCount(); ++i) {
      const Touch& t = in.getTouch(i);
      Pointer& p = pointerState(t.fingerId);
      p.seen = true;
      const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      // A touch counts as held until it ends, and a cancelled one ends like a lifted one but
      // without a click.
      process(p, t.position, t.phase == TouchPhase::Began, ended, !ended, t.phase == TouchPhase::Canceled);
      if (ended) {
        updateHover(p, nullptr);  // a lifted finger is over nothing
        p.seen = false;
      }
    }
    // Fingers that ended, or vanished without an end (input reset), go.
    for (Pointer& p : pointers_)
      if (!p.seen && p.event.pointerId != kMousePointerId) {
        // A finger that ended normally was already released by process, so this catches the ones
        // that vanished. Passing true ends the press without a click.
        if (p.event.pressed) release(p, true);
        updateHover(p, nullptr);
      }
    std::erase_if(pointers_, [](const Pointer& p) { return !p.seen; });
    return;
  }
  std::erase_if(pointers_, [](const Pointer& p) {
    return p.event.pointerId != kMousePointerId;  // fingers all lifted (ends were handled)
  });
  Pointer& mouse = pointerState(kMousePointerId);
  process(mouse, in.mousePosition(), in.getMouseButtonDown(0), in.getMouseButtonUp(0), in.getMouseButton(0), false);
}

void EventSystem::process(Pointer& p, Vec2 position, bool down, bool up, bool held, bool canceled) {
  PointerEvent& e = p.event;
  // A pointer seen for the first time has no earlier position, so its delta is zero; otherwise a
  // new finger would seem to have jumped.
  e.delta = p.known ? position - e.position : Vec2{};
  e.position = position;
  p.known = true;
  e.pointerCurrentRaycast = raycast(position);
  e.pointerEnter = e.pointerCurrentRaycast.object;
  // Runs before the press is handled, so a handler gets its enter call ahead of the down call.
  updateHover(p, e.pointerCurrentRaycast.object.get());

  // The press that was already on moves first, then ends if it was released;
  // a new press may follow in the same frame (and even end in it).
  const bool moved = e.delta.x != 0 || e.delta.y != 0;
  if (e.pressed && moved) {
    // Any movement at all starts a drag; there is no threshold. Because press comes later, the
    // movement that led up to a press is not reported as a drag.
    e.dragging = true;
    execute<DragHandler>(e.pointerDrag.get(), [&](DragHandler& h) { h.onDrag(e); });
  }
  bool released = false;
  if (up && e.pressed) {
    release(p, canceled);
    released = true;
  }
  if (down) press(p);
  // Handles a press that also ended this frame. A tap with down and up together is pressed above
  // and released here. If an older press ended, a new one began and the button is up again, both
  // are released in turn. If the button is still held, the new press stays open.
  if (up && !held && e.pressed && (!released || down)) release(p, canceled);
}

void EventSystem::updateHover(Pointer& p, SceneObject* hit) {
  SceneObject* target = hoverObject(hit);
  SceneObject* old = p.hover.get();
  // Moving between two children of one button resolves to the same button, so it gets neither exit
  // nor enter.
  if (target == old) return;
  // Stored before the calls, so the record already names the new target while the handlers run;
  // the old object hears first.
  p.hover = target;
  execute<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.onPointerExit(p.event); });
  execute<PointerEnterHandler>(target, [&](PointerEnterHandler& h) { h.onPointerEnter(p.event); });
}

void EventSystem::press(Pointer& p) {
  PointerEvent& e = p.event;
  SceneObject* hit = e.pointerCurrentRaycast.object.get();
  e.pressed = true;
  e.dragging = false;
  e.eligibleForClick = true;
  e.pressPosition = e.position;
  // Unscaled time keeps click timing independent of the game's time scale.
  e.pressTime = static_cast<float>(runtime_->time().unscaledTime);
  e.pointerPressRaycast = e.pointerCurrentRaycast;
  e.rawPointerPress = hit;
  // Down, click and drag handlers are looked up separately and may be different objects: a press
  // on a child with only a down handler inside a Button sends down to the child and the click to
  // the Button.
  SceneObject* down = handlerObject<PointerDownHandler>(hit);
  SceneObject* click = handlerObject<PointerClickHandler>(hit);
  p.clickHandler = click;
  // This object receives the up call, so one that handles only clicks and ups is still told of the
  // release.
  e.pointerPress = down ? down : click;
  e.pointerDrag = handlerObject<DragHandler>(hit);
  // Called last, so the handler sees a completely filled event.
  execute<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
}

void EventSystem::release(Pointer& p, bool canceled) {
  PointerEvent& e = p.event;
  // Goes to the object that took the press, wherever the pointer is now, and ahead of any click.
  execute<PointerUpHandler>(e.pointerPress.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
  SceneObject* click = p.clickHandler.get();
  // A click needs the release to resolve to the same click handler as the press, though the exact
  // child hit may differ. Dragging alone does not prevent it, but a handler that clears
  // eligibleForClick does.
  const bool clicks = !canceled && e.eligibleForClick && click &&
                      handlerObject<PointerClickHandler>(e.pointerCurrentRaycast.object.get()) == click;
  if (clicks) {
    const float now = static_cast<float>(runtime_->time().unscaledTime);
    // A click soon enough after the last one raises the count from 1 to 2 and so on; a later one
    // starts again at 1. The count belongs to the pointer, not to the object clicked.
    e.clickCount = e.clickCount > 0 && now - e.clickTime < kMultiClickInterval ? e.clickCount + 1 : 1;
    e.clickTime = now;
    execute<PointerClickHandler>(click, [&](PointerClickHandler& h) { h.onPointerClick(e); });
  }
  // Cleared only after the up and click calls, so those handlers can still read the press state.
  // Click count and time are kept for the next click.
  e.pressed = false;
  e.eligibleForClick = false;
  e.dragging = false;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  p.clickHandler = nullptr;
}

// Drops hover and press state without exit or up calls, so no record refers to the departing
// scene's objects.
void EventSystem::sceneUnloading(Scene&) { pointers_.clear(); }

}  // namespace engine

#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_detail.h"

namespace engine {

namespace {
bool same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

// --- setters: the layout value wins over earlier node moves ---

void UIRect::changed() {
  authoritative_ = true;
  if (created_) layout();
}

void UIRect::settle() const {
  // Scene files and copies set values before the component is in its scene
  // (or even on its object): those wait for OnCreate.
  if (created_) layout();
}

void UIRect::OnCreate() {
  created_ = true;
  layout();
}

void UIRect::setAnchorMin(Vec2 v) {
  settle();  // read back pending node moves against the old layout first
  anchorMin_ = v;
  changed();
}
void UIRect::setAnchorMax(Vec2 v) {
  settle();
  anchorMax_ = v;
  changed();
}
void UIRect::setAnchors(Vec2 min, Vec2 max) {
  settle();
  anchorMin_ = min;
  anchorMax_ = max;
  changed();
}
void UIRect::setPivot(Vec2 v) {
  settle();
  pivot_ = v;
  changed();
}
void UIRect::setSizeDelta(Vec2 v) {
  settle();
  sizeDelta_ = v;
  changed();
}
void UIRect::setAnchoredPosition(Vec2 v) {
  anchoredPosition_ = v;
  changed();
}
void UIRect::setDepth(float z) {
  depth_ = z;
  changed();
}

Vec2 UIRect::anchoredPosition() const {
  settle();
  return anchoredPosition_;
}

float UIRect::depth() const {
  settle();
  return depth_;
}

// --- layout ---

UIRect::Frame UIRect::frameOf(const SceneObject& parent) {
  if (Canvas* c = detail::uiComponent<Canvas>(parent); c && c->isRootCanvas()) {
    c->syncPlacement();
    return {c->size(), {0.5f, 0.5f}};
  }
  if (const UIRect* r = detail::uiComponent<UIRect>(parent)) {
    r->layout();
    return r->ownFrame();
  }
  return {{0, 0}, {0, 0}};
}

void UIRect::layout() const {
  // While a file is read the object is not in its scene and its parent chain
  // is not final: nothing is laid out until it is.
  if (!object().inScene()) return;
  if (Canvas* c = detail::uiComponent<Canvas>(object()); c && c->isRootCanvas()) {
    c->syncPlacement();
    size_ = c->size();
    return;
  }
  const Node* parent = node().parent();
  layoutIn(parent ? frameOf(parent->object()) : Frame{{0, 0}, {0, 0}});
}

// Never called for the object of a root canvas: layout() handles that one,
// and the top-down walks start below it.
void UIRect::layoutIn(const Frame& parent) const {
  size_ = scale(parent.size, anchorMax_ - anchorMin_) + sizeDelta_;
  const Vec2 reference = anchorMin_ + scale(anchorMax_ - anchorMin_, pivot_);
  const Vec2 offset = scale(parent.size, reference - parent.pivot);
  Node& n = node();
  const Vec3 local = n.localPosition();
  if (laidOut_ && !authoritative_ && !same(local, written_)) {
    // Someone moved the node since the last layout: keep the move.
    anchoredPosition_ = toVec2(local) - offset;
    depth_ = local.z;
  }
  const Vec3 wanted = toVec3(offset + anchoredPosition_, depth_);
  if (!same(wanted, local)) n.setLocalPosition(wanted);
  written_ = wanted;
  laidOut_ = true;
  authoritative_ = false;
}

// --- computed ---

Vec2 UIRect::size() const {
  layout();
  return size_;
}

Rect UIRect::rect() const {
  const Vec2 s = size();
  return {-s.x * pivot_.x, -s.y * pivot_.y, s.x, s.y};
}

Rect UIRect::screenRect() const {
  const Rect r = rect();
  const Mat4& m = node().localToWorld();
  Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  for (Vec2 corner :
       {Vec2{r.xMin(), r.yMin()}, Vec2{r.xMax(), r.yMin()}, Vec2{r.xMin(), r.yMax()}, Vec2{r.xMax(), r.yMax()}}) {
    const Vec2 p = toVec2(m.multiplyPoint3x4(toVec3(corner)));
    lo = min(lo, p);
    hi = max(hi, p);
  }
  return Rect::minMax(lo.x, lo.y, hi.x, hi.y);
}

Rect UIRect::canvasRect() const {
  const Rect r = screenRect();
  const Canvas* c = canvas();
  const float s = c ? c->effectiveScaleFactor() : 1.0f;
  return {r.x / s, r.y / s, r.width / s, r.height / s};
}

bool UIRect::screenPointToLocal(Vec2 pixels, Vec2& local) const {
  layout();
  return pointToLocalLaidOut(pixels, local);
}

bool UIRect::pointToLocalLaidOut(Vec2 pixels, Vec2& local) const {
  const Mat4& m = node().localToWorld();
  // The rect's plane as an origin and two edges in pixels; solving the 2x2
  // system avoids the 4x4 inverse, which a flat z scale would make singular.
  const Vec2 o = toVec2(m.multiplyPoint3x4(Vec3{0, 0, 0}));
  const Vec2 ex = toVec2(m.multiplyVector(Vec3{1, 0, 0}));
  const Vec2 ey = toVec2(m.multiplyVector(Vec3{0, 1, 0}));
  const float det = ex.x * ey.y - ex.y * ey.x;
  if (!(std::fabs(det) > 1e-12f) || size_.x <= 0 || size_.y <= 0) return false;
  const Vec2 d = pixels - o;
  local = {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
  return true;
}

bool UIRect::containsScreenPoint(Vec2 pixels) const {
  layout();
  return hitLaidOut(pixels);
}

bool UIRect::hitLaidOut(Vec2 pixels) const {
  Vec2 local;
  const Rect r{-size_.x * pivot_.x, -size_.y * pivot_.y, size_.x, size_.y};
  return pointToLocalLaidOut(pixels, local) && r.contains(local);
}

Canvas* UIRect::canvas() const { return Canvas::of(object()); }

}  // namespace engine

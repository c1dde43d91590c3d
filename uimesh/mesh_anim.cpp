/*
 * Records the full bar lengths, ring end angles and text scales under an animator's object on its
 * first frame, sets them to zero, and later tweens each element between zero and its recorded
 * value. Elements and recorded values sit in parallel vectors joined by index, so both must be
 * filled together and before the reset. The manager gathers animators under two roots and turns
 * camera range events into forward or backward plays. An animator asked to play before its first
 * frame has a count of 0 and does nothing.
 */
#include "uimesh/mesh_anim.h"

#include "engine/core/random.h"
#include "engine/render/text_mesh.h"
#include "engine/tween/tween.h"
#include "showroom/event_center.h"

using namespace engine;

namespace {

using ReachHandler = EventCenter::CameraEvent::CameraReachAngleHandler;

/// Every T on `root` and its active descendants, in scene-tree order.
template <class T>
std::vector<Ref<T>> foundUnder(const SceneObject& root) {
  std::vector<Ref<T>> out;
  for (T* t : root.getComponentsInChildren<T>()) out.emplace_back(t);
  return out;
}

}  // namespace

// ---- MeshAnimBase ----

MeshAnimBase::Timing MeshAnimBase::drawTiming() const {
  // Each call takes two values from the shared global generator, so adding, skipping or reordering
  // calls changes what later callers draw. With the default ranges an element finishes at most 0.7
  // + 0.1 = 0.8 seconds after its play starts.
  Random& r = Random::global();
  const float duration = r.range(minDuration, maxDuration);
  const float delay = r.range(minDelay, maxDelay);
  return {duration, delay};
}

// ---- RectMeshAnim ----

void RectMeshAnim::OnFirstFrame() {
  rectMeshes = foundUnder<RectMesh>(object());
  count = static_cast<int>(rectMeshes.size());
  lengths.clear();
  // Must run before SetBeginState, which overwrites m_Length; afterwards 0 would be recorded as
  // the full length.
  for (const auto& m : rectMeshes) lengths.push_back(m->m_Length);
  // animAtStart is not read: bars wait closed for the first play.
  SetBeginState();
}

void RectMeshAnim::StartAnimation(bool forward) {
  if (forward)
    PlayForwardAnimation();
  else
    PlayBackwardAnimation();
}

void RectMeshAnim::PlayForwardAnimation() {
  for (int i = 0; i < count; ++i) {
    const Timing t = drawTiming();  // drawn even for a bar destroyed since
    if (RectMesh* m = rectMeshes[static_cast<std::size_t>(i)].get())
      m->DoLength(lengths[static_cast<std::size_t>(i)], t.duration, t.delay);
  }
}

void RectMeshAnim::PlayBackwardAnimation() {
  for (int i = 0; i < count; ++i) {
    const Timing t = drawTiming();
    if (RectMesh* m = rectMeshes[static_cast<std::size_t>(i)].get()) m->DoLength(0, t.duration, t.delay);
  }
}

void RectMeshAnim::SetBeginState() {
  for (const auto& m : rectMeshes)
    if (m) m->setLength(0);
}

// ---- RingMeshAnim ----

void RingMeshAnim::OnFirstFrame() {
  ringMeshes = foundUnder<RingMesh>(object());
  count = static_cast<int>(ringMeshes.size());
  endAngles.clear();
  for (const auto& m : ringMeshes) endAngles.push_back(m->_angleEnd);
  SetBeginState();
  // Plays only after the reset, so the tweens open from 0 rather than from the scene angle.
  if (animAtStart) PlayForwardAnimation();
}

void RingMeshAnim::StartAnimation(bool forward) {
  if (forward)
    PlayForwardAnimation();
  else
    PlayBackwardAnimation();
}

void RingMeshAnim::PlayForwardAnimation() {
  for (int i = 0; i < count; ++i) {
    const Timing t = drawTiming();
    if (RingMesh* m = ringMeshes[static_cast<std::size_t>(i)].get())
      m->DoEndAngle(endAngles[static_cast<std::size_t>(i)], t.duration, t.delay);
  }
}

void RingMeshAnim::PlayBackwardAnimation() {
  for (int i = 0; i < count; ++i) {
    const Timing t = drawTiming();
    if (RingMesh* m = ringMeshes[static_cast<std::size_t>(i)].get()) m->DoEndAngle(0, t.duration, t.delay);
  }
}

void RingMeshAnim::SetBeginState() {
  for (const auto& m : ringMeshes) {
    if (!m) continue;
    m->setAngleBegin(0);
    m->setAngleEnd(0);
  }
}

void RingMeshAnim::StartAnimToAndBack() {
  // With the defaults the reopening is due after 0.7 + 0.1 = 0.8 seconds, however short the drawn
  // timings were.
  PlayBackwardAnimation();
  // Every closing tween has ended by then, so the rings close fully first.
  invoke("PlayForwardAnimation", maxDuration + maxDelay);
}

// ---- TextMeshAnim ----

void TextMeshAnim::OnFirstFrame() {
  textTf.clear();
  scales.clear();
  // One entry per text mesh, so an object with two shares its node twice.
  for (TextMesh* t : object().getComponentsInChildren<TextMesh>()) {
    textTf.emplace_back(&t->node());
    // Read before SetBeginState zeroes any node, so a node listed twice records its full scale
    // both times.
    scales.push_back(t->node().localScale());
  }
  count = static_cast<int>(textTf.size());
  SetBeginState();
}

void TextMeshAnim::StartAnimation(bool forward) {
  if (forward)
    PlayForward();
  else
    PlayBackward();
}

void TextMeshAnim::PlayForward() {
  auto& tweens = TweenSystem::of(runtime());
  for (int i = 0; i < count; ++i) {
    // Drawn before the null check, so a destroyed node still uses up its two random values.
    const Timing t = drawTiming();
    if (Node* n = textTf[static_cast<std::size_t>(i)].get())
      tweens.tweenLocalScale(*n, scales[static_cast<std::size_t>(i)], t.duration).setDelay(t.delay);
  }
}

void TextMeshAnim::PlayBackward() {
  auto& tweens = TweenSystem::of(runtime());
  for (int i = 0; i < count; ++i) {
    const Timing t = drawTiming();
    if (Node* n = textTf[static_cast<std::size_t>(i)].get())
      tweens.tweenLocalScale(*n, Vec3::zero(), t.duration).setDelay(t.delay);
  }
}

void TextMeshAnim::SetBeginState() {
  for (const auto& n : textTf)
    if (n) n->setLocalScale(Vec3::zero());
}

// ---- MeshAnimManager ----

void MeshAnimManager::OnFirstFrame() {
  // The groups are filled before subscribing, so the first camera event already finds its
  // animators.
  InitAnimation();
  EventCenter::CameraEvent::subscribe(ReachHandler::of<&MeshAnimManager::CameraReachAngle>(this));
  subscribed_ = true;
}

void MeshAnimManager::OnDestroy() {
  // An object destroyed before its first frame never subscribed and has nothing to remove.
  if (!subscribed_) return;
  EventCenter::CameraEvent::unsubscribe(ReachHandler::of<&MeshAnimManager::CameraReachAngle>(this));
  subscribed_ = false;
}

void MeshAnimManager::InitAnimation() {
  // An unset root leaves its list as it was; a repeated call replaces the list of a root that is
  // set.
  if (SceneObject* root = leftRoot.get()) leftMeshAnims = foundUnder<MeshAnimBase>(*root);
  if (SceneObject* root = rightRoot.get()) rightMeshAnims = foundUnder<MeshAnimBase>(*root);
}

// The reach flag becomes the play direction: (1, false) shrinks the right group, while an angle
// type other than 0 or 1 is ignored.
void MeshAnimManager::CameraReachAngle(int angleType, bool reach) {
  switch (angleType) {
    case 0:
      StartLeftAnimation(reach);
      break;
    case 1:
      StartRigthAnimation(reach);
      break;
    default:
      break;
  }
}

void MeshAnimManager::StartLeftAnimation(bool forward) {
  for (const auto& anim : leftMeshAnims)
    if (anim) anim->StartAnimation(forward);
}

void MeshAnimManager::StartRigthAnimation(bool forward) {
  for (const auto& anim : rightMeshAnims)
    if (anim) anim->StartAnimation(forward);
}

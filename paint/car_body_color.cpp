#include "paint/car_body_color.h"

#include <cmath>

#include "engine/math/ray.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/runtime/time.h"
#include "showroom/event_center.h"
#include "showroom/event_trigger_listener.h"
#include "showroom/scene_services.h"

using engine::Color;
using EventCenter::ConfigEvent;

namespace {
// The paint shader's properties, looked up once: the offset is written for
// every panel every frame of a wave.
struct PaintIds {
  int startPos = engine::Shader::propertyToID("_StartPos");
  int targetColor = engine::Shader::propertyToID("_TargetColor");
  int waveOffset = engine::Shader::propertyToID("_WaveOffset");
  int mainColor = engine::Shader::propertyToID("_MainColor");
};
const PaintIds& ids() {
  static const PaintIds i;
  return i;
}
}  // namespace

// --- ColorItem ---

void ColorItem::OnFirstFrame() {
  if (engine::MeshRenderer* r = object().getComponent<engine::MeshRenderer>()) material = r->material();
}

void ColorItem::SetStartPoint(engine::Vec3 point) {
  if (material) material->setVector(ids().startPos, {point.x, point.y, point.z, 0});
}

void ColorItem::SetTargetColor(Color color) {
  if (material) material->setColor(ids().targetColor, color);
}

void ColorItem::SetOffset(float offset) {
  if (material) material->setFloat(ids().waveOffset, offset);
}

void ColorItem::SetMainColor(Color color) {
  if (material) material->setColor(ids().mainColor, color);
}

// --- CarBodyColor ---

void CarBodyColor::OnFirstFrame() {
  cacheTransform = &node();
  InitBodyChildren();
  ConfigEvent::subscribe(ConfigEvent::ClickColorWheelHandler::of<&CarBodyColor::ClickColorWheelEvent>(this));
}

void CarBodyColor::OnDestroy() {
  ConfigEvent::unsubscribe(ConfigEvent::ClickColorWheelHandler::of<&CarBodyColor::ClickColorWheelEvent>(this));
}

void CarBodyColor::InitBodyChildren() {
  // Gather first, then prepare: adding components must not happen under the walk.
  std::vector<engine::SceneObject*> panels;
  object().walkSubtree(false, [&](const engine::SceneObject& o) {
    if (&o != &object() && o.name.starts_with("Body")) panels.push_back(const_cast<engine::SceneObject*>(&o));
    return true;
  });
  items.clear();
  const engine::Ref<CarBodyColor> self(this);
  for (engine::SceneObject* panel : panels) {
    panel->addComponent<engine::MeshCollider>();
    // The relay outlives nothing it must not: a destroyed body paint reads
    // as unset and the tap is dropped.
    EventTriggerListener::Get(*panel).onClick.push_back(
        [self](engine::SceneObject& go, const engine::PointerEvent& e) {
          if (CarBodyColor* c = self.get()) c->OnClickBody(go, e);
        });
    items.emplace_back(panel->addComponent<ColorItem>());
  }
  count = static_cast<int>(items.size());
}

void CarBodyColor::OnClickBody(engine::SceneObject&, const engine::PointerEvent& eventData) {
  const engine::Vec2 delta = eventData.position - eventData.pressPosition;
  const auto threshold = static_cast<float>(dragDate);
  // A drag turns the orbit camera; only a tap asks for the wheel.
  if (std::fabs(delta.x) < threshold && std::fabs(delta.y) < threshold) ConfigEvent::RaiseClickBody(true);
}

void CarBodyColor::ClickColorWheelEvent(Color color, const engine::PointerEvent& eventdata) {
  const Global* global = Global::Instance.get();
  const engine::Camera* camera = global ? global->mainCamera.get() : nullptr;
  if (camera) {
    const engine::Ray ray = camera->screenPointToRay(eventdata.position);
    // On a miss the previous wave's start point stays.
    if (auto hit = engine::Physics::raycast(*this, ray))
      for (const auto& item : items)
        if (ColorItem* i = item.get()) i->SetStartPoint(hit->point);
  }
  for (const auto& item : items)
    if (ColorItem* i = item.get()) i->SetTargetColor(color);
  targetColor = color;
  startRoutine("TweenOffset", TweenOffset());
  if (SoundManager* sound = SoundManager::Instance.get()) sound->PlayCarColorChange();
}

engine::Routine CarBodyColor::TweenOffset() {
  float t = 0;
  for (;;) {
    const float offset = easeInCubic(t, duration, startOffset, endOffset);
    for (const auto& item : items)
      if (ColorItem* i = item.get()) i->SetOffset(offset);
    if (t >= duration) {
      // Ends every wave under this name, a newer one beside this one too:
      // the newest colour settles on all panels at once.
      TweenColorComplete();
      stopRoutine("TweenOffset");
      co_return;
    }
    co_await engine::nextFrame();
    t += time().deltaTime;
  }
}

void CarBodyColor::TweenColorComplete() {
  for (const auto& item : items) {
    if (ColorItem* i = item.get()) {
      i->SetOffset(startOffset);
      i->SetMainColor(targetColor);
    }
  }
}

float CarBodyColor::easeInCubic(float time, float duration, float start, float end) {
  const float t = time / duration;
  return t * (t * (t * (end - start))) + start;
}

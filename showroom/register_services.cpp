/*
 * Adds the camera event, the scene-wide services, the pointer relay, the camera orbit and the
 * overlay camera fit to the global type registry, so one call covers what the showroom's
 * presentation relies on.
 */
#include "engine/scene/component.h"
#include "showroom/camera_orbit.h"
#include "showroom/event_center.h"
#include "showroom/event_trigger_listener.h"
#include "showroom/overlay_camera_fit.h"
#include "showroom/scene_services.h"
#include "showroom/showroom_types.h"

void registerShowroomServicesTypes() {
  auto& registry = engine::TypeRegistry::global();
  registry.add<EventCenter::CameraEvent>();
  registry.add<Global>();
  registry.add<SoundManager>();
  registry.add<MouseLock>();
  registry.add<EventTriggerListener>();
  registry.add<ScreenResize>();
  registry.add<SetGlobalShaderValue>();
  registry.add<Exit>();
  registry.add<CameraOrbit>();
  registry.add<OverlayCameraFit>();
}

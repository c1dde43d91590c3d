/*
 * Turns a lit flag into a keyword switch on a material, the step that the beacon's and the car
 * lights' routines share.
 */
#include "driving/lamps.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/scene/scene_object.h"

bool setLamp(engine::Material* lamp, bool lit, const engine::SceneObject& owner, std::string_view field) {
  if (!lamp) {
    engine::Log::errorf("\"{}\": the lamp material {} is not set", owner.name, field);
    return false;
  }
  if (lit) {
    lamp->enableKeyword("_EMISSION");
  } else {
    lamp->disableKeyword("_EMISSION");
  }
  return true;
}

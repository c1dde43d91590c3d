/*
 * Adds just the tuning panel's type to the global registry.
 */
#include "driving/driving_tuning_types.h"

#include "driving/runtime_wh.h"
#include "engine/scene/type_info.h"

void registerDrivingTuningTypes() { engine::TypeRegistry::global().add<driving::RuntimeWH>(); }

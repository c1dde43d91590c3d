/*
 * Spawns the car whose index the garage stored, once on the first frame; a failed check logs a
 * warning and spawns nothing.
 */
#include "garage/level_flow.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/runtime/runtime.h"
#include "engine/scene/scene_object.h"
#include "garage/garage_types.h"

void CarSpawner::OnFirstFrame() {
  // With no stored choice this gives 0, the first template.
  ObjToSpawn = engine::PreferencesStore::global().getInt(kCarSelectedKey, 0);
  // Set before the checks, so it replaces any value from the scene file even when nothing spawns.
  SpawnPoint.reset(&node());
  if (ObjToSpawn < 0 || ObjToSpawn >= static_cast<int>(ObjSelected.size())) {
    // A choice stored for a longer car list: a wrong car would be worse than none.
    engine::Log::warningf("CarSpawner: stored car {} has no template among the {} here; spawning nothing",
                          ObjToSpawn, ObjSelected.size());
    return;
  }
  const engine::Template& t = ObjSelected[static_cast<std::size_t>(ObjToSpawn)];
  if (!t.valid()) {
    engine::Log::warningf("CarSpawner: template {} is not set; spawning nothing", ObjToSpawn);
    return;
  }
  engine::instantiate(t, scene(), SpawnPoint->position(), SpawnPoint->rotation());
}

void CarSpawner::Back(std::string lev) { runtime().scenes().loadScene(lev); }

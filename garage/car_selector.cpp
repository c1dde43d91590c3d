#include "garage/car_selector.h"

#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "engine/input/input.h"
#include "garage/garage_types.h"
#include "garage/wrap_index.h"

void CarSelector::OnFirstFrame() {
  TotalCar = static_cast<int>(car.size());
  Load();
}

void CarSelector::Load() {
  const int stored = engine::PreferencesStore::global().getInt(kCarSelectedKey, 0);
  if (!car.empty() && !inList(stored)) {
    // The list shrank since the choice was stored; the choice itself stays
    // stored until the user confirms another car.
    engine::Log::warningf("CarSelector: stored car {} is not among the {} cars; showing car 0", stored,
                          car.size());
    CarSelected = 0;
    return;
  }
  CarSelected = stored;
}

void CarSelector::OnUpdate() {
  // What a key changes below shows on the next frame.
  if (inList(CarSelected)) showOnly(CarSelected);
  if (engine::SceneObject* s = Select.get()) s->setActive(true);
  if (inList(CarSelected))
    if (engine::Text* name = CarName.get()) name->text = car[static_cast<std::size_t>(CarSelected)].name;
  if (input().getKeyDown(engine::Key::LeftArrow)) Previous();
  if (input().getKeyDown(engine::Key::RightArrow)) Next();
}

void CarSelector::Previous() { CarSelected = previousIndex(CarSelected, TotalCar); }

void CarSelector::Next() { CarSelected = nextIndex(CarSelected, TotalCar); }

void CarSelector::SelectFunc() {
  if (!inList(CarSelected)) return;  // no car shown, so none to confirm
  engine::PreferencesStore::global().setInt(kCarSelectedKey, CarSelected);
  showOnly(CarSelected);
}

void CarSelector::showOnly(int index) {
  for (const Cars& c : car)
    if (engine::SceneObject* o = c.carObj.get()) o->setActive(false);
  if (engine::SceneObject* o = car[static_cast<std::size_t>(index)].carObj.get()) o->setActive(true);
}

#pragma once
// The garage's car list: shows one car at a time with its name and stores
// the confirmed choice under "CarSelected" in the preferences store.

#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"

/// One car of the garage.
struct Cars {
  // ---- Details ----
  std::string name;                         // shown in CarName
  engine::Ref<engine::SceneObject> carObj;  // the car's object in the garage

  static void describe(engine::Describer<Cars>& d) {
    d.name("Cars").field("name", &Cars::name).field("carObj", &Cars::carObj);
  }
};

/// Pages through `car` with Previous/Next (and the arrow keys) and stores the
/// shown index with SelectFunc. Exactly one car object is active every frame,
/// whatever other code does to them.
class CarSelector : public engine::Behaviour {
 public:
  // ---- Cars ----
  std::vector<Cars> car;  // in index order
  // ---- UI ----
  engine::Ref<engine::Text> CarName;       // shows the selected car's name
  engine::Ref<engine::SceneObject> Select;  // the confirm control; made active every frame
  // ---- Details ----
  int CarSelected = 0;  // index of the shown car; replaced by the stored value on the first frame
  int TotalCar = 0;     // number of cars; set on the first frame

  void OnFirstFrame() override;
  void OnUpdate() override;

  /// Shows the stored car (car 0 when nothing is stored, or when the stored
  /// index is not in the list).
  void Load();
  void Previous();
  void Next();
  /// Stores the shown car as the choice and shows it.
  void SelectFunc();
  /// A binding target that does nothing.
  void genBut() {}

  static void describe(engine::Describer<CarSelector>& d) {
    d.name("CarSelector")
        .inherits<engine::Behaviour>()
        .field("car", &CarSelector::car)
        .field("CarName", &CarSelector::CarName)
        .field("Select", &CarSelector::Select)
        .field("CarSelected", &CarSelector::CarSelected)
        .field("TotalCar", &CarSelector::TotalCar)
        .operation("Load", &CarSelector::Load)
        .operation("Previous", &CarSelector::Previous)
        .operation("Next", &CarSelector::Next)
        .operation("SelectFunc", &CarSelector::SelectFunc)
        .operation("genBut", &CarSelector::genBut);
  }

 private:
  bool inList(int index) const { return index >= 0 && index < static_cast<int>(car.size()); }
  /// Deactivates every car object, then activates the shown one.
  void showOnly(int index);
};

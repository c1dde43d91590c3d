#pragma once
// Scene objects that share an index are active or inactive together, under
// a master: switching one member's object on or off switches the others.

#include <vector>

#include "engine/scene/scene_object.h"

class SynchStatus : public engine::Behaviour {
 public:
  bool isActive = true;    // a master is chosen only while on; a member without a master turns it off
  bool status = false;     // the member's last known active state
  int index = 0;           // members of equal index under one master move together
  engine::Ref<SynchStatus> masterParent;  // set in the scene, else found on creation
  bool isMaster = false;
  std::vector<engine::Ref<SynchStatus>> synchAll;  // a master's members, collected once on creation
  bool synchAllIsDone = false;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  /// On a member of index `indexToUpdate`: stores `active`, then switches its
  /// object, so its own enable or disable step finds nothing to send back.
  void setStatus(int indexToUpdate, bool active);
  /// Sends this member's status to the master's other members of its index.
  void updateStatusAll();

  static void describe(engine::Describer<SynchStatus>& d) {
    d.name("SynchStatus")
        .inherits<engine::Behaviour>()
        .field("isActive", &SynchStatus::isActive)
        .field("status", &SynchStatus::status)
        .field("index", &SynchStatus::index)
        .field("masterParent", &SynchStatus::masterParent)
        .field("isMaster", &SynchStatus::isMaster)
        .field("synchAll", &SynchStatus::synchAll)
        .field("synchAllIsDone", &SynchStatus::synchAllIsDone)
        .operation("updateStatusAll", &SynchStatus::updateStatusAll);
  }
};

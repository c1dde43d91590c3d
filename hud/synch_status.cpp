#include "hud/synch_status.h"

#include "engine/core/log.h"

void SynchStatus::OnCreate() {
  if (isMaster) {
    if (!synchAllIsDone) {
      // Inactive members too, and the master itself.
      synchAll.clear();
      for (SynchStatus* s : object().getComponentsInChildren<SynchStatus>(true)) synchAll.emplace_back(s);
      synchAllIsDone = true;
    }
    return;
  }
  if (masterParent) return;
  for (SynchStatus* s : object().getComponentsInParent<SynchStatus>(true))
    if (s->isMaster && s->isActive) {
      masterParent = s;
      return;
    }
  engine::Log::warningf("SceneObject {} missing SynchStatus MasterParent!", object().name);
  isActive = false;
}

void SynchStatus::OnEnable() {
  if (isMaster || status || !object().activeSelf()) return;
  status = true;
  updateStatusAll();
}

void SynchStatus::OnDisable() {
  // Only its own object switched off counts: an ancestor switched off, or
  // the behaviour itself disabled, leaves the member's state as it was.
  if (isMaster || !status || object().activeSelf()) return;
  status = false;
  updateStatusAll();
}

void SynchStatus::setStatus(int indexToUpdate, bool active) {
  if (isMaster || index != indexToUpdate) return;
  status = active;
  object().setActive(active);
}

void SynchStatus::updateStatusAll() {
  SynchStatus* master = masterParent.get();
  if (isMaster || !master) return;
  // By index: an entry's switch runs its behaviours' steps, which must not
  // disturb the walk.
  for (std::size_t i = 0; i < master->synchAll.size(); ++i) {
    SynchStatus* s = master->synchAll[i].get();
    if (s && s->index == index && s->status != status) s->setStatus(s->index, status);
  }
}

/*
 * Implements a scene object's pooled storage, activity switch, component list and place among the
 * roots. The inScene_ flag decides how far a change goes: while an object is still being built,
 * the methods only record it, and once it is in the scene they also notify Scene. An object with a
 * parent is listed in that parent's node, a parentless one of the scene in roots_.
 */
#include "engine/scene/scene_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/block_pool.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {
BlockPool& objectPool() {
  // Never destroyed: an object freed during static teardown must still find it.
  static BlockPool* pool = new BlockPool(sizeof(SceneObject), 256);
  return *pool;
}
}  // namespace

void* SceneObject::operator new(std::size_t size) {
  BlockPool& pool = objectPool();
  if (size > pool.blockSize()) return ::operator new(size);  // a larger derived type, should one appear
  return pool.allocate();
}

// The size test must match operator new, so that a block goes back to where it came from.
void SceneObject::operator delete(void* p, std::size_t size) {
  BlockPool& pool = objectPool();
  if (size > pool.blockSize()) {
    ::operator delete(p);
    return;
  }
  pool.deallocate(p);
}

SceneObject::SceneObject(Scene& scene, std::string n) : node_(*this), name(std::move(n)), scene_(&scene) {}

SceneObject::~SceneObject() = default;

Runtime& SceneObject::runtime() const { return scene_->runtime(); }

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::warningf("layer {} of \"{}\" is outside 0..31; kept {}", layer, name, layer_);
    return;
  }
  layer_ = layer;
}

void SceneObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (inScene_) scene_->updateActive(*this);
}

Component* SceneObject::addComponent(const TypeInfo& type) {
  if (!type.canCreate()) {
    Log::errorf("cannot add a component of type {}", type.name());
    return nullptr;
  }
  return addComponent(type.create());
}

// Takes ownership; `component` must not be null. The owner is set before the scene is told, so
// componentAdded can reach the object.
Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  if (inScene_) scene_->componentAdded(*c);
  return c;
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type().isA(type) && !c->destroying()) return c.get();
  return nullptr;
}

int SceneObject::sendMessage(std::string_view operation, const Value& argument) {
  int called = 0;
  // By index: an operation may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // The size is read again each round, so a component added by an operation is visited too; the
    // component itself stays put when the vector grows.
    Component* c = components_[i].get();
    if (c->destroying()) continue;
    const OperationInfo* op = c->type().findOperation(operation, argument);
    if (!op) continue;
    if (op->call(c, c->type().objectOf(c), argument)) {
      ++called;
    } else {
      Log::warningf("message {} to \"{}\": {} does not take a {} argument", operation, name, c->type().name(),
                    valueKindName(argument));
    }
  }
  return called;
}

// Leaves the old place before taking the new one, so the object never stands in two lists at once.
// Activity is updated last, when the new links are in place.
void SceneObject::reparent(SceneObject* parent) {
  Node* oldParent = node_.parent_;
  if (oldParent) {
    node_.detachFromParent();
  } else if (inScene_) {
    scene_->removeRoot(*this);
  }
  if (parent) {
    node_.parent_ = &parent->node_;
    parent->node_.children_.push_back(&node_);
  } else if (inScene_) {
    scene_->roots_.push_back(this);
  }
  if (inScene_) scene_->updateActive(*this);
}

int SceneObject::rootIndex() const {
  const auto& r = scene_->roots_;
  auto it = std::find(r.begin(), r.end(), this);
  return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

void SceneObject::setRootIndex(int index) {
  auto& r = scene_->roots_;
  auto it = std::find(r.begin(), r.end(), this);
  if (it == r.end()) return;
  r.erase(it);
  // Clamped after the erase, so the upper bound is the end of the shortened list: moving A in A,
  // B, C to 2 or 99 gives B, C, A.
  index = std::clamp(index, 0, static_cast<int>(r.size()));
  r.insert(r.begin() + index, this);
}

}  // namespace engine

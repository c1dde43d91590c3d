/*
 * Runs the lifecycle of scene objects and components: linking them into the tree, switching them
 * on and off, giving first-frame steps, destroying and copying them. New objects and copies both
 * enter through adopt, which links them and lets updateActive carry activation down the tree.
 * Components pass from there to a pending queue and, after their first-frame step, to the
 * per-frame lists. Destruction is queued and carried out by flushDestroyed. Lifecycle steps may
 * call back into this code, so flags are set before a step runs and checked again after it.
 */
#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/runtime.h"

namespace engine {

// --- per-frame lists ---

void FrameLists::add(Component& c) {
  const StepMask& s = c.type().steps();
  // The order must match the List enum, since the index picks both the list and the component's
  // slot.
  const bool wants[Count] = {s.update, s.afterUpdate, s.physicsStep};
  for (int l = 0; l < Count; ++l) {
    // A slot of 0 or more means the component is already in that list, so adding it twice is
    // harmless.
    if (!wants[l] || c.listSlot_[l] >= 0) continue;
    c.listSlot_[l] = static_cast<int>(lists_[l].size());
    lists_[l].push_back(&c);
  }
}

void FrameLists::remove(Component& c) {
  for (int l = 0; l < Count; ++l) {
    if (c.listSlot_[l] < 0) continue;
    // The recorded slot finds the entry without a search. Nulling it instead of erasing keeps the
    // other slots right and a running walk undisturbed.
    lists_[l][static_cast<std::size_t>(c.listSlot_[l])] = nullptr;
    c.listSlot_[l] = -1;
    ++holes_[l];
  }
}

// Closes holes while keeping the join order, and rewrites the slots of the entries it keeps. For
// example [A, null, C] becomes [A, C], and C's slot goes from 2 to 1.
void FrameLists::compact() {
  for (int l = 0; l < Count; ++l) {
    if (holes_[l] == 0) continue;
    auto& list = lists_[l];
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->listSlot_[l] = static_cast<int>(w);
      ++w;
    }
    list.resize(w);
    holes_[l] = 0;
  }
}

// --- scene ---

Scene::Scene(Runtime& runtime, std::string name, int buildIndex)
    : runtime_(&runtime), name_(std::move(name)), buildIndex_(buildIndex) {}

// Lifecycle steps run here while the members still exist. They use the runtime's scheduler, so the
// runtime must outlive the scene.
Scene::~Scene() { destroyAll(); }

SceneObject& Scene::createObject(std::string name, Node* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  std::vector<std::unique_ptr<SceneObject>> one;
  one.push_back(std::move(owned));
  adopt(std::move(one), {&o}, parent);
  return o;
}

// The order matters: ownership and inScene_ come first because updateActive needs them, then all
// roots are linked, and only then do lifecycle steps start. A step of the first root can thus
// already find the later ones.
void Scene::adopt(std::vector<std::unique_ptr<SceneObject>> objects, const std::vector<SceneObject*>& roots,
                  Node* parent) {
  for (auto& o : objects) {
    o->inScene_ = true;
    objects_.push_back(std::move(o));
  }
  for (SceneObject* r : roots) {
    if (parent) {
      r->node_.parent_ = parent;
      parent->children_.push_back(&r->node_);
    } else {
      roots_.push_back(r);
    }
    // New nodes start out stale, which would normally let the marking stop at once; forcing it
    // walks the whole subtree.
    r->node_.markStale(true);
  }
  for (SceneObject* r : roots) updateActive(*r);
}

void Scene::removeRoot(SceneObject& o) {
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  if (it != roots_.end()) roots_.erase(it);
}

// Brings activeInHierarchy_ in line with the object's own switch and its parent's state, and runs
// the steps for a change. An unchanged object returns early, so its subtree is not visited.
void Scene::updateActive(SceneObject& o) {
  const Node* p = o.node_.parent();
  const bool shouldBe = o.inScene_ && !o.destroying_ && o.activeSelf_ && (!p || p->object().activeInHierarchy_);
  if (shouldBe == o.activeInHierarchy_) return;
  // Set before the children are visited, because each child works out its own state from this
  // flag.
  o.activeInHierarchy_ = shouldBe;
  // Snapshot the children: a lifecycle step may re-parent or create objects.
  std::vector<Node*> children = o.node_.children();
  if (shouldBe) {
    // The size is read again each round because a step may add components. One that was already
    // activated when added is passed over by the checks in activateComponent.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
      if (!o.activeInHierarchy_) return;  // a step deactivated the object again
      activateComponent(*o.components_[i]);
    }
    for (Node* c : children)
      if (c->parent() == &o.node_) updateActive(c->object());
  } else {
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if ((*it)->parent() == &o.node_) updateActive((*it)->object());
    for (std::size_t i = o.components_.size(); i-- > 0;) {
      if (o.activeInHierarchy_) return;  // a step activated the object again
      deactivateComponent(*o.components_[i]);
    }
  }
}

void Scene::activateComponent(Component& c) {
  if (c.destroying_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  // Checked after OnCreate, which may have disabled the component, deactivated its object or
  // requested destruction.
  if (!c.enabled_ || c.live_ || !c.object_->activeInHierarchy_ || c.destroying_) return;
  c.live_ = true;
  c.OnEnable();
  if (!c.live_) return;  // it disabled itself
  if (!c.firstFrameDone_) {
    // A component switched off and on again before its first frame is still queued, and the flag
    // keeps it from being queued twice.
    if (!c.firstFramePending_) {
      c.firstFramePending_ = true;
      firstFramePending_.push_back(&c);
    }
  } else {
    lists_.add(c);
  }
}

// The live_ check pairs each OnDisable with an earlier OnEnable. Clearing it first makes a nested
// call from OnDisable return at once.
void Scene::deactivateComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  lists_.remove(c);
  runtime_->scheduler().stopAll(c);
  c.OnDisable();
}

void Scene::componentEnabledChanged(Component& c) {
  if (c.enabled_) {
    // Under an inactive object just the switch changes; updateActive activates the component
    // later.
    if (c.object_->activeInHierarchy_) activateComponent(c);
  } else {
    deactivateComponent(c);
  }
}

void Scene::componentAdded(Component& c) {
  if (c.object_->activeInHierarchy_) activateComponent(c);
}

void Scene::runFirstFrames() {
  if (firstFramePending_.empty()) return;
  // Steps run here may enable more components; those wait for the next frame.
  firstFrameRunning_.swap(firstFramePending_);
  for (Component* c : firstFrameRunning_) {
    if (!c) continue;  // destroyed by an earlier step of this walk
    c->firstFramePending_ = false;
    // A component disabled while it waited is skipped with its pending flag cleared, so enabling
    // it again queues it anew.
    if (!c->live_ || c->firstFrameDone_) continue;
    // Set before the step, so a component that turns itself off and on inside it joins the lists
    // directly; the add below then finds its slots taken.
    c->firstFrameDone_ = true;
    c->OnFirstFrame();
    if (c->live_) lists_.add(*c);
  }
  firstFrameRunning_.clear();
}

void Scene::forgetPending(Component& c) {
  if (!c.firstFramePending_) return;
  for (auto* list : {&firstFramePending_, &firstFrameRunning_})
    for (Component*& p : *list)
      if (p == &c) p = nullptr;
  // Just the pending queue is shortened. The running one may be in the middle of a walk, so its
  // entry stays as a null.
  std::erase(firstFramePending_, nullptr);
  c.firstFramePending_ = false;
}

// --- destruction ---

void Scene::destroy(SceneObject& o) {
  // Destroying a parent marks its subtree, so a later request for one of its children adds no
  // second entry.
  if (o.destroying_) return;
  destroyObjects_.push_back(&o);
  o.walkSubtree(true, [](const SceneObject& x) {
    const_cast<SceneObject&>(x).destroying_ = true;
    for (const auto& c : x.components_) c->destroying_ = true;
    return true;
  });
}

void Scene::destroy(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  destroyComponents_.push_back(&c);
}

void Scene::flushDestroyed() {
  // Destruction steps may request more destruction; loop until quiet.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    // Swapping into a local list lets steps queue more requests without disturbing this walk;
    // those are taken in the next round. A target that has already gone reads as null and is
    // skipped.
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& r : comps)
      if (Component* c = r.get()) destroyComponentNow(*c);
    std::vector<Ref<SceneObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& r : objs)
      if (SceneObject* o = r.get()) destroyNow(*o);
  }
  lists_.compact();
}

void Scene::destroyComponentNow(Component& c) {
  SceneObject& o = *c.object_;
  deactivateComponent(c);
  // A component whose object was never active got no OnCreate, so it gets no OnDestroy either.
  if (c.created_) c.OnDestroy();
  runtime_->scheduler().forget(c);
  forgetPending(c);
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
  // This frees the component, so the scheduler and the pending queues must have dropped it by now.
  if (it != o.components_.end()) o.components_.erase(it);
}

void Scene::destroyNow(SceneObject& root) {
  // Collect the subtree, parents before children.
  std::vector<SceneObject*> tree;
  root.walkSubtree(true, [&](const SceneObject& x) {
    tree.push_back(const_cast<SceneObject*>(&x));
    return true;
  });
  // Marks again, to cover objects that were put under the root after the request.
  for (SceneObject* o : tree) o->destroying_ = true;
  // OnDisable, children first.
  if (root.activeInHierarchy_) {
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      SceneObject* o = *it;
      o->activeInHierarchy_ = false;
      for (std::size_t i = o->components_.size(); i-- > 0;) deactivateComponent(*o->components_[i]);
    }
  }
  // A separate pass, so the whole subtree has had OnDisable before the first OnDestroy runs.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SceneObject* o = *it;
    for (std::size_t i = o->components_.size(); i-- > 0;) {
      Component& c = *o->components_[i];
      if (c.created_) c.OnDestroy();
      runtime_->scheduler().forget(c);
    }
  }
  if (root.node_.parent_) {
    root.node_.detachFromParent();
  } else {
    removeRoot(root);
  }
  // Free children before parents so no node points at freed memory.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    SceneObject* o = *it;
    for (auto& c : o->components_) forgetPending(*c);
    auto pos = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == o; });
    if (pos != objects_.end()) {
      // Swapping with the last entry avoids shifting the rest: removing B from [A, B, C, D] leaves
      // [A, D, C]. The order of objects_ therefore means nothing; tree order lives in roots_ and
      // the child lists.
      std::swap(*pos, objects_.back());
      objects_.pop_back();
    }
  }
}

void Scene::destroyAll() {
  std::vector<SceneObject*> roots = roots_;
  for (SceneObject* r : roots) {
    destroy(*r);
  }
  flushDestroyed();
}

// --- finding ---

SceneObject* Scene::find(std::string_view name) const {
  // For "Car/Wheels/FL", a root named "Car" is searched for "Wheels/FL". If that gives no active
  // object, the next root of the same name is tried.
  if (name.find('/') != std::string_view::npos) {
    const auto slash = name.find('/');
    for (SceneObject* r : roots_) {
      if (r->name != name.substr(0, slash) || !r->activeInHierarchy()) continue;
      if (Node* n = r->node().find(name.substr(slash + 1)); n && n->object().activeInHierarchy()) return &n->object();
    }
    return nullptr;
  }
  SceneObject* found = nullptr;
  walk(false, [&](const SceneObject& o) {
    if (o.name == name) found = const_cast<SceneObject*>(&o);
    return found == nullptr;
  });
  return found;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  walk(false, [&](const SceneObject& o) {
    if (o.tag == tag) found = const_cast<SceneObject*>(&o);
    return found == nullptr;
  });
  return found;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  walk(false, [&](const SceneObject& o) {
    if (o.tag == tag) out.push_back(const_cast<SceneObject*>(&o));
    return true;
  });
  return out;
}

// --- copies ---

SceneObject* Scene::copyTree(const SceneObject& original, std::vector<std::unique_ptr<SceneObject>>& out,
                             CopyContext& cc) {
  // Builds the copy outside the scene, so no lifecycle step runs yet. Each object is appended to
  // out before its children, an order instantiate relies on to pair originals with copies.
  auto copy = std::make_unique<SceneObject>(*this, original.name);
  SceneObject* c = copy.get();
  c->tag = original.tag;
  c->layer_ = original.layer_;
  c->activeSelf_ = original.activeSelf_;
  c->node_.localPosition_ = original.node_.localPosition_;
  c->node_.localRotation_ = original.node_.localRotation_;
  c->node_.localScale_ = original.node_.localScale_;
  cc.map(&original, c);
  cc.map(&original.node_, &c->node_);
  for (const auto& comp : original.components_) {
    // instantiate must skip by the same test, or its component index would slip.
    if (comp->destroying() || !comp->type().canCreate()) continue;
    auto nc = comp->type().create();
    nc->object_ = c;
    cc.map(comp.get(), nc.get());
    c->components_.push_back(std::move(nc));
  }
  out.push_back(std::move(copy));
  for (const Node* child : original.node_.children()) {
    if (child->object().destroying()) continue;
    SceneObject* cc2 = copyTree(child->object(), out, cc);
    cc2->node_.parent_ = &c->node_;
    c->node_.children_.push_back(&cc2->node_);
  }
  return c;
}

SceneObject* Scene::instantiate(const SceneObject& original, Vec3 position, Quat rotation, Node* parent) {
  std::vector<std::unique_ptr<SceneObject>> objects;
  CopyContext cc;
  SceneObject* root = copyTree(original, objects, cc);
  // Fields are copied once every copy exists, so references can be remapped.
  std::size_t k = 0;
  std::vector<const SceneObject*> originals;
  // Pairs by position: with children Wheel (being destroyed) and Body under Car, the originals are
  // Car and Body, matching objects 0 and 1.
  original.walkSubtree(true, [&](const SceneObject& o) {
    if (!o.destroying()) originals.push_back(&o);
    return true;
  });
  for (const SceneObject* o : originals) {
    SceneObject* c = objects[k++].get();
    std::size_t ci = 0;
    for (const auto& comp : o->components_) {
      if (comp->destroying() || !comp->type().canCreate()) continue;
      // ci counts copied components only: if the second of three cannot be created, the third
      // original pairs with copy 1.
      Component* nc = c->components_[ci++].get();
      nc->enabled_ = comp->enabled_;
      comp->type().forEachField([&](const FieldInfo& f) {
        if (f.name() == "enabled") return;
        f.copy(comp->type().objectOf(comp.get()), nc->type().objectOf(nc), cc);
      });
    }
  }
  root->node_.localPosition_ = position;
  root->node_.localRotation_ = normalize(rotation);
  // Under a parent at (10,0,0) with scale 2 and no rotation, world position (14,0,0) becomes local
  // (2,0,0). The copied local scale is not adjusted, so the parent's scale affects the copy's
  // size.
  if (parent) {
    // Place in world space under the parent.
    root->node_.localPosition_ = parent->inverseTransformPoint(position);
    root->node_.localRotation_ = normalize(inverse(parent->rotation()) * rotation);
  }
  // Comes last, so that OnCreate and OnEnable see the final fields and placement.
  adopt(std::move(objects), {root}, parent);
  return root;
}

SceneObject* Scene::instantiate(const SceneObject& original, Node* parent) {
  // Passes the original's world placement, so the copy appears where the original stands, even
  // under a different parent.
  return instantiate(original, original.node().position(), original.node().rotation(), parent);
}

}  // namespace engine

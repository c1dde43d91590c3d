#pragma once
// A scene: the objects of one loaded level, their lifecycle and the lists of
// components that take per-frame steps.
//
// Lifecycle order, in one place:
//  - An object becomes active in the hierarchy: its components, in order, get
//    OnCreate (the first time only) and then OnEnable when enabled; then its
//    children, in order, the same way (parent before children).
//  - It stops being active: its children first, last to first, then its own
//    components, last to first, get OnDisable; their timed routines stop.
//  - OnFirstFrame runs at the start of the frame after a component first
//    became active and enabled; only then does it join the per-frame lists.
//  - Destruction is deferred to the end of the frame: OnDisable (if active),
//    then OnDestroy (if created), children before parents, last component
//    first; then the memory goes and every reference to it reads as unset.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Runtime;

/// The components that take per-frame steps, in the order they joined.
/// Removal leaves a hole that is closed at the end of the frame, so a walk
/// over a list is never disturbed by what the steps do.
class FrameLists {
 public:
  enum List { Update, AfterUpdate, Physics, Count };
  void add(Component& c);
  void remove(Component& c);
  template <class F>
  void forEach(List which, F&& f) {
    auto& list = lists_[which];
    const std::size_t n = list.size();  // joiners wait for the next frame
    for (std::size_t i = 0; i < n; ++i)
      if (Component* c = list[i]) f(*c);
  }
  void compact();
  std::size_t size(List which) const { return lists_[which].size() - holes_[which]; }

 private:
  std::vector<Component*> lists_[Count];
  std::size_t holes_[Count] = {0, 0, 0};
};

class Scene {
 public:
  Scene(Runtime& runtime, std::string name, int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Runtime& runtime() const { return *runtime_; }
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }

  // --- objects ---
  /// Creates an active object at once, as a root or under `parent`.
  SceneObject& createObject(std::string name, Node* parent = nullptr);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }

  /// Requests destruction at the end of the frame (children go with it).
  void destroy(SceneObject& object);
  void destroy(Component& component);
  /// Runs the deferred destructions now (the frame loop calls it).
  void flushDestroyed();

  // --- copies ---
  /// Deep-copies an object tree; references inside the tree point into the
  /// copy. The copy is placed at the world position and rotation given,
  /// under `parent` when set, and its lifecycle starts at once.
  SceneObject* instantiate(const SceneObject& original, Vec3 position, Quat rotation, Node* parent = nullptr);
  SceneObject* instantiate(const SceneObject& original, Node* parent = nullptr);

  // --- finding, always in scene-tree order ---
  /// The first active object with this name (or path "A/B" from a root).
  SceneObject* find(std::string_view name) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    for (SceneObject* r : roots_)
      if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_)
      r->walkSubtree(includeInactive, [&](const SceneObject& o) {
        o.getComponents(out);
        return true;
      });
    return out;
  }
  template <class F>
  void walk(bool includeInactive, F&& visit) const {
    for (SceneObject* r : roots_)
      if (!r->walkSubtree(includeInactive, visit)) return;
  }

  // --- used by the engine ---
  FrameLists& frameLists() { return lists_; }
  /// Runs pending first-frame steps.
  void runFirstFrames();
  /// Takes ownership of objects built outside the scene (scene files,
  /// copies) and starts the lifecycle of the roots given.
  void adopt(std::vector<std::unique_ptr<SceneObject>> objects, const std::vector<SceneObject*>& roots,
             Node* parent);
  /// Destroys every object at once (scene unload).
  void destroyAll();
  /// A component's enabled switch changed.
  void componentEnabledChanged(Component& c);

 private:
  friend class SceneObject;
  void updateActive(SceneObject& o);
  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void componentAdded(Component& c);
  void destroyNow(SceneObject& o);
  void destroyComponentNow(Component& c);
  void removeRoot(SceneObject& o);
  void forgetPending(Component& c);
  SceneObject* copyTree(const SceneObject& original, std::vector<std::unique_ptr<SceneObject>>& out,
                        CopyContext& cc);

  Runtime* runtime_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> firstFramePending_;
  std::vector<Component*> firstFrameRunning_;
  std::vector<Ref<SceneObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  FrameLists lists_;
};

}  // namespace engine

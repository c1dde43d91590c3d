#pragma once
// A scene object: a name, a tag, a layer, an active switch, its node in the
// tree and the components attached to it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node.h"

namespace engine {

class Scene;

class SceneObject : public Object {
  Node node_;  // first: the node's hot fields share the object's first cache line

 public:
  SceneObject(Scene& scene, std::string name);
  ~SceneObject();

  // Scene objects live in a pool in creation order, so walking a tree that
  // was built parent before child reads memory front to back.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  std::string name;
  std::string tag = "Untagged";

  Node& node() { return node_; }
  const Node& node() const { return node_; }
  Scene& scene() const { return *scene_; }
  Runtime& runtime() const;

  int layer() const { return layer_; }
  void setLayer(int layer);  ///< 0..31; anything else is refused with a log line
  bool compareTag(std::string_view t) const { return tag == t; }

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool destroying() const { return destroying_; }
  /// False while the object is being built outside its scene.
  bool inScene() const { return inScene_; }

  // --- components ---
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(typeOf<T>()));
  }
  /// Adds a component of a described type; its lifecycle starts at once when
  /// the object is active.
  Component* addComponent(const TypeInfo& type);
  Component* addComponent(std::unique_ptr<Component> component);

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
    return nullptr;
  }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    getComponents(out);
    return out;
  }
  /// This object first, then its descendants depth first.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    walkSubtree(includeInactive, [&](const SceneObject& o) {
      found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    walkSubtree(includeInactive, [&](const SceneObject& o) {
      o.getComponents(out);
      return true;
    });
    return out;
  }
  /// This object first, then its ancestors.
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    for (const Node* n = &node_; n; n = n->parent())
      if (includeInactive || n->object().activeInHierarchy())
        if (T* t = n->object().getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInParent(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const Node* n = &node_; n; n = n->parent())
      if (includeInactive || n->object().activeInHierarchy()) n->object().getComponents(out);
    return out;
  }

  /// Calls the described operation `operation` on every component of this
  /// object that has it; objects without it are skipped silently. Returns the
  /// number of components called.
  int sendMessage(std::string_view operation, const Value& argument = {});

  /// Visits this object and its descendants depth first (the scene-tree
  /// order); `visit` returns false to stop. Inactive subtrees are skipped
  /// unless `includeInactive`.
  template <class F>
  bool walkSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (const Node* c : node_.children())
      if (!c->object().walkSubtree(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class Scene;
  friend class Node;
  void reparent(SceneObject* parent);
  int rootIndex() const;
  void setRootIndex(int index);

  Scene* scene_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the object is in the scene
  bool inScene_ = false;
  bool destroying_ = false;
  std::vector<std::unique_ptr<Component>> components_;
  NodeWatcher* nodeWatchers_ = nullptr;  // the node's watchers, in a list
};

namespace detail {
template <class T>
T* referenceTarget(SceneObject* o, std::string_view componentType) {
  if constexpr (std::is_same_v<T, SceneObject>) {
    return componentType.empty() ? o : nullptr;
  } else if constexpr (std::is_same_v<T, Node>) {
    return componentType.empty() ? &o->node() : nullptr;
  } else {
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && (componentType.empty() || c->type().name() == componentType))
        return t;
    return nullptr;
  }
}
}  // namespace detail

/// References are written as a path from the file's roots ("Car/Body_Hood"),
/// with ":Type" to pick one component among several; null leaves them unset.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string()) return ctx.fail("expected a reference path or null");
    ctx.deferReference(j.get<std::string>(), &v,
                       [](void* field, SceneObject* o, std::string_view type, LoadContext& c) {
                         T* t = detail::referenceTarget<T>(o, type);
                         if (!t) return c.fail("the referenced object has no such component");
                         static_cast<Ref<T>*>(field)->reset(t);
                         return true;
                       });
    return true;
  }
  static void copy(const Ref<T>& src, Ref<T>& dst, CopyContext& cc) {
    T* t = src.get();
    dst.reset(t ? static_cast<T*>(cc.remap(t)) : nullptr);
  }
  static Value get(const Ref<T>&) { return {}; }
  static bool set(Ref<T>&, const Value&) { return false; }
  static nlohmann::json write(const Ref<T>&) { return nullptr; }
};

}  // namespace engine

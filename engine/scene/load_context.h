#pragma once
// State shared by the readers of one scene or template file: where in the
// file we are (for the one error line a bad file gets), the objects built so
// far by path, and the references waiting for the whole tree to exist.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class SceneObject;
class Object;
class AssetCache;

class LoadContext {
 public:
  /// Resolves a reference once the tree is built: writes the target found on
  /// `object` (with `componentType` naming a component type, or empty) into
  /// `field`, or fails the context.
  using Resolver = bool (*)(void* field, SceneObject* object, std::string_view componentType,
                            LoadContext& ctx);

  std::string file;        ///< the file being read, for error lines
  std::string objectPath;  ///< path of the object being read
  std::string component;   ///< type name of the component being read
  std::string field;       ///< name of the field being read
  AssetCache* assets = nullptr;  ///< where asset fields (clips, textures, ...) load from
  class Scene* scene = nullptr;  ///< the scene being built (templates are checked against it)

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  /// Records the first failure with the current location; always false so
  /// readers can `return ctx.fail(...)`.
  bool fail(std::string_view message);

  /// Registers an object of the tree under its path ("Root/Child").
  void addObject(const std::string& path, SceneObject* object);
  SceneObject* findObject(std::string_view path) const;

  /// Queues a reference "path" or "path:ComponentType" for resolution.
  void deferReference(std::string_view reference, void* field, Resolver resolver);
  /// Resolves every queued reference; false on the first that finds nothing.
  bool resolveReferences();

 private:
  struct Pending {
    std::string path, componentType;
    void* field;
    Resolver resolver;
    std::string objectPath, component, fieldName;
  };
  std::string error_;
  std::unordered_map<std::string, SceneObject*> objects_;
  std::vector<Pending> pending_;
};

/// Maps originals to their copies while an object tree is copied, so that
/// references inside the tree point into the copy.
class CopyContext {
 public:
  void map(const Object* original, Object* copy) { map_[original] = copy; }
  /// The copy of `original`, or `original` itself when it lies outside the tree.
  Object* remap(Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? original : it->second;
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine

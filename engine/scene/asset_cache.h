#pragma once
// Assets named in scene files (sound clips, textures, materials, meshes,
// templates) load once through here, by type and content name.

#include <filesystem>
#include <functional>
#include <map>
#include <exception>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/scene/field_codec.h"

namespace engine {

class AssetCache {
 public:
  explicit AssetCache(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  const std::filesystem::path& contentRoot() const { return root_; }

  /// How to load an asset of type T from its content name.
  template <class T>
  using Loader = std::function<std::shared_ptr<T>(AssetCache&, const std::string& name, std::string& error)>;

  template <class T>
  static void setLoader(Loader<T> loader) {
    loaders()[std::type_index(typeid(T))] = [loader](AssetCache& c, const std::string& n, std::string& e) {
      return std::static_pointer_cast<void>(loader(c, n, e));
    };
  }

  /// The asset, loaded on first use; null with `error` set when it fails.
  template <class T>
  std::shared_ptr<T> load(const std::string& name, std::string& error) {
    const auto key = std::make_pair(std::type_index(typeid(T)), name);
    if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<T>(it->second);
    auto lit = loaders().find(std::type_index(typeid(T)));
    if (lit == loaders().end()) {
      error = "no loader for this kind of asset";
      return nullptr;
    }
    std::shared_ptr<void> asset;
    // A loader that lets a library exception through refuses the asset, not
    // the program.
    try {
      asset = lit->second(*this, name, error);
    } catch (const std::exception& e) {
      error = name + ": " + e.what();
      asset = nullptr;
    }
    if (asset) cache_[key] = asset;
    return std::static_pointer_cast<T>(asset);
  }
  /// The cached asset, or null; and a way to fill the cache directly.
  template <class T>
  std::shared_ptr<T> find(const std::string& name) const {
    auto it = cache_.find(std::make_pair(std::type_index(typeid(T)), name));
    return it == cache_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }
  template <class T>
  void put(const std::string& name, std::shared_ptr<T> asset) {
    cache_[std::make_pair(std::type_index(typeid(T)), name)] = std::move(asset);
  }
  void clear() { cache_.clear(); }
  /// Drops every kind of asset cached under `name`, so the next load reads it anew.
  void forget(const std::string& name) {
    std::erase_if(cache_, [&](const auto& entry) { return entry.first.second == name; });
  }

 private:
  using AnyLoader = std::function<std::shared_ptr<void>(AssetCache&, const std::string&, std::string&)>;
  static std::map<std::type_index, AnyLoader>& loaders() {
    static std::map<std::type_index, AnyLoader> l;
    return l;
  }
  std::filesystem::path root_;
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
};

/// Asset fields (shared pointers to a loadable type) are written as the
/// asset's content name, or null.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static bool read(const nlohmann::json& j, std::shared_ptr<T>& v, LoadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return true;
    }
    if (!j.is_string()) return ctx.fail("expected an asset name or null");
    if (!ctx.assets) return ctx.fail("no assets can be loaded here");
    std::string error;
    v = ctx.assets->load<T>(j.get<std::string>(), error);
    if (!v) return ctx.fail(error);
    return true;
  }
  static void copy(const std::shared_ptr<T>& src, std::shared_ptr<T>& dst, CopyContext&) { dst = src; }
  static Value get(const std::shared_ptr<T>&) { return {}; }
  static bool set(std::shared_ptr<T>&, const Value&) { return false; }
  static nlohmann::json write(const std::shared_ptr<T>&) { return nullptr; }
};

}  // namespace engine

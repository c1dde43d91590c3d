#pragma once
// The scene registry (by name and build index) and scene loading. A load
// requested during a frame happens at the end of it; a scene file that does
// not build is refused whole and the current scene stays.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/asset_cache.h"
#include "engine/scene/scene.h"

namespace engine {

class Runtime;
struct BuiltTree;

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  explicit SceneManager(Runtime& runtime);
  ~SceneManager();

  Scene& current() { return *current_; }
  AssetCache& assets() { return assets_; }
  const std::filesystem::path& contentRoot() const { return assets_.contentRoot(); }
  /// Changes the content folder (clears the asset cache).
  void setContentRoot(std::filesystem::path root);

  // --- registry; the build index is the order of registration ---
  /// A scene read from scenes/NAME.json of the content folder.
  void registerSceneFile(std::string name);
  /// A scene built by code (tests, procedural content).
  void registerScene(std::string name, Builder builder);
  /// Registers every scene listed in scenes/index.json ({"scenes": [names]}).
  bool registerContentScenes(std::string& error);
  int sceneCount() const { return static_cast<int>(entries_.size()); }
  std::string sceneName(int buildIndex) const;
  int buildIndexOf(std::string_view name) const;

  // --- loading ---
  /// Asks for the scene to replace the current one at the end of the frame.
  /// False, with a log line, when no scene has that name.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  /// Loads at once (start-up, tests). False, with one error line, when the
  /// scene is unknown or its file does not build; the current scene stays.
  bool loadNow(std::string_view name);
  bool loadNow(int buildIndex);
  /// Loads a scene file from any path at once (tools and tests).
  bool loadFile(const std::filesystem::path& file, std::string name);
  /// Runs a requested load (the frame loop calls it last).
  void loadPending();
  void unloadCurrent();

 private:
  struct Entry {
    std::string name;
    Builder builder;  // empty: a content file
  };
  bool build(int index);
  bool buildFromJson(const nlohmann::json& j, const std::string& file, std::string name, int index);
  void replace(std::unique_ptr<Scene> next, BuiltTree* tree);

  Runtime* runtime_;
  AssetCache assets_;
  std::unique_ptr<Scene> current_;
  std::vector<Entry> entries_;
  int pending_ = -1;
};

}  // namespace engine

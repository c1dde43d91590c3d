#pragma once
// Folders of the user's own that the program writes into.

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class UserFolders {
 public:
  /// The user's pictures folder: $XDG_PICTURES_DIR, else the
  /// XDG_PICTURES_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs (default
  /// ~/.config/user-dirs.dirs), else ~/Pictures. A bad entry is refused with
  /// one error line and the next choice is taken.
  static std::filesystem::path pictures();

  /// Where the program's own screenshots go: the folder set with
  /// setScreenshots (the --pictures flag), else "carshow" in pictures().
  static std::filesystem::path screenshots();
  /// Sets the screenshot folder; an empty path goes back to the default.
  static void setScreenshots(std::filesystem::path folder);

  /// The value of the XDG_PICTURES_DIR line of a user-dirs.dirs text, with
  /// "$HOME/" expanded: empty when there is no such line, nullopt when the
  /// line is malformed (not a quoted absolute or $HOME-relative path).
  static std::optional<std::filesystem::path> picturesEntry(std::string_view userDirs,
                                                            const std::filesystem::path& home);
};

}  // namespace engine

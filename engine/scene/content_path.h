#pragma once
// Names from scene files, flags and stored values become paths only through
// here, so none of them can reach outside the content folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The content folder: $CARSHOW_CONTENT when set, else the one built in.
std::filesystem::path defaultContentRoot();

/// `root/folder/name + extension` when `name` is a plain relative name
/// (letters, digits, space, '_', '-', '.', '/' between parts; no "." or ".."
/// parts) and the file, links resolved, lies inside `root`. Otherwise empty,
/// with the reason in `error`.
std::optional<std::filesystem::path> resolveContentPath(const std::filesystem::path& root, std::string_view folder,
                                                        std::string_view name, std::string_view extension,
                                                        std::string& error);

}  // namespace engine

/*
 * Works out where the user's pictures and the program's screenshots belong. A screenshot folder
 * that was set wins; otherwise the pictures folder is looked up afresh on each call, from the
 * environment, then user-dirs.dirs, then a Pictures folder under home or the working directory. A
 * malformed setting is logged and the search moves on. The override is a plain static without a
 * lock, so it must not be set while another thread reads it.
 */
#include "engine/core/user_folders.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

// user-dirs.dirs is a few lines long; anything far larger is not one.
constexpr std::size_t kMaxUserDirsBytes = 64 * 1024;

// A variable that is set but empty counts as unset.
const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

std::filesystem::path& screenshotsOverride() {
  static std::filesystem::path folder;
  return folder;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The XDG_PICTURES_DIR entry of the user's user-dirs.dirs; empty when there
// is none or it cannot be used.
std::filesystem::path picturesFromUserDirs(const std::filesystem::path& home) {
  std::filesystem::path file;
  if (const char* config = env("XDG_CONFIG_HOME"))
    file = std::filesystem::path(config) / "user-dirs.dirs";
  else if (!home.empty())
    file = home / ".config" / "user-dirs.dirs";
  else
    return {};
  // With an error_code, status() reports failure through the returned type instead of throwing.
  std::error_code ec;
  const auto kind = std::filesystem::status(file, ec).type();
  if (kind == std::filesystem::file_type::not_found || kind == std::filesystem::file_type::none) return {};
  // Opening a pipe or a device would wait on its writer: only a plain file is read.
  if (kind != std::filesystem::file_type::regular) {
    Log::errorf("{} ignored: not a regular file", file.string());
    return {};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  // One byte more than the limit, so an oversized file shows without reading all of it: 65536
  // bytes pass, while 65537 fill the buffer and are refused.
  std::string text(kMaxUserDirsBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A shorter file ends the read early and sets the stream's fail state, so gcount() is what tells
  // how much arrived.
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxUserDirsBytes) {
    Log::errorf("{} ignored: larger than {} bytes", file.string(), kMaxUserDirsBytes);
    return {};
  }
  auto entry = UserFolders::picturesEntry(text, home);
  if (!entry) {
    Log::errorf("{}: XDG_PICTURES_DIR ignored: expected \"$HOME/...\" or \"/...\"", file.string());
    return {};
  }
  return *entry;
}

}  // namespace

std::optional<std::filesystem::path> UserFolders::picturesEntry(std::string_view text,
                                                                const std::filesystem::path& home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR";
  // Starts as an empty path, meaning no entry seen; nullopt means the latest entry was malformed.
  std::optional<std::filesystem::path> found = std::filesystem::path();
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // The last line may lack a newline. Adding 1 to npos would wrap to 0 and repeat that line
    // forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.starts_with(kKey)) continue;
    line = trim(line.substr(kKey.size()));
    if (!line.starts_with('=')) continue;  // another key that begins the same way
    line = trim(line.substr(1));
    // The last entry wins, as in a shell script.
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') {
      found.reset();
      continue;
    }
    const std::string_view value = line.substr(1, line.size() - 2);
    // The character after $HOME must be a slash or the end, so "$HOMES/a" is refused. With no home
    // known, the entry counts as malformed.
    if (value.starts_with("$HOME") && (value.size() == 5 || value[5] == '/') && !home.empty()) {
      // Leading slashes must go, because joining an absolute path would discard home: with home
      // /h, "$HOME//Pics" becomes /h/Pics, not /Pics.
      std::string_view rest = value.substr(5);
      while (rest.starts_with('/')) rest.remove_prefix(1);
      found = rest.empty() ? home : home / std::string(rest);
    } else if (value.starts_with('/')) {
      found = std::filesystem::path(std::string(value));
    } else {
      found.reset();
    }
  }
  return found;
}

std::filesystem::path UserFolders::pictures() {
  const char* homeVar = env("HOME");
  const std::filesystem::path home = homeVar ? std::filesystem::path(homeVar) : std::filesystem::path();
  if (const char* p = env("XDG_PICTURES_DIR")) {
    if (std::filesystem::path(p).is_absolute()) return p;
    Log::errorf("XDG_PICTURES_DIR ignored: \"{}\" is not an absolute path", p);
  }
  if (auto fromFile = picturesFromUserDirs(home); !fromFile.empty()) return fromFile;
  if (!home.empty()) return home / "Pictures";
  return std::filesystem::current_path() / "Pictures";
}

std::filesystem::path UserFolders::screenshots() {
  const auto& folder = screenshotsOverride();
  return folder.empty() ? pictures() / "carshow" : folder;
}

void UserFolders::setScreenshots(std::filesystem::path folder) { screenshotsOverride() = std::move(folder); }

}  // namespace engine

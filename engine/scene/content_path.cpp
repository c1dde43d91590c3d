/*
 * Picks the content folder and turns a content name into the path of an existing file inside it.
 * The spelling of the name is tested before the disk is touched; then root and candidate are both
 * made canonical and compared, and last the file must exist. A refusal at any of these steps
 * returns empty with its reason in the error string.
 */
#include "engine/scene/content_path.h"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

std::filesystem::path defaultContentRoot() {
  // A variable set to an empty string counts as unset.
  if (const char* env = std::getenv("CARSHOW_CONTENT"); env && *env) return env;
#ifdef CARSHOW_CONTENT_DIR
  return CARSHOW_CONTENT_DIR;
#else
  return "content";
#endif
}

namespace {
// Checks the name part by part between slashes: "cars/red.v2" is tested as "cars" and "red.v2",
// while "a//b" fails on its empty middle part. Backslash and colon are refused too, since Windows
// paths give them a meaning.
bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.back() == '/') return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    const auto slash = name.find('/', start);
    const auto part = name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                      c == '_' || c == '-' || c == '.';
      if (!ok) return false;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}
}  // namespace

std::optional<std::filesystem::path> resolveContentPath(const std::filesystem::path& root, std::string_view folder,
                                                        std::string_view name, std::string_view extension,
                                                        std::string& error) {
  if (!plainName(name)) {
    error = oneLine(fmt::format("\"{}\" is not a plain content name", name));  // the name may hold line breaks
    return std::nullopt;
  }
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(root, ec);
  if (ec) {
    error = fmt::format("content folder {} is not readable", root.string());
    return std::nullopt;
  }
  auto path = std::filesystem::weakly_canonical(root / folder / (std::string(name) + std::string(extension)), ec);
  if (ec) {
    error = fmt::format("cannot resolve \"{}\"", name);
    return std::nullopt;
  }
  // Links inside the content folder may not lead out of it.
  auto rel = path.lexically_relative(base);
  // With base /data/content, a path of /data/content2/a gives "../content2/a" and is refused,
  // where a plain prefix comparison would let it through. The result is empty when the two have
  // different root names, such as two drives.
  if (rel.empty() || *rel.begin() == "..") {
    error = fmt::format("\"{}\" lies outside the content folder", name);
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = fmt::format("no such content file {}/{}{}", folder, name, extension);
    return std::nullopt;
  }
  return path;
}

}  // namespace engine

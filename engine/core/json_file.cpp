/*
 * Turns JSON text or files into a parsed document, reporting a refusal as false plus a single line
 * in `error`. A file passes through stages: its type and size are checked, its bytes loaded, its
 * brackets counted, and only then does the parser run. The first stage to fail ends the call.
 */
#include "engine/core/json_file.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {
// Deepest nesting of `text`, counted outside strings, stopping once past
// `limit`. The parser itself copes with any depth; what comes after it does not.
bool nestedDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // An escape takes the next character with it, so in "a\"[" the inner quote does not end the
      // string and the bracket is not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  if (nestedDeeperThan(text, kMaxJsonDepth)) {
    error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
    return false;
  }
  // out_of_range derives from exception, so its handler has to stay first. When parse throws, the
  // assignment has not happened and `out` keeps its old value.
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::out_of_range& e) {
    // 1e400 and the like: no 64-bit float holds them.
    error = oneLine(fmt::format("number out of range: {}", e.what()));
    return false;
  } catch (const nlohmann::json::exception& e) {
    error = oneLine(fmt::format("malformed JSON: {}", e.what()));
    return false;
  }
  return true;
}

bool readSmallFile(const std::filesystem::path& path, std::string& out, std::string& error, std::uintmax_t maxBytes) {
  // The path may come from a flag and hold line breaks; the reason stays one line.
  auto refuse = [&](std::string_view why) {
    error = oneLine(fmt::format("{}: {}", path.string(), why));
    return false;
  };
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) return refuse("cannot open: no such file");
  // Checked before opening, since opening a pipe could block. status follows links, so a link to a
  // regular file passes.
  if (!std::filesystem::is_regular_file(status)) return refuse("cannot open: not a regular file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return refuse("cannot be read");
  if (size > maxBytes)
    return refuse(fmt::format("{} bytes, more than the {} a file of this kind may have", size, maxBytes));
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot be read");
  // The size was taken earlier: a file that has shrunk since gives a short count and is refused,
  // and bytes added since are not read.
  out.assign(static_cast<std::size_t>(size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(size));
  if (in.gcount() != static_cast<std::streamsize>(size) || in.bad()) return refuse("cannot be read");
  return true;
}

bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error, std::uintmax_t maxBytes) {
  std::string text;
  if (!readSmallFile(path, text, error, maxBytes)) return false;
  if (!parseJsonText(text, out, error)) {
    error = oneLine(fmt::format("{}: {}", path.string(), error));
    return false;
  }
  return true;
}

}  // namespace engine

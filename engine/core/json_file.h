#pragma once
// Reading JSON from outside: files and text that may be anything. Every
// fault (not a regular file, too large, nested too deep, malformed, a number
// beyond the 64-bit float range) comes back as one error line, never as an
// exception or a crash.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Deepest nesting of arrays and objects accepted. Real files stay far below;
/// the bound keeps the recursive walks over a parsed document (copying,
/// comparing, printing) off the end of the stack.
inline constexpr int kMaxJsonDepth = 256;
/// Largest JSON file read, in bytes.
inline constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;

/// Parses `text`; false with a one-line error (no file name in it).
bool parseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

/// Reads and parses a JSON file; false with a one-line error naming the file.
bool readJsonFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error,
                  std::uintmax_t maxBytes = kMaxJsonFileBytes);

/// Reads a whole regular file of at most `maxBytes`; false with a one-line
/// error naming the file (a folder, a device or a missing file is refused).
bool readSmallFile(const std::filesystem::path& path, std::string& out, std::string& error, std::uintmax_t maxBytes);

}  // namespace engine

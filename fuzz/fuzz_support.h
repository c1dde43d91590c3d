#pragma once
// Shared by the fuzz targets: a scratch folder per process, writing an input
// to a file, and stopping loudly when a reader breaks its promise.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace fuzz {

/// A folder of this process's own, removed at exit.
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "carshow-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    std::atexit([] { std::filesystem::remove_all(scratch()); });
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

inline void writeFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

/// A copy of the content folder inside the scratch folder, made once, so a
/// target can put its input where content names resolve.
inline const std::filesystem::path& contentCopy() {
  static const std::filesystem::path dir = [] {
    const auto to = scratch() / "content";
    std::filesystem::copy(CARSHOW_CONTENT_DIR, to, std::filesystem::copy_options::recursive);
    return to;
  }();
  return dir;
}

/// Stops the run with the broken promise; libFuzzer saves the input.
[[noreturn]] inline void broken(std::string_view promise, std::string_view detail = {}) {
  std::fprintf(stderr, "broken promise: %.*s\n  %.*s\n", static_cast<int>(promise.size()), promise.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void expect(bool ok, std::string_view promise, std::string_view detail = {}) {
  if (!ok) broken(promise, detail);
}

/// The one error a refused file gets: present, and a single line.
inline void expectOneLine(const std::string& error, std::string_view what) {
  expect(!error.empty(), what, "refused without a reason");
  expect(error.find('\n') == std::string::npos, what, error);
}

inline int errorCount(const engine::LogCapture& log) { return log.count(engine::LogLevel::Error); }

inline std::string allLines(const engine::LogCapture& log) {
  std::string s;
  for (const auto& l : log.lines()) s += l.text + "\n  ";
  return s;
}

}  // namespace fuzz

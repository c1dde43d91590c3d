// The preferences reader: whatever the file holds, reading gives 32-bit
// values or nothing with at most one warning, never changes the file, and
// the next write replaces it with a file that reads back without a word.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/preferences.h"
#include "fuzz_support.h"

namespace {
std::string readAll(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = fuzz::scratch() / "preferences.json";
  fuzz::writeFile(file, data, size);
  const std::string original(reinterpret_cast<const char*>(data), size);
  engine::LogCapture log;
  {
    engine::PreferencesStore store(file);
    (void)store.getInt("CarSelected");
    fuzz::expect(log.lines().size() <= 1 && fuzz::errorCount(log) == 0,
                 "reading preferences gives at most one warning", fuzz::allLines(log));
    fuzz::expect(readAll(file) == original, "reading preferences never changes the file");
    fuzz::expect(store.setInt("CarSelected", 3), "a write replaces whatever the file held", fuzz::allLines(log));
  }
  log.clear();
  engine::PreferencesStore again(file);
  fuzz::expect(again.getInt("CarSelected") == 3, "a written value reads back");
  fuzz::expect(log.lines().empty(), "a written file reads back without a word", fuzz::allLines(log));
  return 0;
}

#pragma once
// The soak run: every scene of the registry, headless and without drawing,
// under seeded random pointer, wheel, touch and key input for a long stretch
// of game time, watching resident memory and the error log.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct SoakRun {
  std::string content;                     ///< empty: the built-in content folder
  std::string scene;                       ///< empty: every scene of the registry
  double gameSeconds = 3600;               ///< in all, shared evenly by the scenes
  std::uint32_t seed = 1;                  ///< the same seed plays the same input
  std::vector<std::string> allowedErrors;  ///< error lines containing one of these are expected
  int width = 1280;
  int height = 720;
};

/// Returns 0, or 1 when resident memory grew after the warm-up, an error
/// line the content did not expect was logged, or a scene did not open.
int runSoak(const SoakRun& run);

}  // namespace app

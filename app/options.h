#pragma once
// The program's command-line flags.

#include <optional>
#include <string>
#include <vector>

namespace app {

/// A picture to take once a frame has been drawn.
struct Shot {
  int frame = 0;  ///< 1 is the first frame
  std::string file;
  bool operator==(const Shot&) const = default;
};

/// Limits of the numeric flags: about 46 hours of frames, and picture and
/// window sides GL drivers commonly allow.
inline constexpr int kMaxFrames = 10'000'000;
inline constexpr int kMaxSide = 16384;
inline constexpr int kMaxSizeFactor = 8;
inline constexpr int kMaxSoakSeconds = 10 * 24 * 3600;

struct Options {
  bool help = false;
  bool headless = false;
  bool noGraphics = false;  ///< implies headless
  std::string scene;        ///< empty: the first scene of the registry
  int frames = 600;         ///< frames of a headless run
  bool framesGiven = false; ///< a window run stops after `frames` only when asked to
  std::string inputFile;    ///< scripted input timeline for headless runs
  std::string content;      ///< the content folder; empty: the built-in one
  std::vector<Shot> shots;  ///< sorted by frame
  int sizeFactor = 1;       ///< screenshots are this many times the window size
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  std::string pictures;  ///< where the tour without a display and debug screenshots write; empty: the default folders
  int soakSeconds = 0;   ///< a soak run of this much game time; 0: none
  int seed = 1;          ///< the soak's random input
  std::vector<std::string> allowedErrors;  ///< error lines a soak expects
};

/// Parses argv; empty with a one-line reason on a bad flag, value or mix of flags.
std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error);
std::string usage();

/// Reads a --screenshot value: "FILE" (taken at `lastFrame`) or a
/// comma-separated list of FILE and FRAME:FILE items. Appends to `out`.
bool parseShots(const std::string& value, int lastFrame, std::vector<Shot>& out, std::string& error);

}  // namespace app

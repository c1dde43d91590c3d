#pragma once
// The program's command-line flags.

#include <optional>
#include <string>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool noGraphics = false;
  std::string scene;      ///< empty: the first scene of the registry
  int frames = 600;       ///< frames of a headless run
  std::string inputFile;  ///< scripted input timeline for headless runs
  std::string content;    ///< the content folder; empty: the built-in one
};

/// Parses argv; empty with a reason on a bad flag or value.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
std::string usage();

}  // namespace app

#include "app/options.h"

#include <charconv>
#include <string_view>

namespace app {

std::string usage() {
  return "usage: carshow [flags]\n"
         "  --scene NAME      open this scene instead of the first of the registry\n"
         "  --headless        run without a window\n"
         "  --no-graphics     with --headless: run without drawing\n"
         "  --frames N        frames of a headless run (default 600)\n"
         "  --input FILE      scripted input timeline (JSON) for a headless run\n"
         "  --content DIR     the content folder\n"
         "  --help            this text\n";
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-graphics") {
      o.noGraphics = true;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.inputFile)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(o.content)) return std::nullopt;
    } else if (a == "--frames") {
      std::string v;
      if (!value(v)) return std::nullopt;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.frames);
      if (ec != std::errc() || p != v.data() + v.size() || o.frames < 0) {
        error = "--frames needs a whole number of at least 0";
        return std::nullopt;
      }
    } else {
      error = "unknown flag " + std::string(a);
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app

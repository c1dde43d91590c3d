/*
 * Turns argv into a checked Options, or into one error line. parseOptions first walks the flags,
 * with small lambdas that fetch and check the value after a flag, and keeps --screenshot texts
 * aside. Once the number of frames is known, parseShots splits those texts and parseShotItem reads
 * the single items. The last step refuses mixes of flags that contradict each other, so the runs
 * can rely on shots being sorted, numbered from 1 and within the run's length where it has one.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <limits>
#include <string_view>

namespace app {
namespace {

// Accepts only text that is a number to its last character: "12x" stops at the x and fails, though
// out already holds 12. A leading plus sign, an empty text or a number too large for int fails as
// well and leaves out unchanged.
bool parseInt(std::string_view text, int& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

// A file item of --screenshot: "12:a.png" names its frame; a bare "a.png" is
// taken at the end of the run, marked frame 0 until the run length is known.
// Whatever stands before a colon must be a frame: "x:a.png" is a mistyped
// frame, not a folder named "x:".
bool parseShotItem(std::string_view item, std::vector<Shot>& out, std::string& error) {
  // Only the first colon splits, so "12:a:b.png" means frame 12 and the file "a:b.png".
  const auto colon = item.find(':');
  int frame = 0;
  std::string_view file = item;
  if (colon != std::string_view::npos) {
    if (!parseInt(item.substr(0, colon), frame)) {
      error = "--screenshot FRAME:FILE needs a whole number before the colon: \"" + std::string(item) + "\"";
      return false;
    }
    if (frame < 1) {
      error = "--screenshot frames start at 1: " + std::string(item);
      return false;
    }
    file = item.substr(colon + 1);
  }
  if (file.empty()) {
    error = "--screenshot item without a file name: \"" + std::string(item) + "\"";
    return false;
  }
  // The picture replaces the file it names; a folder is never replaced.
  std::error_code ec;
  // back() needs the check for an empty name above. With ec given, a path that does not exist
  // counts as no folder instead of throwing.
  if (file.back() == '/' || std::filesystem::is_directory(std::filesystem::path(file), ec)) {
    error = "--screenshot names a folder, not a picture file: \"" + std::string(file) + "\"";
    return false;
  }
  out.push_back({frame, std::string(file)});
  return true;
}

}  // namespace

std::string usage() {
  return "usage: carshow [flags]\n"
         "  --scene NAME         open this scene instead of the first of the registry\n"
         "  --headless           draw offscreen, without a window, then exit\n"
         "  --no-graphics        run headless without drawing (the scene runs and logs)\n"
         "  --frames N           frames of a headless run (default 600, 1/60 s each);\n"
         "                       with a window, stop after N frames\n"
         "  --input FILE         scripted input timeline (JSON) for a headless run\n"
         "  --screenshot LIST    FILE (the last frame) or FRAME:FILE pairs, comma-separated,\n"
         "                       e.g. 30:a.png,120:b.png\n"
         "  --size-factor N      screenshots at N times the window size (default 1)\n"
         "  --width W            window or offscreen width (default 1280)\n"
         "  --height H           window or offscreen height (default 720)\n"
         "  --fullscreen         start in desktop fullscreen (F11 or Alt+Enter toggles)\n"
         "  --no-vsync           do not wait for the display; the target frame rate caps the loop\n"
         "  --pictures DIR       where the headless tour without a display and the debug\n"
         "                       screenshot key write\n"
         "  --content DIR        the content folder\n"
         "  --soak SECONDS       every scene, without drawing, under seeded random input for\n"
         "                       SECONDS of game time in all; fails on memory growth or errors\n"
         "  --seed N             the soak's random input (default 1)\n"
         "  --allow-error TEXT   a soak expects error lines containing TEXT (may repeat)\n"
         "  --help               this text\n";
}

// Items gather in a local list, so one bad item leaves out as it was. An empty item is an error
// too: "a.png," fails on the nothing after its comma.
bool parseShots(const std::string& value, int lastFrame, std::vector<Shot>& out, std::string& error) {
  std::string_view rest = value;
  std::vector<Shot> parsed;
  while (true) {
    const auto comma = rest.find(',');
    if (!parseShotItem(rest.substr(0, comma), parsed, error)) return false;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  for (Shot& s : parsed)
    if (s.frame == 0) s.frame = lastFrame;
  out.insert(out.end(), parsed.begin(), parsed.end());
  return true;
}

std::optional<Options> parseOptions(int argc, const char* const* argv, std::string& error) {
  Options o;
  std::vector<std::string> shotValues;  // read once --frames is known, wherever it stands
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Fetches the argument after the flag and moves i past it, so the loop does not read the value
    // as a flag. The message uses a, which still names the flag.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    // The number may land in out before the range check refuses it. That does no harm, because a
    // false result makes parseOptions return without the Options.
    auto number = [&](int& out, int minimum, int maximum) {
      std::string v;
      if (!value(v)) return false;
      if (!parseInt(v, out) || out < minimum || out > maximum) {
        error = std::string(a) + " needs a whole number of at least " + std::to_string(minimum) + " and at most " +
                std::to_string(maximum) + ", not \"" + v + "\"";
        return false;
      }
      return true;
    };
    // For texts where empty would change the meaning: an empty scene stands for the first of the
    // registry, and an empty --allow-error text would be found in every error line.
    auto name = [&](std::string& out) {
      if (!value(out)) return false;
      if (out.empty()) {
        error = std::string(a) + " needs a name, not an empty text";
        return false;
      }
      return true;
    };
    bool ok = true;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-graphics") {
      o.noGraphics = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--no-vsync") {
      o.vsync = false;
    } else if (a == "--scene") {
      ok = name(o.scene);
    } else if (a == "--input") {
      ok = value(o.inputFile);
    } else if (a == "--content") {
      ok = value(o.content);
    } else if (a == "--pictures") {
      ok = value(o.pictures);
    } else if (a == "--screenshot") {
      std::string v;
      ok = value(v);
      shotValues.push_back(v);
    } else if (a == "--frames") {
      ok = number(o.frames, 0, kMaxFrames);
      // Kept apart from the value because a window run stops after N frames only if the flag was
      // given, even when N equals the default of 600.
      o.framesGiven = true;
    } else if (a == "--soak") {
      ok = number(o.soakSeconds, 1, kMaxSoakSeconds);
    } else if (a == "--seed") {
      ok = number(o.seed, 0, std::numeric_limits<int>::max());
    } else if (a == "--allow-error") {
      std::string v;
      ok = name(v);
      o.allowedErrors.push_back(v);
    } else if (a == "--size-factor") {
      ok = number(o.sizeFactor, 1, kMaxSizeFactor);
    } else if (a == "--width") {
      ok = number(o.width, 1, kMaxSide);
    } else if (a == "--height") {
      ok = number(o.height, 1, kMaxSide);
    } else {
      error = "unknown flag " + std::string(a);
      ok = false;
    }
    if (!ok) return std::nullopt;
  }
  // Help skips the checks on flag mixes below, but an unknown flag or bad value anywhere on the
  // line has already failed.
  if (o.help) return o;
  if (o.noGraphics) o.headless = true;

  // A window run without --frames has no last frame to take a bare FILE at.
  const bool runEnds = o.headless || o.framesGiven;
  // Passing 0 for a run without an end leaves a bare FILE at frame 0, which the last loop refuses.
  for (const std::string& v : shotValues)
    if (!parseShots(v, runEnds ? o.frames : 0, o.shots, error)) return std::nullopt;
  // ShotQueue walks the list once from the front and relies on this order. Pictures of the same
  // frame stay in command-line order.
  std::stable_sort(o.shots.begin(), o.shots.end(), [](const Shot& x, const Shot& y) { return x.frame < y.frame; });
  // Flag mixes that would otherwise run and quietly skip what was asked for.
  if (o.noGraphics && !o.shots.empty()) {
    error = "--screenshot needs drawing: it cannot go with --no-graphics";
    return std::nullopt;
  }
  // The limit applies to the enlarged picture: a width of 2048 at factor 8 gives 16384 and passes,
  // 4096 at factor 8 gives 32768 and is refused.
  if (!o.shots.empty() && (static_cast<long long>(o.width) * o.sizeFactor > kMaxSide ||
                           static_cast<long long>(o.height) * o.sizeFactor > kMaxSide)) {
    error = "--size-factor makes pictures larger than " + std::to_string(kMaxSide) + " pixels a side";
    return std::nullopt;
  }
  if (o.soakSeconds > 0 && (!o.shots.empty() || !o.inputFile.empty())) {
    error = "--soak plays its own input and draws nothing: it cannot go with --screenshot or --input";
    return std::nullopt;
  }
  if (o.soakSeconds > 0) o.headless = o.noGraphics = true;
  if (!o.inputFile.empty() && !o.headless) {
    error = "--input plays a timeline in a headless run: add --headless";
    return std::nullopt;
  }
  for (const Shot& s : o.shots) {
    // With --frames 60, "100:a.png" is refused here. A window run without --frames has no known
    // end, so any frame from 1 up passes.
    if (runEnds && s.frame > o.frames) {
      error = "--screenshot frame " + std::to_string(s.frame) + " comes after the last frame (" +
              std::to_string(o.frames) + ")";
      return std::nullopt;
    }
    // Also catches a bare FILE with --frames 0: its frame is 0, which is not past the last frame
    // and so gets through the check above.
    if (s.frame < 1) {
      error = "--screenshot FILE is taken at the last frame and this run has none: give --frames N of at least 1";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app

/*
 * Builds the fixed schedule of input and pictures for a run without a window, and picks the folder
 * the pictures go to. Input and shots share one frame count, so moving a step means moving the
 * shots after it too.
 */
#include "app/tour.h"

#include <cstdlib>

namespace app {

Tour makeTour(const std::filesystem::path& folder, int width, int height) {
  Tour t;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const engine::Vec2 left{0.3f * w, 0.5f * h};
  const engine::Vec2 right{0.7f * w, 0.5f * h};
  auto shot = [&](int frame, const char* name) { t.shots.push_back({frame, (folder / name).string()}); };

  shot(60, "tour-1-start.png");
  t.input.drag(90, 180, left, right);
  shot(210, "tour-2-turned.png");
  // Five notches, at frames 230, 234, 238, 242 and 246, which leaves 54 frames before the next
  // picture.
  for (int f = 230; f < 250; f += 4) t.input.scroll(f, 1.0f);
  shot(300, "tour-3-closer.png");
  t.input.drag(330, 450, right, left);
  shot(480, "tour-4-back.png");
  t.frames = 480;
  return t;
}

std::filesystem::path defaultPicturesFolder() {
  auto env = [](const char* name) -> const char* {
    const char* v = std::getenv(name);
    // An empty variable counts as unset; otherwise an empty HOME would yield a relative path.
    return v != nullptr && *v != '\0' ? v : nullptr;
  };
  if (const char* p = env("CARSHOW_PICTURES")) return p;
  if (const char* p = env("XDG_CACHE_HOME")) return std::filesystem::path(p) / "carshow" / "pictures";
  if (const char* p = env("HOME")) return std::filesystem::path(p) / ".cache" / "carshow" / "pictures";
  return std::filesystem::current_path() / "carshow-pictures";
}

}  // namespace app

/*
 * Holds the output size and dpi in one function-local static, so the defaults are in place at the
 * first call.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {

namespace {
struct ScreenState {
  int width = 1920;
  int height = 1080;
  float dpi = 96.0f;
};
ScreenState& state() {
  static ScreenState s;
  return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
void Screen::setSize(int width, int height) {
  state().width = std::max(width, 1);
  state().height = std::max(height, 1);
}
float Screen::dpi() { return state().dpi; }
// Zero, negative and NaN all fail the test and give 96.
void Screen::setDpi(float dpi) { state().dpi = dpi > 0 ? dpi : 96.0f; }

}  // namespace engine

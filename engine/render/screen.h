#pragma once
// The size of the output in pixels. The window (or a headless run) sets it;
// cameras and UI read it.

namespace engine {

struct Screen {
  /// Pixels across and up; 1920 x 1080 until set.
  static int width();
  static int height();
  /// Sizes below 1 are raised to 1.
  static void setSize(int width, int height);
  /// Dots per inch of the display (96 until set).
  static float dpi();
  static void setDpi(float dpi);
};

}  // namespace engine

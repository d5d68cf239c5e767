// The screen (or the window, or the headless frame buffer): size in pixels and density.
#pragma once

#include "engine/render/geometry.h"

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  // Dots per inch; 0 when the device does not tell.
  static float Dpi();

  // The part of the screen not covered by notches or rounded corners, in pixels from the
  // bottom-left corner; the whole screen unless the platform layer sets one.
  static Rect SafeArea();
  // An empty rectangle (width or height 0) restores the whole screen.
  static void SetSafeArea(Rect area);

  // Set by the platform layer (window size) and by tests. Defaults: 1280 x 720, 96 dpi, no
  // safe-area inset.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);

  // Seconds without input before the device may dim and sleep; NeverSleep (-1) or
  // SystemSetting (-2, the default: the device's own setting). A plain value here: no desktop
  // or headless run sleeps.
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static int SleepTimeout();
  static void SetSleepTimeout(int seconds);

  static void Reset();
};

}  // namespace engine

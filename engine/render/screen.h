// The screen (or the window, or the headless frame buffer): size in pixels and density.
#pragma once

namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  // Dots per inch; 0 when the device does not tell.
  static float Dpi();

  // Set by the platform layer (window size) and by tests. Defaults: 1280 x 720, 96 dpi.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);
  static void Reset();
};

}  // namespace engine

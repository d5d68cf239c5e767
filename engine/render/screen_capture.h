// Capture of the frame buffer into a PNG file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The pixels of the last rendered frame (RGBA, rows bottom to top). Until a renderer draws into
// it, it holds the screen size cleared to the clear colour.
class FrameBuffer {
 public:
  static int Width();
  static int Height();
  static const std::vector<std::uint8_t>& Pixels();
  // Resizes to the screen and fills with the colour (the renderer's clear step).
  static void Clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
  // Replaces the contents (the renderer's present step).
  static void Set(int width, int height, std::vector<std::uint8_t> rgba);
  // A renderer that draws on the GPU marks the buffer stale after each frame and installs how
  // to read that frame back (by calling Set); the read-back runs at the next read only, so
  // frames nobody looks at are not copied. Null removes it.
  static void SetReadBack(std::function<void()> readBack);
  static void MarkStale();
};

class ScreenCapture {
 public:
  // Writes the frame buffer, scaled up `superSize` times (nearest neighbour, at least 1), as a
  // PNG file at `path`. False (with an error logged) when the file cannot be written.
  static bool CaptureScreenshot(const std::string& path, int superSize = 1);
};

}  // namespace engine

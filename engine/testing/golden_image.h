// Golden images: compares the frame buffer (the last drawn frame) with a stored PNG within a
// tolerance. With the environment variable ORLIN_UPDATE_GOLDEN set to 1, the frame is written
// as the new stored image instead (check it by eye before committing it).
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct GoldenTolerance {
  int channel = 8;               // largest difference of one channel that still matches
  double pixelFraction = 0.005;  // share of pixels allowed beyond it (rasteriser edge noise)
};

struct GoldenResult {
  bool matches = false;
  // Why not: missing or unreadable file, other size, or how many pixels differ and by how much;
  // the frame is then written next to the temporary folder's copy named in the message.
  std::string message;
};

class GoldenImage {
 public:
  static GoldenResult CompareFrame(const std::filesystem::path& stored,
                                   GoldenTolerance tolerance = {});
  // Compares two PNG files the same way (no update, nothing written).
  static GoldenResult CompareFiles(const std::filesystem::path& actual,
                                   const std::filesystem::path& expected,
                                   GoldenTolerance tolerance = {});
  // True when the PNG file reads and holds more than one colour; `message` says why not.
  static bool HasContent(const std::filesystem::path& file, std::string& message);
};

}  // namespace engine

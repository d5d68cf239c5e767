#include "engine/testing/golden_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

bool UpdateRequested() {
  const char* v = std::getenv("ORLIN_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

// Writes the frame where a failing comparison can be looked at; returns that path.
std::string WriteActual(const std::filesystem::path& stored) {
  std::error_code ec;
  const std::filesystem::path out =
      std::filesystem::temp_directory_path(ec) / (stored.stem().string() + ".actual.png");
  if (ec || !ScreenCapture::CaptureScreenshot(out.string())) return "(could not be written)";
  return out.string();
}

}  // namespace

GoldenResult GoldenImage::CompareFrame(const std::filesystem::path& stored,
                                       GoldenTolerance tolerance) {
  GoldenResult result;
  if (UpdateRequested()) {
    result.matches = ScreenCapture::CaptureScreenshot(stored.string());
    result.message =
        result.matches ? "updated " + stored.string() : "could not write " + stored.string();
    return result;
  }
  std::string error;
  const std::shared_ptr<Texture2D> expected = Texture2D::LoadPng(stored, error);
  if (!expected) {
    result.message = error + "; the frame is at " + WriteActual(stored);
    return result;
  }
  const int w = FrameBuffer::Width(), h = FrameBuffer::Height();
  if (expected->Width() != w || expected->Height() != h) {
    result.message = "the frame is " + std::to_string(w) + "x" + std::to_string(h) + ", " +
                     stored.string() + " is " + std::to_string(expected->Width()) + "x" +
                     std::to_string(expected->Height());
    return result;
  }
  const auto& actual = FrameBuffer::Pixels();
  long long differing = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const glm::u8vec4 e = expected->GetPixel(x, y);
      const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
      int diff = 0;
      for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(actual[i + c]) - int(e[c])));
      worst = std::max(worst, diff);
      if (diff > tolerance.channel) ++differing;
    }
  }
  const double fraction = static_cast<double>(differing) / (static_cast<double>(w) * h);
  result.matches = fraction <= tolerance.pixelFraction;
  if (!result.matches)
    result.message = std::to_string(differing) + " pixels differ by more than " +
                     std::to_string(tolerance.channel) + " (largest difference " +
                     std::to_string(worst) + ") from " + stored.string() + "; the frame is at " +
                     WriteActual(stored);
  return result;
}

}  // namespace engine

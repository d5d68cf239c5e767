/*
 * Compares a rendered frame or a PNG file with a stored picture, pixel by pixel and within a
 * tolerance. CompareFrame takes the current frame buffer and CompareFiles two files; both require
 * equal sizes and then use the same Compare template, which reads the actual picture through a
 * callable. With the update variable set, CompareFrame writes the stored picture instead of
 * comparing. Failures are returned as text in GoldenResult, and a frame that differs in its pixels
 * or has no readable reference is also written to the temporary directory.
 */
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
  // Only the exact value "1" switches to updating; unset, empty or anything else keeps comparing.
  const char* v = std::getenv("ORLIN_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

// Writes the frame where a failing comparison can be looked at; returns that path.
std::string WriteActual(const std::filesystem::path& stored) {
  std::error_code ec;
  // Named after the stem alone: "shots/menu.png" gives "menu.actual.png" in the temporary
  // directory.
  const std::filesystem::path out =
      std::filesystem::temp_directory_path(ec) / (stored.stem().string() + ".actual.png");
  if (ec || !ScreenCapture::CaptureScreenshot(out.string())) return "(could not be written)";
  return out.string();
}

// Compares a picture of w x h pixels (read through `pixel`, from the bottom-left corner) with
// `expected`.
template <class Pixel>
GoldenResult Compare(int w, int h, Pixel pixel, const Texture2D& expected,
                     GoldenTolerance tolerance, const std::string& name) {
  GoldenResult result;
  long long differing = 0;
  int worst = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const glm::u8vec4 e = expected.GetPixel(x, y), a = pixel(x, y);
      int diff = 0;
      // A pixel's difference is that of its worst channel, alpha included: (10, 20, 30, 255)
      // against (12, 20, 25, 255) gives 5. That still passes a channel tolerance of 5, because
      // only larger values count.
      for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(a[c]) - int(e[c])));
      worst = std::max(worst, diff);
      if (diff > tolerance.channel) ++differing;
    }
  }
  // The share of differing pixels decides: 50 of 100 x 100 is 0.005, which passes if pixelFraction
  // is at least that. The product is formed in double, so it cannot overflow int.
  const double fraction = static_cast<double>(differing) / (static_cast<double>(w) * h);
  result.matches = fraction <= tolerance.pixelFraction;
  if (!result.matches)
    result.message = std::to_string(differing) + " pixels differ by more than " +
                     std::to_string(tolerance.channel) + " (largest difference " +
                     std::to_string(worst) + ") from " + name;
  return result;
}

std::string SizeText(int w, int h) {
  return std::to_string(w) + "x" + std::to_string(h);
}

}  // namespace

GoldenResult GoldenImage::CompareFiles(const std::filesystem::path& actualFile,
                                       const std::filesystem::path& expectedFile,
                                       GoldenTolerance tolerance) {
  GoldenResult result;
  std::string error;
  const std::shared_ptr<Texture2D> actual = Texture2D::LoadPng(actualFile, error);
  // Loaded only if the first file was, so `error` keeps the first failure and the one null check
  // below covers both files.
  const std::shared_ptr<Texture2D> expected =
      actual ? Texture2D::LoadPng(expectedFile, error) : nullptr;
  if (!expected) {
    result.message = error;
    return result;
  }
  if (actual->Width() != expected->Width() || actual->Height() != expected->Height()) {
    result.message = actualFile.string() + " is " + SizeText(actual->Width(), actual->Height()) +
                     ", " + expectedFile.string() + " is " +
                     SizeText(expected->Width(), expected->Height());
    return result;
  }
  return Compare(
      actual->Width(), actual->Height(), [&](int x, int y) { return actual->GetPixel(x, y); },
      *expected, tolerance, expectedFile.string());
}

bool GoldenImage::HasContent(const std::filesystem::path& file, std::string& message) {
  const std::shared_ptr<Texture2D> t = Texture2D::LoadPng(file, message);
  if (!t) return false;
  const std::vector<std::uint8_t>& p = t->Pixels();
  // Compares each byte with the same channel of the first pixel: byte 9, the third pixel's second
  // channel, against byte 1. One differing byte is enough.
  for (std::size_t i = 4; i < p.size(); ++i)
    if (p[i] != p[i % 4]) return true;
  message = file.string() + " is one colour all over";
  return false;
}

GoldenResult GoldenImage::CompareFrame(const std::filesystem::path& stored,
                                       GoldenTolerance tolerance) {
  GoldenResult result;
  // Comes before the stored picture is loaded, so an update can also create one that does not
  // exist yet.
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
    result.message = "the frame is " + SizeText(w, h) + ", " + stored.string() + " is " +
                     SizeText(expected->Width(), expected->Height());
    return result;
  }
  const auto& actual = FrameBuffer::Pixels();
  result = Compare(
      w, h,
      [&](int x, int y) {
        // Four bytes per pixel, row after row: with w = 640, pixel (3, 2) starts at (2 * 640 + 3)
        // * 4 = 5132.
        const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
        return glm::u8vec4(actual[i], actual[i + 1], actual[i + 2], actual[i + 3]);
      },
      *expected, tolerance, stored.string());
  if (!result.matches) result.message += "; the frame is at " + WriteActual(stored);
  return result;
}

}  // namespace engine

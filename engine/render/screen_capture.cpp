/*
 * Keeps one process-wide copy of the frame in main memory and writes it out as a PNG. Pixels
 * arrive by Clear or Set, or lazily: MarkStale raises a flag, and the next read of the size or
 * pixels runs the installed read-back, which stores the frame by calling Set. CaptureScreenshot
 * goes through those same readers, so it sees an up-to-date frame.
 */
#include "engine/render/screen_capture.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "engine/core/log.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
struct Buffer {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool stale = false;
  std::function<void()> readBack;
};
Buffer& Frame() {
  static Buffer b;
  return b;
}
// Runs before a read. The flag drops before the callback runs, so a callback that itself reads the
// buffer does not start a second read-back. A buffer with no size yet is then filled with opaque
// black at the screen size.
void EnsureScreenSized() {
  Buffer& b = Frame();
  if (b.stale && b.readBack) {
    b.stale = false;
    b.readBack();
  }
  if (b.width == 0 || b.height == 0) FrameBuffer::Clear(0, 0, 0);
}
}  // namespace

int FrameBuffer::Width() {
  EnsureScreenSized();
  return Frame().width;
}
int FrameBuffer::Height() {
  EnsureScreenSized();
  return Frame().height;
}
const std::vector<std::uint8_t>& FrameBuffer::Pixels() {
  EnsureScreenSized();
  return Frame().rgba;
}

void FrameBuffer::Clear(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  Buffer& f = Frame();
  f.stale = false;
  f.width = Screen::Width();
  f.height = Screen::Height();
  // Four bytes per pixel; the factors are widened first so the product is not computed in int.
  f.rgba.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 4);
  for (std::size_t i = 0; i < f.rgba.size(); i += 4) {
    f.rgba[i] = r;
    f.rgba[i + 1] = g;
    f.rgba[i + 2] = b;
    f.rgba[i + 3] = a;
  }
}

void FrameBuffer::Set(int width, int height, std::vector<std::uint8_t> rgba) {
  Buffer& f = Frame();
  f.stale = false;
  f.width = width;
  f.height = height;
  f.rgba = std::move(rgba);
}

void FrameBuffer::SetReadBack(std::function<void()> readBack) {
  Buffer& f = Frame();
  f.readBack = std::move(readBack);
  // Without a callback nothing could refresh the buffer, so the contents count as current.
  if (!f.readBack) f.stale = false;
}

void FrameBuffer::MarkStale() {
  Frame().stale = true;
}

bool ScreenCapture::CaptureScreenshot(const std::string& path, int superSize) {
  if (superSize < 1) superSize = 1;
  // The first call may run the read-back and replace the pixels, so the size and the reference are
  // taken after it.
  const int srcW = FrameBuffer::Width(), srcH = FrameBuffer::Height();
  const std::vector<std::uint8_t>& src = FrameBuffer::Pixels();
  const int w = srcW * superSize, h = srcH * superSize;

  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    Debug::LogError("Could not write the screenshot to " + path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    Debug::LogError("Could not write the screenshot to " + path);
    return false;
  }
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
  // libpng reports a failure by jumping back here, so this must be set before the writing calls
  // below. The row is allocated earlier, outside the region the jump leaves.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    Debug::LogError("Could not write the screenshot to " + path);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The frame buffer's rows run bottom to top, PNG's top to bottom.
  for (int y = h - 1; y >= 0; --y) {
    // Integer division repeats source pixels: at scale 2, output rows 3 and 2 read source row 1,
    // and rows 1 and 0 read row 0.
    const int sy = y / superSize;
    for (int x = 0; x < w; ++x) {
      const std::size_t s = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(srcW) +
                             static_cast<std::size_t>(x / superSize)) *
                            4;
      for (int c = 0; c < 4; ++c) row[static_cast<std::size_t>(x) * 4 + c] = src[s + c];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace engine

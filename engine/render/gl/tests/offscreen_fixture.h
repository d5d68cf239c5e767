// A fixture with an offscreen renderer at a given screen size on a headless engine; the test
// is skipped (with the reason) where no offscreen context can be made. PixelAt reads the frame
// it drew.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/gl/frame_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"

namespace engine {

// The RGBA of the frame buffer's pixel (x, y), counted from the bottom-left corner.
inline glm::ivec4 PixelAt(int x, int y) {
  const auto& p = FrameBuffer::Pixels();
  const std::size_t i = (static_cast<std::size_t>(y) * FrameBuffer::Width() + x) * 4;
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

template <int Width, int Height>
class OffscreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(Width, Height);
    std::string error;
    renderer_ = FrameRenderer::Create(GraphicsContext::CreateOffscreen(error), error);
    if (!renderer_) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  }
  void TearDown() override {
    renderer_.reset();
    Screen::Reset();
  }

  HeadlessApp app_;
  std::unique_ptr<FrameRenderer> renderer_;
};

}  // namespace engine

// A fixture with an offscreen renderer at a given screen size on a headless engine; the test
// is skipped (with the reason) where no offscreen context can be made.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/gl/frame_renderer.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"

namespace engine {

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

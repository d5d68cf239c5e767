// A content folder of its own for each test: files are written below it, and it is the
// application's data path while the test runs.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/asset_types.h"
#include "engine/core/application.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"

namespace assettest {

// A stored data asset for the resource and bundle tests.
class GameSettings : public engine::DataAsset {
 public:
  std::string productName;
  int level = 7;  // kept when the file leaves it out
  std::vector<std::string> tags;
  int enabledCount = 0;
  void OnEnable() override { ++enabledCount; }
  ORLIN_REFLECT(GameSettings);
};

class OtherSettings : public engine::DataAsset {
 public:
  int value = 0;
  ORLIN_REFLECT(OtherSettings);
};

class ContentFolderTest : public ::testing::Test {
 protected:
  ContentFolderTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("orlin-content-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    saved_ = engine::Application::DataPath();
    engine::Application::SetDataPath(folder_.string());
  }
  ~ContentFolderTest() override {
    engine::Application::SetDataPath(saved_);
    std::filesystem::remove_all(folder_);
  }

  void Write(const std::string& relative, const std::string& text) {
    const std::filesystem::path file = folder_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  // A PNG of one colour, with the bottom-left pixel `corner`.
  void WritePng(const std::string& relative, int width, int height, glm::u8vec4 fill,
                glm::u8vec4 corner) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
      for (int c = 0; c < 4; ++c) rgba[i + c] = fill[c];
    for (int c = 0; c < 4; ++c) rgba[c] = corner[c];  // rows run bottom to top
    const std::filesystem::path file = folder_ / relative;
    std::filesystem::create_directories(file.parent_path());
    engine::FrameBuffer::Set(width, height, std::move(rgba));
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot(file.string()));
  }

  engine::HeadlessApp app_;
  std::filesystem::path folder_;
  std::string saved_;
};

}  // namespace assettest

ORLIN_DECLARE_TYPE(assettest::GameSettings)
ORLIN_DECLARE_TYPE(assettest::OtherSettings)

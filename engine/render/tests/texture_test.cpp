/*
 * Checks PNG loading and the validation of sprites. The texture tests make their input with the
 * engine's own capture: they fill the frame buffer, write it to a temporary folder and load it
 * back, so the writer and the reader are exercised together. The sprite test needs no files and
 * runs a table of accepted and refused arguments.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/screen_capture.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TextureTest : public ::testing::Test {
 protected:
  TextureTest() {
    // The process id keeps test processes that run at the same time out of each other's files.
    folder_ = fs::temp_directory_path() / ("orlin-texture-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
  }
  ~TextureTest() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(TextureTest, APngReadsWithItsSizeAndPixelsFromTheBottomLeft) {
  // 3 x 2, rows bottom to top: red, green, blue / white, black, grey.
  FrameBuffer::Set(3, 2, {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,  //
                          255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128});
  // The capture writes the top row first and the loader must turn the rows back, so pixel (0, 0)
  // is again the first one given above.
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot((folder_ / "p.png").string()));
  std::string error;
  auto texture = Texture2D::LoadPng(folder_ / "p.png", error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->Width(), 3);
  EXPECT_EQ(texture->Height(), 2);
  EXPECT_EQ(texture->GetPixel(0, 0), glm::u8vec4(255, 0, 0, 255));
  EXPECT_EQ(texture->GetPixel(2, 0), glm::u8vec4(0, 0, 255, 255));
  EXPECT_EQ(texture->GetPixel(1, 1), glm::u8vec4(0, 0, 0, 255));
  // x 3 is just past the last column of a 3-pixel-wide texture; reading there gives transparent
  // black.
  EXPECT_EQ(texture->GetPixel(3, 0), glm::u8vec4(0));
  // The name is the file's name without its extension.
  EXPECT_EQ(texture->Name(), "p");
}

TEST_F(TextureTest, MissingOrDamagedFilesGiveAnErrorNamingTheFile) {
  // 4 x 4 pixels of 4 bytes make the 64 values.
  FrameBuffer::Set(4, 4, std::vector<std::uint8_t>(64, 200));
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot((folder_ / "whole.png").string()));
  std::ifstream in(folder_ / "whole.png", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Half of a real PNG keeps a valid signature, so the loader has to notice the damage later,
  // while the text file fails from its first bytes.
  std::ofstream(folder_ / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(folder_ / "text.png") << "hello";
  for (const char* name : {"missing.png", "cut.png", "text.png"}) {
    std::string error;
    EXPECT_FALSE(Texture2D::LoadPng(folder_ / name, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
}

TEST(SpriteTest, RectanglesPivotsAndBordersAreChecked) {
  auto texture = std::make_shared<Texture2D>(64, 32);
  // The second row ends exactly at the 64 x 32 corner, which is allowed. In the overlap row, left
  // 5 and right 4 make 9 in a width of 8.
  struct Case {
    Rect rect;
    glm::vec4 border;
    float ppu;
    bool ok;
  } cases[] = {
      {Rect(0, 0, 64, 32), glm::vec4(0), 100, true},
      {Rect(32, 16, 32, 16), glm::vec4(4, 4, 4, 4), 100, true},
      {Rect(33, 0, 32, 32), glm::vec4(0), 100, false},  // leaves the texture
      {Rect(-1, 0, 8, 8), glm::vec4(0), 100, false},
      {Rect(0, 0, 0, 8), glm::vec4(0), 100, false},           // empty
      {Rect(0, 0, 8, 8), glm::vec4(5, 0, 4, 0), 100, false},  // borders overlap
      {Rect(0, 0, 8, 8), glm::vec4(-1, 0, 0, 0), 100, false},
      {Rect(0, 0, 8, 8), glm::vec4(0), 0, false},
  };
  for (const Case& c : cases) {
    std::string error;
    auto sprite = Sprite::Create(texture, c.rect, glm::vec2(0.5f), c.ppu, c.border, error);
    EXPECT_EQ(sprite != nullptr, c.ok) << c.rect.x << "," << c.rect.width << ": " << error;
    // The message must be set exactly when the sprite is refused.
    EXPECT_EQ(error.empty(), c.ok);
  }
  std::string error;
  EXPECT_FALSE(Sprite::Create(nullptr, Rect(0, 0, 1, 1), glm::vec2(0), 100, glm::vec4(0), error));
  auto whole = Sprite::FromTexture(texture);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->GetRect(), Rect(0, 0, 64, 32));
  // At 100 pixels per unit, 64 x 32 pixels become 0.64 x 0.32 units.
  EXPECT_EQ(whole->Size(), glm::vec2(0.64f, 0.32f));
}

}  // namespace
}  // namespace engine

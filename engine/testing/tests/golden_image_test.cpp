/*
 * Checks the golden image comparison on tiny generated frames. The fixture puts a ramp into the
 * frame buffer and saves it as the stored image; each test then swaps the frame or compares files,
 * and looks at both the verdict and the wording of the message. With 100 pixels to a 10 x 10
 * frame, one changed pixel is exactly 1 %, which puts it above the default share of 0.5 % and
 * right at a share of 0.01.
 */
#include "engine/testing/golden_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/render/screen_capture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A 10 x 10 frame: a horizontal ramp.
std::vector<std::uint8_t> Ramp() {
  std::vector<std::uint8_t> p(10 * 10 * 4);
  for (std::size_t i = 0; i < p.size(); i += 4) {
    // Red depends on the column alone: pixel 13 is in column 3 and gets 75. The last column gets
    // 225, so the value fits a byte.
    p[i] = static_cast<std::uint8_t>((i / 4) % 10 * 25);
    p[i + 1] = 40;
    p[i + 2] = 200;
    p[i + 3] = 255;
  }
  return p;
}

class GoldenImageTest : public ::testing::Test {
 protected:
  // Clears the update variable first: if it were set in the calling environment, comparisons would
  // overwrite the stored image and match. The file is named after the running test, so tests in
  // this fixture don't share one.
  void SetUp() override {
    ::unsetenv("ORLIN_UPDATE_GOLDEN");
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    stored_ = fs::temp_directory_path() / ("golden_" + name + ".png");
    FrameBuffer::Set(10, 10, Ramp());
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(stored_.string()));
  }
  void TearDown() override {
    ::unsetenv("ORLIN_UPDATE_GOLDEN");
    fs::remove(stored_);
  }
  fs::path stored_;
};

TEST_F(GoldenImageTest, MatchesWithinTheToleranceOnly) {
  struct Case {
    const char* name;
    int changedPixels, by;
    bool matches;
  };
  // The rows sit on both sides of each limit: a difference of 8 equals the channel tolerance and
  // passes, 9 on all pixels fails, and one pixel in 100 is already more than the default share,
  // however few that seems.
  const Case cases[] = {
      {"the same frame", 0, 0, true},
      {"every pixel a little off", 100, 8, true},
      {"every pixel beyond the channel tolerance", 100, 9, false},
      {"a few pixels far off", 1, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> p = Ramp();
    // Changes green only, which is 40 throughout the ramp, so even the largest step gives 240 and
    // doesn't wrap around.
    for (int i = 0; i < c.changedPixels; ++i) p[static_cast<std::size_t>(i) * 4 + 1] += c.by;
    FrameBuffer::Set(10, 10, p);
    const GoldenResult r = GoldenImage::CompareFrame(stored_);
    EXPECT_EQ(r.matches, c.matches) << r.message;
    if (!c.matches) {
      EXPECT_NE(r.message.find("pixels differ"), std::string::npos) << r.message;
    }
  }
  // Far-off pixels within the allowed share still match.
  std::vector<std::uint8_t> p = Ramp();
  p[1] = 255;
  FrameBuffer::Set(10, 10, p);
  // One pixel is 215 off in green. The share of 0.01 equals 1 in 100, so this also pins the limit
  // as inclusive.
  EXPECT_TRUE(GoldenImage::CompareFrame(stored_, {8, 0.01}).matches);
}

TEST_F(GoldenImageTest, OtherSizesAndMissingFilesNeverMatch) {
  FrameBuffer::Set(5, 10, std::vector<std::uint8_t>(5 * 10 * 4, 0));
  GoldenResult r = GoldenImage::CompareFrame(stored_);
  EXPECT_FALSE(r.matches);
  // The message has to name the size of the frame, width first.
  EXPECT_NE(r.message.find("5x10"), std::string::npos) << r.message;
  r = GoldenImage::CompareFrame(stored_.parent_path() / "no_such_golden.png");
  EXPECT_FALSE(r.matches);
  EXPECT_NE(r.message.find("no_such_golden"), std::string::npos) << r.message;
}

TEST_F(GoldenImageTest, UpdatingWritesTheFrameAsTheStoredImage) {
  std::vector<std::uint8_t> p(10 * 10 * 4, 0);
  // Sets the alpha bytes only, which makes an opaque black frame that differs clearly from the
  // stored ramp.
  for (std::size_t i = 3; i < p.size(); i += 4) p[i] = 255;
  FrameBuffer::Set(10, 10, p);
  ::setenv("ORLIN_UPDATE_GOLDEN", "1", 1);
  // Matches although the stored image is still the ramp, because update mode writes instead of
  // comparing. The two checks after the variable is cleared prove the file was replaced: black now
  // matches and the ramp no longer does.
  ASSERT_TRUE(GoldenImage::CompareFrame(stored_).matches);
  ::unsetenv("ORLIN_UPDATE_GOLDEN");
  EXPECT_TRUE(GoldenImage::CompareFrame(stored_).matches);
  FrameBuffer::Set(10, 10, Ramp());
  EXPECT_FALSE(GoldenImage::CompareFrame(stored_).matches);
}

TEST_F(GoldenImageTest, FilesCompareAndUniformPicturesHaveNoContent) {
  const fs::path other = fs::temp_directory_path() / "golden_files_other.png";
  const fs::path flat = fs::temp_directory_path() / "golden_files_flat.png";
  std::vector<std::uint8_t> p = Ramp();
  p[1] = 250;  // one pixel far off: within the allowed share of 1 %
  FrameBuffer::Set(10, 10, p);
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(other.string()));
  // All four channels are 77 in every pixel, so the picture has a single colour. Against the ramp,
  // blue alone is 123 off everywhere.
  FrameBuffer::Set(10, 10, std::vector<std::uint8_t>(10 * 10 * 4, 77));
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(flat.string()));

  EXPECT_TRUE(GoldenImage::CompareFiles(other, stored_, {8, 0.01}).matches);
  // With a share of 0, the one changed pixel is enough to fail.
  EXPECT_FALSE(GoldenImage::CompareFiles(other, stored_, {8, 0.0}).matches);
  EXPECT_FALSE(GoldenImage::CompareFiles(flat, stored_).matches);
  const GoldenResult missing = GoldenImage::CompareFiles(stored_, "/nonexistent/x.png");
  EXPECT_FALSE(missing.matches);
  EXPECT_NE(missing.message.find("/nonexistent/x.png"), std::string::npos) << missing.message;

  std::string message;
  EXPECT_TRUE(GoldenImage::HasContent(stored_, message)) << message;
  EXPECT_FALSE(GoldenImage::HasContent(flat, message));
  EXPECT_NE(message.find("one colour"), std::string::npos) << message;
  EXPECT_FALSE(GoldenImage::HasContent("/nonexistent/x.png", message));
  // TearDown removes only the fixture's own file, so these two are deleted here.
  fs::remove(other);
  fs::remove(flat);
}

}  // namespace
}  // namespace engine

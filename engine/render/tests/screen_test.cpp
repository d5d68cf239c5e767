/*
 * Checks that the safe area follows the resolution until one is set, and again after an empty
 * rectangle or a reset.
 */
#include "engine/render/screen.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ScreenTest, TheSafeAreaIsTheWholeScreenUnlessTheDeviceSetsOne) {
  Screen::SetResolution(1920, 1080);
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1920, 1080));
  Screen::SetSafeArea(Rect(0, 40, 1920, 1000));
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 40, 1920, 1000));
  Screen::SetSafeArea(Rect(0, 0, 0, 1000));  // empty: back to the whole screen
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1920, 1080));
  Screen::SetSafeArea(Rect(10, 10, 100, 100));
  // Drops both the inset and the 1920 x 1080 size, so the defaults are back for later tests.
  Screen::Reset();
  EXPECT_EQ(Screen::SafeArea(), Rect(0, 0, 1280, 720));
}

}  // namespace
}  // namespace engine

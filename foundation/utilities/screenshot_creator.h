// Screenshots into numbered PNG files in the user's pictures folder. The component's fields are
// authored settings; the capture itself is the static PerformScreenshot.
#pragma once

#include <string>
#include <vector>

#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class ScreenshotCreator : public CachedSceneBehaviour {
 public:
  enum class State { Pressed = 0, Up = 1, Down = 2 };
  // One key of the combination and the state it must be in.
  struct KeyState {
    int keyCode = 0;
    State state = State::Pressed;
    ORLIN_REFLECT(KeyState);
  };
  // Key codes of the default combination.
  static constexpr int kLeftShift = 304;
  static constexpr int kKeyS = 115;

  ScreenshotCreator() = default;

  // Writes "<pictures>/<product>/<prefix>_<n>.png" for the first n (at least three digits) with
  // no file yet, `superSize` times the screen resolution. Returns the path, empty on failure.
  static std::string PerformScreenshot(bool useProductName = true,
                                       const std::string& prefix = "Screenshot", int superSize = 1);

  int superSize = 1;
  std::string prefix = "Screenshot";
  bool useProductName = true;
  bool useDate = false;
  bool useBundleVersion = false;
  std::vector<KeyState> keyCombination{{kLeftShift, State::Pressed}, {kKeyS, State::Pressed}};
  int frameRate = 25;

  ORLIN_REFLECT(ScreenshotCreator);

 protected:
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::ScreenshotCreator::State, "Quarn.ScreenshotCreator+State")
ORLIN_DECLARE_TYPE(Quarn::ScreenshotCreator::KeyState)
ORLIN_DECLARE_TYPE(Quarn::ScreenshotCreator)

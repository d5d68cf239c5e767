// Touch questions answered the same way on a touch screen and with a mouse: where touches are
// not the input (the editor, a machine without a touch screen) the held mouse buttons stand in
// for fingers, button b as finger b. Touch mode means: not in the editor, and the device
// supports touch. Main thread only.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace Quarn {

class InputHelper {
 public:
  InputHelper() = delete;

  static bool IsInputAvailable();
  static bool IsMouseInputAvailable();
  static glm::vec3 GetInputScreenPosition();
  static glm::vec3 GetMouseScreenPosition();
  // The input's screen point at the depth of `worldReferencePoint` from the main camera; zero
  // without a main camera.
  static glm::vec3 GetInputWorldPosition(const glm::vec3& worldReferencePoint);
  // The device acceleration (x, y, z) turned to (-y, x, z).
  static glm::vec3 Acceleration();
  static int TouchCount();
  static glm::vec2 GetTouchLocation(int fingerId);
  static engine::TouchPhase GetTouchPhase(int fingerId);
  static std::vector<glm::vec3> TouchPositions();
  static std::vector<int> FingerIds();
  // A touch that names no finger and no active mouse button comes back as finger -1, Canceled.
  static engine::Touch GetTouch(int index);
  // Every touch of the frame; with the mouse, one per button held or released this frame
  // (primary, secondary, middle). The list is reused: valid until the next call.
  static const std::vector<engine::Touch>& Touches();

  // Where the mouse was at the end of the previous frame (kept where the mouse stands in).
  static glm::vec2 LastPosition() { return State().lastPosition; }

 private:
  struct StateData {
    bool initialized = false;
    glm::vec2 lastPosition{0.0f};
    std::vector<engine::Touch> touches;
  };
  static StateData& State();
  static bool TouchMode();
  static bool HasTouches() { return engine::Input::TouchCount() > 0; }
  static engine::Touch MouseTouch(int button);
};

}  // namespace Quarn

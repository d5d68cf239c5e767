// The player's input as the frame sees it: touches with phases, the mouse (position, buttons,
// wheel), keys (the Escape key is the phone's back key) and the few axes the game reads. The
// state is settled once per frame, at the start of the frame, from the raw events the platform
// layer (or a test) fed in through InputInjector since then; within a frame it does not change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase : std::int32_t {
  Began = 0,
  Moved = 1,
  Stationary = 2,
  Ended = 3,
  Canceled = 4
};

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 deltaPosition{0.0f};  // since the previous frame
  float deltaTime = 0.0f;         // seconds since the touch last changed
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

// Key codes (the values of the original engine's key enumeration).
enum class KeyCode : std::int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,  // also the phone's back key
  Space = 32,
  Alpha0 = 48,
  Alpha9 = 57,
  A = 97,
  D = 100,
  S = 115,
  W = 119,
  Z = 122,
  Delete = 127,
  Backslash = 92,
  Caret = 94,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282,
  F12 = 293,
  LeftShift = 304,
  LeftControl = 306,
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;  // primary, secondary, middle

  // Touches of this frame, in the order they began.
  static int TouchCount();
  // The touch at `index`; a default touch (finger 0, phase Ended) when out of range.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& Touches();
  // The device has a touch screen (set by the platform layer; false on the desktop).
  static bool TouchSupported();
  static void SetTouchSupported(bool v);
  // With multi-touch off only the first finger down counts until it lifts.
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool v);

  // Mouse position in screen pixels from the bottom-left corner (z 0).
  static glm::vec3 MousePosition();
  static bool MousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel movement this frame (y: up is positive).
  static glm::vec2 MouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKey();
  static bool AnyKeyDown();

  // Axes: "Horizontal" and "Vertical" (arrow keys or WASD, -1..1), "Mouse X" and "Mouse Y" (the
  // mouse movement this frame in pixels times 0.1), "Mouse ScrollWheel" (wheel y times 0.1).
  // Unknown names read 0.
  static float GetAxisRaw(std::string_view name);
  static float GetAxis(std::string_view name) { return GetAxisRaw(name); }
  // Virtual buttons: "Submit" (Return, Space), "Cancel" (Escape), "Fire1" (primary mouse
  // button).
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);

  // The device's acceleration in g (set by the platform layer; zero on the desktop).
  static glm::vec3 Acceleration();

  // Settles the next frame's state from the events fed since the last call; the frame start
  // calls it once the input has been used.
  static void Update();
  // Forgets all state and queued events (an engine reset does this too).
  static void Reset();
};

// A raw event as an input filter sees it.
struct InputEvent {
  enum class Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseButton,
    Scroll,
    Key,
    Text
  };
  Kind kind = Kind::MouseMove;
  int id = 0;                // the finger or the mouse button
  glm::vec2 position{0.0f};  // screen pixels from the bottom-left corner; the scroll's delta
  KeyCode key = KeyCode::None;
  bool down = false;  // a button or key pressed (false: released)
  std::string text;   // typed text (UTF-8)
};

// Raw events, as the platform layer (SDL) or a test delivers them. They take effect at the
// start of the next frame. A press and its release fed for the same frame are spread over two
// frames, so that both are seen; the later events of the same finger, mouse or key wait with
// the release, the events of other sources do not.
class InputInjector {
 public:
  static void TouchDown(int fingerId, const glm::vec2& position);
  static void TouchMove(int fingerId, const glm::vec2& position);
  static void TouchUp(int fingerId, const glm::vec2& position);
  static void TouchCancel(int fingerId);
  static void MouseMove(const glm::vec2& position);
  static void MouseButton(int button, bool down);
  static void MouseScroll(const glm::vec2& delta);
  static void Key(KeyCode key, bool down);
  static void SetAcceleration(const glm::vec3& g);
  // Typed text (UTF-8): only an input filter sees it (the game reads keys, not text).
  static void Text(std::string_view utf8);
  // Every event passes the filter first (the immediate-mode GUI takes what it uses); one it
  // returns true for never reaches Input. An empty filter lets everything through. Kept across
  // engine resets: its owner sets it.
  static void SetFilter(std::function<bool(const InputEvent&)> filter);
  // No event is waiting for a later frame.
  static bool Idle();
};

}  // namespace engine

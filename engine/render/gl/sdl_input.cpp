/*
 * Turns each SDL event into calls on InputInjector. Handle first stores the window's two sizes,
 * which the position helpers read, then picks the case by event type and translates keys, buttons
 * and finger ids through the helpers. Two pieces of state last between events: whether the mouse
 * is holding touch 0 down, and which touch id each SDL finger was given. They keep the moves and
 * the end of a touch tied to the press that began it.
 */
#include "engine/render/gl/sdl_input.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/input.h"

namespace engine {

namespace {

// The key code of an SDL key, None for keys the game has no code for.
KeyCode KeyOf(SDL_Keycode k) {
  if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9))
    return static_cast<KeyCode>(k);  // both follow ASCII
  // Counts on KeyCode listing F1 to F12 in a row, as SDL does: F5 is SDLK_F1 + 4 and so becomes F1
  // + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_BACKSLASH:
      return KeyCode::Backslash;
    case SDLK_CARET:
      return KeyCode::Caret;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    default:
      return KeyCode::None;
  }
}

// SDL's buttons (left, middle, right) as the engine's (primary, secondary, middle); -1 other.
int ButtonOf(std::uint8_t b) {
  // SDL numbers the middle button 2 and the right one 3, so the order has to be swapped, not just
  // shifted.
  switch (b) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

glm::vec2 SdlInput::FromWindow(float x, float y) const {
  // The lower bound of 1 avoids dividing by zero for an empty window. With a window of 800x600
  // points and 1600x1200 pixels, the scale is 2 and the point (100, 50) becomes (200, 1100).
  const glm::vec2 scale = drawable_ / glm::max(window_, glm::vec2(1.0f));
  return {x * scale.x, drawable_.y - y * scale.y};
}

glm::vec2 SdlInput::FromNormalised(float x, float y) const {
  // Finger positions run from 0 to 1 with y downwards: y = 0.25 on a height of 1200 gives 900.
  return {x * drawable_.x, (1.0f - y) * drawable_.y};
}

int SdlInput::FingerId(std::int64_t sdlFinger, bool begin) {
  auto it = fingers_.find(sdlFinger);
  if (it != fingers_.end()) return it->second;
  // Only a press may hand out an id; a move or release of an unknown finger gets -1 and is dropped
  // by Handle.
  if (!begin) return -1;
  // The lowest id not in use; 0 is the mouse's.
  int id = 1;
  // Ids are reused once released: with 1 and 3 taken, the next finger gets 2.
  while (std::any_of(fingers_.begin(), fingers_.end(),
                     [id](const auto& entry) { return entry.second == id; }))
    ++id;
  fingers_[sdlFinger] = id;
  return id;
}

void SdlInput::Handle(const SDL_Event& e, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  window_ = glm::vec2(windowSize);
  drawable_ = glm::vec2(drawableSize);
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // The finger events already report that touch, so passing the copy on would add a second one
      // as touch 0.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a finger
      const glm::vec2 p =
          FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      InputInjector::MouseMove(p);
      if (mouseFingerDown_) InputInjector::TouchMove(0, p);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int button = ButtonOf(e.button.button);
      if (button < 0) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const glm::vec2 p =
          FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      // The position goes first, so that the button changes where the click happened and not at
      // the last reported move.
      InputInjector::MouseMove(p);
      InputInjector::MouseButton(button, down);
      // The flag pairs each TouchDown(0) with one end: a release with no press before it, or after
      // a cancel, still reaches the mouse button but ends no touch.
      if (button == 0 && down && !mouseFingerDown_) {
        InputInjector::TouchDown(0, p);
        mouseFingerDown_ = true;
      } else if (button == 0 && !down && mouseFingerDown_) {
        InputInjector::TouchUp(0, p);
        mouseFingerDown_ = false;
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // A flipped wheel reports both axes with the opposite sign; this undoes it.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputInjector::MouseScroll(
          {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const glm::vec2 p = FromNormalised(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        InputInjector::TouchDown(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        InputInjector::TouchMove(id, p);
      } else {
        InputInjector::TouchUp(id, p);
        // Forgetting the finger frees its id for the next press.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat of a held key is dropped, so one press gives one key-down.
      if (e.key.repeat) break;
      const KeyCode key = KeyOf(e.key.keysym.sym);
      if (key != KeyCode::None) InputInjector::Key(key, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT:
      InputInjector::Text(e.text.text);
      break;
    case SDL_WINDOWEVENT:
      // A window that loses the focus gets no release: let go of what is held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseFingerDown_) {
        // The touch is cancelled, not lifted, and clearing the flag keeps a late release from
        // ending it twice.
        InputInjector::TouchCancel(0);
        InputInjector::MouseButton(0, false);
        mouseFingerDown_ = false;
      }
      break;
    default:
      break;
  }
}

}  // namespace engine

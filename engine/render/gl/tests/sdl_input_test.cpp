/*
 * Feeds hand-made SDL events to SdlInput and checks what the engine's Input then reports, without
 * opening a window. Each test hands over an event, steps the headless app and only then reads
 * Input, since presses, releases and touch phases belong to a single frame. The window and
 * drawable sizes are passed with every event, which lets the tests check the change from window
 * points to screen pixels.
 */
#include "engine/render/gl/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// A 100 x 200 point window drawn at twice the density.
constexpr glm::ivec2 kWindow{100, 200}, kDrawable{200, 400};

SDL_Event MouseButton(bool down, int x, int y, std::uint8_t button = SDL_BUTTON_LEFT) {
  // Zeroed, so `which` names an ordinary mouse unless a test marks the event as a touch copy.
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

// Only the keycode is filled in, not the scancode, so the mapping has to work from `sym`.
SDL_Event Key(bool down, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void Feed(const SDL_Event& e) { input_.Handle(e, kWindow, kDrawable); }
  // Declared before input_, so the engine is built first and destroyed last.
  HeadlessApp app_;
  SdlInput input_;
};

TEST_F(SdlInputTest, MouseIsTheMouseAndFingerZeroInScreenPixels) {
  // With 2 pixels a point, x is 10 * 2 = 20 and y is (200 - 50) * 2 = 300.
  Feed(MouseButton(true, 10, 50));
  app_.Step();
  // Window points from the top become pixels from the bottom.
  EXPECT_EQ(Input::MousePosition(), glm::vec3(20, 300, 0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 30;
  move.motion.y = 50;
  Feed(move);
  app_.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(60, 300));

  Feed(MouseButton(false, 30, 50));
  app_.Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // An ended touch is still counted in the frame that reports its end; by the next step it is
  // gone.
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

  // The right button is only the mouse's.
  Feed(MouseButton(true, 30, 50, SDL_BUTTON_RIGHT));
  app_.Step();
  // SDL numbers the right button 3, Input numbers it 1.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(SdlInputTest, FingersBecomeTouchesAndSdlsMouseCopiesAreDropped) {
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 777;
  // SDL gives finger positions as fractions of the window from its top left: 0.25 * 200 = 50
  // across and (1 - 0.25) * 400 = 300 up.
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.25f;
  Feed(down);
  SDL_Event copy = MouseButton(true, 25, 50);
  // SDL marks the mouse events it makes up from touches with this id. Handled as a real mouse, the
  // copy would add a second touch and press button 0.
  copy.button.which = SDL_TOUCH_MOUSEID;
  Feed(copy);
  app_.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  // SDL's own id, 777, is not passed on; finger 0 is the mouse's, so the first real finger is 1.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(50, 300));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(SdlInputTest, KeysByCodeWithEscapeAsTheBackKey) {
  const std::pair<SDL_Keycode, KeyCode> keys[] = {{SDLK_ESCAPE, KeyCode::Escape},
                                                  {SDLK_AC_BACK, KeyCode::Escape},
                                                  {SDLK_a, KeyCode::A},
                                                  {SDLK_F12, KeyCode::F12},
                                                  {SDLK_LEFT, KeyCode::LeftArrow},
                                                  {SDLK_BACKSLASH, KeyCode::Backslash},
                                                  {SDLK_CARET, KeyCode::Caret},
                                                  {SDLK_PAGEDOWN, KeyCode::PageDown}};
  // Each key is released before the next row, so the second row mapped to Escape starts from a key
  // that is up.
  for (const auto& [sym, code] : keys) {
    Feed(Key(true, sym));
    app_.Step();
    EXPECT_TRUE(Input::GetKeyDown(code)) << static_cast<int>(code);
    Feed(Key(false, sym));
    app_.Step();
    EXPECT_TRUE(Input::GetKeyUp(code)) << static_cast<int>(code);
  }
}

TEST_F(SdlInputTest, TypedTextGoesToTheInputFilterOnly) {
  std::string typed;
  InputInjector::SetFilter([&](const engine::InputEvent& e) {
    if (e.kind == engine::InputEvent::Kind::Text) typed += e.text;
    return false;
  });
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // An "h" and one two-byte UTF-8 character, which must arrive whole.
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "h\xc3\xa9");
  Feed(text);
  app_.Step();
  // The filter holds a reference to the local `typed`, so it must be removed before the test
  // returns.
  InputInjector::SetFilter(nullptr);
  EXPECT_EQ(typed, "h\xc3\xa9");
  EXPECT_FALSE(Input::AnyKey());
}

TEST_F(SdlInputTest, LosingTheFocusLetsGoOfTheFinger) {
  Feed(MouseButton(true, 10, 10));
  app_.Step();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No button release is fed: the loss of focus alone ends the touch, as Canceled and not Ended.
  Feed(focus);
  app_.Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

}  // namespace
}  // namespace engine

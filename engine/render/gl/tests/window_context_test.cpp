// The window's events reaching the engine. Needs a display (ctest runs it under Xvfb where
// xvfb-run is installed); skipped without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"

namespace engine {
namespace {

void PushWindowEvent(SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(id);
  e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST(WindowContextTest, SizeFocusAndCloseReachTheEngine) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  HeadlessApp app;
  std::string error;
  auto window = GraphicsContext::CreateWindow("test", 120, 200, error);
  if (!window) GTEST_SKIP() << error;
  EXPECT_TRUE(window->IsWindow());
  EXPECT_EQ(Screen::Width(), 120);
  EXPECT_EQ(Screen::Height(), 200);

  // The window's own start-up events first (being shown and focused).
  SDL_PumpEvents();
  window->PollEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  window->PollEvents();
  EXPECT_FALSE(Application::IsFocused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  window->PollEvents();
  EXPECT_TRUE(Application::IsFocused());

  // A resize reaches the Screen with the window's events, and the canvas scaler's result
  // follows in the next frame.
  SceneNode* root = SceneNode::CreateWithRectTransform("Canvas");
  Canvas* canvas = root->AddComponent<Canvas>();
  auto* scaler = root->AddComponent<CanvasScaler>();
  scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
  scaler->SetReferenceResolution({120, 200});
  scaler->SetMatchWidthOrHeight(0.0f);  // by width
  app.Step();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 150, 90);
  window->PollEvents();
  EXPECT_EQ(Screen::Width(), 150);
  EXPECT_EQ(Screen::Height(), 90);
  app.Step();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.25f);

  // A click in the window's top-left corner reaches the input as the mouse and a finger.
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_LEFT;
  click.button.x = 10;
  click.button.y = 10;
  click.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  ASSERT_EQ(SDL_PushEvent(&click), 1) << SDL_GetError();
  window->PollEvents();
  app.Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 80));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window->PollEvents();
  EXPECT_TRUE(Engine::HasQuit());
  Screen::Reset();
}

}  // namespace
}  // namespace engine

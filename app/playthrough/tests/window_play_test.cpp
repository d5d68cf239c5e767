// The game in a window, played with the mouse as the desktop player plays it: the window's own
// events (pushed into its queue as the window system would deliver them) reach the game. Needs a
// display (ctest runs it under Xvfb where xvfb-run is installed); skipped without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "hud/dialogs/information_dialogs.h"
#include "world/items/item_record.h"
#include "world/trees/socket_record.h"

namespace orlin::testing {
namespace {

using Orlin::GameLogic::TreeManager;

class WindowPlay {
 public:
  // Pushes a mouse event at a screen point (pixels from the bottom-left corner, as the game
  // counts them; the window counts from the top-left).
  static void Mouse(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(at.x);
    const int y = engine::Screen::Height() - static_cast<int>(at.y);
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = Window();
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.windowID = Window();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static void Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = Window();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  static Uint32 Window() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }
};

TEST(WindowPlayTest, TheMouseWatersTheTreePlacesAnItemTurnsTheCameraAndEscapeCloses) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  DataFolder folder;
  GameRun run(folder.Path(), std::nullopt, /*consent=*/true);
  std::string error;
  auto context = engine::GraphicsContext::CreateWindow("Orlin", 540, 960, error);
  if (!context) GTEST_SKIP() << error;
  auto renderer = engine::FrameRenderer::Create(std::move(context), error);
  ASSERT_NE(renderer, nullptr) << error;
  renderer->Install();
  // A desktop: the mouse is there.
  engine::Input::SetTouchSupported(false);
  // The window's own start-up events first (being shown and focused).
  SDL_PumpEvents();
  run.app_.Step();
  ASSERT_TRUE(run.RunToPlayable(3000)) << run.Errors();
  run.app_.Step(60);

  const glm::vec2 tree = glm::vec2(engine::Camera::Main()->WorldToScreenPoint(
      TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Position()));
  const double start = Water();
  for (int click = 0; click < 3; ++click) {
    WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, tree);
    run.app_.Step();
    WindowPlay::Mouse(SDL_MOUSEBUTTONUP, tree);
    run.app_.Step(2);
  }
  EXPECT_EQ(Water(), start + 15) << "three clicks, five water each";

  // An item placed with the mouse: a click on the empty front socket opens the placement list,
  // one on its first entry the detail dialog, then buy and place; back returns to the tree.
  // (each click waits `frames` for the screen it opens)
  const auto click = [&](const std::string& path, int frames = 90) {
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(path));
    ASSERT_TRUE(rect) << path << "\n" << engine::UiDriver::ScreenAsText();
    WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, rect->Center());
    run.app_.Step();
    WindowPlay::Mouse(SDL_MOUSEBUTTONUP, rect->Center());
    run.app_.Step(frames);
  };
  Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(100);
  const auto front = TreeManager::Instance().CurrentTree()->Sockets()->FindFirst(
      [](const auto& s) { return s->Settings() && s->Settings()->Name == "GroundFront"; });
  ASSERT_NE(front, nullptr);
  const glm::vec2 socket =
      glm::vec2(engine::Camera::Main()->WorldToScreenPoint(TreeManager::Instance()
                                                               .SpawnedNodesOf(front.get())
                                                               ->socketSceneNode->GetTransform()
                                                               ->Position()));
  const glm::vec3 cameraAtRest = engine::Camera::Main()->Node()->GetTransform()->Position();
  WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, socket);
  run.app_.Step();
  WindowPlay::Mouse(SDL_MOUSEBUTTONUP, socket);
  run.app_.Step(30);  // past the double-click window and the menu's fade
  const std::string menus = "Canvas/SafeArea/Menus/";
  click(menus + "ItemPlacementMenu/Panel/List/Content/Entry", 30);
  click(menus + "ItemDetailDialogue/Panel/BuyButton", 5);
  click(menus + "ItemDetailDialogue/Panel/PlaceButton", 45);
  ASSERT_NE(front->CurrentItem(), nullptr) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(front->CurrentItem()->Settings()->Name, "Dandelion");
  EXPECT_TRUE(GameRun::Showing("Harvest")) << "the close-up " << engine::UiDriver::ScreenAsText();
  click(std::string(kHud) + "/BackButton", 45);
  ASSERT_TRUE(GameRun::Playable()) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(engine::Camera::Main()->Node()->GetTransform()->Position(), cameraAtRest);

  // A press that moves across the crown before the release is a drag, not a watering: the
  // camera turns around the tree instead.
  const glm::vec3 cameraBefore = engine::Camera::Main()->Node()->GetTransform()->Position();
  run.app_.Step(30);
  ASSERT_EQ(engine::Camera::Main()->Node()->GetTransform()->Position(), cameraBefore)
      << "the camera rests without input";
  const auto* treeNode = TreeManager::Instance().CurrentTreeController()->Node();
  const auto* crown = treeNode->GetComponent<engine::SphereCollider>();
  ASSERT_NE(crown, nullptr);
  const glm::vec2 crownCentre = glm::vec2(engine::Camera::Main()->WorldToScreenPoint(
      treeNode->GetTransform()->TransformPoint(crown->Center())));
  // A click on the crown waters it too.
  WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, crownCentre);
  run.app_.Step();
  WindowPlay::Mouse(SDL_MOUSEBUTTONUP, crownCentre);
  run.app_.Step(2);
  ASSERT_EQ(Water(), start + 20);
  const glm::vec2 from = crownCentre - glm::vec2(30, 0);
  WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, from);
  run.app_.Step();
  for (int step = 1; step <= 10; ++step) {
    WindowPlay::Mouse(SDL_MOUSEMOTION, from + glm::vec2(6.0f * step, 0));
    run.app_.Step();
  }
  WindowPlay::Mouse(SDL_MOUSEBUTTONUP, from + glm::vec2(60, 0));
  run.app_.Step(2);
  EXPECT_EQ(Water(), start + 20);
  run.app_.Step(30);
  EXPECT_NE(engine::Camera::Main()->Node()->GetTransform()->Position(), cameraBefore);

  // A click on the bottom bar's upgrade button opens the tree-upgrade menu; one on the HUD's
  // back button closes it again.
  auto* upgradeMenu = engine::UiDriver::Find("Canvas/SafeArea/Menus/TreeUpgradeMenu");
  ASSERT_NE(upgradeMenu, nullptr);
  click(std::string(kHud) + "/BottomBar/UpgradeButton");
  ASSERT_TRUE(upgradeMenu->ActiveInHierarchy()) << engine::UiDriver::ScreenAsText();
  click(std::string(kHud) + "/BackButton");
  EXPECT_FALSE(upgradeMenu->ActiveInHierarchy());

  // Escape is the back key: it closes the open dialog.
  auto* dialog = engine::UiDriver::Find("Canvas/SafeArea/Menus/ComingSoonDialogue");
  ASSERT_NE(dialog, nullptr);
  dialog->GetComponent<Orlin::GameLogic::ComingSoonDialogue>()->Show();
  run.app_.Step(60);
  ASSERT_TRUE(dialog->ActiveInHierarchy());
  WindowPlay::Key(SDL_KEYDOWN, SDLK_ESCAPE);
  run.app_.Step();
  WindowPlay::Key(SDL_KEYUP, SDLK_ESCAPE);
  run.app_.Step(60);
  EXPECT_FALSE(dialog->ActiveInHierarchy());
  EXPECT_EQ(run.Errors(), "");
  renderer->Uninstall();
}

}  // namespace
}  // namespace orlin::testing

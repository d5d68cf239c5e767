// The game in a window, played with the mouse as the desktop player plays it: the window's own
// events (pushed into its queue as the window system would deliver them) reach the game. Needs a
// display (ctest runs it under Xvfb where xvfb-run is installed); skipped without one.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/dialogs/information_dialogs.h"
#include "hud/menus/settings_menu.h"
#include "world/inventory/inventory_manager.h"
#include "world/items/item_record.h"
#include "world/trees/socket_record.h"
#include "world/zen/zen_mode_manager.h"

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

// Every screen of the game opened and used with the mouse alone, checked by its texts and by the
// records it changes. Full-screen menus meet the top bar's backdrop (no strip of sky between) and
// hide the HUD's zen button where it lies on them. With ORLIN_SCREENSHOT_DIR set, each screen
// is written there as window_<screen>.png.
TEST(WindowPlayTest, TheMouseOpensAndUsesEveryScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  DataFolder folder;
  GameRun run(folder.Path(), std::nullopt, /*consent=*/true);
  std::string error;
  auto context = engine::GraphicsContext::CreateWindow("Orlin", 540, 960, error);
  if (!context) GTEST_SKIP() << error;
  auto renderer = engine::FrameRenderer::Create(std::move(context), error);
  ASSERT_NE(renderer, nullptr) << error;
  renderer->Install();
  engine::Input::SetTouchSupported(false);
  SDL_PumpEvents();
  run.app_.Step();
  ASSERT_TRUE(run.RunToPlayable(3000)) << run.Errors();
  run.app_.Step(60);

  const std::string menus = "Canvas/SafeArea/Menus/";
  const std::string hud = std::string(kHud) + "/";
  const auto clickAt = [&](glm::vec2 at, int frames) {
    WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, at);
    run.app_.Step();
    WindowPlay::Mouse(SDL_MOUSEBUTTONUP, at);
    run.app_.Step(frames);
  };
  const auto click = [&](const std::string& path, int frames = 30) {
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(path));
    ASSERT_TRUE(rect) << path << "\n" << engine::UiDriver::ScreenAsText();
    clickAt(rect->Center(), frames);
  };
  // The element showing `text` (the first from the top), as a player finds a button.
  const auto clickText = [&](const std::string& text, int frames = 30) {
    for (const engine::ScreenText& t : engine::UiDriver::ReadScreen())
      if (t.text == text) return clickAt(t.rect.Center(), frames);
    FAIL() << "no \"" << text << "\" on screen\n" << engine::UiDriver::ScreenAsText();
  };
  // The tutorial's advisor steps in now and then: read on and close it.
  const auto passAdvisor = [&] {
    for (int page = 0; page < 6; ++page) {
      const auto screen = engine::UiDriver::ReadScreen();
      const auto button = std::find_if(screen.begin(), screen.end(), [](const auto& t) {
        return t.path.rfind("Canvas/SafeArea/Tutorial/", 0) == 0 &&
               (t.text == "OK" || t.text == "Next");
      });
      if (button == screen.end()) return;
      clickAt(button->rect.Center(), 25);
    }
  };
  const auto shot = [&](const std::string& name) {
    if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
      engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/window_" + name + ".png");
  };
  const auto shown = [](const std::string& path) {
    const engine::SceneNode* node = engine::UiDriver::Find(path);
    return node && node->ActiveInHierarchy();
  };
  const auto pixelAt = [](glm::vec2 at) {
    const auto& p = engine::FrameBuffer::Pixels();
    const std::size_t i = (static_cast<std::size_t>(at.y) * engine::FrameBuffer::Width() +
                           static_cast<std::size_t>(at.x)) *
                          4;
    return glm::ivec3(p[i], p[i + 1], p[i + 2]);
  };
  // A full-screen menu: open, hanging from the top bar's backdrop, drawn over the zen button.
  const auto checkFullScreen = [&](const std::string& menu) {
    ASSERT_TRUE(shown(menus + menu)) << engine::UiDriver::ScreenAsText();
    const auto rect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(menus + menu));
    const auto backdrop =
        engine::UiDriver::ScreenRect(engine::UiDriver::Find(hud + "WateringBackground"));
    ASSERT_TRUE(rect && backdrop);
    EXPECT_NEAR(rect->yMax(), backdrop->yMin(), 1.0f) << menu << " meets the backdrop";
    engine::SceneNode* zen = engine::UiDriver::Find(hud + "ZenButton");
    const glm::vec2 centre = engine::UiDriver::ScreenRect(zen)->Center();
    ASSERT_TRUE(rect->Contains(centre)) << "the zen button lies on " << menu;
    run.app_.Step();
    const glm::ivec3 withZen = pixelAt(centre);
    zen->SetActive(false);
    run.app_.Step();
    EXPECT_EQ(pixelAt(centre), withZen) << "the zen button shows through " << menu;
    zen->SetActive(true);
    run.app_.Step();
  };
  const auto back = [&] {
    click(hud + "BackButton", 30);
    passAdvisor();
  };

  // The placement menu on a click on the empty front socket, the item's detail dialog, bought
  // and placed: the close-up opens on it.
  Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(100);
  const auto front = TreeManager::Instance().CurrentTree()->Sockets()->FindFirst(
      [](const auto& s) { return s->Settings() && s->Settings()->Name == "GroundFront"; });
  ASSERT_NE(front, nullptr);
  clickAt(glm::vec2(engine::Camera::Main()->WorldToScreenPoint(TreeManager::Instance()
                                                                   .SpawnedNodesOf(front.get())
                                                                   ->socketSceneNode->GetTransform()
                                                                   ->Position())),
          30);
  ASSERT_TRUE(shown(menus + "ItemPlacementMenu")) << engine::UiDriver::ScreenAsText();
  EXPECT_TRUE(GameRun::Showing("Dandelion")) << engine::UiDriver::ScreenAsText();
  shot("placement");
  click(menus + "ItemPlacementMenu/Panel/List/Content/Entry", 30);
  ASSERT_TRUE(shown(menus + "ItemDetailDialogue/Panel"));
  shot("item_detail");
  click(menus + "ItemDetailDialogue/Panel/BuyButton", 5);
  click(menus + "ItemDetailDialogue/Panel/PlaceButton", 45);
  ASSERT_NE(front->CurrentItem(), nullptr) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(front->CurrentItem()->Settings()->Name, "Dandelion");
  passAdvisor();
  ASSERT_TRUE(shown(menus + "CloseUpMenu")) << engine::UiDriver::ScreenAsText();
  EXPECT_TRUE(GameRun::Showing("Harvest")) << engine::UiDriver::ScreenAsText();
  shot("close_up");
  back();
  ASSERT_TRUE(GameRun::Playable()) << engine::UiDriver::ScreenAsText();

  // The quests menu: the achievements, then the tasks tab.
  click(hud + "BottomBar/QuestsButton");
  passAdvisor();
  checkFullScreen("QuestMenu");
  EXPECT_TRUE(GameRun::Showing("Reach goals to earn golden acorns."))
      << engine::UiDriver::ScreenAsText();
  clickText("Tasks");
  EXPECT_TRUE(GameRun::Showing("Daily")) << engine::UiDriver::ScreenAsText();
  EXPECT_TRUE(GameRun::Showing("Weekly")) << engine::UiDriver::ScreenAsText();
  shot("quests");
  back();

  // The shop: its boosters page, dragged down to the consumables, one bought for
  // golden acorns through its confirmation.
  click(hud + "BottomBar/ShopButton");
  passAdvisor();
  checkFullScreen("ShopMenu");
  EXPECT_TRUE(GameRun::Showing("Daily offers")) << engine::UiDriver::ScreenAsText();
  shot("shop");
  clickText("Boosters");
  passAdvisor();
  const std::string list = menus + "ShopMenu/Pages/BoosterPage/List";
  const auto listRect = engine::UiDriver::ScreenRect(engine::UiDriver::Find(list));
  ASSERT_TRUE(listRect);
  const std::string dialog = menus + "ConfirmConsumablePurchaseDialogue/Panel";
  const int owned = Orlin::GameLogic::InventoryManager::Instance().GetConsumableAmountById(1);
  bool found = false;
  // The list dragged up by the mouse, a stroke at a time, until a consumable's buy button shows.
  for (int stroke = 0; stroke < 8 && !found; ++stroke) {
    const glm::vec2 from(listRect->Center().x, listRect->yMin() + 40);
    WindowPlay::Mouse(SDL_MOUSEBUTTONDOWN, from);
    run.app_.Step();
    for (int step = 1; step <= 10; ++step) {
      WindowPlay::Mouse(SDL_MOUSEMOTION, from + glm::vec2(0, 25.0f * step));
      run.app_.Step();
    }
    WindowPlay::Mouse(SDL_MOUSEBUTTONUP, from + glm::vec2(0, 250));
    run.app_.Step(30);
    for (const engine::ScreenText& t : engine::UiDriver::ReadScreen())
      if (t.path.find("BoosterPage/List/Content/Consumable") != std::string::npos &&
          t.path.find("BuyButton") != std::string::npos && listRect->Contains(t.rect.Center())) {
        found = true;
        clickAt(t.rect.Center(), 40);
        break;
      }
  }
  ASSERT_TRUE(found) << "no consumable card came into view\n" << engine::UiDriver::ScreenAsText();
  ASSERT_TRUE(shown(dialog)) << engine::UiDriver::ScreenAsText();
  click(dialog + "/ConfirmButton", 60);
  EXPECT_EQ(Orlin::GameLogic::InventoryManager::Instance().GetConsumableAmountById(1), owned + 1);
  WindowPlay::Key(SDL_KEYDOWN, SDLK_ESCAPE);
  run.app_.Step();
  WindowPlay::Key(SDL_KEYUP, SDLK_ESCAPE);
  run.app_.Step(40);
  EXPECT_FALSE(shown(dialog));
  back();

  // The gallery: the habitats, then the animals tab.
  click(hud + "BottomBar/GalleryButton");
  passAdvisor();
  checkFullScreen("GalleryMenu");
  EXPECT_TRUE(GameRun::Showing("Roots")) << engine::UiDriver::ScreenAsText();
  clickText("Animals");
  shot("gallery");
  EXPECT_FALSE(GameRun::Showing("Roots")) << engine::UiDriver::ScreenAsText();
  back();

  // The daily login: day 1 collected.
  ASSERT_TRUE(GameRun::Playable()) << engine::UiDriver::ScreenAsText();
  click(hud + "BottomBar/DailyLoginButton");
  passAdvisor();
  EXPECT_TRUE(GameRun::Showing("Daily rewards")) << engine::UiDriver::ScreenAsText();
  shot("daily_login");
  const double beforeLogin = Balance();
  clickText("Collect", 90);
  EXPECT_GE(Balance(), beforeLogin + 30) << "day 1's eco points";
  EXPECT_FALSE(GameRun::Showing("Daily rewards")) << engine::UiDriver::ScreenAsText();
  passAdvisor();

  // Settings: music off, stored.
  ASSERT_TRUE(GameRun::Playable()) << engine::UiDriver::ScreenAsText();
  click(hud + "SettingsButton");
  passAdvisor();
  ASSERT_TRUE(shown(menus + "SettingsMenu")) << engine::UiDriver::ScreenAsText();
  const auto settingsRect =
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(menus + "SettingsMenu"));
  EXPECT_NEAR(
      settingsRect->yMax(),
      engine::UiDriver::ScreenRect(engine::UiDriver::Find(hud + "WateringBackground"))->yMin(),
      1.0f);
  EXPECT_TRUE(GameRun::Showing("Settings"));
  click(menus + "SettingsMenu/Music/Switch", 10);
  EXPECT_FALSE(Quarn::StashManager::GetBool(Orlin::UI::SettingsMenu::kMusicKey, true));
  EXPECT_EQ(GameRun::Shown(menus + "SettingsMenu/Music/Switch/Off/Label"), "Off")
      << engine::UiDriver::ScreenAsText();
  shot("settings");
  back();

  // Zen mode: the bars go, and come back with the second click.
  auto& zen = Orlin::GameLogic::ZenModeManager::Instance();
  click(hud + "ZenButton");
  EXPECT_TRUE(zen.IsZenModeActive());
  EXPECT_FALSE(GameRun::Showing("Daily")) << engine::UiDriver::ScreenAsText();
  shot("zen");
  click(hud + "ZenButton");
  EXPECT_FALSE(zen.IsZenModeActive());
  EXPECT_TRUE(GameRun::Showing("Daily")) << engine::UiDriver::ScreenAsText();
  passAdvisor();

  // The tree upgrade: the menu's button upgrades to level 2 at once.
  ASSERT_EQ(Level(), 1);
  Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(1000);
  run.app_.Step(5);
  click(hud + "BottomBar/UpgradeButton");
  passAdvisor();
  checkFullScreen("TreeUpgradeMenu");
  shot("tree_upgrade");
  click(menus + "TreeUpgradeMenu/UpgradeButton", 30);
  EXPECT_EQ(Level(), 2);
  // The world grows the new tree and gives the HUD back with its new level.
  for (int i = 0; i < 600 && !GameRun::Showing("Level 2"); i += 10) {
    run.app_.Step(10);
    passAdvisor();
  }
  EXPECT_TRUE(GameRun::Showing("Level 2")) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(run.Errors(), "");
  for (const engine::LogEntry& e : run.app_.Log().Entries())
    EXPECT_EQ(e.message.find("has no menu named"), std::string::npos) << e.message;
  renderer->Uninstall();
}

}  // namespace
}  // namespace orlin::testing

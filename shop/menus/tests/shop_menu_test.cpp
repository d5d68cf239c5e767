// The shop menu on the shipped game scene: each way in shows its category's page (and only
// that page), the HUD's bottom bar hides and the camera locks while the shop is open, the
// free-offer badge follows the notifier registry at once, and closing brings both back.

#include "shop/shop_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "hud/hud.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/progression_seams.h"
#include "world/cameras/abstract_camera_controller.h"

namespace Orlin::Shop {
namespace {

using UI::HUD;

using CameraState = GameLogic::AbstractCameraController::CameraState;

// The trailing slash in both prefixes is part of the path, so child names are appended directly.
constexpr const char* kShopPath = "Canvas/SafeArea/Menus/ShopMenu/";
constexpr const char* kHudPath = "Canvas/SafeArea/Menus/HUD/";
// The order fixes which digit of PagesShown stands for which page: "0001" means only
// GoldenAcornPage is shown. Reordering the list changes the meaning of the strings expected below.
constexpr const char* kPages[] = {"OffersPage", "BoosterPage", "EcoPage", "GoldenAcornPage"};

class ShopMenuTest : public UI::Testing::ShippedGameTest {
 protected:
  // The pages shown, as one letter per page in category order ("1000": offers only).
  static std::string PagesShown() {
    std::string shown;
    for (const char* page : kPages)
      shown += Shown(std::string(kShopPath) + "Pages/" + page) ? '1' : '0';
    return shown;
  }
  static ShopMenu* Shop() { return ShopMenu::Instance(); }
  // The instance is tested for null first, because the condition is polled from before the menu is
  // known to exist.
  bool WaitForShop() {
    return StepUntil([] { return Shop() && Shop()->IsActive(); });
  }
  // Closes by the HUD's back button, as a player would, and waits until the menu reports itself
  // deactivated before callers look at the bar and the camera. It returns void because the ASSERT
  // macros need that, and a failed one leaves this helper only.
  void CloseShop() {
    ASSERT_TRUE(driver_.Tap(std::string(kHudPath) + "BackButton"))
        << engine::UiDriver::ScreenAsText();
    ASSERT_TRUE(StepUntil([] { return Shop()->IsDeactivated(); }));
    app_.Step(2);
  }
  static CameraState Camera() {
    return GameLogic::AbstractCameraController::Instance()->CurrentState();
  }
};

// With ORLIN_SCREENSHOT_DIR set (and an offscreen context) each page is written there.
TEST_F(ShopMenuTest, EachWayInShowsItsCategorysPageAndClosingFreesTheCamera) {
  std::string error;
  const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR");
  // Without the directory the renderer stays null and the same checks run without pictures.
  auto renderer =
      dir ? engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error)
          : nullptr;
  if (renderer) renderer->Install();
  PlayAt(3, 100);
  // Unlocks the HUD's shop buttons, so it has to precede the cases that tap them.
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  app_.Step(2);
  // One way into the shop: `open` tells whether the tap landed, `pages` is the expected PagesShown
  // string.
  struct Case {
    const char* way;
    std::function<bool(engine::UiDriver&)> open;
    const char* pages;
  };
  const Case cases[] = {
      {"golden-acorn buy button",
       [](engine::UiDriver& d) { return d.Tap(std::string(kHudPath) + "TopBar/Acorns/BuyButton"); },
       "0001"},
      {"eco buy button",
       [](engine::UiDriver& d) { return d.Tap(std::string(kHudPath) + "TopBar/Eco/BuyButton"); },
       "0010"},
      {"bottom bar's shop button",
       [](engine::UiDriver& d) { return d.Tap(std::string(kHudPath) + "BottomBar/ShopButton"); },
       "1000"},
      {"a booster tile",
       [](engine::UiDriver&) {
         // Calls the HUD directly instead of tapping, so the wait for the shop is the real check
         // here.
         HUD::Instance()->OpenShopCategory(ShopCategory::BOOSTER);
         return true;
       },
       "0100"},
  };
  // Each pass has to close the shop again: the bottom bar is hidden while it is open, and the
  // third case taps a button on that bar.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    ASSERT_TRUE(c.open(driver_)) << engine::UiDriver::ScreenAsText();
    ASSERT_TRUE(WaitForShop());
    app_.Step(2);
    EXPECT_EQ(PagesShown(), c.pages);
    EXPECT_FALSE(Shown(std::string(kHudPath) + "BottomBar"));
    EXPECT_EQ(Camera(), CameraState::Locked);
    if (renderer && dir)
      engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/shop_" + c.pages + ".png");
    CloseShop();
    EXPECT_TRUE(Shown(std::string(kHudPath) + "BottomBar"));
    EXPECT_EQ(Camera(), CameraState::Free);
  }
}

TEST_F(ShopMenuTest, TheFreeOfferBadgeFollowsTheRegistryWhileTheShopIsOpen) {
  PlayAt(3, 100);
  auto& registry = GameLogic::NotifierManager::Instance();
  HUD::Instance()->OpenShopCategory(ShopCategory::ECO);
  ASSERT_TRUE(WaitForShop());
  const std::string badge = std::string(kShopPath) + "Toggles/Offers/Notifier";
  EXPECT_FALSE(Shown(badge));
  // No frame is stepped between the registry call and the check, so a badge refreshed only on the
  // next frame would fail.
  registry.RegisterNotifier("FreeOfferNotifier", "7", GameData::AnimalEnum::AnimalType::None, -1);
  EXPECT_TRUE(Shown(badge));
  // Registered before the free offer is released, so the registry still holds a notifier when the
  // badge has to go out.
  registry.RegisterNotifier("DailyShopVisitNotifier", "1", GameData::AnimalEnum::AnimalType::None,
                            -1);
  registry.ReleaseNotifier("FreeOfferNotifier", "7");
  EXPECT_FALSE(Shown(badge)) << "another class's badge does not light the offers toggle";
  // The shop was opened on the eco page, and the badge changes must not switch it.
  EXPECT_EQ(PagesShown(), "0010");
}

}  // namespace
}  // namespace Orlin::Shop

// The tutorial on the shipped game scene, drawn offscreen where a context can be made: the water
// bar's step with its cut-out over the bar, and the arrow at the right screen edge towards a
// socket behind the camera. With ORLIN_SCREENSHOT_DIR set the screens are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/screen_capture.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "world/trees/tree_controller.h"

namespace Orlin::Tutorial {
namespace {

constexpr const char* kTutorial = "Canvas/SafeArea/Tutorial/";

class TutorialScreens : public UI::Testing::ShippedGameTest {
 protected:
  void SetUp() override {
    std::string error;
    renderer =
        engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
    if (renderer) renderer->Install();
  }
  static std::string Showing() {
    const TutorialAdvisor* advisor = TutorialManager::Instance()->TutorialAdvisor();
    return advisor->IsBusy() ? advisor->StepData()->StepName() : "-";
  }
  void PageThrough() {
    for (int i = 0; i < 10 && Showing() != "-"; ++i) {
      ASSERT_TRUE(driver_.Tap(std::string(kTutorial) + "Advisor/Panel/NextButton"));
      app_.Step(2);
    }
  }
  void Water(int taps) {
    engine::SceneNode* tree =
        GameLogic::TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Node();
    for (int i = 0; i < taps; ++i) ASSERT_TRUE(driver_.TapWorld(tree));
  }
  static void Shoot(const char* name) {
    if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
      engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/" + name);
  }

  std::unique_ptr<engine::FrameRenderer> renderer;
};

TEST_F(TutorialScreens, TheWateringStepShowsWithItsCutOutOverTheWaterBar) {
  StartNewPlayer();
  Plant();
  ASSERT_TRUE(StepUntil([] { return Showing() == "Intro"; }));
  PageThrough();
  Water(3);
  ASSERT_TRUE(StepUntil([] { return Showing() == "Watering"; }));
  app_.Step(10);
  const auto cutout = engine::UiDriver::ScreenRect(
      engine::UiDriver::Find(std::string(kTutorial) + "Advisor/Cutout"));
  const auto bar = engine::UiDriver::ScreenRect(
      engine::UiDriver::Find("Canvas/SafeArea/Menus/HUD/TopBar/WaterBar"));
  ASSERT_TRUE(cutout && bar);
  EXPECT_TRUE(Shown(std::string(kTutorial) + "Advisor/Cutout"));
  EXPECT_LE(cutout->x, bar->x);
  EXPECT_GE(cutout->x + cutout->width, bar->x + bar->width);
  EXPECT_LE(cutout->y, bar->y);
  EXPECT_GE(cutout->y + cutout->height, bar->y + bar->height);
  Shoot("tutorial_step.png");
}

TEST_F(TutorialScreens, ASocketBehindTheCameraShowsItsArrowAtTheRightEdge) {
  StartNewPlayer();
  Plant();
  ASSERT_TRUE(StepUntil([] { return Showing() == "Intro"; }));
  PageThrough();
  // The tree's first socket stands in front of the trunk, in view.
  EXPECT_FALSE(Shown("Canvas/SafeArea/WorldNotifiers/Left"));
  EXPECT_FALSE(Shown("Canvas/SafeArea/WorldNotifiers/Right"));
  // The only marker: a socket behind the camera, a little to its right.
  auto& markers = GameLogic::WorldNotifierManager::Instance();
  while (!markers.Notifiers().empty())
    markers.ReleaseWorldNotifier(markers.Notifiers().front().Id());
  const engine::Transform* camera = engine::Camera::Main()->Node()->GetTransform();
  const glm::vec3 behind = camera->Position() - camera->Forward() * 2.0f + camera->Right() * 1.0f;
  markers.RegisterNewWorldNotifier(UI::WorldNotifierType::Socket, behind, "behind");
  app_.Step(10);
  EXPECT_TRUE(Shown("Canvas/SafeArea/WorldNotifiers/Right"));
  EXPECT_FALSE(Shown("Canvas/SafeArea/WorldNotifiers/Left"));
  Shoot("world_marker.png");
  markers.ReleaseWorldNotifier("behind");
}

}  // namespace
}  // namespace Orlin::Tutorial

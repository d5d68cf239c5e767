// The shipped sample menus: built from their archetype, they show the start menu's title in
// the device language, switch with their fades, follow a language change and block input.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/archetype.h"
#include "engine/core/application.h"
#include "engine/core/system_info.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "platform/localization/localizer.h"
#include "ui_framework/menus/menu_manager.h"

namespace {

// Each test loads an archetype through `library_`, instantiates it under the canvas of `ui_` and,
// where behaviour over time matters, moves `app_` forward before reading the screen.
class SampleMenus : public testing::Test {
 protected:
  SampleMenus() {
    engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
    engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
  }
  // The language override is static state that outlives the fixture, so it is undone here for
  // later tests.
  ~SampleMenus() override { engine::SystemInfo::Reset(); }

  // Joins all texts read from the screen, each closed by ";", so an exact match also proves that
  // no other menu's text is showing.
  static std::string Screen() {
    std::string shown;
    for (const auto& t : engine::UiDriver::ReadScreen()) shown += t.text + ";";
    return shown;
  }

  // Declared first, so it is constructed before the scene and library and destroyed after them.
  engine::HeadlessApp app_;
  engine::testing_ui::UiScene ui_;
  engine::ArchetypeLibrary library_{std::string(ORLIN_CONTENT_DIR) + "/archetypes"};
};

TEST_F(SampleMenus, SwitchAndRelocalize) {
  auto archetype = library_.Load("UI/SampleMenus");
  ASSERT_TRUE(archetype) << app_.Log().Entries().back().message;
  archetype->Instantiate(ui_.canvas);
  app_.AdvanceSeconds(0.5);
  auto* manager = Quarn::MenuManager::Instance();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->CurrentMenu()->Name(), "FirstMenu");
  EXPECT_EQ(Screen(), "First menu;");

  manager->ActivateMenu("SecondMenu");
  // Lets the fades finish; a first menu still readable would give a longer string and fail the
  // match.
  app_.AdvanceSeconds(0.7);
  EXPECT_EQ(Screen(), "Second menu;");

  Quarn::Localizer::SetCurrentLanguage("German");
  // One step must suffice: the open menu changes its text without being activated again.
  app_.Step();
  EXPECT_EQ(Screen(), "Zweites Menü;");

  ASSERT_TRUE(manager->inputBlocker);
  EXPECT_FALSE(manager->inputBlocker->ActiveSelf());
  manager->SetInputBlocked(true);
  EXPECT_TRUE(manager->inputBlocker->ActiveSelf());
}

TEST_F(SampleMenus, InputBlockerArchetypeLoads) {
  auto archetype = library_.Load("UI/InputBlocker");
  ASSERT_TRUE(archetype);
  engine::SceneNode* blocker = archetype->Instantiate(ui_.canvas);
  EXPECT_FALSE(blocker->ActiveSelf());
}

}  // namespace

// What a new user meets first, on the program's own start-up: the culture given on the command
// line sets the texts' language, and `--plant` takes a headless new player to the HUD.
#include <gtest/gtest.h>

#include "app/playthrough/tests/game_run.h"
#include "app/startup/new_player_steps.h"
#include "engine/core/system_info.h"

namespace orlin::testing {
namespace {

TEST(NewUserTest, TheCultureGivenSetsTheLanguageOfTheTexts) {
  struct Case {
    const char* culture;
    const char* agree;
  };
  for (const Case& c :
       {Case{"de-DE", "Zustimmen"}, Case{"fr-FR", "Accepter"}, Case{"en-US", "Agree"}}) {
    SCOPED_TRACE(c.culture);
    // The system's language is English, as with LANG=en_US.UTF-8.
    engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
    DataFolder data;
    GameRun run(data.Path(), std::nullopt, /*consent=*/false, c.culture);
    run.app_.Step(10);
    EXPECT_TRUE(GameRun::Showing(c.agree)) << engine::UiDriver::ScreenAsText();
  }
  engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
}

// (The consent it gives before the start is the smoke test orlin_plant_option_plants_the_seed's.)
TEST(NewUserTest, PlantPlantsTheSeedOfAHeadlessNewPlayer) {
  DataFolder data;
  GameRun run(data.Path(), std::nullopt, /*consent=*/true);
  int planted = 0;
  NewPlayerSteps steps(*engine::SettingsStore::Default(), [&] { ++planted; });
  for (int i = 0; i < 2400 && !GameRun::Playable(); ++i) run.app_.Step();
  ASSERT_TRUE(GameRun::Playable()) << engine::UiDriver::ScreenAsText();
  EXPECT_EQ(planted, 1);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Balance(), 50);
}

}  // namespace
}  // namespace orlin::testing

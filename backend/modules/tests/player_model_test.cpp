#include <gtest/gtest.h>

#include <vector>

#include "backend/hub/tests/backend_test.h"
#include "backend/modules/player/player_model.h"
#include "backend/modules/user/eco_points_text.h"
#include "engine/runtime/number_format.h"
#include "shop/shop_module.h"
#include "world/player/local_player.h"

namespace Orlin::Backend::Testing {
namespace {

using PlayerModelTest = BackendTest;

TEST_F(PlayerModelTest, SettingTheSameAmountStillNotifies) {
  CurrencyModel model;
  std::vector<std::pair<double, double>> changes;
  model.OnChange().Add([&](double o, double n) { changes.emplace_back(o, n); });
  model.SetCurrent(5);
  model.SetCurrent(5);
  EXPECT_EQ(changes, (std::vector<std::pair<double, double>>{{0, 5}, {5, 5}}));
}

TEST_F(PlayerModelTest, ShopGrantsReachTheLocalPlayerAndTheModel) {
  auto& local = GameLogic::LocalPlayer::Instance();
  local.SetEcoPoints(100);
  PlayerModel player;
  player.Setup(0);
  player.EcoPoints().SetCurrent(100);

  Shop::ShopModule::UpdateCurrency.Invoke(CurrencyType::EcoPoints, 50);
  EXPECT_EQ(local.EcoPoints(), 150);
  EXPECT_EQ(player.EcoPoints().Current(), 150);

  Shop::ShopModule::UpdateCurrency.Invoke(CurrencyType::HardCurrency, -3);
  EXPECT_EQ(player.HardCurrency().Current(), -3);  // the model does not stop at 0

  // Local changes keep the controller in step.
  local.AddEcoPoints(-20);
  EXPECT_EQ(player.EcoPoints().Current(), 130);
}

TEST_F(PlayerModelTest, ADestroyedModelNoLongerListens) {
  auto player = std::make_unique<PlayerModel>();
  player->Setup(0);
  player.reset();
  // Would touch the freed model if it still listened (caught by the sanitizers).
  Shop::ShopModule::UpdateCurrency.Invoke(CurrencyType::HardCurrency, 1);
  GameLogic::LocalPlayer::Instance().AddEcoPoints(1);
  EXPECT_TRUE(Shop::ShopModule::UpdateCurrency.Empty());
}

struct EcoTextCase {
  const char* culture;
  const char* text;
  std::optional<double> value;
};

TEST_F(PlayerModelTest, EcoTextsReadInEitherForm) {
  const EcoTextCase cases[] = {
      {"en-US", "1,234,567", 1234567},
      {"de-DE", "1,234,567", 1234567},   // written invariant, read
                                         // on a German device
      {"de-DE", "1.234.567", 1234567},   // written by an older German device
      {"en-US", "1.234", std::nullopt},  // never read as one and a bit
      {"en-US", "12.5", std::nullopt},
      {"en-US", "abc", std::nullopt},
      {"en-US", "0", 0},
  };
  for (const auto& c : cases) {
    engine::CultureInfo::SetCurrentCulture(c.culture);
    EXPECT_EQ(ParseEcoPoints(c.text), c.value) << c.culture << " " << c.text;
  }
  // A device culture whose group separator is a (narrow) no-break space.
  engine::CultureInfo::SetCurrentCulture("fr-FR");
  EXPECT_EQ(ParseEcoPoints(engine::FormatNumber(1234.0, "N0")), 1234);
}

TEST_F(PlayerModelTest, EcoTextIsWrittenWholeInTheInvariantCulture) {
  engine::CultureInfo::SetCurrentCulture("de-DE");
  EXPECT_EQ(FormatEcoPoints(1234567.4), "1,234,567");
  EXPECT_EQ(FormatEcoPoints(0), "0");
}

}  // namespace
}  // namespace Orlin::Backend::Testing

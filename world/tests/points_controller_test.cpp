/*
 * Checks how often the eco balance is reported to the backend and in what text. Each test logs in
 * and creates the hub before it sets up a controller, then steps simulated seconds and reads the
 * recorded "UpdateUserData" calls back through Sent(), which covers the whole test so far.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/runtime/culture.h"
#include "world/player/local_player.h"
#include "world/player/points_controller.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

class PointsControllerTest : public WorldTest {
 protected:
  // The "Eco" texts the backend received, in order.
  std::vector<std::string> Sent() {
    std::vector<std::string> texts;
    for (const auto& call : services_.backend->Local().CallsOf("UpdateUserData"))
      texts.push_back(call.args["data"]["Eco"].get<std::string>());
    return texts;
  }
};

TEST_F(PointsControllerTest, SendsOnceEveryMaxTicksPlusOneSecondsAndASecondSetupKeepsTheRhythm) {
  struct Case {
    std::uint32_t maxTicks;
    int setups;
    double seconds;
    std::size_t sends;
  };
  LogIn();
  CreateHub();
  // The period is maxTicks + 1 seconds: 9 gives 10, so 9.5 s sends nothing and 30.5 s sends three
  // times. The half seconds keep each check clear of a tick.
  for (const Case c : {Case{0, 1, 5.5, 5}, Case{9, 1, 9.5, 0}, Case{9, 1, 10.5, 1},
                       Case{9, 1, 30.5, 3}, Case{4, 2, 10.5, 2}, Case{0, 3, 4.5, 4}}) {
    SCOPED_TRACE(testing::Message() << c.maxTicks << " x" << c.setups << " " << c.seconds);
    // Earlier cases' calls stay recorded, so each case counts only what it adds.
    const std::size_t before = Sent().size();
    PointsController controller;
    for (int i = 0; i < c.setups; ++i) controller.Setup(c.maxTicks);
    EXPECT_EQ(controller.MaxTicks(), c.maxTicks);
    Seconds(c.seconds);
    EXPECT_EQ(Sent().size() - before, c.sends);
  }
}

TEST_F(PointsControllerTest, SendsTheBalanceOfTheMomentInTheInvariantCulture) {
  LogIn();
  CreateHub();
  // German grouping would give "-2.500"; the comma expected below shows that the current culture
  // is not used.
  engine::CultureInfo::SetCurrentCulture("de-DE");
  PointsController& controller = dynamic_cast<PointsController&>(hub_->Player().EcoPoints());
  std::vector<std::pair<double, double>> changes;
  controller.OnCurrentChanged().Add([&](double o, double n) { changes.emplace_back(o, n); });
  hub_->Player().Setup(1);
  hub_->Player().Setup(1);  // the configuration arriving twice
  LocalPlayer::Instance().SetEcoPoints(5);
  LocalPlayer::Instance().SetEcoPoints(1234567.6);
  Seconds(1.5);
  EXPECT_EQ(controller.CurrentTicks(), 1u);
  // Set between the first tick and the second, which sends it at 2 s; 42 follows at 4 s.
  controller.SetCurrent(-2500);
  Seconds(1.0);
  LocalPlayer::Instance().SetEcoPoints(42);
  Seconds(2.0);
  // The changes in between are not sent one by one; a second set-up adds no second handler.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"-2,500", "42"}));
  EXPECT_EQ(changes.front(), std::make_pair(0.0, 5.0));
  // 5, 1234567.6, -2500 and 42, each reported once.
  EXPECT_EQ(changes.size(), 4u);
  EXPECT_EQ(controller.Type(), PointsType::Eco);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing

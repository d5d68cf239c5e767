// The economy runs on the game clock's one-second ticks: an hour played at the engine's largest
// frame step ends with the same balance and water as the hour in 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>

#include "app/playthrough/tests/game_run.h"
#include "engine/core/time.h"
#include "engine/ui/events/event_data.h"
#include "foundation/jobs/time_tracker.h"
#include "world/time/orlin_time_manager.h"

namespace orlin::testing {
namespace {

using Orlin::GameLogic::OrlinTimeManager;
using Orlin::GameLogic::TreeManager;

struct Economy {
  double balance = 0;
  double water = 0;
  int ticks = 0;
};

// A new player plants (the loading runs at `delta` too); from the next tick of the game clock on
// it plays `seconds` of game time in frames of `delta`, watering three times on that tick and on
// every 90th after it.
Economy Play(double seconds, double delta) {
  DataFolder folder;
  GameRun run(folder.Path(), std::nullopt, /*consent=*/true);
  Economy result;
  if (!run.RunToPlayable(3000, delta)) {
    ADD_FAILURE() << "the game did not get playable" << run.Errors();
    return result;
  }
  auto* tree = TreeManager::Instance().CurrentTreeController();
  bool ticked = false;
  OrlinTimeManager::Instance().GlobalTimeTracker()->OnTimerInterval.Add([&] { ticked = true; });
  for (int i = 0; i < 100 && !ticked; ++i) run.app_.Step(1, delta);
  EXPECT_TRUE(ticked);
  const auto frames = static_cast<long>(std::llround(seconds / delta));
  for (long frame = 0; frame < frames; ++frame) {
    if (ticked && result.ticks++ % 90 == 0) {
      engine::PointerEventData tap(nullptr);
      for (int i = 0; i < 3; ++i) tree->HandleClickEvent(tap);
    }
    ticked = false;
    run.app_.Step(1, delta);
  }
  result.balance = Balance();
  result.water = Water();
  EXPECT_EQ(run.Errors(), "");
  return result;
}

TEST(EconomyStepsTest, AnHourAtTheLargestFrameStepEqualsTheHourInSixtiethsOfASecond) {
  const double largest = engine::Time::MaximumDeltaTime();
  ASSERT_GT(largest, 1.0 / 60);
  const Economy coarse = Play(3600, largest);
  const Economy fine = Play(3600, 1.0 / 60);
  EXPECT_EQ(coarse.ticks, 3600);
  EXPECT_EQ(fine.ticks, 3600);
  EXPECT_GT(fine.balance, 3600) << "production ran for most of the hour";
  EXPECT_EQ(coarse.balance, fine.balance);
  EXPECT_EQ(coarse.water, fine.water);
}

}  // namespace
}  // namespace orlin::testing

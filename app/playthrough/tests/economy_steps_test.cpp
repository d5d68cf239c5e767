// The economy runs on the game clock's one-second ticks: ten minutes played at the engine's
// largest frame step end with the same balance, water, item store and visits as the same ten
// minutes in 1/60 s frames (a span that waters, visits and harvests many times over, at a cost
// well inside the test's time limit under the sanitizers).
#include <gtest/gtest.h>

#include <cmath>

#include "app/playthrough/tests/game_run.h"
#include "backend/gamedata/game_data_enums.h"
#include "backend/gamedata/game_random.h"
#include "engine/core/time.h"
#include "engine/ui/events/event_data.h"
#include "foundation/jobs/time_tracker.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/sockets/item_placement.h"
#include "world/time/orlin_time_manager.h"

namespace orlin::testing {
namespace {

using Orlin::GameLogic::OrlinTimeManager;
using Orlin::GameLogic::TreeManager;

struct Economy {
  double balance = 0;
  double water = 0;
  double store = 0;
  int visits = 0;
  int ticks = 0;
  int harvests = 0;
  int fullAtHarvest = 0;
};

// A new player plants (the loading runs at `delta` too) and, on the next tick of the game clock,
// places an item; from that tick on it plays `seconds` of game time in frames of `delta`, watering
// three times on that tick and on every 90th after it, and harvesting the item's store on every
// 15th, so that the store never fills and every tick of every visit shows in the result.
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
  // An item in the first socket right after that tick, its visitors drawn from the same random
  // sequence in both runs.
  Orlin::GameData::GameRandom::Seed(11);
  using Placement = Orlin::GameLogic::ItemPlacement;
  EXPECT_EQ(Placement::PlaceItem("GroundFront", Orlin::GameData::ItemEnum::ItemSort::Dandelion),
            Placement::Result::Placed);
  const auto item = Orlin::GameLogic::ItemManager::Instance().GetRecordForItemSort(
      Orlin::GameData::ItemEnum::ItemSort::Dandelion);
  const auto frames = static_cast<long>(std::llround(seconds / delta));
  for (long frame = 0; frame < frames; ++frame) {
    if (ticked) {
      const int tick = result.ticks++;
      if (tick % 90 == 0) {
        engine::PointerEventData tap(nullptr);
        for (int i = 0; i < 3; ++i) tree->HandleClickEvent(tap);
      }
      if (tick % 15 == 7 && item && item->CurrentEcoPoints() > 0) {
        // The socket's harvest, on the records: a tap would step frames of its own.
        if (item->IsFull()) ++result.fullAtHarvest;
        Orlin::GameLogic::LocalPlayer::Instance().AddEcoPoints(item->CurrentEcoPoints());
        item->ResetCollectedEcoPoints();
        ++result.harvests;
      }
    }
    ticked = false;
    run.app_.Step(1, delta);
  }
  result.balance = Balance();
  result.water = Water();
  result.store = item ? item->CurrentEcoPoints() : -1;
  for (const auto& animal : Orlin::GameLogic::AnimalManager::Instance().Records())
    result.visits += animal->TotalVisits();
  EXPECT_EQ(run.Errors(), "");
  return result;
}

TEST(EconomyStepsTest, TenMinutesAtTheLargestFrameStepEqualTheSameInSixtiethsOfASecond) {
  constexpr double kSpan = 600;
  const double largest = engine::Time::MaximumDeltaTime();
  ASSERT_GT(largest, 1.0 / 60);
  const Economy coarse = Play(kSpan, largest);
  const Economy fine = Play(kSpan, 1.0 / 60);
  EXPECT_EQ(coarse.ticks, kSpan);
  EXPECT_EQ(fine.ticks, kSpan);
  EXPECT_GT(fine.balance, kSpan) << "production ran for most of the span";
  EXPECT_EQ(coarse.balance, fine.balance);
  EXPECT_EQ(coarse.water, fine.water);
  EXPECT_EQ(coarse.store, fine.store);
  EXPECT_EQ(coarse.visits, fine.visits);
  EXPECT_GT(fine.visits, 15) << "a visitor came all the span";
  EXPECT_EQ(coarse.harvests, fine.harvests);
  EXPECT_GT(fine.harvests, 30) << "the store was harvested all the span";
  EXPECT_EQ(fine.fullAtHarvest, 0) << "the store never filled";
  EXPECT_EQ(coarse.fullAtHarvest, 0) << "the store never filled";
}

}  // namespace
}  // namespace orlin::testing

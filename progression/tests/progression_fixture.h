// Progression's tests: the world tests' started game (hub, game clock, local player) on the
// backend fixture's task and achievement tables, with the wall clock placed where a test needs
// the game clock to start (a day or a week boundary a few seconds away).
#pragma once

#include <string>
#include <vector>

#include "backend/gamedata/game_random.h"
#include "engine/runtime/date_time.h"
#include "progression/progression_seams.h"
#include "world/player/local_player.h"
#include "world/tests/world_fixture.h"

namespace Orlin::GameLogic::Testing {

class ProgressionTest : public WorldTest {
 protected:
  ~ProgressionTest() override {
    if (started_) LocalPlayer::Instance().Shutdown();
  }

  // Starts the game with the game clock at `start` (UTC).
  void StartGame(engine::DateTime start = engine::DateTime(2020, 1, 1, 12, 0, 0)) {
    app_.WallClock().SetUtcTicks(start.Ticks());
    GameData::GameRandom::Seed(11);
    StartHub();
    RunUntilReady();
    ASSERT_TRUE(StartClock());
    LocalPlayer::Instance().Load();
    started_ = true;
  }

  static std::vector<int> RunningIds(GameData::TaskEnum::TaskTimeType type) {
    std::vector<int> ids;
    for (const auto& task : TaskManager::Instance().GetAllRunningTasksOfTimeType(type))
      ids.push_back(task->Data()->ID);
    return ids;
  }
  double Acorns() { return hub_->Player().HardCurrency().Current(); }
  // The golden acorns the local backend holds for the player.
  std::int64_t ServerAcorns() {
    std::int64_t balance = -1;
    services_.backend->GetInventory(
        [&](const engine::services::InventoryResult& r) {
          const auto hc = r.virtualCurrency.find("HC");
          balance = hc == r.virtualCurrency.end() ? 0 : hc->second;
        },
        nullptr);
    app_.Step();
    return balance;
  }

 private:
  bool started_ = false;
};

}  // namespace Orlin::GameLogic::Testing

// The world's tests: the backend tests' engine, settings store and local services, with helpers
// to start the game clock and to step whole seconds.
#pragma once

#include <gtest/gtest.h>

#include "backend/hub/tests/hub_fixture.h"
#include "engine/core/time.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic::Testing {

class WorldTest : public Backend::Testing::HubTest {
 protected:
  // Starts the game clock on the backend's time; true when it completed.
  bool StartClock() {
    bool done = false;
    OrlinTimeManager::Instance().Initialize([&] { done = true; });
    for (int i = 0; i < 10 && !done; ++i) app_.Step();
    return done;
  }
  // Steps whole seconds of frames.
  void Seconds(double seconds) { app_.AdvanceSeconds(seconds); }
};

// Counts its saves and the frame of each.
class CountingSavable final : public ISavable {
 public:
  void Save() override {
    ++saves;
    frames.push_back(engine::Time::FrameCount());
  }
  int saves = 0;
  std::vector<std::int64_t> frames;
};

}  // namespace Orlin::GameLogic::Testing

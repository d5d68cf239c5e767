/*
 * Ties the engine to hand-driven clocks: they go in before the first reset and come out after the
 * last one, so both resets run on manual time.
 */
#include "engine/testing/headless_app.h"

#include <cmath>

#include "engine/core/engine.h"

namespace engine {

HeadlessApp::HeadlessApp()
    : real_(std::make_shared<ManualRealClock>(0.0)),
      wall_(std::make_shared<ManualWallClock>(kStartUtcTicks)) {
  Clocks::SetReal(real_);
  Clocks::SetWall(wall_);
  Engine::Reset();
}

HeadlessApp::~HeadlessApp() {
  Engine::Reset();
  Clocks::UseSystemClocks();
}

void HeadlessApp::Step(int frames, double delta) {
  for (int i = 0; i < frames; ++i) {
    real_->Advance(delta);
    wall_->AdvanceSeconds(delta);
    Engine::Step(delta);
  }
}

void HeadlessApp::AdvanceSeconds(double seconds, double delta) {
  if (!(delta > 0) || !(seconds > 0)) return;
  // The small subtraction absorbs rounding: a quotient of 3.0000000001 gives 3 frames, not 4,
  // while 2.5 still gives 3.
  Step(static_cast<int>(std::ceil(seconds / delta - 1e-9)), delta);
}

}  // namespace engine

// What the fireflies show on screen: the HUD's progress display and the reward dialog. The
// screens register themselves with the firefly manager when they wake and leave when destroyed;
// without them a collection still counts and the reward waits for the next collection.
#pragma once

namespace Orlin::GameLogic {

class IFireflyProgressDisplay {
 public:
  virtual ~IFireflyProgressDisplay() = default;
  // "collected/max" and the bonus for reaching max.
  virtual void Show(int collectedAmound, int maxAmount, double reward) = 0;
};

class IFirefliesRewardDialogue {
 public:
  virtual ~IFirefliesRewardDialogue() = default;
  // Offers `rewardAmount` eco points with the full progress "max/max"; closing it pays them
  // and starts the count again at zero.
  virtual void Show(double rewardAmount, int maxProgress) = 0;
};

}  // namespace Orlin::GameLogic

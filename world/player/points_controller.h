// One backend-mirrored score: holds the last known balance and uploads it through the user
// module once every MaxTicks + 1 one-second ticks. (Stand-in of the world's points controller:
// the parts the backend hub drives.)
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/event.h"
#include "world/player/points_type.h"

namespace Quarn {
class TimeTracker;
}

namespace Orlin::GameLogic {

class IPointsController {
 public:
  virtual ~IPointsController() = default;
  virtual double Current() const = 0;
  // Stores the value, then raises OnCurrentChanged(old, new), also when it did not change.
  virtual void SetCurrent(double value) = 0;
  virtual PointsType Type() const = 0;
  virtual std::uint32_t MaxTicks() const = 0;
  // Stores MaxTicks; the first call creates the one-second timer. Every call resets the tick
  // count and adds one more UpdatePoints handler to the timer.
  virtual void Setup(std::uint32_t maxTicks) = 0;
  // The timer handler.
  virtual void UpdatePoints() = 0;
  virtual engine::Event<double, double>& OnCurrentChanged() = 0;
};

class PointsController final : public IPointsController {
 public:
  PointsController();
  ~PointsController() override;

  double Current() const override { return current_; }
  void SetCurrent(double value) override;
  PointsType Type() const override { return type_; }
  std::uint32_t MaxTicks() const override { return maxTicks_; }
  void Setup(std::uint32_t maxTicks) override;
  void UpdatePoints() override;
  engine::Event<double, double>& OnCurrentChanged() override { return onCurrentChanged_; }

 private:
  double current_ = 0;
  PointsType type_ = PointsType::Eco;
  std::uint32_t maxTicks_ = 0;
  std::uint32_t ticks_ = 0;
  std::unique_ptr<Quarn::TimeTracker> timer_;
  engine::Event<double, double> onCurrentChanged_;
};

}  // namespace Orlin::GameLogic

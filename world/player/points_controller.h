// One backend-mirrored score: holds the last known balance and uploads it through the user
// module once every MaxTicks + 1 one-second ticks, so the server knows roughly how many points
// the player has without a request on every change. The backend hub's player model owns one for
// the eco points and feeds it.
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
  virtual void SetType(PointsType type) = 0;
  virtual std::uint32_t MaxTicks() const = 0;
  // Stores MaxTicks and resets the tick count; the first call creates the one-second timer and
  // subscribes UpdatePoints to it. A further call (a second configuration) keeps the one
  // subscription, so the rhythm stays one send every MaxTicks + 1 seconds.
  virtual void Setup(std::uint32_t maxTicks) = 0;
  // The timer handler.
  virtual void UpdatePoints() = 0;
  virtual engine::Event<double, double>& OnCurrentChanged() = 0;
};

class PointsController final : public IPointsController {
 public:
  PointsController();
  ~PointsController() override;

  double Current() const override { return current; }
  void SetCurrent(double value) override;
  PointsType Type() const override { return type; }
  void SetType(PointsType value) override { type = value; }
  std::uint32_t MaxTicks() const override { return maxTicks; }
  void Setup(std::uint32_t maxTicks) override;
  void UpdatePoints() override;
  engine::Event<double, double>& OnCurrentChanged() override { return onCurrentChanged; }
  // Ticks counted since the last send.
  std::uint32_t CurrentTicks() const { return currentTicks; }

 private:
  engine::Event<double, double> onCurrentChanged;
  std::unique_ptr<Quarn::TimeTracker> timer;
  std::uint32_t currentTicks = 0;
  std::uint32_t maxTicks = 0;
  PointsType type = PointsType::Eco;
  double current = 0;
};

}  // namespace Orlin::GameLogic

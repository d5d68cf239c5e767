// A persistent timer of the game clock: due at its finish time, handled by its type, at most one
// per id.
#pragma once

#include <string>

#include "engine/core/type_registry.h"
#include "engine/runtime/date_time.h"

namespace Orlin::GameLogic {

enum class GlobalTimerType : int { None = 0, FreeOffer = 1, DailyOffer = 2 };

class GlobalTimer {
 public:
  ORLIN_REFLECT(GlobalTimer);

  GlobalTimer() = default;
  GlobalTimer(GlobalTimerType type, std::string timerId, engine::DateTime finish)
      : id(std::move(timerId)), finishTime(finish), timerType(type) {}

  const std::string& Id() const { return id; }
  engine::DateTime FinishTime() const { return finishTime; }
  GlobalTimerType TimerType() const { return timerType; }

 private:
  std::string id;
  engine::DateTime finishTime;
  GlobalTimerType timerType = GlobalTimerType::None;
};

}  // namespace Orlin::GameLogic

ORLIN_ENUM(Orlin::GameLogic::GlobalTimerType, "Orlin.GameLogic.GlobalTimerType")
ORLIN_DECLARE_TYPE(Orlin::GameLogic::GlobalTimer)

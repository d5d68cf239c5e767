/*
 * Registers the global timer and its three private fields for reflection.
 */
#include "world/time/global_timer.h"

ORLIN_CLASS(Orlin::GameLogic::GlobalTimer, "Orlin.GameLogic.GlobalTimer")

void Orlin::GameLogic::GlobalTimer::Reflect(engine::ClassBuilder<GlobalTimer>& b) {
  ORLIN_PRIVATE_FIELDS(b, id, finishTime, timerType)
}

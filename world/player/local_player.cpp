#include "world/player/local_player.h"

namespace Orlin::GameLogic {

void LocalPlayer::AddEcoPoints(double ecoPoints) {
  const double old = ecoPoints_;
  ecoPoints_ += ecoPoints;
  highScore_ += ecoPoints;
  OnEcoPointsChanged.Invoke(old, ecoPoints_);
}

void LocalPlayer::SetEcoPoints(double ecoPoints) {
  const double old = ecoPoints_;
  ecoPoints_ = ecoPoints;
  OnEcoPointsChanged.Invoke(old, ecoPoints_);
}

}  // namespace Orlin::GameLogic

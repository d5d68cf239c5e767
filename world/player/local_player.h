// The local player (stand-in): the eco-point balance and its change event, as far as the backend
// modules use them. The world's own local player replaces it.
#pragma once

#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

class LocalPlayer : public Quarn::AbstractSingleton<LocalPlayer> {
 public:
  // Raised on every change of the balance, with the balance before and after.
  static inline engine::Event<double, double> OnEcoPointsChanged;

  // Adds the amount (may be negative) to the balance and to the running high score.
  void AddEcoPoints(double ecoPoints);
  void SetEcoPoints(double ecoPoints);
  double EcoPoints() const { return ecoPoints_; }
  double HighScore() const { return highScore_; }

 private:
  friend class Quarn::AbstractSingleton<LocalPlayer>;
  LocalPlayer() = default;

  double ecoPoints_ = 0;
  double highScore_ = 0;
};

}  // namespace Orlin::GameLogic

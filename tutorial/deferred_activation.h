// Tutorial steps that wait for the screen to be free: an activation tried every `delay` seconds
// of game time until no menu but the HUD is current and no dialog is open. At most one attempt
// per step waits at a time, however often it is asked for.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace Quarn {
class Tasklet;
}

namespace Orlin::Tutorial {

class TutorialStepComponent;

class DeferredActivation {
 public:
  explicit DeferredActivation(double delaySeconds) : delay(delaySeconds) {}
  ~DeferredActivation() { Clear(); }
  DeferredActivation(const DeferredActivation&) = delete;
  DeferredActivation& operator=(const DeferredActivation&) = delete;

  // Nothing for a missing or done step, or one already waiting.
  void TryActivate(TutorialStepComponent* step);
  bool IsPending(const TutorialStepComponent* step) const;
  int PendingCount() const;
  // Drops every waiting attempt.
  void Clear();

  // No menu other than the HUD is current and no dialog is open. The HUD is the current menu
  // whenever the tree view shows, so it does not count as a menu in the way.
  static bool ScreenIsFree();
  // No menu other than the HUD is current (dialogs aside).
  static bool HudIsCurrent();

 private:
  struct Pending {
    engine::Ref<TutorialStepComponent> step;
    std::shared_ptr<Quarn::Tasklet> wait;
  };
  void Prune();
  void Attempt(const engine::Ref<TutorialStepComponent>& step);

  double delay;
  std::vector<Pending> pending;
};

}  // namespace Orlin::Tutorial

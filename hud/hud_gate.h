// What the world calls of the screen shell: the HUD's gate (HudGate).
#pragma once

#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

// The world's view of the HUD: its interaction gate, shown and interactable states. Follows the
// game scene's HUD when one exists; without one (scenes without it, before it wakes) it keeps
// its own states, the gate open by default.
class HudGate : public Quarn::AbstractSingleton<HudGate> {
 public:
  bool AllInteractionsEnabled() const;
  void SetAllInteractionsEnabled(bool enabled);
  bool IsActive() const { return active; }
  void SetActive(bool value);
  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool value);

 private:
  friend class Quarn::AbstractSingleton<HudGate>;
  HudGate() = default;
  bool allInteractionsEnabled = true;
  bool active = true;
  bool interactable = true;
};

}  // namespace Orlin::GameLogic

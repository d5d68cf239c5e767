// What the world calls of the screen shell: the HUD's gate.
#pragma once

#include "world/core/world_singleton.h"

namespace Orlin::GameLogic {

// The world's view of the HUD: its interaction gate, shown and interactable states. Follows the
// game scene's HUD when one exists; without one (scenes without it, before it wakes) it keeps
// its own states, the gate open by default.
class HUD : public WorldSingleton<HUD> {
 public:
  bool AllInteractionsEnabled() const;
  void SetAllInteractionsEnabled(bool enabled);
  bool IsActive() const { return active; }
  void SetActive(bool value);
  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool value);

 private:
  friend class WorldSingleton<HUD>;
  HUD() = default;
  bool allInteractionsEnabled = true;
  bool active = true;
  bool interactable = true;
};

}  // namespace Orlin::GameLogic

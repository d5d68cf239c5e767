// What the world calls of the screen shell: the HUD's gate, and the rate-me dialog (a seam that
// never shows until it is built).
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

// The rate-the-app dialog (seam): never shown until it is built.
class RateMeDialogue : public WorldSingleton<RateMeDialogue> {
 public:
  bool CanBeShown() const { return false; }
  // Starts the server check when the dialog may show; false otherwise.
  bool TryShow() { return CanBeShown(); }

 private:
  friend class WorldSingleton<RateMeDialogue>;
  RateMeDialogue() = default;
};

}  // namespace Orlin::GameLogic

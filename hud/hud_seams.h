// What the world calls of the screen shell: the HUD's gate, and the rate-me dialog (a seam that
// never shows until it is built).
#pragma once

#include "world/core/world_singleton.h"

namespace Orlin::GameLogic {

// The world's view of the HUD's interaction gate: open while no HUD exists (scenes without
// one, and before the game scene's HUD wakes), else the HUD's own gate.
class HUD : public WorldSingleton<HUD> {
 public:
  bool AllInteractionsEnabled() const;

 private:
  friend class WorldSingleton<HUD>;
  HUD() = default;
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

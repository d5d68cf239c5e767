// Seams of the HUD and the rate-me dialog that the game calls before the screen shell is built:
// the real classes' names and calls, showing nothing. Each is replaced by the real class later.
#pragma once

#include "world/core/world_singleton.h"

namespace Orlin::GameLogic {

// The always-present screen (seam): every interaction is allowed.
class HUD : public WorldSingleton<HUD> {
 public:
  bool AllInteractionsEnabled() const { return true; }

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

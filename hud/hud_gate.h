// What the world calls of the screen shell: the HUD's gate (HudGate).
#pragma once

#include <functional>

#include "foundation/core/abstract_singleton.h"

namespace engine {
class Transform;
}

namespace Orlin::GameLogic {

// The world's view of the HUD: its interaction gate, shown and interactable states, the layouts
// and close-button stack zen mode drives, and the floating eco-point numbers. Follows the game
// scene's HUD when one exists; without one (scenes without it, before it wakes) it keeps its own
// states, the gate open by default, and the layouts and numbers do nothing.
class HudGate : public Quarn::AbstractSingleton<HudGate> {
 public:
  bool AllInteractionsEnabled() const;
  void SetAllInteractionsEnabled(bool enabled);
  bool IsActive() const { return active; }
  void SetActive(bool value);
  bool IsInteractable() const { return interactable; }
  void SetInteractable(bool value);

  void SetToDefault();
  void SetForHalfScreen(bool withTreeLevelActive, bool withZenButtonActive);
  void SetForZenMode();
  void AddCustomCloseButtonAction(std::function<void()> action);

  // An eco-point amount floating up from `origin`, in the boosted colour when a booster or a
  // consumable raised it; nothing while the gate is closed.
  void SpawnEcoPoint(const engine::Transform* origin, double amount, bool boosted = false);

 private:
  friend class Quarn::AbstractSingleton<HudGate>;
  HudGate() = default;
  bool allInteractionsEnabled = true;
  bool active = true;
  bool interactable = true;
};

}  // namespace Orlin::GameLogic

// Zen mode: the interface hidden for an undisturbed view of the tree. Entering it closes the
// screen it was entered from (the upgrade-tree menu, a socket's close-up, the mole's reward dialog
// or a mythical creature's close-up), gives the HUD its zen layout and closes the HUD's gate;
// leaving it opens that screen again (the tree view only gets the default layout back) and opens
// the gate. Nothing of it is saved: every run starts with it off.
#pragma once

#include <functional>

#include "engine/core/event.h"
#include "foundation/core/abstract_singleton.h"

namespace Orlin::GameLogic {

// The screen zen mode was entered from; DISABLED while it is off.
enum class ZenModeState : int {
  DISABLED = 0,
  TREE_VIEW = 1,
  CLOSEUP = 2,
  MOLE = 3,
  MYTHICAL_CLOSEUP = 4
};

class ZenModeManager : public Quarn::AbstractSingleton<ZenModeManager> {
 public:
  static constexpr const char* kUpgradeTreeMenu = "UpgradeTreeMenu";
  static constexpr const char* kCloseUpMenu = "CloseUpMenu";
  static constexpr const char* kMythicalCloseUpMenu = "MythicalCloseUpMenu";
  static constexpr const char* kMoleRewardDialogue = "MoleRewardDialogue";

  // Raised after every state change with whether zen mode is on.
  engine::Event<bool> OnZenModeToggled;

  // How the mole's reward dialog is shown again when zen mode entered from it ends: the dialog
  // sets it when it wakes and clears it when it goes (the manager itself only finds the dialog
  // by name to hide it). Unset, leaving zen mode gives the HUD the mole's layout and close action
  // but shows nothing.
  std::function<void()> showMoleRewardDialogue;

  // Enters zen mode for `nextState`, or leaves it (DISABLED) by the state it was entered from;
  // DISABLED while already off still resets the HUD and raises the event.
  void SetZenModeState(ZenModeState nextState);
  ZenModeState State() const { return state; }
  bool IsZenModeActive() const { return isZenModeActive; }

 private:
  friend class Quarn::AbstractSingleton<ZenModeManager>;
  ZenModeManager() = default;
  void Enter(ZenModeState nextState);
  void Leave();

  ZenModeState state = ZenModeState::DISABLED;
  bool isZenModeActive = false;
};

}  // namespace Orlin::GameLogic

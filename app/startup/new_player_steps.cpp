/*
 * Drives a new player's first choices from a frame hook. The constructor stores the consent and
 * registers OnFrame, which waits for a settled seed menu, raises the plant event and then checks
 * the tree to see whether it worked.
 */
#include "app/startup/new_player_steps.h"

#include <utility>

#include "engine/settings/settings_store.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/privacy_dialogue.h"
#include "hud/widgets/small_widgets.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace orlin {

NewPlayerSteps::NewPlayerSteps(engine::SettingsStore& settings, std::function<void()> onPlanted)
    : onPlanted_(std::move(onPlanted)) {
  settings.SetInt(Orlin::GameLogic::PrivacyDialogue::kAgreedFlag, 1);
  hook_ = engine::Engine::AddPhaseHook(engine::FramePhase::FrameStart, [this] { OnFrame(); });
}

NewPlayerSteps::~NewPlayerSteps() {
  // The hook captures this, so it must not outlive the object.
  engine::Engine::RemovePhaseHook(hook_);
}

void NewPlayerSteps::OnFrame() {
  if (planted_) return;
  const Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  const Quarn::Menu* menu = menus ? menus->CurrentMenu() : nullptr;
  if (!menu || menu->Name() != Orlin::UI::ChooseSeedMenu::kMenuName || !menu->IsActive() ||
      menus->IsPendingTransition())
    return;
  // The seed tile's Plant button raises this event.
  Orlin::UI::ChooseSeedItem::OnPlantSeedClicked.Invoke();
  const auto& tree = Orlin::GameLogic::TreeManager::Instance().CurrentTree();
  // No tree, or one still at level 0, means nothing was planted yet: the next frame tries again.
  if (!tree || tree->TreeLevel() == 0) return;
  planted_ = true;
  if (onPlanted_) onPlanted_();
}

}  // namespace orlin

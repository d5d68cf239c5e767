/*
 * Shows the tree's current values beside the gains of its next step and carries a purchase through
 * to the rebuilt world. Enabling the menu subscribes it once, then fills the texts and gives the
 * counter elements their start values and gains. A press travels from treeUpgrader to
 * TryUpgradeTree, the level-up event starts the count, and the counter's end runs
 * HandleTreeValueTextsUpdated, which closes the menu. levelUpPending links these stages: it is set
 * before the level-up and cleared at the end, so events outside that span are ignored.
 */
#include "hud/menus/upgrade_tree_menu.h"

#include <algorithm>
#include <set>
#include <string>

#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/tree_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "hud/counters/text_counter.h"
#include "hud/hud.h"
#include "hud/hud_gate.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/progression_seams.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::UpgradeTreeMenu, "Orlin.UI.UpgradeTreeMenu")

namespace Orlin::UI {

namespace {

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}

void PlaySound(Audio::SoundEffect sfx) {
  if (Audio::OrlinAudioManager* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(sfx);
}

// Tells whether a step opens a socket; both an empty name and the literal "Empty" mean that it
// does not, as does a null step.
bool Opens(const GameData::UpdateSteps* step) {
  return step && !step->SocketName.empty() && step->SocketName != "Empty";
}

// The item sorts a socket row allows up to a tree level.
std::vector<GameData::ItemEnum::ItemSort> SortsAllowed(const GameData::SocketData& socket,
                                                       int level) {
  // Groups are joined without removing duplicates. With two sorts required at level 1 and three at
  // level 5, level 4 gives two entries and level 5 gives five.
  std::vector<GameData::ItemEnum::ItemSort> sorts;
  for (const auto& group : socket.AllowedItems)
    if (group.RequiredTreeLevel <= level)
      sorts.insert(sorts.end(), group.Items.begin(), group.Items.end());
  return sorts;
}

bool AnyTaken(const std::vector<GameData::ItemEnum::ItemSort>& sorts,
              const std::set<GameData::ItemEnum::ItemSort>& taken) {
  // One shared sort is enough for true. An empty list gives false, so a group without items still
  // counts as a new group in UpdateItemAmountField.
  return std::any_of(sorts.begin(), sorts.end(), [&](auto s) { return taken.count(s) > 0; });
}

}  // namespace

void UpgradeTreeMenu::Reflect(engine::ClassBuilder<UpgradeTreeMenu>& b) {
  ORLIN_FIELDS(b, buttonSfx, upgradeTreeSfx, syncTextCounter, treeLevelCounterElement,
               ecoGenTextCounterElement, socketAmountTextCounterElement,
               itemAmountTextCounterElement, menuBackground, upgradeButton, treeUpgrader,
               currentTreeLevel, currentEgoGen, currentSocketAmount, currentItemAmount,
               ecoGenDifferenceContainer, socketAmountDifferenceContainer,
               itemAmountDifferenceContainer, egoGenDifference, socketAmountDifference,
               itemAmountDifference)
}

// Initialize must come first because the refreshes below feed counter elements it collects. The
// tree is fetched again on each enable, since the current one may have changed while the menu was
// closed.
void UpgradeTreeMenu::OnCachedEnable() {
  Initialize();
  tree = GameLogic::TreeManager::Instance().CurrentTree();
  if (HUD* hud = HUD::Instance()) hud->SetForHalfScreen(true, true);
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Locked);
  UpdateUpgradeButton(0, GameLogic::LocalPlayer::Instance().EcoPoints());
  UpdateTreeValueFields(tree ? tree->TreeLevel() : 0);
  // Comes last because the updates above change texts and show or hide the difference containers,
  // which alters the layout.
  RefreshLayout();
}

void UpgradeTreeMenu::OnDisable() {
  PlaySound(buttonSfx);
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Free);
}

// Runs on every enable but acts once; without the flag each reopening would add the handlers again
// and one press would be handled several times.
void UpgradeTreeMenu::Initialize() {
  if (isInitialized) return;
  isInitialized = true;
  GameLogic::TreeRecord::OnTreeLevelUpgraded.Add(this,
                                                 &UpgradeTreeMenu::HandleTreeLevelUpgradeEvent);
  GameLogic::LocalPlayer::OnEcoPointsChanged.Add(this, &UpgradeTreeMenu::UpdateUpgradeButton);
  if (upgradeButton) upgradeButton->onClick.Add(this, &UpgradeTreeMenu::HandleUpgradeButtonClicked);
  if (treeUpgrader) treeUpgrader->OnUpgrade.Add(this, &UpgradeTreeMenu::TryUpgradeTree);
  if (syncTextCounter)
    syncTextCounter->OnFinished.Add(this, &UpgradeTreeMenu::HandleTreeValueTextsUpdated);
  // Non-owning pointers, kept for StartCounter. The level element gets its values only when the
  // level-up event arrives, the other three during UpdateTreeValueFields.
  textCounterElements = {treeLevelCounterElement.Get(), ecoGenTextCounterElement.Get(),
                         socketAmountTextCounterElement.Get(), itemAmountTextCounterElement.Get()};
  if (menuBackground) {
    Quarn::WidgetEventListener::Get(menuBackground.Get())
        ->onPointerClick.Add(this, &UpgradeTreeMenu::HandleBackgroundClickedEvent);
  }
  tree = GameLogic::TreeManager::Instance().CurrentTree();
  activeSocketsAmount = tree ? tree->Sockets()->Count() : 0;
}

void UpgradeTreeMenu::OnDestroy() {
  // The two static events outlive this menu, so leaving the handlers in place would let them call
  // a destroyed object. If Initialize never ran there is nothing to remove.
  if (isInitialized) {
    GameLogic::TreeRecord::OnTreeLevelUpgraded.Remove(
        this, &UpgradeTreeMenu::HandleTreeLevelUpgradeEvent);
    GameLogic::LocalPlayer::OnEcoPointsChanged.Remove(this, &UpgradeTreeMenu::UpdateUpgradeButton);
  }
  isInitialized = false;
  AbstractMenuSingleton<UpgradeTreeMenu>::OnDestroy();
}

void UpgradeTreeMenu::RefreshLayout() {
  if (auto* rect = Quarn::CachedSceneBehaviour::cachedRectTransform())
    engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(rect);
}

// Also the handler for eco point changes, hence the unused old value. It stays subscribed while
// the menu is closed, so it asks the manager for the tree instead of relying on the cached one.
void UpgradeTreeMenu::UpdateUpgradeButton(double, double ecoPoints) {
  if (!treeUpgrader) return;
  const auto& current = GameLogic::TreeManager::Instance().CurrentTree();
  const GameData::UpdateSteps* next = current ? current->GetNextTreeData() : nullptr;
  // Without a tree or a further step there is nothing to buy, so the button is hidden rather than
  // greyed out.
  if (!next) {
    treeUpgrader->Node()->SetActive(false);
    return;
  }
  treeUpgrader->SetCosts(next->PointsRequired);
  treeUpgrader->Node()->SetActive(true);
  // An exact match is enough: 500 points buy a step costing 500. TryUpgradeTree applies the same
  // limit.
  const bool affordable = ecoPoints >= next->PointsRequired;
  treeUpgrader->SetInteractable(affordable);
  // The pointer listener is a separate component, so it is switched along with the button.
  if (auto* listener = treeUpgrader->Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->SetEnabled(affordable);
}

void UpgradeTreeMenu::UpdateLevelDisplay(int treeLevel) {
  SetText(currentTreeLevel, std::to_string(treeLevel));
}

void UpgradeTreeMenu::UpdateTreeValueFields(int treeLevel) {
  UpdateLevelDisplay(treeLevel);
  if (!tree) return;
  const GameData::UpdateSteps* current = tree->GetCurrentTreeData();
  const GameData::UpdateSteps* next = tree->GetNextTreeData();
  UpdateEcoGenField(current, next);
  UpdateSocketAmountField(next);
  UpdateItemAmountField(current, next);
}

void UpgradeTreeMenu::UpdateEcoGenField(const GameData::UpdateSteps* currentTreeData,
                                        const GameData::UpdateSteps* nextTreeData) {
  // Without a current step the production counts as 0, so the whole rate of the next step appears
  // as gain.
  const double now = currentTreeData ? currentTreeData->PointsPerSecond : 0;
  SetText(currentEgoGen, CurrencyUtilities::CurrencyToString(now));
  if (!nextTreeData) {
    SetShown(ecoGenDifferenceContainer, false);
    return;
  }
  // The counter takes a start and an increment, not a target: going from 10 to 12.5 per second
  // passes 10 and 2.5.
  const double gain = nextTreeData->PointsPerSecond - now;
  SetShown(ecoGenDifferenceContainer, true);
  SetText(egoGenDifference, "+" + CurrencyUtilities::CurrencyToString(gain));
  if (ecoGenTextCounterElement) ecoGenTextCounterElement->UpdateValues(now, gain);
}

void UpgradeTreeMenu::UpdateSocketAmountField(const GameData::UpdateSteps* nextTreeData) {
  activeSocketsAmount = tree ? tree->Sockets()->Count() : 0;
  SetText(currentSocketAmount, std::to_string(activeSocketsAmount));
  const bool gains = Opens(nextTreeData);
  SetShown(socketAmountDifferenceContainer, gains);
  if (!gains) return;
  // A step names a single socket, so the gain is always one.
  SetText(socketAmountDifference, "+1");
  if (socketAmountTextCounterElement)
    socketAmountTextCounterElement->UpdateValues(activeSocketsAmount, 1);
}

void UpgradeTreeMenu::UpdateItemAmountField(const GameData::UpdateSteps* currentTreeData,
                                            const GameData::UpdateSteps* nextTreeData) {
  // Counts groups, not sorts, and skips a group sharing any sort with one already counted. With
  // {a, b} then {b, c} the result is 1, and c stays untaken, so a later {c} would still count.
  // Socket order therefore matters.
  std::set<GameData::ItemEnum::ItemSort> taken;
  int groups = 0;
  const int level = currentTreeData ? currentTreeData->Level : 0;
  const auto sockets =
      tree ? tree->Sockets()->ToArray() : std::vector<std::shared_ptr<GameLogic::SocketRecord>>{};
  for (const auto& socket : sockets) {
    if (!socket || !socket->Settings()) continue;
    for (const auto& group : socket->Settings()->AllowedItems) {
      if (group.RequiredTreeLevel > level || AnyTaken(group.Items, taken)) continue;
      taken.insert(group.Items.begin(), group.Items.end());
      ++groups;
    }
  }
  activeItemAmount = groups;
  SetText(currentItemAmount, std::to_string(activeItemAmount));
  if (!nextTreeData) {
    SetShown(itemAmountDifferenceContainer, false);
    return;
  }
  // The next level is worked out from scratch, so sorts taken in the first pass must not block it.
  taken.clear();
  int sum = 0;
  for (const auto& socket : sockets) {
    if (!socket || !socket->Settings()) continue;
    const auto sorts = SortsAllowed(*socket->Settings(), nextTreeData->Level);
    if (AnyTaken(sorts, taken)) continue;
    taken.insert(sorts.begin(), sorts.end());
    sum += static_cast<int>(sorts.size());
  }
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  // Resolving the socket the step adds needs the backend's game data; without a backend it
  // contributes nothing.
  if (const auto added = hub ? nextTreeData->GetSocket(hub->GameData()) : nullptr) {
    for (const auto& group : added->AllowedItems)
      if (group.RequiredTreeLevel <= nextTreeData->Level && !AnyTaken(group.Items, taken)) ++sum;
  }
  const int gain = sum - activeItemAmount;
  SetShown(itemAmountDifferenceContainer, gain > 0);
  // The element gets new values only for a positive gain, so a zero or negative difference is
  // never shown.
  if (gain <= 0) return;
  SetText(itemAmountDifference, "+" + std::to_string(gain));
  if (itemAmountTextCounterElement)
    itemAmountTextCounterElement->UpdateValues(activeItemAmount, gain);
}

void UpgradeTreeMenu::HandleUpgradeButtonClicked() {
  // Passes the press on to treeUpgrader, whose OnUpgrade event brings the price to TryUpgradeTree.
  if (treeUpgrader) treeUpgrader->OnUpgradeClicked();
}

void UpgradeTreeMenu::HandleBackgroundClickedEvent(engine::SceneNode* node) {
  if (HUD* hud = HUD::Instance()) hud->HandleBackButtonClickEvent(node);
}

void UpgradeTreeMenu::TryUpgradeTree(double costs) {
  const auto& current = GameLogic::TreeManager::Instance().CurrentTree();
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  // The pending test turns away a second press while the values are still counting, even if the
  // button has become interactable again for the following step.
  if (levelUpPending || !current || !current->GetNextTreeData() || costs > player.EcoPoints())
    return;
  player.ReduceEcoPoints(costs);
  // Must be set before LevelUpCurrentTree, because HandleTreeLevelUpgradeEvent ignores a level-up
  // that finds it false.
  levelUpPending = true;
  GameLogic::TreeManager::Instance().LevelUpCurrentTree();
  GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::IncreaseTreeLevel,
                                                  1);
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance()) {
    // Stored after both the payment and the level-up, so the saved tree data belongs to the new
    // level.
    hub->User().SetTreeUserData();
    hub->Tracking().LogEvent(
        "level_reached",
        Backend::TrackingParameters{
            {"Type", std::string("Tree")},
            {"Name", current->Settings() ? current->Settings()->Name : std::string()},
            {"Level", current->TreeLevel()}});
  }
  PlaySound(upgradeTreeSfx);
}

void UpgradeTreeMenu::HandleTreeLevelUpgradeEvent(int treeLevel) {
  if (!levelUpPending) return;
  SetInteractable(false);
  GameLogic::WorldInputGate::SetInputBlocked(true);
  UpdateUpgradeButton(0, GameLogic::LocalPlayer::Instance().EcoPoints());
  // Counts from the old level: reaching level 5 passes 4 and 1. The other elements still hold the
  // values from before the upgrade, so refreshing them here would start the count too late.
  if (treeLevelCounterElement) treeLevelCounterElement->UpdateValues(treeLevel - 1, 1);
  UpdateTreeValueFieldsOverTime();
}

void UpgradeTreeMenu::UpdateTreeValueFieldsOverTime() {
  // An inactive or disabled counter can't be relied on to report its end, so the closing steps run
  // at once instead of leaving the menu open.
  if (syncTextCounter && syncTextCounter->Node()->ActiveInHierarchy() && syncTextCounter->Enabled())
    syncTextCounter->StartCounter(textCounterElements);
  else
    HandleTreeValueTextsUpdated();
}

void UpgradeTreeMenu::HandleTreeValueTextsUpdated() {
  if (!levelUpPending) return;
  // Cleared before the calls below, so a repeated finish report cannot rebuild the world a second
  // time.
  levelUpPending = false;
  if (HUD* hud = HUD::Instance()) hud->SetToDefault();
  GameLogic::HudGate::Instance().SetActive(false);
  GameLogic::TreeManager& trees = GameLogic::TreeManager::Instance();
  // The manager is told only now, after the count, so the rebuild does not start while the values
  // are still running.
  trees.HandleTreeLevelUpgradedEvent(trees.CurrentTree() ? trees.CurrentTree()->TreeLevel() : 0);
  if (Quarn::MenuManager* manager = Quarn::MenuManager::Instance())
    manager->DeactivateMenu(kMenuName);
}

}  // namespace Orlin::UI

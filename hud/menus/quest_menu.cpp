/*
 * Switches between the quest pages and keeps the tab badges in step with the notifier manager.
 * Enabling the menu takes over the screen and the camera, subscribes to notifier changes and then
 * reads the current state; disabling undoes this. Badge changes arrive through the two notifier
 * events, and opening the tasks page itself releases a notifier, so its badge is updated by the
 * same path.
 */
#include "hud/menus/quest_menu.h"

#include "engine/core/scene_node.h"
#include "hud/hud.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/cameras/abstract_camera_controller.h"

ORLIN_CLASS(Orlin::UI::QuestMenu, "Orlin.UI.QuestMenu")

namespace Orlin::UI {

namespace {

constexpr const char* kAchievementNotifier = "AchievementNotifier";
constexpr const char* kTaskNotifier = "TaskNotifier";

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetCamera(GameLogic::AbstractCameraController::CameraState state) {
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(state);
}

}  // namespace

void QuestMenu::Reflect(engine::ClassBuilder<QuestMenu>& b) {
  ORLIN_FIELDS(b, toggleTransform, achievementsButtonNotifier, tasksButtonNotifier, tabs)
  b.Method<&QuestMenu::ShowAchievementsTab>("ShowAchievementsTab");
  b.Method<&QuestMenu::ShowTasksTab>("ShowTasksTab");
}

void QuestMenu::OnCachedAwake() {
  if (isInitialized) return;
  isInitialized = true;
  // Runs once per menu object, so a later opening shows the page the player left and not the first
  // one.
  ShowTab(0);
}

void QuestMenu::OnCachedEnable() {
  if (HUD* hud = HUD::Instance()) {
    hud->SetForFullScreen(false, true);
    hud->EnableBottomBar(false);
  }
  SetCamera(GameLogic::AbstractCameraController::CameraState::Locked);
  auto& notifiers = GameLogic::NotifierManager::Instance();
  // Cleared before subscribing, so that a repeated enable cannot leave a handler attached twice.
  subscriptions_.Clear();
  subscriptions_.Add(
      notifiers.NotifierRegistered.Subscribe(this, &QuestMenu::HandleNotifierRegistered));
  subscriptions_.Add(
      notifiers.NotifierReleased.Subscribe(this, &QuestMenu::HandleNotifierReleased));
  // Catches up with notifiers that came or went while the menu was disabled and not listening.
  RefreshBadges();
}

void QuestMenu::OnDisable() {
  subscriptions_.Clear();
  SetCamera(GameLogic::AbstractCameraController::CameraState::Free);
  if (HUD* hud = HUD::Instance()) hud->EnableBottomBar(true);
}

void QuestMenu::ShowTab(int index) {
  // An index without a page leaves the current tab alone: with two pages, 2 and -1 are both
  // ignored.
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  currentTab = index;
  for (int i = 0; i < static_cast<int>(tabs.size()); ++i) SetShown(tabs[i], i == index);
}

void QuestMenu::ShowTasksTab() {
  ShowTab(1);
  ReleaseNewTaskNotifier(true);
}

void QuestMenu::ReleaseNewTaskNotifier(bool on) {
  // Passing false does nothing; it does not bring the notifier back.
  if (on) GameLogic::NotifierManager::Instance().ReleaseNotifier(kTaskNotifier, kNewTaskNotifierId);
}

void QuestMenu::HandleNotifierRegistered(const std::string& notifierClass) {
  if (notifierClass == kAchievementNotifier) SetShown(achievementsButtonNotifier, true);
  if (notifierClass == kTaskNotifier) SetShown(tasksButtonNotifier, true);
}

void QuestMenu::HandleNotifierReleased(const std::string&) {
  // A release does not prove the badge can go: with two task notifiers and one released, the other
  // still keeps it lit. Hence both kinds are asked for again.
  RefreshBadges();
}

void QuestMenu::RefreshBadges() {
  const auto& notifiers = GameLogic::NotifierManager::Instance();
  SetShown(achievementsButtonNotifier, notifiers.HasNotifiersOfType(kAchievementNotifier));
  SetShown(tasksButtonNotifier, notifiers.HasNotifiersOfType(kTaskNotifier));
}

}  // namespace Orlin::UI

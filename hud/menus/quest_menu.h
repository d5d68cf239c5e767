// The full-screen menu "QuestMenu" the bottom bar's quests button opens: an achievements tab
// and a tasks tab, switched by the tab buttons under `toggleTransform`, each button with a
// badge that shows while any badge of its kind (achievement, task) exists.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class SceneNode;
}

namespace Orlin::UI {

class QuestMenu : public AbstractMenuSingleton<QuestMenu> {
 public:
  ORLIN_REFLECT(QuestMenu);

  static constexpr const char* kMenuName = "QuestMenu";
  static constexpr const char* kNewTaskNotifierId = "new_task_available";

  engine::Ref<engine::SceneNode> toggleTransform;
  engine::Ref<engine::SceneNode> achievementsButtonNotifier, tasksButtonNotifier;
  // The pages the tabs switch between, in the order of the tab buttons.
  std::vector<engine::Ref<engine::SceneNode>> tabs;

  // Shows the tab of that index and hides the others (the tab buttons call it).
  void ShowTab(int index);
  void ShowAchievementsTab() { ShowTab(0); }
  void ShowTasksTab();
  int CurrentTab() const { return currentTab; }
  void ReleaseNewTaskNotifier(bool on);
  void HandleNotifierRegistered(const std::string& notifierClass);
  void HandleNotifierReleased(const std::string& notifierClass);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void RefreshBadges();

  bool isInitialized = false;
  int currentTab = -1;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::QuestMenu)

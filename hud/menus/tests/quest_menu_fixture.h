// The quests menu on the shipped game: a new player with the tree planted on a chosen day, the
// menu opened from the bottom bar, and the look-ups of its two tabs.
#pragma once

#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/runtime/date_time.h"
#include "engine/testing/ui_driver.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/menus/quest_menu.h"
#include "hud/menus/task_view.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "progression/tasks/task_manager.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/trees/tree_manager.h"

namespace Orlin::UI::Testing {

using GameLogic::TaskManager;

constexpr const char* kMenu = "Canvas/SafeArea/Menus/QuestMenu/";
constexpr const char* kTasks = "Canvas/SafeArea/Menus/QuestMenu/Pages/Tasks/";
constexpr const char* kQuestsButton = "Canvas/SafeArea/Menus/HUD/BottomBar/QuestsButton";

class QuestMenuTest : public ShippedGameTest {
 protected:
  // A new player with the tree planted, the game clock started at `start`.
  void Play(engine::DateTime start) {
    app_.WallClock().SetUtcTicks(start.Ticks());
    engine::SceneManager::LoadScene(0);
    ASSERT_TRUE(StepUntil(
        [] {
          auto* manager = Quarn::MenuManager::Instance();
          auto* seeds = manager ? manager->GetMenu(ChooseSeedMenu::kMenuName) : nullptr;
          return seeds && seeds->IsActive();
        },
        3000));
    ASSERT_TRUE(driver_.Tap(kSeedTile));
    ASSERT_TRUE(
        StepUntil([] { return GameLogic::TreeManager::Instance().CurrentTreeController(); }));
    Seconds(1);
  }
  // Through the bottom bar's button, or by name while the button is locked.
  void Open(bool byButton = true) {
    if (byButton)
      ASSERT_TRUE(driver_.Tap(kQuestsButton)) << engine::UiDriver::ScreenAsText();
    else
      Quarn::MenuManager::Instance()->ActivateMenu(QuestMenu::kMenuName, nullptr);
    ASSERT_TRUE(
        StepUntil([] { return QuestMenu::Instance() && QuestMenu::Instance()->IsActive(); }));
    ASSERT_TRUE(driver_.Tap(std::string(kMenu) + "Tabs/Tasks"));
    app_.Step(2);
  }
  static TaskView* View() {
    return engine::UiDriver::Find(std::string(kTasks))->GetComponent<TaskView>();
  }
  // The task ids of the shown rows of a container, top to bottom.
  static std::vector<int> Rows(const char* container) {
    std::vector<int> ids;
    auto* node = engine::UiDriver::Find(std::string(kTasks) + container);
    for (std::size_t i = 0; i < node->GetTransform()->ChildCount(); ++i) {
      auto* child = node->GetTransform()->GetChild(i)->Node();
      auto* row = child->GetComponent<TaskEntry>();
      if (child->ActiveSelf() && row && row->Task()) ids.push_back(row->Task()->Data()->ID);
    }
    return ids;
  }
  static std::string Text(const std::string& path) {
    return engine::UiDriver::Find(path)->GetComponent<Quarn::AdvancedText>()->GetText();
  }
  static bool Shown(const std::string& path) {
    auto* node = engine::UiDriver::Find(path);
    return node && node->ActiveInHierarchy();
  }
  static TaskEntry* Row(int id) { return View()->Entries().at(id); }
  static engine::SceneNode* Child(int id, const std::string& name) {
    return Row(id)->Node()->FindChild(name);
  }
  bool TapNode(engine::SceneNode* node) {
    const auto rect = engine::UiDriver::ScreenRect(node);
    if (!node || !node->ActiveInHierarchy() || !rect) return false;
    driver_.TapAt(rect->Center());
    return true;
  }
  void SwitchTabs() {
    ASSERT_TRUE(driver_.Tap(std::string(kMenu) + "Tabs/Achievements"));
    ASSERT_TRUE(driver_.Tap(std::string(kMenu) + "Tabs/Tasks"));
    app_.Step();
  }
  double Acorns() { return Backend::BackendManager::Instance()->Player().HardCurrency().Current(); }
};

}  // namespace Orlin::UI::Testing

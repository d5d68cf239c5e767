// The full-screen menu "TreeUpgradeMenu" where the tree grows: every level of the tree as a
// scrolling list of rows (the first, level 1, fixed in the scene data), one upgrade button that
// pays eco points for the next level at once or starts a countdown with local notification 100,
// finishes a running countdown early for golden acorns the server is paid, and completes a
// finished one. After a level-up it fills the new row, plays its effects, closes and hands the
// world rebuild to the tree manager.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "hud/abstract_menu_singleton.h"
#include "hud/menus/tree_upgrade_list_item.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
class SceneNode;
class Text;
}  // namespace engine
namespace Quarn {
class AdvancedText;
class Tasklet;
}  // namespace Quarn
namespace Orlin::GameData {
class UpdateSteps;
}
namespace Orlin::GameLogic {
class TreeRecord;
}

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class UpgradeButton;

class TreeUpgradeMenu : public AbstractMenuSingleton<TreeUpgradeMenu> {
 public:
  ORLIN_REFLECT(TreeUpgradeMenu);
  using Callback = std::function<void()>;

  static constexpr const char* kMenuName = "TreeUpgradeMenu";
  static constexpr int kNotificationId = 100;
  // The small icon of the tree-upgrade notification in the notification service's set.
  static constexpr const char* kNotificationIcon = "TreeUpgrade";

  float closeMenuDelayAfterUpgrade = 0.5f;
  int maxListElementToCenter = 45;
  float maxListEntryTopScrollOffset = 400;
  // A centring that has not reached its row after this many seconds gives up (and calls on).
  float maxCenteringSeconds = 2;
  Audio::SoundEffect upgradeTreeSfx = Audio::SoundEffect::UPGRADE_TREE;
  engine::Ref<engine::SceneNode> basicListItem, habitatListItem, socketListItem, completeListItem;
  engine::Ref<engine::SceneNode> listObject;
  engine::Ref<engine::Text> firstLevelEcoGenLabel;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::RectTransform> contentPanel;
  engine::Ref<UpgradeButton> upgradeButton;
  engine::Ref<engine::SceneNode> costContainer;
  engine::Ref<engine::SceneNode> acornContainer;
  engine::Ref<Quarn::AdvancedText> acornCostsText;
  engine::Ref<engine::SceneNode> buyTextGo;
  engine::Ref<engine::SceneNode> readyGo;
  engine::Ref<engine::SceneNode> upgradeButtonEffect;
  engine::Ref<engine::SceneNode> upgradeExplosionEffect;
  engine::Ref<engine::SceneNode> timerContainer;
  engine::Ref<engine::Image> timerFill;
  engine::Ref<Quarn::AdvancedText> upgradeTimeText;
  // Shown when the server refused or could not take an acorn payment.
  engine::Ref<engine::SceneNode> paymentFailedMessage;
  // Activated 3 s after the close that follows a level-up, in order.
  std::vector<engine::Ref<Tutorial::TutorialStepComponent>> tutorialSteps;
  // Activated whenever the menu is enabled.
  engine::Ref<Tutorial::TutorialStepComponent> treeUpgradeMenuTutorial;

  void HandleUpgradeClick(double costs);
  void UpdateUpgradeButton(double oldValue, double ecoPoints);
  void OnUpgradeTick(GameLogic::TreeRecord* tree, int remainingTime);
  void HandleTreeLevelUpgradeEvent(int treeLevel);
  void PayForTreeUpgrade();
  void CreateLevelTreeProcedure();
  void CreateLevelTreeListElement(const GameData::UpdateSteps& step);
  void CenterOnPreviousLevel(Callback onCenteringFinished);
  void CenterOnCurrentLevel(Callback onCenteringFinished);
  engine::Routine CenteringRoutine(int indexToCenter, Callback onFinishedCentering);
  // "1d 05h", "05h 07m", "07m 09s", "09s": the sign is dropped.
  static std::string FormatTime(long long durationInSeconds);

  const std::vector<AbstractTreeUpgradeListItem*>& ListElements() const { return listElemets; }
  AbstractTreeUpgradeListItem* FirstRow() const;
  bool IsCentering() const { return centering; }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  // Rows are kept in step order from the third step on: the row index of a level's step (-1
  // for the fixed first row's, -2 for the seed's, kNoRow when no step has the level).
  static constexpr int kNoRow = -1000;
  int RowIndexOf(int level) const;
  int CurrentRowIndex() const;
  // The next level's row (null without one).
  AbstractTreeUpgradeListItem* NextRow() const;
  const GameData::UpdateSteps* NextStep() const;
  double SecondsLeft() const;
  void Center(int index, Callback onCenteringFinished);
  // The state of the row of level `level` for the tree as it is now; shows the button's parts
  // for the next level's row.
  UpgradeState StateFor(int level);
  void StartTimedUpgrade();
  void FinishUpgrade();
  void ShowPaymentFailed(bool shown);
  static void Block(bool blocked);
  // The button and its pointer listener.
  void SetButtonInteractable(bool interactable);

  std::shared_ptr<GameLogic::TreeRecord> treeRec;
  std::map<int, GameData::ItemEnum::ItemSort> itemUnlockDict;
  std::vector<AbstractTreeUpgradeListItem*> listElemets;
  engine::RoutineHandle centerRot;
  bool centering = false;
  engine::Subscriptions subscriptions_;
  // Set when this menu finished an upgrade: only that level-up runs the closing sequence, so a
  // level-up made elsewhere (or reported to a closed menu) never rebuilds the world twice.
  bool levelUpPending = false;
  bool paying = false;
  // A timed upgrade was paid and stored; its row is still filling to the lock.
  bool lockFilling = false;
  std::shared_ptr<const bool> alive = std::make_shared<const bool>(true);
  std::vector<std::shared_ptr<Quarn::Tasklet>> waits;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::TreeUpgradeMenu)

// The compact menu "UpgradeTreeMenu": the tree's level, eco points per second, sockets and item
// groups, each with the gain the next level brings, and one button that pays eco points for the
// next level at once. After a level-up the values count up, the menu closes and the world is
// rebuilt. No countdown and no acorn payment here.
#pragma once

#include <vector>

#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class SceneNode;
class Text;
}  // namespace engine
namespace Orlin::GameData {
class UpdateSteps;
}
namespace Orlin::GameLogic {
class TreeRecord;
}

namespace Orlin::UI {

class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

class UpgradeTreeMenu : public AbstractMenuSingleton<UpgradeTreeMenu> {
 public:
  ORLIN_REFLECT(UpgradeTreeMenu);

  static constexpr const char* kMenuName = "UpgradeTreeMenu";

  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect upgradeTreeSfx = Audio::SoundEffect::UPGRADE_TREE;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> treeLevelCounterElement, ecoGenTextCounterElement,
      socketAmountTextCounterElement, itemAmountTextCounterElement;
  engine::Ref<engine::SceneNode> menuBackground;
  engine::Ref<engine::Button> upgradeButton;
  engine::Ref<UpgradeButton> treeUpgrader;
  engine::Ref<engine::Text> currentTreeLevel, currentEgoGen, currentSocketAmount, currentItemAmount;
  engine::Ref<engine::SceneNode> ecoGenDifferenceContainer, socketAmountDifferenceContainer,
      itemAmountDifferenceContainer;
  engine::Ref<engine::Text> egoGenDifference, socketAmountDifference, itemAmountDifference;

  void Initialize();
  void UpdateUpgradeButton(double oldEcoPointsValue, double ecoPoints);
  void UpdateTreeValueFields(int treeLevel);
  void UpdateLevelDisplay(int treeLevel);
  void UpdateEcoGenField(const GameData::UpdateSteps* currentTreeData,
                         const GameData::UpdateSteps* nextTreeData);
  void UpdateSocketAmountField(const GameData::UpdateSteps* nextTreeData);
  void UpdateItemAmountField(const GameData::UpdateSteps* currentTreeData,
                             const GameData::UpdateSteps* nextTreeData);
  void TryUpgradeTree(double costs);
  void HandleUpgradeButtonClicked();
  void HandleBackgroundClickedEvent(engine::SceneNode* node);
  void HandleTreeLevelUpgradeEvent(int treeLevel);
  void UpdateTreeValueFieldsOverTime();
  void HandleTreeValueTextsUpdated();
  void RefreshLayout();

  int ActiveSocketsAmount() const { return activeSocketsAmount; }
  int ActiveItemAmount() const { return activeItemAmount; }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool isInitialized = false;
  // Set by this menu's own upgrade: only that level-up counts, closes the menu and rebuilds.
  bool levelUpPending = false;
  std::shared_ptr<GameLogic::TreeRecord> tree;
  int activeSocketsAmount = 0;
  int activeItemAmount = 0;
  std::vector<UITextCounterElement*> textCounterElements;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::UpgradeTreeMenu)

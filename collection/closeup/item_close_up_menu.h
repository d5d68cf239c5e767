// The item half of the socket close-up: the placed item's icon, name, level, capacity and store,
// its running consumable, and the buttons to harvest the store, upgrade the item with eco points
// (the values count up while input is blocked), open the consumables, swap the item and open its
// detail dialog. It always works on the socket's current item, read afresh.
#pragma once

#include <vector>

#include "collection/collection_ui.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class SceneNode;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::GameLogic {
class ActiveConsumable;
class ItemRecord;
class SocketController;
class SocketRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class ProgressBar;
class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

class ItemCloseUpMenu : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ItemCloseUpMenu);
  // Activated when the panel is enabled; the consumables step only for items above level 9.
  engine::Ref<Tutorial::TutorialStepComponent> swapHabitatsStep;
  engine::Ref<Tutorial::TutorialStepComponent> placeHabitatsStep;
  engine::Ref<Tutorial::TutorialStepComponent> consumablesStep;
  engine::Ref<Tutorial::TutorialStepComponent> habitatTapStep;

  engine::Ref<engine::Image> iconImage;
  engine::Ref<Quarn::AdvancedText> nameText, capacityValueText, nextLevelValueText,
      currentLevelText, maxLevelText;
  engine::Ref<engine::SceneNode> nextLevelStatsContainer;
  engine::Ref<ProgressBar> ecoProgressBar;
  engine::Color boostedCapacityColor{1.0f, 0.92f, 0.016f, 1.0f};
  engine::Ref<engine::Image> categoryIcon;
  engine::Ref<engine::SceneNode> maxUpgradeDummyButton;
  std::vector<engine::Ref<engine::RectTransform>> rectsToForceRebuild;
  engine::Ref<engine::Button> boosterButton, inactiveBoosterButton, collectButton, replaceButton,
      infoButton;
  engine::Ref<UpgradeButton> upgradeButton;
  engine::Ref<engine::SceneNode> activeBoosterInfoContainer, inactiveBoosterInfoContainer;
  engine::Ref<engine::Image> consumableFillImage;
  engine::Ref<Quarn::AdvancedText> consumableNameValue, consumableTargetsHeader,
      consumableTargetsValue, consumableEffectHeader, consumableEffectName, consumableEffectValue;
  Audio::SoundEffect collectSocketSfx = Audio::SoundEffect::COLLECT_SOCKET;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> levelTextCounterElement, capacityTextCounterElement;
  engine::Ref<engine::SceneNode> ecoPointCollectVfx;

  // Shows the socket's item (called by the close-up on every enable).
  void Activate(GameLogic::SocketController* socketController);
  void UpdateView();
  void UpdateViewOverTime();
  void UpdateUpgradeButtonView(const GameLogic::ItemRecord& itemRecord);
  void UpdateEcoPointsView();
  void UpdateConsumableInfoBox(const GameLogic::ItemRecord& itemRecord);
  void UpdateActiveConsumableInfoBox(const GameLogic::ActiveConsumable& activeConsumable);
  void Refresh();
  engine::Routine WaitAndRefresh();

  void HandleUpgradeMenuButtonClickEvent(double costs);
  void HandleCollectMenuButtonClickEvent();
  void HandleBoosterButtonClickEvent();
  void HandleReplaceMenuButtonClickEvent();
  void HandleInfoButtonClickEvent();
  void HandleItemValueTextsUpdated();
  void OnEcoPointsUpdateHandler(GameLogic::SocketRecord* socketRecord);
  void HandleConsumableActivatedEvent(GameLogic::ActiveConsumable* activatedConsumable,
                                      int socketActivatedOnId);
  void HandleConsumableDeactivatedEvent(GameLogic::ActiveConsumable* deactivatedConsumable);
  void HandleConsumableTick(int remainingTimeInSeconds);

  GameLogic::SocketController* Controller() const { return controller.Get(); }
  // True from an accepted upgrade until its count-up has ended.
  bool IsCountingUp() const { return countUp.Running(); }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<GameLogic::ItemRecord> CurrentItem() const;
  void HandleBalanceChanged(double, double) { UpdateEcoPointsView(); }
  void SubscribeConsumable(GameLogic::ActiveConsumable* consumable);
  void UnsubscribeConsumable(GameLogic::ActiveConsumable* consumable);

  engine::Ref<GameLogic::SocketController> controller;
  std::vector<UITextCounterElement*> textCounterElements;
  // The item whose consumable events this panel follows while enabled.
  std::shared_ptr<GameLogic::ItemRecord> subscribedItem;
  GameLogic::ActiveConsumable* subscribedConsumable = nullptr;
  Collection::CountUp countUp;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::ItemCloseUpMenu)

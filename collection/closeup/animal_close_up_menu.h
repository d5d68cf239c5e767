// The animal half of the socket close-up: the animal visiting the socket's item, its photo (a
// dark silhouette until it is captured), name, level, eco points per second, visit length and
// time left, its visits toward the next level and the item's store. From it the player
// photographs the animal, upgrades it with eco points once it made enough visits (the values
// count up while input is blocked), harvests the store and opens the consumables, the gallery or
// the animal's detail dialog. It always works on the socket's current visitor, read afresh.
#pragma once

#include <memory>
#include <vector>

#include "collection/collection_ui.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_event.h"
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
namespace Orlin::GameData {
class PointData;
}
namespace Orlin::Tutorial {
class TutorialStepComponent;
}
namespace Orlin::GameLogic {
class ActiveConsumable;
class AnimalRecord;
class ItemRecord;
class SocketController;
class SocketRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class ProgressBar;
class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

class AnimalCloseUpMenu : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AnimalCloseUpMenu);

  // A photo starts: (the flash effect's node, the animal). The close-up runs its side of it.
  static inline Quarn::ResetEvent<engine::SceneNode*, GameLogic::AnimalRecord*>
      OnCameraButtonClicked;

  // Started every time the panel is enabled.
  engine::Ref<Tutorial::TutorialStepComponent> animalLevelUpStep, animalTapStep;
  engine::Ref<engine::Button> galleryButton, collectButton, boosterButton, infoButton;
  engine::Ref<engine::Image> boosterFillImage;
  engine::Ref<UpgradeButton> upgradeButton;
  engine::Ref<ProgressBar> visitsProgressBar;
  engine::Ref<engine::Image> frameImage, animalImage, animalBackgroundImage, animalCategoryImage,
      captureIconImage;
  engine::Ref<Quarn::AdvancedText> nameText, currentLevelText, maxLevelText, nextLevelValueText,
      ecoPerSecText, visitDurationText, nextVisitValueText;
  engine::Ref<engine::SceneNode> nextLevelStatsContainer, nextVisitStatsContainer;
  engine::Ref<ProgressBar> ecoProgressBar;
  engine::Color boostedCapacityColor{1.0f, 0.92f, 0.016f, 1.0f};
  engine::Ref<engine::SceneNode> flashFX;
  engine::Ref<engine::SceneNode> maxUpgradeDummyButton;
  Audio::SoundEffect takePhotoSfx = Audio::SoundEffect::TAKE_PHOTO;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect collectSocketSfx = Audio::SoundEffect::COLLECT_SOCKET;
  std::vector<engine::Ref<engine::RectTransform>> rectsToForceRebuild;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> levelTextCounterElement, ecoGenTextCounterElement;
  engine::Ref<engine::SceneNode> animalNotifier;
  engine::Ref<engine::SceneNode> ecoPointCollectVfx;
  // Shown while the item has a visitor, and while it has none (both optional).
  engine::Ref<engine::SceneNode> visitorContainer, noVisitorContainer;

  // Shows the socket's visitor (called by the close-up on every enable).
  void Activate(GameLogic::SocketController* socketController);
  void WholeViewRefresh();
  void UpdateUsedRecordData();
  void UpdatePolaroidView();
  void UpdateEcoGenView();
  void UpdateNextVisitTimeView();
  void UpdateVisitsView();
  void UpdateCollectButtonView();
  void UpdateUpgradeButtonView();
  void UpdateViewOverTime();
  void Refresh();

  void OnUpgradeAnimalButtonClick(double costs);
  void HandleCollectButtonClickEvent();
  void HandleGalleryButtonClickEvent();
  void HandleBoosterButtonClickEvent();
  void HandleInfoButtonClickEvent();
  void HandleAnimalCapturing();
  void HandleAnimalValueTextsUpdated();
  void OnAnimalVisitsChangedEvent(GameLogic::AnimalRecord* record, int oldVisits, int newVisits);
  void HandleAnimalChangedEvent(GameLogic::SocketRecord* socketRecord);
  void HandleVisitTimeChangedEvent(GameLogic::AnimalRecord* animalRecord, float visitTimeRemaining);
  void HandleEcoPointsChangedEvent(double oldValue, double ecoPoints);
  void HandleItemEcoPointsChangedEvent(GameLogic::SocketRecord* socketRecord);
  void HandleConsumableActivatedEvent(GameLogic::ActiveConsumable* activatedConsumable,
                                      int socketActivatedOnId);
  void HandleConsumableDeactivated(GameLogic::ActiveConsumable* deactivatedConsumable);
  void HandleConsumableTick(int remainingTimeInSeconds);

  GameLogic::SocketController* Controller() const { return controller.Get(); }
  const std::shared_ptr<GameLogic::AnimalRecord>& CurrentRecord() const { return currentRecord; }
  // True from an accepted upgrade until its count-up has ended.
  bool IsUpgrading() const { return countUp.Running(); }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  std::shared_ptr<GameLogic::ItemRecord> CurrentItem() const;
  std::shared_ptr<GameLogic::AnimalRecord> CurrentAnimal() const;
  const GameData::PointData* NextLevelPointData() const;
  void SubscribeConsumable(GameLogic::ActiveConsumable* consumable);
  void UnsubscribeConsumable();

  engine::Ref<GameLogic::SocketController> controller;
  std::shared_ptr<GameLogic::AnimalRecord> currentRecord;
  const GameData::PointData* currentLevelPointData = nullptr;
  bool refreshNeeded = false;
  std::vector<UITextCounterElement*> textCounterElements;
  Collection::CountUp countUp;
  bool subscribed = false;
  // The item whose consumable events this panel follows while enabled.
  std::shared_ptr<GameLogic::ItemRecord> subscribedItem;
  GameLogic::ActiveConsumable* subscribedConsumable = nullptr;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AnimalCloseUpMenu)

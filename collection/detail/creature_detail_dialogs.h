// The detail dialogs of a collected creature: the animal's (name, description, level, data sheet,
// visits toward the next level and its upgrade with eco points) and the mythical creature's
// (name, description, data sheet). Right after a photo they play the unlock effect: the name, the
// photo (silhouette, then both images) and the description appear one after another, each by the
// legacy animation of its nodes, while every tap is blocked.
#pragma once

#include <memory>
#include <vector>

#include "backend/art/art_lists.h"
#include "backend/gamedata/game_data_enums.h"
#include "collection/collection_ui.h"
#include "collection/detail/overview_dialogue.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "hud/abstract_dialog.h"
#include "hud/hud.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
class SceneNode;
class Text;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameData {
class AnimalData;
class MythicalData;
}  // namespace Orlin::GameData
namespace Orlin::GameLogic {
class AnimalRecord;
}

namespace Orlin::UI {

class AnimalGalleryDataSheet;
class MythicalGalleryDataSheet;
class ProgressBar;
class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

// The frame both creature dialogs share: the photo's elements, Show with the unlock effect, and
// the way back (the close button, the blocker and the HUD's back button close alike and take the
// dialog's back action off the HUD's stack).
template <class T>
class CreatureDetailDialog : public AbstractDialog<T> {
 public:
  using FadeGroups = std::vector<std::vector<engine::Ref<engine::SceneNode>>>;

  Audio::SoundEffect showDialogueSfx = Audio::SoundEffect::INFORMATION_PANEL;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  engine::Ref<engine::Text> nameText, descriptionText;
  engine::Ref<engine::Image> background, icon, darkIcon, frame, categoryIcon;

  void Show(bool playUnlockInformationEffect);
  void OnCloseClicked();
  void PlayUnlockInformationEffect();
  // Plays the groups one after another: each group's nodes are switched on and their clips
  // started, then the routine waits the clip length of the group's last node (nothing for a node
  // without a clip) before the next; input is freed after the last.
  engine::Routine WaitForAnimationAndPlayNextFade(FadeGroups groups);
  // True from the start of the unlock effect until input is freed again.
  bool IsPlayingUnlockEffect() const { return fadeRunning; }

  void HandleCloseButtonClickedEvent(engine::SceneNode* node) override;
  void HandleBlockerClickedEvent(engine::SceneNode* node) override;

 protected:
  template <class C>
  static void ReflectCreatureDialog(engine::ClassBuilder<C>& b);
  // Pushes the back action (the enable handler).
  void PushCloseAction();
  // Takes the back action off and frees input when the effect was cut short (the disable
  // handler).
  void ReleaseFrame();
  // Loads the dark icon of the shown row, for the effect's first picture.
  virtual void LoadDarkIcon(Art::SpriteCallback deliver) const = 0;
  void UpdateDataInternal() override {}

 private:
  HUD::CloseActionId closeAction = 0;
  bool fadeRunning = false;
};

class AnimalDetailDialogue : public CreatureDetailDialog<AnimalDetailDialogue> {
 public:
  ORLIN_REFLECT(AnimalDetailDialogue);
  using Status = GameData::AnimalEnum::AnimalCaptureStatus;

  engine::Ref<Quarn::AdvancedText> currentLevel, maxLevel;
  engine::Ref<UpgradeButton> upgradeButton;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<AnimalGalleryDataSheet> dataSheet;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> levelTextCounterElement, ecoGenTextCounterElement,
      visitDurationTextCounterElement;

  // Set by the opener first: whether name and description are shown.
  void SetCaptureStatus(Status status) { captureStatus = status; }
  Status CaptureStatus() const { return captureStatus; }
  // Stores the row and shows it.
  void SetCurrentData(std::shared_ptr<GameData::AnimalData> data);
  const std::shared_ptr<GameData::AnimalData>& CurrentData() const { return currentData; }
  const std::shared_ptr<GameLogic::AnimalRecord>& CurrentRecord() const { return currentRecord; }

  void UpdateView();
  void UpdateUsedRecordData();
  void ColorizeCard();
  void OnProgressChanged(double current, double max);
  void HandleEcoPointsChangedEvent(double oldEcoPoints, double ecoPoints);
  void OnVisitsChanged(GameLogic::AnimalRecord* record, int oldVisits, int newVisits);
  void OnUpgradeAnimal(double costs);
  void UpdateViewOverTime();
  void HandleAnimalValueTextsUpdated();
  bool IsCountingUp() const { return countUp.Running(); }

 protected:
  void OnAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;
  void LoadDarkIcon(Art::SpriteCallback deliver) const override;

 private:
  // A next level exists and the shown level is below the highest.
  bool Upgradable() const;
  void SetUpgradeInteractable(bool interactable);

  std::shared_ptr<GameData::AnimalData> currentData;
  std::shared_ptr<GameLogic::AnimalRecord> currentRecord;
  Status captureStatus = Status::Unseen;
  std::vector<UITextCounterElement*> textCounterElements;
  Collection::CountUp countUp;
  bool subscribed = false;
};

class MythicalDetailViewDialogue : public CreatureDetailDialog<MythicalDetailViewDialogue> {
 public:
  ORLIN_REFLECT(MythicalDetailViewDialogue);
  using Status = GameData::MythicalEnum::MythicalCaptureStatus;

  engine::Ref<MythicalGalleryDataSheet> dataSheet;

  void SetCaptureStatus(Status status) { captureStatus = status; }
  Status CaptureStatus() const { return captureStatus; }
  void SetCurrentData(std::shared_ptr<GameData::MythicalData> data);
  const std::shared_ptr<GameData::MythicalData>& CurrentData() const { return currentData; }

  void UpdateView();

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
  void LoadDarkIcon(Art::SpriteCallback deliver) const override;

 private:
  std::shared_ptr<GameData::MythicalData> currentData;
  Status captureStatus = Status::Unseen;
};

// A minimal animal dialog that nothing opens; its content comes from the scene.
class AnimalOverviewDialogue
    : public OverviewDialogue<AnimalOverviewDialogue, GameLogic::AnimalRecord> {
 public:
  ORLIN_REFLECT(AnimalOverviewDialogue);

  const std::shared_ptr<GameLogic::AnimalRecord>& AnimalRecord() const { return ShownRecord(); }
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AnimalDetailDialogue)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalDetailViewDialogue)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalOverviewDialogue)

// The animal tab of the gallery: one category per animal type in the category bar, each filling
// the page's shared card list with its animals family by family (common to legendary within a
// family), the captured count per category and "new" badges on categories and cards. A tap on a
// seen or captured card opens the shared detail view (animal_gallery_detail.h) on that list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "collection/gallery/gallery_views.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_event.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
class Sprite;
class ScrollRect;
class SceneNode;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameData {
class AnimalData;
}
namespace Orlin::GameLogic {
class AnimalRecord;
}

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class AnimalGalleryCard;
class AnimalGalleryCategoryView;
class AnimalGalleryDetailView;
class ProgressBar;

// The page: builds the category bar once, on its first creation.
class AnimalGalleryMenu : public GalleryPage<AnimalGalleryCategoryView, AnimalGalleryDetailView> {
 public:
  ORLIN_REFLECT(AnimalGalleryMenu);

  // Started every time the page is enabled.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;
  engine::Ref<engine::ScrollRect> scrollRect;

  // Switches on the category of the animal's type; nothing without a record.
  void SetCategoryActive(const std::shared_ptr<GameLogic::AnimalRecord>& animal);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
};

class AnimalGalleryCategoryView : public GalleryCategoryView {
 public:
  ORLIN_REFLECT(AnimalGalleryCategoryView);
  using AnimalType = GameData::AnimalEnum::AnimalType;

  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect showAnimalCardSfx = Audio::SoundEffect::INFORMATION_PANEL;
  engine::Ref<AnimalGalleryCard> cardArchetype;

  AnimalType Type() const { return type; }
  // Sets the type and runs Setup.
  void SetType(AnimalType value);
  // The page's build sets the type without Setup.
  void SetTypeField(AnimalType value) { type = value; }
  AnimalGalleryDetailView* DetailView() const { return detailView.Get(); }
  void SetDetailView(AnimalGalleryDetailView* view);

  void Setup();
  void UpdateView();
  void UpdateCollected();
  void GenerateCards();
  void CleanListTransform();
  // Bound in the scene to the toggle's change.
  void ToggleValueChanged(bool change);
  void OnCardClicked(std::shared_ptr<GameData::AnimalData> data);
  void HandleNotifierChanged(const std::string& targetType);

  const std::vector<std::shared_ptr<GameData::AnimalData>>& CurrentAnimalDatas() const {
    return currentAnimalDatas;
  }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void OnCaptureStatusChanged(GameLogic::AnimalRecord*, GameData::AnimalEnum::AnimalCaptureStatus,
                              GameData::AnimalEnum::AnimalCaptureStatus);

  std::vector<std::shared_ptr<GameData::AnimalData>> animalSettings;
  AnimalType type = AnimalType::Insect;
  engine::Ref<AnimalGalleryDetailView> detailView;
  std::vector<std::shared_ptr<GameData::AnimalData>> currentAnimalDatas;
};

class AnimalGalleryCard : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AnimalGalleryCard);
  using Status = GameData::AnimalEnum::AnimalCaptureStatus;

  // A seen or captured card was tapped.
  static inline Quarn::ResetEvent<std::shared_ptr<GameData::AnimalData>> OnCardClicked;

  engine::Ref<engine::SceneNode> lockedContainer, unlockedContainer;
  engine::Ref<engine::SceneNode> notifier;
  engine::Ref<engine::Image> frame, lockedFrame, icon;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<Quarn::AdvancedText> currentLevel, maxLevel;
  engine::Ref<engine::Image> background;

  const std::shared_ptr<GameData::AnimalData>& Settings() const { return settings; }
  // Sets the animal and runs SetupCard.
  void SetSettings(std::shared_ptr<GameData::AnimalData> animal);
  void SetupCard();
  void UpdateCard();
  void UpdateNotifier();
  void ColorizeCard();
  // Bound in the scene to the card's click.
  void ToggleView();

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void OnCaptureStatusChanged(GameLogic::AnimalRecord* changed, Status oldStatus, Status newStatus);
  void OnVisitsChanged(GameLogic::AnimalRecord* changed, int oldVisits, int newVisits);
  void OnUpgradeUp(GameLogic::AnimalRecord* changed);
  void HandleNotifierChanged(const std::string& targetType);
  bool Mine(const GameLogic::AnimalRecord* changed) const;
  void UpdateLevelTexts();
  void UpdateProgress();
  void LoadIcon(bool dark);

  std::shared_ptr<GameLogic::AnimalRecord> record;
  std::shared_ptr<GameData::AnimalData> settings;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryMenu)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryCategoryView)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryCard)

// The mythical tab of the gallery: every mythical creature of the game data on one page, grouped
// by family, unseen, seen or captured, with the captured count, "new" badges, and a detail view
// (name, description, eco bonus and stay) browsed past unseen creatures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/art/utilities.h"
#include "backend/gamedata/game_data_enums.h"
#include "collection/gallery/gallery_views.h"
#include "collection/sheets/mythical_gallery_sheet.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_event.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Image;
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
class MythicalData;
}
namespace Orlin::GameLogic {
class MythicalRecord;
}

namespace Orlin::UI {

class MythicalGalleryCard;
class MythicalGalleryCategoryView;
class MythicalGalleryDetailView;
class UISyncTextCounter;
class UITextCounterElement;

class MythicalGalleryMenu
    : public GalleryPage<MythicalGalleryCategoryView, MythicalGalleryDetailView> {
 public:
  ORLIN_REFLECT(MythicalGalleryMenu);

  engine::Ref<engine::ScrollRect> scrollRect;

  // The page's one category.
  MythicalGalleryCategoryView* Category() const;

 protected:
  void OnCachedAwake() override;
};

class MythicalGalleryCategoryView : public GalleryCategoryView {
 public:
  ORLIN_REFLECT(MythicalGalleryCategoryView);

  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect showCardSfx = Audio::SoundEffect::INFORMATION_PANEL;
  engine::Ref<MythicalGalleryCard> cardArchetype;

  MythicalGalleryDetailView* DetailView() const { return detailView.Get(); }
  void SetDetailView(MythicalGalleryDetailView* view);

  void Setup();
  void UpdateCollected();
  void UpdateView();
  void GenerateCards();
  void CleanListTransform();
  // Bound in the scene to the toggle's change.
  void ToggleValueChanged(bool change);
  void OnCardClicked(std::shared_ptr<GameData::MythicalData> data);
  void HandleNotifierChanged(const std::string& targetType);

  const std::vector<std::shared_ptr<GameData::MythicalData>>& CurrentMythicalDatas() const {
    return currentMythicalDatas;
  }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<GameData::MythicalData>> mythicalData;
  engine::Ref<MythicalGalleryDetailView> detailView;
  std::vector<std::shared_ptr<GameData::MythicalData>> currentMythicalDatas;
};

class MythicalGalleryCard : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(MythicalGalleryCard);
  using Status = GameData::MythicalEnum::MythicalCaptureStatus;

  static inline Quarn::ResetEvent<std::shared_ptr<GameData::MythicalData>> OnCardClicked;

  engine::Ref<engine::SceneNode> lockedContainer, notifier;
  engine::Ref<engine::Image> frame, lockedFrame, icon;
  SpriteRef lockedPolaroid, unlockedPolaroid;

  const std::shared_ptr<GameData::MythicalData>& Data() const { return data; }
  // Sets the creature and runs SetupCard.
  void SetData(std::shared_ptr<GameData::MythicalData> creature);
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
  void OnCaptureStatusChanged(GameLogic::MythicalRecord* changed, Status oldStatus,
                              Status newStatus);
  void LoadIcon(bool dark);

  std::shared_ptr<GameLogic::MythicalRecord> record;
  std::shared_ptr<GameData::MythicalData> data;
  engine::Subscriptions subscriptions_;
};

class MythicalGalleryDetailView : public GalleryDetailView {
 public:
  ORLIN_REFLECT(MythicalGalleryDetailView);

  engine::Ref<engine::Text> nameText, descriptionText;
  engine::Ref<engine::Image> background, icon;
  engine::Ref<engine::SceneNode> closeButton;
  engine::Ref<MythicalGalleryDataSheet> dataSheet;
  engine::Ref<UISyncTextCounter> syncTextCounter;

  // Browses this list and shows entry CurrentIndex.
  void SetMythicalFamilyData(std::vector<std::shared_ptr<GameData::MythicalData>> list);
  // Browsing goes past unseen creatures.
  void UpdateView(const std::string& direction) override;
  void HandleAnimalValueTextsUpdated();

  const std::shared_ptr<GameData::MythicalData>& CurrentData() const { return currentData; }

 protected:
  void OnCachedAwake() override;
  bool Shown(int index) const override;

 private:
  std::shared_ptr<GameLogic::MythicalRecord> currentRecord;
  std::shared_ptr<GameData::MythicalData> currentData;
  std::vector<std::shared_ptr<GameData::MythicalData>> mythicalFamilyData;
  // This view starts no count-up: the list stays empty.
  std::vector<UITextCounterElement*> textCounterElements;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryMenu)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryCategoryView)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryCard)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryDetailView)

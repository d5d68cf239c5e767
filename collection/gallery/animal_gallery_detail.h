// The animal gallery's detail view, browsed through the animals of the list it was opened on
// (unseen ones skipped), with the animal's values on its data sheet and its upgrade with eco
// points, counted up while all input is blocked; and the data sheet's value lines.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "collection/collection_ui.h"
#include "collection/sheets/item_gallery_sheet.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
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
}
namespace Orlin::GameLogic {
class AnimalRecord;
}

namespace Orlin::UI {

class ProgressBar;
class UISyncTextCounter;
class UITextCounterElement;
class UpgradeButton;

// A value line with a unit: the item sheet's line and its unit text (shown only with one).
class AnimalGalleryDataSheetEntry : public ItemGalleryDataSheetEntry {
 public:
  ORLIN_REFLECT(AnimalGalleryDataSheetEntry);

  engine::Ref<engine::Text> valueUnit;

  void SetValueUnit(const std::optional<std::string>& unit);
};

class AnimalGalleryDataSheet : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AnimalGalleryDataSheet);

  engine::Ref<AnimalGalleryDataSheetEntry> ecoGenEntry, visitEntry, familyEntry;

  // Fills the sheet (nothing for none).
  void SetRecord(std::shared_ptr<GameLogic::AnimalRecord> record);
  static void SetEntryData(AnimalGalleryDataSheetEntry* entry,
                           const std::optional<std::string>& value, bool valueIconActive,
                           const std::optional<std::string>& valueUnit,
                           const std::optional<std::string>& valueDiff);
  // A visit duration as the sheet prints it (shortest single-precision text: "2.5", "3").
  static std::string SecondsText(float seconds);

 protected:
  void OnCachedEnable() override;

 private:
  std::shared_ptr<GameLogic::AnimalRecord> record;
};

class AnimalGalleryDetailView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AnimalGalleryDetailView);

  engine::Ref<engine::Text> nameText, descriptionText;
  engine::Ref<engine::Image> background, icon, frame, categoryIcon;
  engine::Ref<Quarn::AdvancedText> currentLevel, maxLevel;
  engine::Ref<UpgradeButton> upgradeButton;
  engine::Ref<ProgressBar> progressBar;
  engine::Ref<engine::SceneNode> closeButton;
  engine::Ref<AnimalGalleryDataSheet> dataSheet;
  Audio::SoundEffect buttonSfx = Audio::SoundEffect::BUTTON;
  Audio::SoundEffect switchPanelSfx = Audio::SoundEffect::INFORMATION_PANEL;
  engine::Ref<UISyncTextCounter> syncTextCounter;
  engine::Ref<UITextCounterElement> levelTextCounterElement, ecoGenTextCounterElement,
      visitDurationTextCounterElement;

  int CurrentIndex = 0;

  // Browses this list (stores its length) and shows entry CurrentIndex.
  void SetAnimalFamilyData(std::vector<std::shared_ptr<GameData::AnimalData>> list);
  // "" shows the entry; "next" / "prev" after a browse step go on past unseen animals.
  void UpdateView(const std::string& direction);
  void OnNextClicked();
  void OnPrevClicked();
  void PlaySwitchDetailViewSfx();
  void OnCloseClicked(engine::SceneNode* go);
  void OnUpgradeAnimal(double costs);
  void HandleEcoPointsChangedEvent(double oldEcoPointsValue, double ecoPoints);
  void OnProgressChanged(double current, double max);

  const std::shared_ptr<GameData::AnimalData>& CurrentData() const { return currentData; }
  bool IsCountingUp() const { return countUp.Running(); }

 protected:
  void OnCachedAwake() override;
  void OnDisable() override;

 private:
  void OnVisitsChanged(GameLogic::AnimalRecord* changed, int oldVisits, int newVisits);
  void HandleAnimalValueTextsUpdated();
  void UpdateViewOverTime();
  void ColorizeCard();
  void Browse(int step);
  bool Shown(int index) const;
  // The record's next level can be bought: data for it, below the highest level.
  bool Upgradable() const;

  int maxIndex = 0;
  std::shared_ptr<GameLogic::AnimalRecord> currentRecord;
  std::shared_ptr<GameData::AnimalData> currentData;
  std::vector<std::shared_ptr<GameData::AnimalData>> animalFamilyData;
  std::vector<UITextCounterElement*> textCounterElements;
  Collection::CountUp countUp;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryDataSheetEntry)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryDataSheet)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryDetailView)

// The value sheets of the creature detail views: an animal's eco points per second and visit
// length with the change its next level brings, and its family; a mythical creature's bonus and
// how long it stays.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "collection/sheets/item_gallery_sheet.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameLogic {
class AnimalRecord;
class MythicalRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

// A value line with a unit after the value; every element is optional.
class AnimalGalleryDataSheetEntry : public ItemGalleryDataSheetEntry {
 public:
  ORLIN_REFLECT(AnimalGalleryDataSheetEntry);

  engine::Ref<engine::Text> valueUnit;

  // The unit text, shown only when there is one.
  void SetValueUnit(const std::optional<std::string>& unit);
};

// The same line for the mythical views (the scene may use either).
class MythicalGalleryDataSheetEntry : public AnimalGalleryDataSheetEntry {
 public:
  ORLIN_REFLECT(MythicalGalleryDataSheetEntry);
};

class AnimalGalleryDataSheet : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AnimalGalleryDataSheet);

  engine::Ref<AnimalGalleryDataSheetEntry> ecoGenEntry, visitEntry, familyEntry;

  // Fills the sheet (nothing for none).
  void SetRecord(std::shared_ptr<GameLogic::AnimalRecord> record);
  static void SetEntryData(AnimalGalleryDataSheetEntry* entry,
                           const std::optional<std::string>& value, bool valueIconActive,
                           const std::optional<std::string>& unit,
                           const std::optional<std::string>& diff);
  // The signed change of the visit length: "+2 s", "-3 s"; none when it stays.
  static std::optional<std::string> VisitDiffText(float difference);

 protected:
  void OnCachedEnable() override;

 private:
  std::shared_ptr<GameLogic::AnimalRecord> record;
};

class MythicalGalleryDataSheet : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(MythicalGalleryDataSheet);

  engine::Ref<Quarn::AdvancedText> ecoGenText, visitTimeText;

  // Fills the sheet (nothing for none): "+ 25%" and the stay as "1d 02h".
  void SetRecord(std::shared_ptr<GameLogic::MythicalRecord> record);

 private:
  std::shared_ptr<GameLogic::MythicalRecord> record;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryDataSheetEntry)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryDataSheetEntry)
ORLIN_DECLARE_TYPE(Orlin::UI::AnimalGalleryDataSheet)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryDataSheet)

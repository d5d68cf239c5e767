/*
 * Turns an animal or mythical record into the text lines of its detail sheet. SetRecord keeps the
 * record, reads the numbers of its level, builds the value and change strings and passes them to
 * SetEntryData, which writes one entry and lays it out last. On enable the animal sheet has its
 * active entries lay themselves out once more, after a short wait. The mythical sheet has no
 * entries and no level change, so it writes straight to its two texts.
 */
#include "collection/sheets/creature_gallery_sheets.h"

#include <algorithm>
#include <cctype>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/mythical_data.h"
#include "collection/collection_ui.h"
#include "engine/core/scene_node.h"
#include "engine/ui/text/text.h"
#include "ui_framework/text/advanced_text.h"
#include "world/animals/animal_record.h"
#include "world/mythicals/mythical_record.h"

ORLIN_CLASS(Orlin::UI::AnimalGalleryDataSheetEntry, "Orlin.UI.AnimalGalleryDataSheetEntry")
ORLIN_CLASS(Orlin::UI::MythicalGalleryDataSheetEntry, "Orlin.UI.MythicalGalleryDataSheetEntry")
ORLIN_CLASS(Orlin::UI::AnimalGalleryDataSheet, "Orlin.UI.AnimalGalleryDataSheet")
ORLIN_CLASS(Orlin::UI::MythicalGalleryDataSheet, "Orlin.UI.MythicalGalleryDataSheet")

namespace Orlin::UI {

void AnimalGalleryDataSheetEntry::Reflect(engine::ClassBuilder<AnimalGalleryDataSheetEntry>& b) {
  ORLIN_FIELDS(b, valueUnit)
}

void MythicalGalleryDataSheetEntry::Reflect(engine::ClassBuilder<MythicalGalleryDataSheetEntry>&) {}

void AnimalGalleryDataSheetEntry::SetValueUnit(const std::optional<std::string>& unit) {
  if (!valueUnit) return;
  valueUnit->SetText(unit.value_or(std::string()));
  // nullopt hides the whole node, whereas an empty string would leave it active with blank text.
  valueUnit->Node()->SetActive(unit.has_value());
}

void AnimalGalleryDataSheet::Reflect(engine::ClassBuilder<AnimalGalleryDataSheet>& b) {
  ORLIN_FIELDS(b, ecoGenEntry, visitEntry, familyEntry)
}

// The routine runs on the entry itself, so an entry that is missing, inactive or disabled is
// skipped.
void AnimalGalleryDataSheet::OnCachedEnable() {
  for (const auto& ref : {ecoGenEntry, visitEntry, familyEntry})
    if (AnimalGalleryDataSheetEntry* entry = ref.Get())
      if (entry->Node()->ActiveInHierarchy() && entry->Enabled())
        entry->StartRoutine(entry->WaitAndRefresh());
}

void AnimalGalleryDataSheet::SetEntryData(AnimalGalleryDataSheetEntry* entry,
                                          const std::optional<std::string>& value,
                                          bool valueIconActive,
                                          const std::optional<std::string>& unit,
                                          const std::optional<std::string>& diff) {
  if (!entry) return;
  entry->SetValue(value);
  entry->SetValueIconActive(valueIconActive);
  entry->SetValueUnit(unit);
  entry->SetValueDiff(diff);
  // Last, because the rebuild has to see the final texts and which elements are shown.
  entry->Refresh();
}

// FloatText already brings the minus of a negative difference, so only the plus is added here.
// Exactly equal lengths give nullopt, which hides the change.
std::optional<std::string> AnimalGalleryDataSheet::VisitDiffText(float difference) {
  if (difference == 0.0f) return std::nullopt;
  return (difference > 0.0f ? "+" : "") + Collection::FloatText(difference) + " s";
}

void AnimalGalleryDataSheet::SetRecord(std::shared_ptr<GameLogic::AnimalRecord> value) {
  record = std::move(value);
  if (!record || !record->Settings() || !record->CurrentPointData()) return;
  const GameData::AnimalData& data = *record->Settings();
  const GameData::PointData& now = *record->CurrentPointData();
  const std::string unit = Collection::Localized("MENU_ANIMAL_GALLERY_DETAIL_VIEW_VALUE_UNIT");
  std::optional<std::string> ecoDiff, visitDiff;
  // A change needs a level above the current one. With a top level of 4, an animal at level 3 is
  // compared with index 4, while at level 4 both changes stay nullopt and are hidden.
  if (record->EcoPointsdataAvailable() && record->AnimalLevel() < data.MaxAnimalLevel()) {
    const auto& next = data.EcoPointsData[static_cast<std::size_t>(record->AnimalLevel() + 1)];
    const double d = next.EcoPointsPerSecond - now.EcoPointsPerSecond;
    if (d != 0) ecoDiff = (d > 0 ? "+" : "-") + CurrencyUtilities::CurrencyToString(d);
    visitDiff = VisitDiffText(next.VisitDuration - now.VisitDuration);
  }
  SetEntryData(ecoGenEntry.Get(), CurrencyUtilities::CurrencyToString(now.EcoPointsPerSecond), true,
               unit, ecoDiff);
  SetEntryData(visitEntry.Get(), Collection::FloatText(now.VisitDuration), false, std::string("s"),
               visitDiff);
  // The localization key takes the family in upper case: "Butterfly" becomes
  // ANIMAL_FAMILY_NAME_BUTTERFLY. The lambda takes an unsigned char because toupper is undefined
  // for negative char values.
  std::string family = data.CleanName();
  std::transform(family.begin(), family.end(), family.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  SetEntryData(familyEntry.Get(), Collection::Localized("ANIMAL_FAMILY_NAME_" + family), false,
               std::nullopt, std::nullopt);
}

void MythicalGalleryDataSheet::Reflect(engine::ClassBuilder<MythicalGalleryDataSheet>& b) {
  ORLIN_FIELDS(b, ecoGenText, visitTimeText)
}

void MythicalGalleryDataSheet::SetRecord(std::shared_ptr<GameLogic::MythicalRecord> value) {
  record = std::move(value);
  if (!record || !record->Data()) return;
  const GameData::MythicalData& data = *record->Data();
  Collection::SetText(ecoGenText.Get(), "+ " + std::to_string(data.BoostPercentage) + "%");
  Collection::SetText(visitTimeText.Get(), Utilities::FormatTime(data.Duration));
}

}  // namespace Orlin::UI

/*
 * Writes a mythical creature's bonus and length of stay straight into two texts, once SetRecord
 * has a record with data.
 */
#include "collection/sheets/mythical_gallery_sheet.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/mythical_data.h"
#include "collection/collection_ui.h"
#include "ui_framework/text/advanced_text.h"
#include "world/mythicals/mythical_record.h"

ORLIN_CLASS(Orlin::UI::MythicalGalleryDataSheetEntry, "Orlin.UI.MythicalGalleryDataSheetEntry")
ORLIN_CLASS(Orlin::UI::MythicalGalleryDataSheet, "Orlin.UI.MythicalGalleryDataSheet")

namespace Orlin::UI {

void MythicalGalleryDataSheetEntry::Reflect(engine::ClassBuilder<MythicalGalleryDataSheetEntry>&) {}

void MythicalGalleryDataSheet::Reflect(engine::ClassBuilder<MythicalGalleryDataSheet>& b) {
  ORLIN_FIELDS(b, ecoGenText, visitTimeText)
}

// The new record is kept even when it is null or has no data, but then the texts keep what they
// showed before.
void MythicalGalleryDataSheet::SetRecord(std::shared_ptr<GameLogic::MythicalRecord> value) {
  record = std::move(value);
  if (!record || !record->Data()) return;
  const GameData::MythicalData& data = *record->Data();
  // BoostPercentage is already in percent, so 25 is printed without scaling.
  Collection::SetText(ecoGenText.Get(), "+ " + std::to_string(data.BoostPercentage) + "%");
  Collection::SetText(visitTimeText.Get(), Utilities::FormatTime(data.Duration));
}

}  // namespace Orlin::UI

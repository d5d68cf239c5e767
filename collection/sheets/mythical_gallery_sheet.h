// The value sheet of a mythical creature's detail views: its bonus and how long it stays.
#pragma once

#include <memory>

#include "collection/gallery/animal_gallery_detail.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameLogic {
class MythicalRecord;
}

namespace Orlin::UI {

// The animal sheet's value line for the mythical views (the scene may use either).
class MythicalGalleryDataSheetEntry : public AnimalGalleryDataSheetEntry {
 public:
  ORLIN_REFLECT(MythicalGalleryDataSheetEntry);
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

ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryDataSheetEntry)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalGalleryDataSheet)

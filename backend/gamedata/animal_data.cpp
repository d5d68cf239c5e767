/*
 * Registers the reflected fields of the animal row and of its per-level entry, each under a string
 * equal to the member's name.
 */
#include "backend/gamedata/animal_data.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::PointData, engine::NoBase, "Orlin.GameData.PointData")
ORLIN_DEFINE_TYPE(Orlin::GameData::AnimalData, engine::NoBase, "Orlin.GameData.AnimalData")

namespace Orlin::GameData {

void PointData::Reflect(engine::ClassBuilder<PointData>& b) {
  b.Field<&PointData::RequiredVisits>("RequiredVisits")
      .Field<&PointData::EcoPointsPerSecond>("EcoPointsPerSecond")
      .Field<&PointData::UpgradeCosts>("UpgradeCosts")
      .Field<&PointData::VisitDuration>("VisitDuration");
}

// The PointData objects nested in EcoPointsData have their own field list above. The size of that
// vector also sets the top level: MaxAnimalLevel is the size minus one, hence -1 when it is empty.
void AnimalData::Reflect(engine::ClassBuilder<AnimalData>& b) {
  b.Field<&AnimalData::Name>("Name")
      .Field<&AnimalData::Active>("Active")
      .Field<&AnimalData::Species>("Species")
      .Field<&AnimalData::Type>("Type")
      .Field<&AnimalData::Rarity>("Rarity")
      .Field<&AnimalData::Size>("Size")
      .Field<&AnimalData::BackgroundColor>("BackgroundColor")
      .Field<&AnimalData::EcoPointsData>("EcoPointsData");
}

}  // namespace Orlin::GameData

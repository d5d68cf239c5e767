/*
 * Registers the key and the four language texts of a row under their member names, so reflection
 * can reach them.
 */
#include "backend/gamedata/loca_data.h"

ORLIN_DEFINE_TYPE(Orlin::GameData::LocaData, engine::NoBase, "Orlin.GameData.LocaData")

namespace Orlin::GameData {

void LocaData::Reflect(engine::ClassBuilder<LocaData>& b) {
  b.Field<&LocaData::KEY>("KEY")
      .Field<&LocaData::DE>("DE")
      .Field<&LocaData::EN>("EN")
      .Field<&LocaData::FR>("FR")
      .Field<&LocaData::IT>("IT");
}

}  // namespace Orlin::GameData

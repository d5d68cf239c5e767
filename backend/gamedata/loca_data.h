// Rows of the Loca table and of the built-in start-up texts: a key and one text per language.
#pragma once

#include <string>

#include "engine/core/type_registry.h"

namespace Orlin::GameData {

class LocaData {
 public:
  ORLIN_REFLECT(LocaData);

  std::string KEY;
  std::string DE;
  std::string EN;
  std::string FR;
  std::string IT;
};

}  // namespace Orlin::GameData

ORLIN_DECLARE_TYPE(Orlin::GameData::LocaData)

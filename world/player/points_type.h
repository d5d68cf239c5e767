// The kinds of backend-mirrored score; the name of a kind is its user-data key.
#pragma once

#include <string_view>

namespace Orlin::GameLogic {

enum class PointsType : int { Eco = 0 };

constexpr std::string_view PointsTypeName(PointsType type) {
  switch (type) {
    case PointsType::Eco:
      return "Eco";
  }
  return "Eco";
}

}  // namespace Orlin::GameLogic

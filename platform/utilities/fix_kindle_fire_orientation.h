// A scene script that only carries the list of tablet models it was made for; it has no
// behaviour of its own.
#pragma once

#include <string>
#include <vector>

#include "engine/core/script.h"

namespace Quarn {

class FixKindleFireOrientation : public engine::Script {
 public:
  FixKindleFireOrientation() = default;

  static const std::vector<std::string> kindleModels;

  ORLIN_REFLECT(FixKindleFireOrientation);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::FixKindleFireOrientation)

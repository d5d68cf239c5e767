// A field that picks a loca id in the editor; its filter narrows the editor's choice only.
#pragma once

#include <optional>
#include <string>

#include "engine/core/type_registry.h"

namespace Quarn {

class LocalizationSelector {
 public:
  explicit LocalizationSelector(std::optional<std::string> filter = std::nullopt);

  const std::string& LocaID() const { return locaID; }
  // Localizer::Get of the id.
  std::string LocalizedString() const;

  ORLIN_REFLECT(LocalizationSelector);

 private:
  std::string locaID;
  std::string filter;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::LocalizationSelector)

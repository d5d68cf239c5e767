/*
 * Resolves a picked loca id through Localizer::Get on each call and stores no text, so the answer
 * follows a change of language.
 */
#include "platform/localization/localization_selector.h"

#include <utility>

#include "platform/localization/localizer.h"

namespace Quarn {

// Without a filter text the member becomes an empty string.
LocalizationSelector::LocalizationSelector(std::optional<std::string> filterText)
    : filter(filterText ? std::move(*filterText) : std::string()) {}

std::string LocalizationSelector::LocalizedString() const {
  return Localizer::Get(locaID);
}

void LocalizationSelector::Reflect(engine::ClassBuilder<LocalizationSelector>& b) {
  b.Private<&LocalizationSelector::locaID>("locaID").Private<&LocalizationSelector::filter>(
      "filter");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::LocalizationSelector, engine::NoBase, "Quarn.LocalizationSelector")

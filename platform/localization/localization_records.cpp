/*
 * Tests a language against the ignored list and registers the three table records with the
 * reflection system. The strings passed to Field and ORLIN_DEFINE_TYPE are written apart from the
 * C++ names, so renaming a member or type does not change the name it is registered under.
 */
#include "platform/localization/localization_records.h"

#include <algorithm>

namespace Quarn {

// Linear search with exact comparison: "german" does not match "German", and an empty list ignores
// nothing.
bool LocalizationOptions::IsIgnored(const std::string& language) const {
  return std::find(ignoredLanguages.begin(), ignoredLanguages.end(), language) !=
         ignoredLanguages.end();
}

void LocalizationOptions::Reflect(engine::ClassBuilder<LocalizationOptions>& b) {
  b.Field<&LocalizationOptions::automatic>("automatic")
      .Field<&LocalizationOptions::defaultLanguage>("defaultLanguage")
      .Field<&LocalizationOptions::ignoredLanguages>("ignoredLanguages");
}

void LanguageValue::Reflect(engine::ClassBuilder<LanguageValue>& b) {
  b.Field<&LanguageValue::language>("language").Field<&LanguageValue::value>("value");
}

void LocalizationData::Reflect(engine::ClassBuilder<LocalizationData>& b) {
  b.Field<&LocalizationData::id>("id").Field<&LocalizationData::values>("values");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::LocalizationOptions, engine::NoBase, "Quarn.LocalizationOptions")
ORLIN_DEFINE_TYPE(Quarn::LanguageValue, engine::NoBase, "Quarn.LanguageValue")
ORLIN_DEFINE_TYPE(Quarn::LocalizationData, engine::NoBase, "Quarn.LocalizationData")

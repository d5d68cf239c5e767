// The records of a localization table: its options, its rows (an id with one value per
// language) and the look-up content built from them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/type_registry.h"

namespace Quarn {

// Language names are the device's system-language names ("English", "German", ...), compared
// exactly.
struct LocalizationOptions {
  bool automatic = true;  // choose the device's system language
  std::string defaultLanguage;
  std::vector<std::string> ignoredLanguages;  // replaced by defaultLanguage

  bool IsIgnored(const std::string& language) const;

  ORLIN_REFLECT(LocalizationOptions);
};

struct LanguageValue {
  std::string language;
  std::string value;

  ORLIN_REFLECT(LanguageValue);
};

struct LocalizationData {
  std::string id;
  std::vector<LanguageValue> values;

  ORLIN_REFLECT(LocalizationData);
};

// One id's texts by language; defaultContent is the first non-empty default-language value.
struct LocalizationContent {
  std::string locaId;
  std::unordered_map<std::string, std::string> content;
  std::string defaultContent;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::LocalizationOptions)
ORLIN_DECLARE_TYPE(Quarn::LanguageValue)
ORLIN_DECLARE_TYPE(Quarn::LocalizationData)

// Tells whether a text the player typed (such as a name) is one of the forbidden words of the
// "ProfanityFilter" resource. The whole text, lower-cased culture-independently, must equal an
// entry; words inside a longer text are not found and entries with capitals never match.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"

namespace Quarn {

// The word list, prepared at design time from a word-list file; data of the filter asset.
class ProfanityFilterAsset {
 public:
  const std::vector<std::string>& Data() const { return profanityFilterList; }

  std::vector<std::string> profanityFilterList;

  ORLIN_REFLECT(ProfanityFilterAsset);
};

class ProfanityFilter : public engine::DataAsset {
 public:
  static constexpr const char* fileName = "ProfanityFilter";

  ProfanityFilter() = default;

  // The loaded resource; null when the build has none.
  static ProfanityFilter* Instance();

  // False for an empty text (without loading the filter). Logs "Profanity detected <input>!" on
  // a match. Throws NullReferenceException when the resource or its word list is missing.
  static bool ContainsProfanity(const std::string& input);

  std::shared_ptr<ProfanityFilterAsset> profanityFilterAsset;

  ORLIN_REFLECT(ProfanityFilter);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ProfanityFilterAsset)
ORLIN_DECLARE_TYPE(Quarn::ProfanityFilter)

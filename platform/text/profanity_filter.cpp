/*
 * Answers a word lookup by lowering the text, fetching the filter resource and scanning its list
 * for an equal entry. The resource holder lives in a function-local static that all lookups share.
 * Missing data raises an exception instead of answering false, so a build without a word list
 * can't pass for a text without a match.
 */
#include "platform/text/profanity_filter.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/exceptions.h"
#include "platform/core/engine_reset_static.h"
#include "platform/core/resource_asset.h"

namespace Quarn {

namespace {

ResourceAsset<ProfanityFilter>& Held() {
  // Built on the first call, so it doesn't depend on the order in which statics of other files are
  // initialised.
  static EngineResetStatic<ResourceAsset<ProfanityFilter>> held{ProfanityFilter::fileName};
  return *held;
}

}  // namespace

ProfanityFilter* ProfanityFilter::Instance() {
  return Held().Get();
}

bool ProfanityFilter::ContainsProfanity(const std::string& input) {
  if (input.empty()) return false;
  // Culture-independent, so that "I" is "i" on every device (not a dotless i in Turkish).
  const std::string lowered = engine::ToLowerInvariant(input);
  ProfanityFilter* filter = Instance();
  if (filter == nullptr)
    throw engine::NullReferenceException(
        "ProfanityFilter: the resource \"ProfanityFilter\" is missing");
  const ProfanityFilterAsset* asset = filter->profanityFilterAsset.get();
  if (asset == nullptr)
    throw engine::NullReferenceException("ProfanityFilter: no word list is set");
  const std::vector<std::string>& words = asset->Data();
  // A linear scan for an exact match: "ABC" is searched as "abc" and finds that entry, while "abc
  // def" finds nothing.
  if (std::find(words.begin(), words.end(), lowered) == words.end()) return false;
  engine::Debug::Log("Profanity detected " + input + "!");
  return true;
}

void ProfanityFilterAsset::Reflect(engine::ClassBuilder<ProfanityFilterAsset>& b) {
  b.Field<&ProfanityFilterAsset::profanityFilterList>("profanityFilterList");
}

void ProfanityFilter::Reflect(engine::ClassBuilder<ProfanityFilter>& b) {
  b.Field<&ProfanityFilter::profanityFilterAsset>("profanityFilterAsset");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::ProfanityFilterAsset, engine::NoBase, "Quarn.ProfanityFilterAsset")
ORLIN_DEFINE_TYPE(Quarn::ProfanityFilter, engine::DataAsset, "Quarn.ProfanityFilter")

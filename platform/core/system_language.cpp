/*
 * Turns a culture name into a language name: the part before the first '-' or '_' is looked up in
 * a fixed table, while Chinese is decided from the parts that follow. Current returns the pinned
 * name if there is one and otherwise converts the engine's culture anew on each call, so nothing
 * here has to be refreshed when the culture changes. An engine reset clears the pin.
 */
#include "platform/core/system_language.h"

#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "engine/runtime/culture.h"

namespace Quarn {

namespace {

std::string& Override() {
  static std::string value;
  // A static initialiser runs once, so the reset hook is added on first use and not again on later
  // calls.
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { value.clear(); });
    return true;
  }();
  (void)hooked;
  return value;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 48> kLanguages{{
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
    {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
    {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"},
    {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},    {"zh", "Chinese"},       {"", "Unknown"},
}};

// The parts of a culture name after the language ("Hant", "TW"), split at '-' or '_'.
bool HasPart(std::string_view rest, std::string_view part) {
  // Compares whole parts, so "TW" is not found inside a longer part. For "Hant-TW" the first pass
  // looks at "Hant", the second at "TW".
  while (!rest.empty()) {
    const std::size_t end = rest.find_first_of("-_");
    if (rest.substr(0, end) == part) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

std::string SystemLanguage::FromCultureName(std::string_view cultureName) {
  const std::size_t cut = cultureName.find_first_of("-_");
  const std::string_view language = cultureName.substr(0, cut);
  const std::string_view rest =
      cut == std::string_view::npos ? std::string_view() : cultureName.substr(cut + 1);
  // A script or a region is enough to decide: "zh-Hant" and "zh_TW" both give ChineseTraditional,
  // and a plain "zh" stays Chinese.
  if (language == "zh") {
    if (HasPart(rest, "Hant") || HasPart(rest, "TW") || HasPart(rest, "HK") || HasPart(rest, "MO"))
      return "ChineseTraditional";
    if (HasPart(rest, "Hans") || HasPart(rest, "CN") || HasPart(rest, "SG"))
      return "ChineseSimplified";
    return "Chinese";
  }
  if (language.empty()) return "Unknown";
  // Codes are compared exactly, so "de" is found but "DE" gives Unknown.
  for (const auto& [code, name] : kLanguages)
    if (code == language) return std::string(name);
  return "Unknown";
}

std::string SystemLanguage::Current() {
  if (!Override().empty()) return Override();
  return FromCultureName(engine::CultureInfo::CurrentCulture().Name());
}

void SystemLanguage::SetOverride(std::string name) {
  Override() = std::move(name);
}

}  // namespace Quarn

// The device's system language as the names the localization tables use ("English", "German",
// "ChineseSimplified", ... "Unknown"). It follows the device culture (engine::CultureInfo's
// current culture, which the program takes from the device); tests may pin it.
#pragma once

#include <string>
#include <string_view>

namespace Quarn {

class SystemLanguage {
 public:
  // The current device language; the pinned one when set.
  static std::string Current();
  // Pins the language (empty: follow the device culture again).
  static void SetOverride(std::string name);
  // The language of a culture name such as "de-DE", "zh-Hant-TW" or "pt"; "Unknown" when the
  // language has no name in the list.
  static std::string FromCultureName(std::string_view cultureName);
};

}  // namespace Quarn

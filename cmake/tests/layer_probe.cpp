// A file of a lower layer calling into a higher one, linked as a shared library of that lower
// layer (cmake/layer_link_check.cmake): CASE 1 is framework code calling the game, CASE 2 engine
// code calling the framework, CASE 3 foundation calling platform, CASE 4 platform calling
// ui_framework. The check links each case against the lower layer's libraries only (it must
// fail) and against the higher one's too (it must link).
#include <string_view>

#if CASE == 1
#include "backend/formatting/currency_utilities.h"

int ProbeCall() {
  return Orlin::CurrencyUtilities::GetTreeUpgradeAcornCosts(90.0);
}
#elif CASE == 2
#include "foundation/extensions/string_extension.h"

int ProbeCall() {
  return Quarn::StringExtension::CountWords("two words");
}
#elif CASE == 3
#include "platform/localization/localizer.h"

int ProbeCall() {
  return Quarn::Localizer::IsInitialized() ? 1 : 0;
}
#elif CASE == 4
#include "ui_framework/core/ui_audio.h"

int ProbeCall() {
  return static_cast<int>(Quarn::UiAudio::CurrentMusic().size());
}
#endif

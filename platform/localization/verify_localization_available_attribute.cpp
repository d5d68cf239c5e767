/*
 * Accepts a field when it holds text that the localizer knows as a key; otherwise it appends one
 * message and returns false, leaving messages already in the vector alone.
 */
#include "platform/localization/verify_localization_available_attribute.h"

#include <string>

#include "platform/localization/localizer.h"

namespace Quarn {

bool VerifyLocalizationAvailableAttribute::Verify(const FieldValue& value,
                                                  std::vector<Message>& messages) const {
  if (value.IsNone()) {
    messages.emplace_back("The field can not be null.", severity);
    return false;
  }
  if (!value.IsText()) {
    messages.emplace_back("The field is not a string.", MessageSeverity::Internal);
    return false;
  }
  const std::string& key = value.Text();
  if (Localizer::ContainsLocalizedString(key)) return true;
  // The cut counts bytes: a 45-byte key shows its first 40 and "...", a 40-byte key stays whole.
  const std::string shown = key.size() > 40 ? key.substr(0, 40) + "..." : key;
  messages.emplace_back("The localization key '" + shown + "' does not exist.", severity);
  return false;
}

}  // namespace Quarn

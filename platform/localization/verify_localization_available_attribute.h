// The field verifier of loca ids: passes a text the localizer has in its current language.
#pragma once

#include <vector>

#include "foundation/annotations/field_verifiers.h"

namespace Quarn {

class VerifyLocalizationAvailableAttribute : public AbstractVerifyFieldAttribute {
 public:
  bool Verify(const FieldValue& value, std::vector<Message>& messages) const override;
};

}  // namespace Quarn

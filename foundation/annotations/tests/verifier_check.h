// Runs a field verifier the way its tool does and checks what every verifier promises: at most
// one message, and a message exactly when the value fails.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "foundation/annotations/field_verifiers.h"

namespace Quarn::testing_verifiers {

struct Outcome {
  bool passed;
  std::vector<AbstractVerifyFieldAttribute::Message> messages;
};

inline Outcome Check(const AbstractVerifyFieldAttribute& verifier, const FieldValue& value) {
  Outcome o;
  o.passed = verifier.Verify(value, o.messages);
  EXPECT_LE(o.messages.size(), 1u);
  EXPECT_EQ(o.passed, o.messages.empty());
  return o;
}

}  // namespace Quarn::testing_verifiers

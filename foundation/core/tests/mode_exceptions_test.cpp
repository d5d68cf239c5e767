/*
 * Checks that both wrong-mode exceptions report one fixed sentence, through Message() or what(),
 * and that a handler for engine::Exception catches a thrown EditorOnlyException.
 */
#include "foundation/core/mode_exceptions.h"

#include <gtest/gtest.h>

namespace Quarn {
namespace {

TEST(ModeExceptions, ReportTheFixedSentenceWhateverTheyWereGiven) {
  const PlayingOnlyException withText(
      "The database should only be switch at runtime using this property.");
  EXPECT_EQ(withText.Message(), "This should only be called in Editor mode.");
  EXPECT_STREQ(EditorOnlyException().what(), "This should only be called in Editor mode.");
  EXPECT_THROW(throw EditorOnlyException("x"), engine::Exception);
}

}  // namespace
}  // namespace Quarn

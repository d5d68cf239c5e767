/*
 * Checks the messages and severities that the verifier gives for a known key, an unknown key, a
 * number and an absent value, using a one-row table served through the resource loader.
 */
#include "platform/localization/verify_localization_available_attribute.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/system_info.h"
#include "engine/testing/headless_app.h"
#include "foundation/annotations/tests/verifier_check.h"
#include "platform/core/resource_asset.h"
#include "platform/localization/localizer.h"
#include "platform/localization/xlsx_localization_database.h"

namespace Quarn {
namespace {

using testing_verifiers::Check;

TEST(VerifyLocalizationAvailable, PassesKnownKeysAndLowersItsSeverity) {
  engine::HeadlessApp app;
  auto table = std::make_shared<XLSXLocalizationDatabase>();
  table->settings.defaultLanguage = "English";
  table->localizationData = {LocalizationData{"known", {{"English", "Known"}}}};
  auto localizer = std::make_shared<Localizer>();
  localizer->localizationAsset = table;
  // The localizer is captured by value, so the loader shares its ownership and does not depend on
  // the local variable.
  ResourceLoading::SetLoader([localizer](std::string_view name) -> std::shared_ptr<engine::Object> {
    return name == "Localizer" ? localizer : nullptr;
  });
  engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
  VerifyLocalizationAvailableAttribute verifier;
  // Fifty characters, ten more than the message shows: the expected text holds the first 40
  // followed by "...".
  const std::string known = "known", longKey(50, 'k');
  const int number = 1;
  EXPECT_TRUE(Check(verifier, FieldValue::Of(known)).passed);
  EXPECT_EQ(Check(verifier, FieldValue::Of(longKey)).messages[0].message,
            "The localization key '" + std::string(40, 'k') + "...' does not exist.");
  // Lowers the severity of the missing-key message, while the message for a field of the wrong
  // type keeps Internal.
  verifier.SetSeverity(MessageSeverity::Warning);
  EXPECT_EQ(Check(verifier, FieldValue::Of(longKey)).messages[0].severity,
            MessageSeverity::Warning);
  EXPECT_EQ(Check(verifier, FieldValue::Of(number)).messages[0].severity, MessageSeverity::Internal)
      << "internal messages stay internal";
  EXPECT_EQ(Check(verifier, FieldValue::None()).messages[0].message, "The field can not be null.");
  // The system language is global and is set back here so that it does not carry over into later
  // tests.
  engine::SystemInfo::Reset();
}

}  // namespace
}  // namespace Quarn

/*
 * Runs the static Localizer interface against a small in-memory table, with a resource loader that
 * hands out the fixture's own Localizer. The first call that needs the resource loads and
 * initializes it, so tests arrange the table, the loader's answer and the system language before
 * that call, or reset the engine to get another first use. Event order is checked through a global
 * call list, and warnings and errors through the headless app's log.
 */
#include "platform/localization/localizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/system_info.h"
#include "engine/testing/headless_app.h"
#include "foundation/core/mode_exceptions.h"
#include "platform/core/resource_asset.h"
#include "platform/localization/xlsx_localization_database.h"

namespace Quarn {
namespace {

// Global because the event handlers capture nothing; the fixture's constructor empties it for each
// test.
std::vector<std::string> g_calls;

// What the menus do on OnLocalize: re-read their texts in the current language.
void ListenLikeALabel() {
  Localizer::OnLocalize.Add(
      [] { g_calls.push_back("OnLocalize:" + Localizer::CurrentLanguage()); });
}

LocalizationData Row(std::string id, std::vector<LanguageValue> values) {
  return LocalizationData{std::move(id), std::move(values)};
}

class LocalizerTest : public ::testing::Test {
 protected:
  LocalizerTest() {
    g_calls.clear();
    table_->settings.defaultLanguage = "English";
    // The gaps matter: "A" has an empty German value, "B" has no French one, and the last row has
    // English alone.
    table_->localizationData = {
        Row("A", {{"English", "Apple"}, {"German", ""}, {"French", "Pomme"}}),
        Row("B", {{"English", "Bee"}, {"German", "Biene"}}),
        Row("privacyPolicyUrl", {{"English", "https://example.org/privacy"}}),
    };
    localizer_->localizationAsset = table_;
    // The lambda reads provide_ and localizer_ when it is called, so a test can withdraw the
    // resource or supply it later without installing a new loader.
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      if (name == "Localizer" && provide_) return localizer_;
      return nullptr;
    });
    engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
  }
  ~LocalizerTest() override { engine::SystemInfo::Reset(); }

  // Counts warnings whose whole message equals `text`; a partial match does not count.
  std::size_t Warnings(const std::string& text) {
    std::size_t n = 0;
    for (const auto& e : app_.Log().Entries())
      if (e.type == engine::LogType::Warning && e.message == text) ++n;
    return n;
  }

  // Declared first, so the app is constructed before the table and the localizer and destroyed
  // after them.
  engine::HeadlessApp app_;
  std::shared_ptr<XLSXLocalizationDatabase> table_ = std::make_shared<XLSXLocalizationDatabase>();
  std::shared_ptr<Localizer> localizer_ = std::make_shared<Localizer>();
  bool provide_ = true;
};

// For "A" in German, Get answers "Apple" from the default language while ContainsLocalizedString
// says false, since it looks at the German value itself.
TEST_F(LocalizerTest, FallsBackToTheDefaultLanguage) {
  EXPECT_EQ(Localizer::Get("A", "German"), "Apple");  // empty German value
  EXPECT_EQ(Localizer::Get("A", "French"), "Pomme");
  EXPECT_EQ(Localizer::Get("B", "Japanese"), "Bee");  // language the table lacks
  EXPECT_FALSE(Localizer::ContainsLocalizedString("A", "German"));
  EXPECT_TRUE(Localizer::ContainsLocalizedString("A", "English"));
  // Changed after initialization and still effective, because the options are read at each
  // look-up. "A" in German now counts as present: the check moves to English and finds "Apple".
  table_->settings.ignoredLanguages = {"German"};
  EXPECT_EQ(Localizer::Get("B", "German"), "Bee");
  EXPECT_TRUE(Localizer::ContainsLocalizedString("A", "German"));
}

TEST_F(LocalizerTest, CommentsAndUnknownIds) {
  struct Case {
    std::string locaId;
    std::string expected;
    std::string warning;  // empty: none
  };
  const std::vector<Case> cases = {
      {"/* c */A", "Apple", ""},
      {"  B  ", "Bee", ""},
      {"Z /* note */", "Z /* note */", "Missing LocaId: Z"},
      {"", "", ""},
      {"/* only a comment */", "", ""},
  };
  ASSERT_NE(Localizer::Instance(), nullptr);  // the table's own warnings come first
  for (const Case& c : cases) {
    app_.Log().Clear();
    EXPECT_EQ(Localizer::Get(c.locaId, "English"), c.expected) << c.locaId;
    // Checks the total as well as the exact message below, so an unexpected extra warning fails
    // the case too.
    EXPECT_EQ(app_.Log().Count(engine::LogType::Warning), c.warning.empty() ? 0u : 1u) << c.locaId;
    if (!c.warning.empty()) {
      EXPECT_EQ(Warnings(c.warning), 1u) << c.locaId;
    }
  }
  // Suppression silences the warning but leaves the answer alone: the unknown id still comes back.
  Localizer::SetSuppressWarnings(true);
  app_.Log().Clear();
  EXPECT_EQ(Localizer::Get("Z"), "Z");
  EXPECT_EQ(app_.Log().Count(engine::LogType::Warning), 0u);
}

TEST_F(LocalizerTest, ChoosesTheSystemLanguageUnlessIgnoredOrNotAutomatic) {
  struct Case {
    bool automatic;
    engine::SystemLanguage system;
    std::vector<std::string> ignored;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {true, engine::SystemLanguage::French, {}, "French"},
      {true, engine::SystemLanguage::French, {"French"}, "English"},
      {true, engine::SystemLanguage::Japanese, {}, "Japanese"},  // absent from the table
      {false, engine::SystemLanguage::French, {}, "English"},
  };
  for (const Case& c : cases) {
    // Each case needs a first initialization, since that is when the language is chosen. The
    // settings and the system language are therefore put in place after the reset and before
    // CurrentLanguage triggers the load. After the loop the last case applies: automatic is off
    // and the language is English.
    engine::Engine::Reset();
    ResourceLoading::SetLoader(
        [this](std::string_view) -> std::shared_ptr<engine::Object> { return localizer_; });
    table_->settings.automatic = c.automatic;
    table_->settings.ignoredLanguages = c.ignored;
    engine::SystemInfo::SetLanguage(c.system);
    EXPECT_EQ(Localizer::CurrentLanguage(), c.expected) << c.expected;
    EXPECT_TRUE(Localizer::IsInitialized());
  }
  EXPECT_EQ(Localizer::Get("B"), "Bee");  // Japanese: default-language texts
  // The order is that of first appearance in the rows; "A" already names all three.
  EXPECT_EQ(Localizer::Languages(), (std::vector<std::string>{"English", "German", "French"}));
}

TEST_F(LocalizerTest, LanguageChangeLocalizesBeforeTheEvent) {
  // Gets the first initialization over with before the handlers are added, so that the list
  // records the language change alone.
  ASSERT_EQ(Localizer::CurrentLanguage(), "English");
  ListenLikeALabel();
  Localizer::OnLanguageChangedEvent.Add([] { g_calls.push_back("changed"); });
  Localizer::SetCurrentLanguage("German");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnLocalize:German", "changed"}));
  EXPECT_EQ(Localizer::Get("B"), "Biene");
}

// Setting the language does not load the resource; Get does. That first initialization must keep
// German although the system language is English.
TEST_F(LocalizerTest, LanguageChosenBeforeFirstUseIsKept) {
  Localizer::SetCurrentLanguage("German");
  EXPECT_EQ(Localizer::Get("B"), "Biene");
  EXPECT_EQ(Localizer::CurrentLanguage(), "German");
}

// The first use localizes the menus, whose labels read the language on OnLocalize: that must
// not start a second initialization inside the first.
using LocalizerFirstUseTest = LocalizerTest;

TEST_F(LocalizerFirstUseTest, KeepsTheLanguageChosenBefore) {
  Localizer::SetCurrentLanguage("German");  // before the menus exist: nothing initialized yet
  // Added after the language is set, so the OnLocalize raised by SetCurrentLanguage is not
  // recorded. The single entry expected below comes from the load inside Get; a nested
  // initialization would add another or show English.
  ListenLikeALabel();
  EXPECT_EQ(Localizer::Get("B"), "Biene");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnLocalize:German"}));
}

// Without a table the initialization still counts as done, with an empty language. The handler's
// own read of CurrentLanguage therefore does not parse again, which the single warning shows.
TEST_F(LocalizerFirstUseTest, WarnsOnce) {
  localizer_->localizationAsset = nullptr;
  ListenLikeALabel();
  EXPECT_EQ(Localizer::CurrentLanguage(), "");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"OnLocalize:"}));
  EXPECT_EQ(Warnings("Localizer.ParseLocalizationAsset: loca asset not set!"), 1u);
}

TEST_F(LocalizerTest, ReplacingTheTableReinitializes) {
  ASSERT_EQ(Localizer::Get("B", "English"), "Bee");
  auto other = std::make_shared<XLSXLocalizationDatabase>();
  // With automatic off, the new table's default German wins over the English system language, so
  // the checks below can tell that the language was chosen anew.
  other->settings.automatic = false;
  other->settings.defaultLanguage = "German";
  other->localizationData = {Row("B", {{"German", "Biene!"}})};
  Localizer::SetAsset(other);
  EXPECT_EQ(Localizer::Asset(), other.get());
  EXPECT_EQ(Localizer::CurrentLanguage(), "German");
  EXPECT_EQ(Localizer::Get("B"), "Biene!");

  // The refusal depends on play mode alone; the table passed here is a valid one.
  engine::Application::SetPlaying(false);
  EXPECT_THROW(Localizer::SetAsset(table_), PlayingOnlyException);
  engine::Application::SetPlaying(true);
}

TEST_F(LocalizerTest, KeysAndRandomIds) {
  EXPECT_TRUE(Localizer::ContainsKey("/* x */ privacyPolicyUrl"));
  EXPECT_FALSE(Localizer::ContainsKey("missing"));
  // The pattern is upper case and the id is not, so this passes only if case is ignored.
  EXPECT_EQ(Localizer::GetRandomLocaID("^PRIVACY"), "privacyPolicyUrl");
  EXPECT_EQ(Localizer::GetRandomLocaID("nothing"), std::nullopt);
  // The pick is random, so it is repeated. The anchored pattern admits "A" and "B" but not
  // "privacyPolicyUrl"; the loop checks that picks stay within the matches, not that both turn up.
  for (int i = 0; i < 20; ++i) {
    const auto id = Localizer::GetRandomLocaID("^[ab]$");
    ASSERT_TRUE(id);
    EXPECT_TRUE(*id == "A" || *id == "B") << *id;
  }
}

// Get, GetString, ContainsKey and GetRandomLocaID all pass the reporting check, yet one error is
// logged because the state remembers the report. The id comes back with its comment, since the
// look-up ends before stripping.
TEST_F(LocalizerTest, MissingResourceAnswersIdsAndReportsOnce) {
  provide_ = false;
  EXPECT_EQ(Localizer::Get("/* tree */Oak"), "/* tree */Oak");
  EXPECT_EQ(Localizer::GetString("Oak"), "Oak");
  EXPECT_FALSE(Localizer::ContainsKey("Oak"));
  EXPECT_EQ(Localizer::GetRandomLocaID("."), std::nullopt);
  EXPECT_FALSE(Localizer::ContainsLocalizedString("Oak"));
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 1u);
  // Loaded again once it is there.
  provide_ = true;
  // A failed load is not final: the next access asks the loader again and initializes what it
  // gets.
  EXPECT_EQ(Localizer::Get("B", "English"), "Bee");
}

// Two different warnings are expected: one from the initialization that found no table, one from
// the look-up itself.
TEST_F(LocalizerTest, MissingTableWarnsAndAnswersIds) {
  localizer_->localizationAsset = nullptr;
  EXPECT_EQ(Localizer::Get("B"), "B");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning,
                                  "Localizer.ParseLocalizationAsset: loca asset not set!"));
  EXPECT_EQ(Warnings("Missing LocaId: B"), 1u);
  EXPECT_FALSE(Localizer::ContainsLocalizedString("B", "English"));
}

}  // namespace
}  // namespace Quarn

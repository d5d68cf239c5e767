/*
 * Checks how table rows become look-up content: how duplicates merge, what damaged rows leave
 * behind and when the content is built. The tests fill localizationData directly; Initialize or
 * the first look-up then builds the content, and later changes to the rows stay unseen until the
 * table is initialized again.
 */
#include "platform/localization/xlsx_localization_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

class LocalizationTableTest : public ::testing::Test {
 protected:
  LocalizationTableTest() { table.settings.defaultLanguage = "English"; }

  std::vector<std::string> Warnings() {
    std::vector<std::string> out;
    for (const auto& e : app.Log().Entries())
      if (e.type == engine::LogType::Warning) out.push_back(e.message);
    return out;
  }

  engine::HeadlessApp app;
  XLSXLocalizationDatabase table;
};

// Rows merge by language, so German survives from the first row and French comes from the second.
// The two defaults differ on purpose: English itself gives "second", but a language without a
// value falls back to the default content, which stays "first".
TEST_F(LocalizationTableTest, DuplicateIdsMergeWithTheLaterValueWinning) {
  table.localizationData = {
      {"A", {{"English", "first"}, {"German", "erste"}}},
      {"A", {{"English", "second"}, {"French", "deux"}}},
  };
  EXPECT_EQ(table.GetString("A", "English"), "second");
  EXPECT_EQ(table.GetString("A", "German"), "erste");
  EXPECT_EQ(table.GetString("A", "French"), "deux");
  EXPECT_EQ(table.GetString("Spanish", "English"), std::nullopt);  // no row
  EXPECT_EQ(table.GetString("A", "Spanish"), "first");  // default content is the first one
  EXPECT_EQ(table.GetAllLanguages(), (std::vector<std::string>{"English", "German", "French"}));
}

TEST_F(LocalizationTableTest, DamagedRowsLoadWhatTheyCanAndWarnOncePerProblem) {
  // The rows cover an empty id, an empty language, a repeated language and a repeated id. The row
  // without id is the first and is reported as "1", so rows are counted from one. "B" lacks
  // German, a language known from "A".
  table.localizationData = {
      {"", {{"English", "orphan"}}},
      {"A", {{"English", "Apple"}, {"", "lost"}, {"German", "Apfel"}, {"German", "Apfel!"}}},
      {"B", {{"English", "Bee"}}},
      {"B", {}},
  };
  table.Initialize();
  EXPECT_EQ(Warnings(), (std::vector<std::string>{
                            "Localization table: row without id left out; row \"1\"",
                            "Localization table: value without language left out for \"A\"",
                            "Localization table: the later of two German values kept for \"A\"",
                            "Localization table: rows merged for the duplicate id \"B\"",
                            "Localization table: no German value (default language used) for "
                            "\"B\"",
                        }));
  // Emptied so that the last check sees only what the look-ups log.
  app.Log().Clear();
  EXPECT_EQ(table.GetString("A", "German"), "Apfel!");
  EXPECT_EQ(table.GetString("B", "German"), "Bee");
  // Looks at the German value itself, so it is true although GetString answers "Bee" from the
  // default language.
  EXPECT_TRUE(table.IsNullOrEmpty("B", "German"));
  EXPECT_FALSE(table.Contains("", "English"));
  EXPECT_EQ(table.FindFirstId([](const std::string& id) { return id.empty(); }), std::nullopt);
  EXPECT_TRUE(Warnings().empty());  // look-ups warn nothing more
}

TEST_F(LocalizationTableTest, BuildsOnFirstLookUpAndKeepsIt) {
  table.localizationData = {{"A", {{"English", "Apple"}}}};
  EXPECT_FALSE(table.IsInitialized());
  EXPECT_TRUE(table.Contains("A", "Klingon"));  // the language plays no part
  EXPECT_TRUE(table.IsInitialized());
  table.localizationData.push_back({"B", {{"English", "Bee"}}});
  EXPECT_FALSE(table.Contains("B", "English"));  // kept until initialized again
  bool completed = false;
  // Builds again from the current rows, which brings in "B". For this table the callback has run
  // by the time the call returns.
  table.InitializeAsync([&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(table.Contains("B", "English"));
  // Starts with an entry to show that matches are appended in row order and the list is not
  // cleared.
  std::vector<std::string> ids{"x"};
  table.FindAllIds(ids, [](const std::string&) { return true; });
  EXPECT_EQ(ids, (std::vector<std::string>{"x", "A", "B"}));
}

}  // namespace
}  // namespace Quarn

/*
 * Checks how the catalogue's text values become numbers and which items count as impossible to
 * grant. The first two tables pair an input with the expected number, an empty optional standing
 * for a refusal. A refusal must also write exactly one error and a success none, so the log is
 * cleared before each of their rows. The last table builds whole items for GrantProblem, which
 * must return nothing when the grant can be made.
 */
#include "shop/catalog_values.h"

#include <gtest/gtest.h>

#include "engine/runtime/culture.h"
#include "engine/testing/headless_app.h"

namespace Orlin::Shop {
namespace {

// The catalogue's values read the same in a culture that writes "1,5" (de-DE).
class CatalogValuesTest : public ::testing::Test {
 protected:
  // The culture is set by a static call and not held by the fixture, so the destructor puts en-US
  // back for later tests. A parser that followed de-DE could take the dot of "1.5" as a group
  // separator and give 15.
  CatalogValuesTest() { engine::CultureInfo::SetCurrentCulture("de-DE"); }
  ~CatalogValuesTest() override { engine::CultureInfo::SetCurrentCulture("en-US"); }
  engine::HeadlessApp app_;
};

TEST_F(CatalogValuesTest, TheNumberAfterTheLastUnderscore) {
  // Only plain digits after the last underscore count: "ANIMAL_1_x" ends in "x" and is refused
  // although a number stands earlier. Signs, spaces and a decimal point are refused too,
  // 99999999999 does not fit an int, and "01" gives 1.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"ANIMAL_VISIT_107", 107}, {"X_ANIMAL_107", 107}, {"OFFER_CONSUMABLE_4", 4},
      {"FREE_ECO_OFFER_01", 1},  {"OFFER_ANIMAL_", {}}, {"ANIMAL", {}},
      {"ANIMAL_1.5", {}},        {"ANIMAL_-3", {}},     {"ANIMAL_+3", {}},
      {"ANIMAL_ 7", {}},         {"ANIMAL_7 ", {}},     {"ANIMAL_99999999999", {}},
      {"ANIMAL_1_x", {}},
  };
  for (const auto& [id, expected] : cases) {
    app_.Log().Clear();
    EXPECT_EQ(NumberAfterLastUnderscore(id), expected) << id;
    EXPECT_EQ(app_.Log().Count(engine::LogType::Error), expected ? 0u : 1u) << id;
  }
}

TEST_F(CatalogValuesTest, CustomDataNumbersAreInvariantAndRefusedWhenTheyDoNotRead) {
  // The value may be a JSON string or a JSON number. Zero is a valid result, distinct from a
  // refusal, while negative, non-finite and overflowing values (1e999 exceeds a double) are
  // refused, as is "2x" with its trailing text.
  const std::pair<std::optional<std::string>, std::optional<double>> cases[] = {
      {R"({"Multiplier":"1.5"})", 1.5},
      {R"({"Multiplier":"15"})", 15},
      {R"({"Multiplier":2.5})", 2.5},
      {R"({"Multiplier":"1e3"})", 1000},
      {R"({"Multiplier":"0"})", 0},
      {R"({"Multiplier":"1,5"})", {}},
      {R"({"Multiplier":"1.000,5"})", {}},
      {R"({"Multiplier":" 2"})", {}},
      {R"({"Multiplier":"2x"})", {}},
      {R"({"Multiplier":""})", {}},
      {R"({"Multiplier":"-2"})", {}},
      {R"({"Multiplier":"nan"})", {}},
      {R"({"Multiplier":"inf"})", {}},
      {R"({"Multiplier":"1e999"})", {}},
      {R"({"Multiplier":null})", {}},
      {R"({"Multiplier":[2]})", {}},
      {R"({"Sale":"20"})", {}},
      {R"(["Multiplier"])", {}},
      {"Multiplier: 2", {}},
      {std::nullopt, {}},
  };
  for (const auto& [data, expected] : cases) {
    app_.Log().Clear();
    const std::string shown = data.value_or("<none>");
    EXPECT_EQ(CustomDataNumber(data, "Multiplier", "ECO_PACK_1"), expected) << shown;
    EXPECT_EQ(app_.Log().Count(engine::LogType::Error), expected ? 0u : 1u) << shown;
    if (!expected) {
      EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "ECO_PACK_1")) << shown;
    }
  }
  EXPECT_EQ(CustomDataNumber(R"({"Multiplier":"2","Sale":"20"})", "Sale", "SHOP_PACKAGE_1"), 20);
  EXPECT_EQ(CustomDataNumber(R"({"Currency":"700"})", "Currency", "HC_PACK_3"), 700);
  // HasCustomData looks only for the key: the unreadable "x" still counts as present, and the same
  // word as another key's value does not.
  EXPECT_TRUE(HasCustomData(R"({"Multiplier":"x"})", "Multiplier"));
  EXPECT_FALSE(HasCustomData(R"({"Sale":"Multiplier"})", "Multiplier"));
  EXPECT_FALSE(HasCustomData(std::nullopt, "Multiplier"));
}

TEST_F(CatalogValuesTest, AGrantThatCouldNotBeMadeIsFoundBeforePaying) {
  using engine::services::CatalogBundle;
  using engine::services::CatalogItem;
  // `bundled` has two empty forms: no vector makes a plain item, an empty vector a bundle holding
  // nothing. The "ECO_BUNDLE" row depends on that difference.
  auto item = [](std::string id, std::optional<std::string> data,
                 std::optional<std::vector<std::string>> bundled, bool realMoney) {
    CatalogItem c;
    c.itemId = std::move(id);
    c.customData = std::move(data);
    if (bundled) c.bundle = CatalogBundle{bundled, {}};
    if (realMoney) c.realCurrencyPrices["RM"] = 199;
    return c;
  };
  const std::pair<CatalogItem, bool> cases[] = {
      {item("ECO_PACK_1", R"({"Multiplier":"1"})", {}, false), true},
      {item("ECO_PACK_1", R"({"Multiplier":"eins"})", {}, false), false},
      {item("FREE_ECO_OFFER_1", std::nullopt, {}, false), false},
      {item("CONSUMABLE_1", std::nullopt, {}, false), true},
      {item("OFFER_ANIMAL_101", std::nullopt, std::vector<std::string>{"ANIMAL_VISIT_101"}, false),
       true},
      {item("OFFER_ANIMAL_101", std::nullopt, std::vector<std::string>{"ANIMAL_VISIT_"}, false),
       false},
      // A bundle is not an eco item, whatever its id says; a package's multiplier is read.
      {item("ECO_BUNDLE", std::nullopt, std::vector<std::string>{}, false), true},
      {item("SHOP_PACKAGE_1", R"({"Multiplier":"2","Sale":"20"})", std::vector<std::string>{},
            true),
       true},
      {item("SHOP_PACKAGE_1", R"({"Multiplier":"2,5"})", std::vector<std::string>{}, true), false},
      {item("HC_PACK_1", R"({"Currency":"50"})", std::vector<std::string>{}, true), true},
  };
  for (const auto& [catalogItem, grantable] : cases) {
    EXPECT_EQ(!GrantProblem(catalogItem), grantable)
        << catalogItem.itemId << " " << catalogItem.customData.value_or("<none>");
  }
}

}  // namespace
}  // namespace Orlin::Shop

// A serializable dictionary authored in scene data rebuilds its map from its pairs once read,
// and a clone keeps the map.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/scene_data.h"
#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"
#include "foundation/collections/serializable_dictionary.h"

namespace dictionaryscenetest {

struct PriceList : engine::Script {
  Quarn::SerializableDictionary<int, std::string> prices;
  // Starts out null; reading the scene data has to create the dictionary as well as fill its map.
  std::shared_ptr<Quarn::SerializableDictionary<std::string, int>> stock;
  ORLIN_REFLECT(PriceList);
};

}  // namespace dictionaryscenetest

ORLIN_TYPE(dictionaryscenetest::PriceList, engine::Script, "Test.DictionaryScene.PriceList")
void dictionaryscenetest::PriceList::Reflect(engine::ClassBuilder<PriceList>& b) {
  b.Field<&PriceList::prices>("prices").Field<&PriceList::stock>("stock");
}

namespace {

TEST(SerializableDictionaryInSceneData, ReadsBackItsMapWithTheLaterPairWinning) {
  engine::HeadlessApp app;
  // Key 1 stands twice with key 2 between: the map takes "one", then "two", then "uno" in place of
  // "one", so three pairs leave two entries.
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Shop", "components": [
      {"class": "Test.DictionaryScene.PriceList", "fields": {
        "prices": {"serializedDictionary": [{"key": 1, "value": "one"}, {"key": 2, "value": "two"},
                                            {"key": 1, "value": "uno"}]},
        "stock": {"serializedDictionary": [{"key": "acorn", "value": 5}]}}}]}]})");
  // The message is evaluated just on failure, so the first error is not read when parsing
  // succeeds.
  ASSERT_TRUE(data.Ok()) << data.Errors()[0];
  auto* list = data.Instantiate().roots[0]->GetComponent<dictionaryscenetest::PriceList>();
  EXPECT_EQ(list->prices.Count(), 2);
  EXPECT_EQ(list->prices[1], "uno");
  EXPECT_EQ(list->prices[2], "two");
  ASSERT_TRUE(list->stock);
  // The lookup never inserts: a key lost in reading would throw here rather than yield a default
  // value.
  EXPECT_EQ((*list->stock)["acorn"], 5);

  // The component is looked up on the cloned node, so the checks below read the copy's own map,
  // not the source's.
  auto* copy = engine::Instantiate(list->Node())->GetComponent<dictionaryscenetest::PriceList>();
  EXPECT_EQ(copy->prices.Count(), 2);
  EXPECT_EQ(copy->prices[1], "uno");
}

}  // namespace

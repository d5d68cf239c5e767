/*
 * Checks the queue, the serializable dictionary and the weighted list. The first two are tried
 * alone in memory and then together, as fields of one reflected class sent through the object
 * stream. The weighted cases share a fixture that builds items from plain weights; they pass fixed
 * values where the exact index matters and a seeded generator where only the proportions do.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/exceptions.h"
#include "engine/testing/headless_app.h"
#include "foundation/collections/list_queue.h"
#include "foundation/collections/serializable_dictionary.h"
#include "foundation/collections/weighted_random_list.h"
#include "foundation/serialization/custom_serializer.h"

namespace Tests::Collections {

// A record holding both containers, for the stream round trip.
class Holder {
 public:
  Quarn::ListQueue<std::string> queue;
  Quarn::SerializableDictionary<int, std::string> names;
  ORLIN_REFLECT(Holder) { builder.Field<&Holder::queue>("queue").Field<&Holder::names>("names"); }
};

struct Weighted : Quarn::IHasRandomWeight {
  explicit Weighted(float w) : weight(w) {}
  float RandomWeight() const override { return weight; }
  // The list asks for the weight again on each pick and once more on removal, so it has to stay
  // the same while a list holds the item, or maxDistance no longer matches the sum.
  float weight;
};

}  // namespace Tests::Collections

ORLIN_TYPE(Tests::Collections::Holder, engine::NoBase, "Tests.Collections.Holder")

namespace Quarn {
namespace {

using Tests::Collections::Holder;
using Tests::Collections::Weighted;

TEST(ListQueue, FirstInFirstOutAndReorderingRefused) {
  ListQueue<std::string> q;
  q.Enqueue("a");
  q.Enqueue("b");
  q.Enqueue("c");
  EXPECT_EQ(q.Dequeue(), "a");
  EXPECT_EQ(q.Dequeue(), "b");
  EXPECT_EQ(q.Peek(), "c");
  EXPECT_EQ(q.Count(), 1u);
  // The refusing members are templates that take whatever arguments they are given and throw
  // before touching the elements, so the queue still holds just "c" after these four calls.
  EXPECT_THROW(q.Add(std::string("x")), engine::NotSupportedException);
  EXPECT_THROW(q.Insert(0, std::string("x")), engine::NotSupportedException);
  EXPECT_THROW(q.Sort(), engine::NotSupportedException);
  EXPECT_THROW(q.Reverse(), engine::NotSupportedException);
  // Takes the last element out. From here Peek throws, and Dequeue throws through its own call of
  // Peek, before it reaches the erase.
  q.Dequeue();
  EXPECT_THROW(q.Peek(), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(q.Dequeue(), engine::ArgumentOutOfRangeException);
}

TEST(SerializableDictionary, MirrorsIntoPairsAndBackWithTheLaterPairWinning) {
  SerializableDictionary<int, std::string> d;
  d.Add(1, "x");
  d.Add(2, "y");
  // Neither throwing call may leave an entry behind: the size of 2 checked below depends on it.
  EXPECT_THROW(d.Add(1, "again"), engine::ArgumentException);
  EXPECT_THROW(d[3], engine::KeyNotFoundException);
  d.OnBeforeSerialize();
  ASSERT_EQ(d.serializedDictionary.size(), 2u);
  EXPECT_EQ(d.serializedDictionary[1].Key(), 2);

  SerializableDictionary<int, std::string> fresh;
  // Just the pairs are copied, as a reader would fill them; the map stays empty until
  // OnAfterDeserialize runs.
  fresh.serializedDictionary = d.serializedDictionary;
  fresh.OnAfterDeserialize();
  EXPECT_EQ(fresh.Count(), 2u);
  EXPECT_EQ(fresh[1], "x");

  SerializableDictionary<int, std::string> dup;
  // The pairs are applied with Set in list order, so key 1 gets "x" and then "z"; rebuilding with
  // Add would throw on the second pair.
  dup.serializedDictionary = {{1, "x"}, {1, "z"}};
  dup.OnAfterDeserialize();
  EXPECT_EQ(dup.Count(), 1u);
  EXPECT_EQ(dup[1], "z");
}

TEST(Collections, QueueAndDictionarySurviveAnObjectStreamRoundTrip) {
  engine::HeadlessApp app;
  auto holder = std::make_shared<Holder>();
  holder->queue.Enqueue("first");
  holder->queue.Enqueue("second");
  holder->names.Add(7, "seven");
  holder->names.Add(3, "three");
  holder->names.Remove(7);
  holder->names.Add(9, "nine");  // takes the freed slot: enumeration order 9, 3

  const std::optional<std::string> text =
      Serialization::CustomSerializer::SerializeToString(holder);
  ASSERT_TRUE(text);
  auto back = Serialization::CustomSerializer::DeserializeFromString<Holder>(*text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->queue.Count(), 2u);
  EXPECT_EQ(back->queue.Dequeue(), "first");
  // The pairs are written in enumeration order and set one by one into an empty map, so 9, 3 comes
  // back as 9, 3. The order of the Add calls would have given 3, 9.
  EXPECT_EQ(back->names.Keys(), (std::vector<int>{9, 3}));
  EXPECT_EQ(back->names[9], "nine");
  using Dictionary = SerializableDictionary<int, std::string>;
  EXPECT_EQ(engine::ClassOf<Dictionary>().FullName(),
            "Quarn.SerializableDictionary`2[[System.Int32, mscorlib],[System.String, mscorlib]]");
}

class WeightedRandomListTest : public ::testing::Test {
 protected:
  std::vector<std::shared_ptr<Weighted>> Items(std::vector<float> weights) {
    std::vector<std::shared_ptr<Weighted>> items;
    for (float w : weights) items.push_back(std::make_shared<Weighted>(w));
    return items;
  }
  // gtest makes a new fixture object for each test, and the lists and handles local to a test body
  // are destroyed before this member.
  engine::HeadlessApp app;
};

TEST_F(WeightedRandomListTest, PicksByRunningWeightSum) {
  WeightedRandomList<std::shared_ptr<Weighted>> list(Items({1, 2, 1}));
  EXPECT_EQ(list.maxDistance, 4.0f);
  // The running sums are 1, 3 and 4 and the threshold is 4 times the value. 0.25 gives 1, which
  // still belongs to index 0 because the comparison includes equality; 0.26 gives 1.04 and moves
  // on to index 1; 1.01 gives 4.04, beyond the last sum.
  const std::vector<std::pair<float, int>> cases = {{0.0f, 0},  {0.25f, 0}, {0.26f, 1}, {0.75f, 1},
                                                    {0.76f, 2}, {1.0f, 2},  {1.01f, -1}};
  for (auto [random, index] : cases) EXPECT_EQ(list.GetIndex(random), index) << random;

  WeightedRandomList<std::shared_ptr<Weighted>> zeroFirst(Items({0, 5}));
  // The threshold and the first running sum are both 0, so a leading item of zero weight is picked
  // here; a value of 0.1 would give 0.5 and index 1.
  EXPECT_EQ(zeroFirst.GetIndex(0.0f), 0);

  WeightedRandomList<std::shared_ptr<Weighted>> empty;
  EXPECT_EQ(empty.GetIndex(0.5f), -1);
  EXPECT_EQ(empty.GetRandomItem(), nullptr);
}

TEST_F(WeightedRandomListTest, GetAndRemoveItemTakesTheWeightOff) {
  auto items = Items({1, 2, 1});
  WeightedRandomList<std::shared_ptr<Weighted>> list(items);
  // The threshold is 4 * 0.5 = 2, first reached by the sum 3 at index 1, so the item of weight 2
  // goes and maxDistance falls from 4 to 2.
  EXPECT_EQ(list.GetAndRemoveItem(0.5f), items[1]);
  EXPECT_EQ(list.size(), 2u);
  EXPECT_EQ(list.maxDistance, 2.0f);
  EXPECT_EQ(list.GetAndRemoveItem(2.0f), nullptr);
  EXPECT_EQ(list.size(), 2u);
}

TEST_F(WeightedRandomListTest, SeededDrawsFollowTheWeights) {
  auto items = Items({1, 3, 6});
  auto list = WeightedRandomList<std::shared_ptr<Weighted>>::Get(items);
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  std::map<Weighted*, int> hits;
  const int draws = 20000;
  for (int i = 0; i < draws; ++i) ++hits[list->GetRandomItem([&] { return uniform(rng); }).get()];
  // Each share within 1.5 percentage points of its weight's (about 7 standard deviations of
  // the smallest share over 20000 draws).
  EXPECT_NEAR(hits[items[0].get()] / double(draws), 0.1, 0.015);
  EXPECT_NEAR(hits[items[1].get()] / double(draws), 0.3, 0.015);
  EXPECT_NEAR(hits[items[2].get()] / double(draws), 0.6, 0.015);

  // Given back before the next Get, so that the pool can hand out the same object. Get inserts at
  // the end without clearing first, so elements left over would show up below.
  list.Dispose();
  auto again = WeightedRandomList<std::shared_ptr<Weighted>>::Get({});
  EXPECT_TRUE(again->empty()) << "a list comes back from the pool cleared";
  EXPECT_EQ(again->maxDistance, 0.0f);
}

}  // namespace
}  // namespace Quarn

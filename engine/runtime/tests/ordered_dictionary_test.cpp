/*
 * Checks a dictionary that enumerates by slot position, not strictly by insertion time: removing a
 * key frees its slot, and a later new key fills it. The tests drive that rule through add, remove,
 * clear, copy and move, comparing the enumerated keys with the expected order. Others cover
 * lookups and errors, iterators that fail once the dictionary has changed, and the type registry's
 * untyped operations, which must see and rebuild the same order.
 */
#include "engine/runtime/ordered_dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/exceptions.h"

namespace engine {
namespace {

using Dict = OrderedDictionary<std::string, int>;

// Collects keys through the iterators, so a test can hold real enumeration against what Keys() and
// Values() return.
std::vector<std::string> Order(const Dict& d) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : d) keys.push_back(key);
  return keys;
}

using Keys = std::vector<std::string>;

TEST(OrderedDictionaryTest, RemovedSlotIsReusedInPlace) {
  Dict d;
  d.Add("A", 1);
  d.Add("B", 2);
  d.Add("C", 3);
  EXPECT_TRUE(d.Remove("B"));
  d.Add("D", 4);
  EXPECT_EQ(Order(d), (Keys{"A", "D", "C"}));
  EXPECT_EQ(d.Keys(), (Keys{"A", "D", "C"}));
  EXPECT_EQ(d.Values(), (std::vector<int>{1, 4, 3}));
  EXPECT_EQ(d.Count(), 3u);
}

// Freed slots behave as a stack. The slots go from [A,B,C,D] to [_,B,_,D], then E gives [_,B,E,D],
// F gives [F,B,E,D], and G finds nothing free and is appended.
TEST(OrderedDictionaryTest, MostRecentlyFreedSlotIsTakenFirst) {
  Dict d{{"A", 1}, {"B", 2}, {"C", 3}, {"D", 4}};
  d.Remove("A");
  d.Remove("C");
  d.Add("E", 5);  // takes C's slot
  EXPECT_EQ(Order(d), (Keys{"B", "E", "D"}));
  d.Add("F", 6);  // then A's
  d.Add("G", 7);  // then a new slot at the end
  EXPECT_EQ(Order(d), (Keys{"F", "B", "E", "D", "G"}));
}

TEST(OrderedDictionaryTest, ClearEmptiesAllSlots) {
  Dict d{{"A", 1}, {"B", 2}, {"C", 3}};
  // Leaves a free slot behind before Clear, so the test shows that an earlier removal does not
  // disturb the order of later additions.
  d.Remove("B");
  d.Clear();
  EXPECT_TRUE(d.IsEmpty());
  d.Add("X", 1);
  d.Add("Y", 2);
  EXPECT_EQ(Order(d), (Keys{"X", "Y"}));
}

TEST(OrderedDictionaryTest, CopyKeepsOrderAndPacksSlots) {
  Dict d{{"A", 1}, {"B", 2}, {"C", 3}};
  d.Remove("B");
  Dict copy = d;
  EXPECT_EQ(Order(copy), (Keys{"A", "C"}));
  copy.Add("D", 4);  // no free slot in the copy: goes last
  d.Add("D", 4);     // the source still reuses B's slot
  EXPECT_EQ(Order(copy), (Keys{"A", "C", "D"}));
  EXPECT_EQ(Order(d), (Keys{"A", "D", "C"}));
  // Equality ignores order: the copy enumerates A, C, D and the source A, D, C, yet they compare
  // equal.
  EXPECT_EQ(copy, d);  // same contents

  Dict moved = std::move(d);
  EXPECT_EQ(Order(moved), (Keys{"A", "D", "C"}));
}

TEST(OrderedDictionaryTest, AccessAndErrors) {
  Dict d;
  d.Add("A", 1);
  EXPECT_THROW(d.Add("A", 2), ArgumentException);
  EXPECT_FALSE(d.TryAdd("A", 3));
  // Still 1: neither the throwing Add nor the refused TryAdd overwrote the stored value.
  EXPECT_EQ(d.At("A"), 1);
  EXPECT_THROW(d.At("missing"), KeyNotFoundException);
  EXPECT_THROW(std::as_const(d).Get("missing"), KeyNotFoundException);

  d.Set("A", 10);  // assignment keeps the place
  d.Set("B", 20);
  d["C"] += 5;  // default value, then changed
  EXPECT_EQ(Order(d), (Keys{"A", "B", "C"}));
  EXPECT_EQ(d.Values(), (std::vector<int>{10, 20, 5}));

  int value = -1;
  EXPECT_TRUE(d.TryGetValue("B", value));
  EXPECT_EQ(value, 20);
  EXPECT_FALSE(d.TryGetValue("Z", value));
  // A failed lookup leaves the output argument alone, so it holds the 20 from the call before.
  EXPECT_EQ(value, 20);
  EXPECT_TRUE(d.ContainsKey("C"));
  EXPECT_FALSE(d.ContainsKey("Z"));
  EXPECT_TRUE(d.ContainsValue(5));
  EXPECT_FALSE(d.ContainsValue(1));
  EXPECT_FALSE(d.Remove("Z"));
  EXPECT_TRUE(d.Remove("A"));
  EXPECT_FALSE(d.ContainsValue(10));       // the freed slot holds nothing
  Dict::const_iterator first = d.begin();  // B's slot is now the first in use
  EXPECT_EQ(first->first, "B");
  // Dereferencing the end iterator is a defined error here, unlike with standard containers.
  EXPECT_THROW(*std::as_const(d).end(), InvalidOperationException);
  EXPECT_EQ(d.Count(), 2u);
}

TEST(OrderedDictionaryTest, ChangeDuringEnumerationFailsAtNextStep) {
  struct Change {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*apply)(Dict&);
  };
  const Change changes[] = {
      {"Add", [](Dict& d) { d.Add("Z", 9); }},
      {"Remove", [](Dict& d) { d.Remove("C"); }},
      {"Set existing", [](Dict& d) { d.Set("A", 7); }},
      {"index new", [](Dict& d) { d["Z"] = 1; }},
      {"Clear", [](Dict& d) { d.Clear(); }},
  };
  for (const Change& change : changes) {
    Dict d{{"A", 1}, {"B", 2}, {"C", 3}};
    auto it = d.begin();
    EXPECT_EQ(it->first, "A");
    change.apply(d);
    // Overwriting an existing key counts as a change too, although the set of keys stays the same.
    // The dereference after the failed step must throw as well, so a caught exception does not
    // revive the iterator.
    EXPECT_THROW(++it, InvalidOperationException) << change.name;
    EXPECT_THROW(*it, InvalidOperationException) << change.name;
  }

  // In a range-for the change shows at the following step.
  Dict d{{"A", 1}, {"B", 2}};
  int visited = 0;
  EXPECT_THROW(
      for (auto& entry
           : d) {
        ++visited;
        d.Remove(entry.first);
      },
      InvalidOperationException);
  // The body runs for A and removes it; the increment then throws before B is reached.
  EXPECT_EQ(visited, 1);

  // Reads, failed removals and changes of a value through the iterator end nothing.
  Dict e{{"A", 1}, {"B", 2}};
  std::vector<int> seen;
  for (auto& entry : e) {
    // Writes straight into the stored value without going through Set, so the enumeration stays
    // valid.
    entry.second *= 10;
    e.Remove("missing");
    (void)e.ContainsKey("A");
    seen.push_back(entry.second);
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20}));
}

TEST(OrderedDictionaryTest, RegistryOpsSeeEnumerationOrder) {
  const TypeDesc& desc = TypeOf<Dict>();
  ASSERT_EQ(desc.kind, TypeKind::Dictionary);
  EXPECT_EQ(desc.key().kind, TypeKind::String);
  EXPECT_EQ(desc.element().kind, TypeKind::Int32);
  const DictionaryOps& ops = *desc.dictionary;

  Dict d{{"A", 1}, {"B", 2}, {"C", 3}};
  d.Remove("B");
  d.Add("D", 4);
  EXPECT_EQ(ops.size(&d), 3u);
  Keys keys;
  std::vector<int> values;
  // The callback gets untyped pointers, so the casts must match the key and element kinds asserted
  // above.
  ops.forEach(&d, [&](const void* k, const void* v) {
    keys.push_back(*static_cast<const std::string*>(k));
    values.push_back(*static_cast<const int*>(v));
  });
  EXPECT_EQ(keys, (Keys{"A", "D", "C"}));
  EXPECT_EQ(values, (std::vector<int>{1, 4, 3}));

  // Rebuilding through the ops (as a reader does) keeps the order it is given.
  Dict rebuilt;
  ops.clear(&rebuilt);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // insert returns the address of the new key's value, which the caller fills in before the next
    // insertion. A key already present gives null instead, as the duplicate "A" shows below.
    void* slot = ops.insert(&rebuilt, &keys[i]);
    ASSERT_NE(slot, nullptr);
    *static_cast<int*>(slot) = values[i];
  }
  const std::string dup = "A";
  EXPECT_EQ(ops.insert(&rebuilt, &dup), nullptr);
  EXPECT_EQ(Order(rebuilt), (Keys{"A", "D", "C"}));
  EXPECT_EQ(rebuilt.Values(), (std::vector<int>{1, 4, 3}));
  ops.clear(&rebuilt);
  EXPECT_TRUE(rebuilt.IsEmpty());
}

}  // namespace
}  // namespace engine

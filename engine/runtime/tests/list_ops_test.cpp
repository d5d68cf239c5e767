/*
 * Tests the List helper functions on plain std::vector values: search, insertion, removal, ranges,
 * filtering and sorting, with positions past the end answered by an exception.
 */
#include "engine/runtime/list_ops.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

using Ints = std::vector<int>;

TEST(ListOpsTest, SearchInsertAndRemove) {
  Ints list{3, 1, 4, 1, 5};
  EXPECT_TRUE(List::Contains(list, 4));
  EXPECT_FALSE(List::Contains(list, 9));
  EXPECT_EQ(List::IndexOf(list, 1), 1);
  EXPECT_EQ(List::IndexOf(list, 9), -1);

  List::Insert(list, 0, 9);
  List::Insert(list, list.size(), 8);  // the end is a valid place
  EXPECT_EQ(list, (Ints{9, 3, 1, 4, 1, 5, 8}));
  EXPECT_THROW(List::Insert(list, list.size() + 1, 0), ArgumentOutOfRangeException);

  EXPECT_TRUE(List::Remove(list, 1));  // the first one only
  EXPECT_FALSE(List::Remove(list, 7));
  List::RemoveAt(list, 0);
  EXPECT_EQ(list, (Ints{3, 4, 1, 5, 8}));
  EXPECT_THROW(List::RemoveAt(list, list.size()), ArgumentOutOfRangeException);

  // Removes 3, 1 and 5 from {3, 4, 1, 5, 8} and returns how many went; 4 and 8 keep their order.
  EXPECT_EQ(List::RemoveAll(list, [](int x) { return x % 2 == 1; }), 3u);
  EXPECT_EQ(list, (Ints{4, 8}));
}

TEST(ListOpsTest, RangesFindAllAndStableSort) {
  Ints list{1, 2};
  List::AddRange(list, list);  // a list may add itself
  // The list is {1, 2, 1, 2} by now, so the pair of sevens lands between its first two elements.
  List::InsertRange(list, 1, Ints{7, 7});
  EXPECT_EQ(list, (Ints{1, 7, 7, 2, 1, 2}));
  EXPECT_THROW(List::InsertRange(list, 99, Ints{1}), ArgumentOutOfRangeException);
  EXPECT_EQ(List::FindAll(list, [](int x) { return x < 3; }), (Ints{1, 2, 1, 2}));

  std::vector<std::pair<int, std::string>> items{{2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}, {0, "e"}};
  // The comparison looks at the number only, so b and d tie, as do a and c; their original order
  // decides.
  List::Sort(items, [](const auto& x, const auto& y) { return x.first < y.first; });
  std::string order;
  for (const auto& item : items) order += item.second;
  EXPECT_EQ(order, "ebdac");  // equal keys keep their order
  Ints numbers{3, 1, 2};
  List::Sort(numbers);
  EXPECT_EQ(numbers, (Ints{1, 2, 3}));
}

}  // namespace
}  // namespace engine

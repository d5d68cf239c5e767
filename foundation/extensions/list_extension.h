// Helpers on lists (std::vector).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace Quarn {

class ListExtension {
 public:
  // A uniform integer in [minInclusive, maxExclusive).
  using RandomRange = std::function<int(int minInclusive, int maxExclusive)>;

  // The process-wide source of RandomElement and Shuffle.
  static int DefaultRandomRange(int minInclusive, int maxExclusive) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(engine);
  }

  // Every element of `collection` is in `list`; true for an empty `collection`.
  template <class T, class C>
  static bool ContainsAll(const std::vector<T>& list, const C& collection) {
    for (const auto& item : collection)
      if (std::find(list.begin(), list.end(), item) == list.end()) return false;
    return true;
  }

  // The first element from index 0 upward for which the predicate holds; empty when none.
  template <class T, class P>
  static std::optional<T> FindFirstOrDefault(const std::vector<T>& list, P&& predicate) {
    for (const T& item : list)
      if (predicate(item)) return item;
    return std::nullopt;
  }

  template <class T, class P>
  static std::optional<T> FindLastOrDefault(const std::vector<T>& list, P&& predicate) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (predicate(*it)) return *it;
    return std::nullopt;
  }

  // The list must not be empty.
  template <class T>
  static const T& RandomElement(const std::vector<T>& list,
                                const RandomRange& random = DefaultRandomRange) {
    return list[static_cast<std::size_t>(random(0, static_cast<int>(list.size())))];
  }

  // Fisher-Yates from the end: every permutation is equally likely.
  template <class T>
  static void Shuffle(std::vector<T>& list, const RandomRange& random = DefaultRandomRange) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      int k = random(0, n);
      --n;
      std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }
};

}  // namespace Quarn

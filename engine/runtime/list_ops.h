// List operations on std::vector with the checks and results the game's logic expects: indexes
// out of range throw ArgumentOutOfRangeException, searches report -1 or nothing, and removals
// keep the order of the remaining elements.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/runtime/exceptions.h"

namespace engine::List {

template <class T, class U>
bool Contains(const std::vector<T>& list, const U& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The index of the first element equal to `value`; -1 when there is none.
template <class T, class U>
std::ptrdiff_t IndexOf(const std::vector<T>& list, const U& value) {
  auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : it - list.begin();
}

// Inserts before `index`; an index equal to the size appends.
template <class T, class U>
void Insert(std::vector<T>& list, std::size_t index, U&& value) {
  if (index > list.size())
    throw ArgumentOutOfRangeException("index", "Index must be within the bounds of the List.");
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::forward<U>(value));
}

template <class T, class Range>
void InsertRange(std::vector<T>& list, std::size_t index, const Range& items) {
  if (index > list.size())
    throw ArgumentOutOfRangeException("index", "Index must be within the bounds of the List.");
  // A copy first, so that a list may insert itself.
  std::vector<T> copy(std::begin(items), std::end(items));
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), copy.begin(), copy.end());
}

template <class T, class Range>
void AddRange(std::vector<T>& list, const Range& items) {
  InsertRange(list, list.size(), items);
}

template <class T>
void RemoveAt(std::vector<T>& list, std::size_t index) {
  if (index >= list.size())
    throw ArgumentOutOfRangeException("index",
                                      "Index was out of range. Must be non-negative and "
                                      "less than the size of the collection.");
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// Removes the first element equal to `value`; false when there is none.
template <class T, class U>
bool Remove(std::vector<T>& list, const U& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Removes every element for which the predicate holds; returns how many were removed.
template <class T, class Pred>
std::size_t RemoveAll(std::vector<T>& list, Pred pred) {
  return static_cast<std::size_t>(std::erase_if(list, pred));
}

// A new list of the elements for which the predicate holds, in order.
template <class T, class Pred>
std::vector<T> FindAll(const std::vector<T>& list, Pred pred) {
  std::vector<T> found;
  std::copy_if(list.begin(), list.end(), std::back_inserter(found), pred);
  return found;
}

// Sorts by `less` (operator< by default). The sort is stable: equal elements keep their order.
template <class T, class Less = std::less<>>
void Sort(std::vector<T>& list, Less less = {}) {
  std::stable_sort(list.begin(), list.end(), less);
}

}  // namespace engine::List

// A list used as a first-in first-out queue. Its order comes only from Enqueue: the list
// operations that would add or reorder elements are refused. Saved as the list it is.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/exceptions.h"

namespace Quarn {

template <class T>
class ListQueue {
 public:
  ListQueue() = default;

  void Enqueue(T item) { items_.push_back(std::move(item)); }
  // The first element, removed; IndexOutOfRange on an empty queue.
  T Dequeue() {
    T first = Peek();
    items_.erase(items_.begin());
    return first;
  }
  // The first element, left in place; IndexOutOfRange on an empty queue.
  const T& Peek() const {
    if (items_.empty()) throw engine::ArgumentOutOfRangeException("index");
    return items_.front();
  }

  // The list's other operations.
  std::size_t Count() const { return items_.size(); }
  const T& operator[](std::size_t index) const {
    if (index >= items_.size()) throw engine::ArgumentOutOfRangeException("index");
    return items_[index];
  }
  bool Contains(const T& item) const {
    for (const T& x : items_)
      if (x == item) return true;
    return false;
  }
  bool Remove(const T& item) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
      if (*it == item) {
        items_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  // Refused: a queue's order comes from Enqueue only.
  template <class... Args>
  [[noreturn]] void Add(Args&&...) {
    Refuse();
  }
  template <class... Args>
  [[noreturn]] void AddRange(Args&&...) {
    Refuse();
  }
  template <class... Args>
  [[noreturn]] void Insert(Args&&...) {
    Refuse();
  }
  template <class... Args>
  [[noreturn]] void InsertRange(Args&&...) {
    Refuse();
  }
  template <class... Args>
  [[noreturn]] void Reverse(Args&&...) {
    Refuse();
  }
  template <class... Args>
  [[noreturn]] void Sort(Args&&...) {
    Refuse();
  }

 private:
  friend struct engine::TypeTraits<ListQueue>;
  [[noreturn]] static void Refuse() { throw engine::NotSupportedException(); }

  std::vector<T> items_;
};

}  // namespace Quarn

// Streamed and copied as a list of its elements.
template <class T>
struct engine::TypeTraits<Quarn::ListQueue<T>> {
  using Q = Quarn::ListQueue<T>;
  static const TypeDesc& Desc() {
    static const SequenceOps ops{
        [](const void* s) { return static_cast<const Q*>(s)->items_.size(); },
        [](void* s, std::size_t n) { static_cast<Q*>(s)->items_.resize(n); },
        [](void* s, std::size_t i) -> void* { return &static_cast<Q*>(s)->items_[i]; },
        [](const void* s, std::size_t i) -> const void* {
          return &static_cast<const Q*>(s)->items_[i];
        }};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<Q>(TypeKind::List);
      x.element = &TypeOf<T>;
      x.sequence = &ops;
      return x;
    }();
    return d;
  }
};

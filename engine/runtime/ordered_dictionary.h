// A hash dictionary with a fixed enumeration order: the order of its slots. Entries take slots in
// the order they are added; a removal frees its slot, and the next addition takes the most
// recently freed slot (and so that place in the order) before any new one. Clear empties all
// slots. Saved record sets rely on this order.
//
// Any change (addition, removal, assignment, Clear) ends the enumerations under way: an iterator
// made before the change throws InvalidOperationException at its next step or dereference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/exceptions.h"

namespace engine {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class OrderedDictionary {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<const K, V>;
  using size_type = std::size_t;

 private:
  using Slot = std::optional<value_type>;

  template <bool Const>
  class Iter {
    using Dict = std::conditional_t<Const, const OrderedDictionary, OrderedDictionary>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = OrderedDictionary::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::conditional_t<Const, const value_type&, value_type&>;
    using pointer = std::conditional_t<Const, const value_type*, value_type*>;

    Iter() = default;
    // A mutable iterator converts to a const one.
    template <bool C = Const, class = std::enable_if_t<C>>
    Iter(const Iter<false>& other)
        : dict_(other.dict_), slot_(other.slot_), version_(other.version_) {}

    reference operator*() const {
      Check();
      return *dict_->slots_[slot_];
    }
    pointer operator->() const { return &**this; }
    Iter& operator++() {
      Check();
      slot_ = dict_->NextUsed(slot_ + 1);
      return *this;
    }
    Iter operator++(int) {
      Iter old = *this;
      ++*this;
      return old;
    }
    friend bool operator==(const Iter& a, const Iter& b) { return a.slot_ == b.slot_; }

   private:
    friend class OrderedDictionary;
    template <bool>
    friend class Iter;

    Iter(Dict* dict, std::size_t slot) : dict_(dict), slot_(slot), version_(dict->version_) {}

    void Check() const {
      if (version_ != dict_->version_)
        throw InvalidOperationException(
            "Collection was modified; enumeration operation may not execute.");
      if (slot_ >= dict_->slots_.size())
        throw InvalidOperationException(
            "Enumeration has either not started or has already finished.");
    }

    Dict* dict_ = nullptr;
    std::size_t slot_ = 0;
    std::uint64_t version_ = 0;
  };

 public:
  using iterator = Iter<false>;
  using const_iterator = Iter<true>;

  OrderedDictionary() = default;
  // A copy holds the same entries in the same enumeration order, packed into fresh slots (the
  // source's free slots are not carried over).
  OrderedDictionary(const OrderedDictionary& other) {
    for (const value_type& entry : other) Add(entry.first, entry.second);
  }
  OrderedDictionary& operator=(const OrderedDictionary& other) {
    if (this != &other) {
      OrderedDictionary copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  OrderedDictionary(OrderedDictionary&& other) noexcept
      : slots_(std::move(other.slots_)),
        free_(std::move(other.free_)),
        index_(std::move(other.index_)) {
    other.Reset();
  }
  OrderedDictionary& operator=(OrderedDictionary&& other) noexcept {
    if (this != &other) {
      slots_ = std::move(other.slots_);
      free_ = std::move(other.free_);
      index_ = std::move(other.index_);
      ++version_;
      other.Reset();
    }
    return *this;
  }
  OrderedDictionary(std::initializer_list<value_type> entries) {
    for (const value_type& entry : entries) Add(entry.first, entry.second);
  }

  size_type Count() const { return index_.size(); }
  bool IsEmpty() const { return index_.empty(); }

  // Adds an entry; throws ArgumentException when the key is already present.
  void Add(const K& key, V value) {
    if (!TryAdd(key, std::move(value)))
      throw ArgumentException("An item with the same key has already been added.", "key");
  }
  // Adds an entry; false, and no change, when the key is already present.
  bool TryAdd(const K& key, V value) {
    if (index_.find(key) != index_.end()) return false;
    Insert(key, std::move(value));
    return true;
  }
  // Adds the entry or replaces the value of the present one (which keeps its place).
  void Set(const K& key, V value) {
    auto it = index_.find(key);
    if (it == index_.end()) {
      Insert(key, std::move(value));
    } else {
      slots_[it->second]->second = std::move(value);
      ++version_;
    }
  }
  // The value under the key, added with a default value when absent.
  V& operator[](const K& key) {
    auto it = index_.find(key);
    if (it != index_.end()) return slots_[it->second]->second;
    return slots_[Insert(key, V())]->second;
  }

  // The value under the key; throws KeyNotFoundException when absent.
  V& At(const K& key) { return slots_[SlotOf(key)]->second; }
  const V& At(const K& key) const { return slots_[SlotOf(key)]->second; }
  V& Get(const K& key) { return At(key); }
  const V& Get(const K& key) const { return At(key); }

  // Copies the value under the key into `value`; false (and `value` unchanged) when absent.
  bool TryGetValue(const K& key, V& value) const {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    value = slots_[it->second]->second;
    return true;
  }
  bool ContainsKey(const K& key) const { return index_.find(key) != index_.end(); }
  bool ContainsValue(const V& value) const {
    for (const Slot& slot : slots_)
      if (slot && slot->second == value) return true;
    return false;
  }

  // Removes the entry; false when the key is absent.
  bool Remove(const K& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t slot = it->second;
    index_.erase(it);
    slots_[slot].reset();
    free_.push_back(slot);
    ++version_;
    return true;
  }

  void Clear() {
    // An empty dictionary is left untouched, so that clearing it does not end enumerations.
    if (slots_.empty()) return;
    slots_.clear();
    free_.clear();
    index_.clear();
    ++version_;
  }

  // Keys and values in enumeration order.
  std::vector<K> Keys() const {
    std::vector<K> keys;
    keys.reserve(Count());
    for (const Slot& slot : slots_)
      if (slot) keys.push_back(slot->first);
    return keys;
  }
  std::vector<V> Values() const {
    std::vector<V> values;
    values.reserve(Count());
    for (const Slot& slot : slots_)
      if (slot) values.push_back(slot->second);
    return values;
  }

  iterator begin() { return iterator(this, NextUsed(0)); }
  iterator end() { return iterator(this, slots_.size()); }
  const_iterator begin() const { return const_iterator(this, NextUsed(0)); }
  const_iterator end() const { return const_iterator(this, slots_.size()); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // Equal when both hold the same keys with equal values (the order is not compared).
  friend bool operator==(const OrderedDictionary& a, const OrderedDictionary& b) {
    if (a.Count() != b.Count()) return false;
    for (const value_type& entry : a) {
      auto it = b.index_.find(entry.first);
      if (it == b.index_.end() || !(b.slots_[it->second]->second == entry.second)) return false;
    }
    return true;
  }

 private:
  std::size_t Insert(const K& key, V value) {
    const bool reuse = !free_.empty();
    const std::size_t slot = reuse ? free_.back() : slots_.size();
    auto indexed = index_.emplace(key, slot).first;
    try {
      if (reuse)
        slots_[slot].emplace(key, std::move(value));
      else
        slots_.emplace_back(std::in_place, key, std::move(value));
    } catch (...) {
      index_.erase(indexed);
      throw;
    }
    if (reuse) free_.pop_back();
    ++version_;
    return slot;
  }

  std::size_t SlotOf(const K& key) const {
    auto it = index_.find(key);
    if (it == index_.end())
      throw KeyNotFoundException("The given key was not present in the dictionary.");
    return it->second;
  }

  std::size_t NextUsed(std::size_t slot) const {
    while (slot < slots_.size() && !slots_[slot]) ++slot;
    return slot;
  }

  void Reset() {
    slots_.clear();
    free_.clear();
    index_.clear();
    ++version_;
  }

  std::vector<Slot> slots_;
  std::vector<std::size_t> free_;  // freed slots; the last one is taken first
  std::unordered_map<K, std::size_t, Hash, KeyEqual> index_;
  std::uint64_t version_ = 0;
};

// Registry description: a Dictionary of TypeOf<K>() keys and TypeOf<V>() values, visited in
// enumeration order.
template <class K, class V, class H, class E>
struct TypeTraits<OrderedDictionary<K, V, H, E>> {
  using Dict = OrderedDictionary<K, V, H, E>;
  static const TypeDesc& Desc() {
    static const DictionaryOps ops{
        [](const void* d) { return static_cast<const Dict*>(d)->Count(); },
        [](void* d) { static_cast<Dict*>(d)->Clear(); },
        [](const void* d, const std::function<void(const void*, const void*)>& visit) {
          for (const auto& entry : *static_cast<const Dict*>(d)) visit(&entry.first, &entry.second);
        },
        [](void* d, const void* key) -> void* {
          Dict& dict = *static_cast<Dict*>(d);
          const K& k = *static_cast<const K*>(key);
          if (!dict.TryAdd(k, V())) return nullptr;
          return &dict.At(k);
        }};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<Dict>(TypeKind::Dictionary);
      x.key = &TypeOf<K>;
      x.element = &TypeOf<V>;
      x.dictionary = &ops;
      return x;
    }();
    return d;
  }
};

}  // namespace engine

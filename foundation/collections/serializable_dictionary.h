// A dictionary that can be stored by the scene-data format and the binary record stream: before
// it is written it mirrors its entries into a list of pairs, and after it is read it rebuilds
// itself from them (a later pair with the same key wins). Every operation works on the map.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/nrbf_format.h"
#include "engine/runtime/ordered_dictionary.h"
#include "foundation/core/program_module.h"

namespace Quarn {

// Marks the serializable dictionaries; it has no members.
class ISerializableDictionary {
 public:
  virtual ~ISerializableDictionary() = default;
};

namespace detail {
template <class TKey, class TValue>
std::string SerializableDictionaryArguments() {
  const std::string module(kProgramModule);
  return "[[" + engine::nrbf::QualifiedName(engine::TypeOf<TKey>(), module) + "],[" +
         engine::nrbf::QualifiedName(engine::TypeOf<TValue>(), module) + "]]";
}
}  // namespace detail

// One stored entry of a SerializableDictionary (its nested Pair).
template <class TKey, class TValue>
struct SerializableDictionaryPair {
  TKey key{};
  TValue value{};
  SerializableDictionaryPair() = default;
  SerializableDictionaryPair(TKey k, TValue v) : key(std::move(k)), value(std::move(v)) {}
  const TKey& Key() const { return key; }
  const TValue& Value() const { return value; }
  static void Reflect(engine::ClassBuilder<SerializableDictionaryPair>& b) {
    b.template Field<&SerializableDictionaryPair::key>("key");
    b.template Field<&SerializableDictionaryPair::value>("value");
  }
};

template <class TKey, class TValue>
class SerializableDictionary : public ISerializableDictionary {
 public:
  using Pair = SerializableDictionaryPair<TKey, TValue>;
  using Map = engine::OrderedDictionary<TKey, TValue>;

  SerializableDictionary() = default;

  // A missing key throws KeyNotFoundException.
  const TValue& operator[](const TKey& key) const { return dictionary.At(key); }
  // Adds or replaces.
  void Set(const TKey& key, TValue value) { dictionary.Set(key, std::move(value)); }
  // A present key throws ArgumentException.
  void Add(const TKey& key, TValue value) { dictionary.Add(key, std::move(value)); }
  bool TryGetValue(const TKey& key, TValue& value) const {
    return dictionary.TryGetValue(key, value);
  }
  bool ContainsKey(const TKey& key) const { return dictionary.ContainsKey(key); }
  bool ContainsValue(const TValue& value) const { return dictionary.ContainsValue(value); }
  void Remove(const TKey& key) { dictionary.Remove(key); }
  void Clear() { dictionary.Clear(); }
  std::size_t Count() const { return dictionary.Count(); }
  std::vector<TKey> Keys() const { return dictionary.Keys(); }
  std::vector<TValue> Values() const { return dictionary.Values(); }
  // The entries in the map's enumeration order.
  auto begin() const { return dictionary.begin(); }
  auto end() const { return dictionary.end(); }

  // Before writing: the pairs mirror the map, in its order.
  void OnBeforeSerialize() {
    serializedDictionary.clear();
    for (const auto& entry : dictionary)
      serializedDictionary.emplace_back(entry.first, entry.second);
  }
  // After reading: the map is rebuilt from the pairs, in list order.
  void OnAfterDeserialize() {
    dictionary.Clear();
    for (const Pair& pair : serializedDictionary) dictionary.Set(pair.key, pair.value);
  }
  // The record stream's names for the same two steps.
  void OnSerializing() { OnBeforeSerialize(); }
  void OnDeserialized() { OnAfterDeserialize(); }

  static void Reflect(engine::ClassBuilder<SerializableDictionary>& b) {
    b.template Field<&SerializableDictionary::serializedDictionary>("serializedDictionary");
  }

  std::vector<Pair> serializedDictionary;
  Map dictionary;
};

}  // namespace Quarn

// Registered as "Quarn.SerializableDictionary`2[[K, module],[V, module]]" (and its pair as the
// nested "...`2+Pair[[...]]") when first asked for.
template <class TKey, class TValue>
struct engine::Reflection<Quarn::SerializableDictionary<TKey, TValue>> {
  static const ::engine::ClassInfo& Get() {
    using D = Quarn::SerializableDictionary<TKey, TValue>;
    static const ::engine::ClassInfo* info = ::engine::BuildClass<D, ::engine::NoBase>(
        "Quarn.SerializableDictionary`2" +
            Quarn::detail::SerializableDictionaryArguments<TKey, TValue>(),
        &D::Reflect);
    return *info;
  }
};

template <class TKey, class TValue>
struct engine::Reflection<Quarn::SerializableDictionaryPair<TKey, TValue>> {
  static const ::engine::ClassInfo& Get() {
    using P = Quarn::SerializableDictionaryPair<TKey, TValue>;
    static const ::engine::ClassInfo* info = ::engine::BuildClass<P, ::engine::NoBase>(
        "Quarn.SerializableDictionary`2+Pair" +
            Quarn::detail::SerializableDictionaryArguments<TKey, TValue>(),
        &P::Reflect);
    return *info;
  }
};

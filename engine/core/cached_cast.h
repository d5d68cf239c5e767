// A cross cast (to an interface, or from one back to the component) that runs dynamic_cast once
// per dynamic type and then answers from a cache: for one dynamic type a cast either always fails
// or always moves the pointer by the same offset. dynamic_cast across shared libraries compares
// type names, which made it a large share of the UI's layout and batching.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

template <class T, class C>
T* CachedCast(C* c) {
  static_assert(std::is_polymorphic_v<C>);
  if (!c) return nullptr;
  static constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
  struct Entry {
    const std::type_info* type;
    std::ptrdiff_t offset;
  };
  // Per thread: no locking; a handful of dynamic types meet each pair of classes.
  thread_local std::vector<Entry> cache;
  const std::type_info* type = &typeid(*c);
  using Bytes = std::conditional_t<std::is_const_v<C>, const char*, char*>;
  const auto bytes = reinterpret_cast<Bytes>(c);
  for (const Entry& e : cache)
    if (e.type == type) return e.offset == kNot ? nullptr : reinterpret_cast<T*>(bytes + e.offset);
  T* cast = dynamic_cast<T*>(c);
  cache.push_back({type, cast ? reinterpret_cast<const char*>(cast) - bytes : kNot});
  return cast;
}

}  // namespace engine

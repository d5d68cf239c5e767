// A multicast event whose Invoke isolates its listeners: a listener that throws is logged (at the
// Exception level) and the others still run. Same subscription interface as engine::Event
// (functions removed by handle, (object, member) pairs by the same pair, last added first);
// invocation walks a snapshot, and an unchanged event invokes without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <exception>
#include <functional>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"

namespace Quarn {

template <class... Args>
class IsolatedEvent {
 public:
  using Handler = std::function<void(Args...)>;

  engine::EventHandle Add(Handler handler) {
    if (!handler) return {};
    return inner_.Add(Guard(std::move(handler)));
  }
  void Remove(engine::EventHandle handle) {
    inner_.Remove(handle);
    for (std::size_t i = members_.size(); i-- > 0;) {
      if (members_[i].handle == handle) {
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }

  template <class C>
  void Add(C* object, void (C::*member)(Args...)) {
    if (object == nullptr || member == nullptr) return;
    engine::EventHandle handle =
        inner_.Add(Guard([object, member](Args... args) { (object->*member)(args...); }));
    members_.push_back({KeyOf(object, member), handle});
  }
  // Removes the last handler added with the same (object, member) pair.
  template <class C>
  void Remove(C* object, void (C::*member)(Args...)) {
    const MemberKey key = KeyOf(object, member);
    for (std::size_t i = members_.size(); i-- > 0;) {
      if (members_[i].key == key) {
        inner_.Remove(members_[i].handle);
        members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void Invoke(Args... args) const { inner_.Invoke(args...); }

  std::size_t Count() const { return inner_.Count(); }
  bool Empty() const { return inner_.Empty(); }
  void Clear() {
    inner_.Clear();
    members_.clear();
  }

 private:
  struct MemberKey {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool operator==(const MemberKey& other) const {
      return object == other.object && *type == *other.type && bytes == other.bytes;
    }
  };
  struct MemberEntry {
    MemberKey key;
    engine::EventHandle handle;
  };

  template <class C, class M>
  static MemberKey KeyOf(C* object, M member) {
    static_assert(sizeof(M) <= sizeof(MemberKey::bytes), "unexpected member pointer size");
    MemberKey key;
    key.object = static_cast<const void*>(object);
    key.type = &typeid(M);
    std::memcpy(key.bytes.data(), &member, sizeof(M));
    return key;
  }

  static Handler Guard(Handler handler) {
    return [handler = std::move(handler)](Args... args) {
      try {
        handler(args...);
      } catch (...) {
        engine::Debug::LogException(std::current_exception());
      }
    };
  }

  engine::Event<Args...> inner_;
  std::vector<MemberEntry> members_;
};

}  // namespace Quarn

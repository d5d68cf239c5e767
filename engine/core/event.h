#pragma once
// Multicast event, like a delegate list. Handlers are added as functions (removed by the handle
// Add returned) or as (object, member) pairs (removed by the same pair, last added first).
// Invoke walks a snapshot: handlers may add or remove handlers during the call; a handler
// removed during the call and not reached yet is skipped, one added during the call runs from
// the next call on. The snapshot is shared until the list changes, so invoking an unchanged
// event allocates nothing. An exception thrown by a handler leaves Invoke (the remaining
// handlers are not called); InvokeIsolated instead hands it to a callback and goes on with the
// next handler. Not thread-safe: one thread (the main thread) uses an event.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

struct EventHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(EventHandle, EventHandle) = default;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  // A copy gets its own handler list with the same handlers.
  Event(const Event& other) { CopyFrom(other); }
  Event& operator=(const Event& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;
  ~Event() = default;

  // An empty function is not added (the handle tests false).
  EventHandle Add(Handler handler) {
    if (!handler) return {};
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(handler);
    return Insert(std::move(slot));
  }

  void Remove(EventHandle handle) {
    if (!handle || !slots_) return;
    for (std::size_t i = slots_->size(); i-- > 0;) {
      if ((*slots_)[i]->id == handle.id) {
        Erase(i);
        return;
      }
    }
  }

  template <class C>
  void Add(C* object, void (C::*member)(Args...)) {
    AddMember(object, member);
  }
  template <class C>
  void Add(const C* object, void (C::*member)(Args...) const) {
    AddMember(object, member);
  }
  // Removes the last handler added with the same (object, member) pair.
  template <class C>
  void Remove(C* object, void (C::*member)(Args...)) {
    RemoveMember(object, member);
  }
  template <class C>
  void Remove(const C* object, void (C::*member)(Args...) const) {
    RemoveMember(object, member);
  }

  void Invoke(Args... args) const {
    if (!slots_) return;
    const std::shared_ptr<const SlotList> snapshot = slots_;  // survives changes made by handlers
    for (const auto& slot : *snapshot) {
      if (!slot->removed) slot->fn(args...);
    }
  }

  // As Invoke, but each handler runs on its own: an exception it throws is passed to
  // onError(std::exception_ptr) and the next handler still runs. An exception thrown by onError
  // leaves the call.
  template <class OnError>
  void InvokeIsolated(OnError&& onError, Args... args) const {
    if (!slots_) return;
    const std::shared_ptr<const SlotList> snapshot = slots_;
    for (const auto& slot : *snapshot) {
      if (slot->removed) continue;
      try {
        slot->fn(args...);
      } catch (...) {
        onError(std::current_exception());
      }
    }
  }

  std::size_t Count() const { return slots_ ? slots_->size() : 0; }
  bool Empty() const { return Count() == 0; }

  void Clear() {
    if (!slots_) return;
    for (const auto& slot : *slots_) slot->removed = true;
    slots_.reset();
  }

 private:
  // Identifies an (object, member) pair: the object's address, the member's class and the
  // member pointer's bytes.
  struct MemberKey {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool operator==(const MemberKey& other) const {
      return object == other.object && type != nullptr && other.type != nullptr &&
             *type == *other.type && bytes == other.bytes;
    }
  };

  struct Slot {
    std::uint64_t id = 0;
    Handler fn;
    MemberKey key;
    bool removed = false;
  };
  using SlotList = std::vector<std::shared_ptr<Slot>>;

  template <class O, class M>
  static MemberKey KeyOf(O* object, M member) {
    static_assert(sizeof(M) <= sizeof(MemberKey::bytes), "unexpected member pointer size");
    MemberKey key;
    key.object = static_cast<const void*>(object);
    key.type = &typeid(M);
    std::memcpy(key.bytes.data(), &member, sizeof(M));
    return key;
  }

  template <class O, class M>
  void AddMember(O* object, M member) {
    if (object == nullptr || member == nullptr) return;
    auto slot = std::make_shared<Slot>();
    slot->fn = [object, member](Args... args) { (object->*member)(args...); };
    slot->key = KeyOf(object, member);
    Insert(std::move(slot));
  }

  template <class O, class M>
  void RemoveMember(O* object, M member) {
    if (!slots_ || object == nullptr || member == nullptr) return;
    const MemberKey key = KeyOf(object, member);
    for (std::size_t i = slots_->size(); i-- > 0;) {
      if ((*slots_)[i]->key == key) {
        Erase(i);
        return;
      }
    }
  }

  EventHandle Insert(std::shared_ptr<Slot> slot) {
    slot->id = ++lastId_;
    auto next = slots_ ? std::make_shared<SlotList>(*slots_) : std::make_shared<SlotList>();
    next->push_back(std::move(slot));
    slots_ = std::move(next);
    return EventHandle{lastId_};
  }

  void Erase(std::size_t index) {
    (*slots_)[index]->removed = true;
    if (slots_->size() == 1) {
      slots_.reset();
      return;
    }
    auto next = std::make_shared<SlotList>();
    next->reserve(slots_->size() - 1);
    for (std::size_t i = 0; i < slots_->size(); ++i) {
      if (i != index) next->push_back((*slots_)[i]);
    }
    slots_ = std::move(next);
  }

  void CopyFrom(const Event& other) {
    if (!other.slots_) return;
    auto next = std::make_shared<SlotList>();
    next->reserve(other.slots_->size());
    for (const auto& slot : *other.slots_) next->push_back(std::make_shared<Slot>(*slot));
    slots_ = std::move(next);
    lastId_ = other.lastId_;
  }

  std::shared_ptr<const SlotList> slots_;
  std::uint64_t lastId_ = 0;
};

}  // namespace engine

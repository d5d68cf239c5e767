#pragma once
// Multicast event, like a delegate list. Handlers are added as functions (removed by the handle
// Add returned) or as (object, member) pairs (removed by the same pair, last added first).
// Invoke walks a snapshot: handlers may add or remove handlers during the call; a handler
// removed during the call and not reached yet is skipped, one added during the call runs from
// the next call on. The snapshot is shared until the list changes, so invoking an unchanged
// event allocates nothing. An exception thrown by a handler leaves Invoke (the remaining
// handlers are not called); InvokeIsolated instead hands it to a callback and goes on with the
// next handler. Not thread-safe: one thread (the main thread) uses an event.
//
// Subscribe returns a Subscription, a token that removes its handler when it is destroyed or
// reset: a listener keeps its tokens as members instead of pairing Add and Remove by hand. A
// token may outlive its event (a static event destroyed at exit, a manager deleted at an engine
// reset): releasing it then does nothing.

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

namespace detail {
// What a subscription knows of its event: the event's address (kept current when the event
// moves) and how to remove a handler by id. Owned by the event; tokens hold it weakly, so a
// destroyed event is seen as expired.
struct EventAnchor {
  void* event = nullptr;
  void (*remove)(void* event, std::uint64_t id) = nullptr;
  bool (*contains)(const void* event, std::uint64_t id) = nullptr;
};
}  // namespace detail

// The handler of one Subscribe call, removed when the token is destroyed, reset or assigned
// over. Move-only; an empty token (default-constructed, moved from, or for an empty function)
// removes nothing.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept
      : anchor_(std::move(other.anchor_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      anchor_ = std::move(other.anchor_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Removes the handler (nothing when it is gone already, or its event is).
  void Reset() {
    if (const auto anchor = anchor_.lock(); anchor && id_ != 0) anchor->remove(anchor->event, id_);
    anchor_.reset();
    id_ = 0;
  }
  // Whether the handler is still on its event (false once the event cleared or lost it).
  bool Active() const {
    const auto anchor = anchor_.lock();
    return anchor && id_ != 0 && anchor->contains(anchor->event, id_);
  }

 private:
  template <class...>
  friend class Event;
  Subscription(std::weak_ptr<detail::EventAnchor> anchor, std::uint64_t id)
      : anchor_(std::move(anchor)), id_(id) {}

  std::weak_ptr<detail::EventAnchor> anchor_;
  std::uint64_t id_ = 0;
};

// The tokens of one listener, released together (by Clear or with the list).
class Subscriptions {
 public:
  void Add(Subscription subscription) { tokens_.push_back(std::move(subscription)); }
  // Removes every handler, the last subscribed first.
  void Clear() {
    while (!tokens_.empty()) tokens_.pop_back();
  }
  bool Empty() const { return tokens_.empty(); }
  ~Subscriptions() { Clear(); }
  Subscriptions() = default;
  Subscriptions(Subscriptions&&) noexcept = default;
  Subscriptions& operator=(Subscriptions&& other) noexcept {
    if (this != &other) {
      Clear();
      tokens_ = std::move(other.tokens_);
    }
    return *this;
  }

 private:
  std::vector<Subscription> tokens_;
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
  // A moved event keeps its handlers and its subscriptions' tokens.
  Event(Event&& other) noexcept
      : slots_(std::move(other.slots_)), lastId_(other.lastId_), anchor_(std::move(other.anchor_)) {
    if (anchor_) anchor_->event = this;
  }
  Event& operator=(Event&& other) noexcept {
    if (this != &other) {
      Clear();
      slots_ = std::move(other.slots_);
      lastId_ = other.lastId_;
      anchor_ = std::move(other.anchor_);
      if (anchor_) anchor_->event = this;
    }
    return *this;
  }
  ~Event() = default;

  // Adds the handler for as long as the returned token lives (see Subscription).
  Subscription Subscribe(Handler handler) {
    const EventHandle handle = Add(std::move(handler));
    if (!handle) return {};
    return Subscription(Anchor(), handle.id);
  }
  // The (object, member) handler for as long as the token lives: the object must outlive the
  // token (a member token of the object itself does).
  template <class C>
  Subscription Subscribe(C* object, void (C::*member)(Args...)) {
    if (object == nullptr || member == nullptr) return {};
    return Subscribe([object, member](Args... args) { (object->*member)(args...); });
  }
  template <class C>
  Subscription Subscribe(const C* object, void (C::*member)(Args...) const) {
    if (object == nullptr || member == nullptr) return {};
    return Subscribe([object, member](Args... args) { (object->*member)(args...); });
  }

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

  std::weak_ptr<detail::EventAnchor> Anchor() {
    if (!anchor_) {
      anchor_ = std::make_shared<detail::EventAnchor>();
      anchor_->event = this;
      anchor_->remove = [](void* event, std::uint64_t id) {
        static_cast<Event*>(event)->Remove(EventHandle{id});
      };
      anchor_->contains = [](const void* event, std::uint64_t id) {
        const auto& slots = static_cast<const Event*>(event)->slots_;
        if (!slots) return false;
        for (const auto& slot : *slots) {
          if (slot->id == id) return true;
        }
        return false;
      };
    }
    return anchor_;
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
  // Created by the first Subscribe; not copied (a copy's handlers have no tokens).
  std::shared_ptr<detail::EventAnchor> anchor_;
};

}  // namespace engine

// The framework's in-process publish-and-subscribe bus. Listeners register for one event class
// and receive only events of exactly that class; each send returns its event to the event's
// pool afterwards. Main thread only.
#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/core/abstract_singleton.h"
#include "foundation/events/game_event.h"
#include "foundation/pools/object_pool_manager.h"

namespace Quarn {

class EventSystem : public AbstractSingleton<EventSystem> {
 public:
  // What tells two listeners apart for removal: the function, the (object, member) pair, or,
  // for any other callable, the delegate object it was wrapped in (copies compare equal).
  struct DelegateKey {
    const void* target = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};
    const std::type_info* methodType = nullptr;
    std::uint64_t id = 0;

    bool operator==(const DelegateKey& other) const {
      if (target != other.target || id != other.id || method != other.method) return false;
      if (methodType == nullptr || other.methodType == nullptr) {
        return methodType == other.methodType;
      }
      return *methodType == *other.methodType;
    }
  };

  // A listener of events of class T.
  template <class T>
  class EventDelegate {
   public:
    EventDelegate(void (*function)(T&)) : call_(function) {  // NOLINT: implicit by design
      Store(function);
    }

    template <class C>
    EventDelegate(C* obj, void (C::*member)(T&))
        : call_([obj, member](T& e) { (obj->*member)(e); }) {
      key_.target = obj;
      Store(member);
    }

    // Any other callable; keep the delegate to remove it later.
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, EventDelegate> && std::invocable<F&, T&>)
        EventDelegate(F&& callable)  // NOLINT: implicit by design
        : call_(std::forward<F>(callable)) {
      key_.id = NextId();
    }

    void operator()(T& e) const { call_(e); }
    const DelegateKey& Key() const { return key_; }
    bool operator==(const EventDelegate& other) const { return key_ == other.key_; }

   private:
    template <class M>
    void Store(M method) {
      static_assert(sizeof(M) <= sizeof(DelegateKey::method), "method pointer too large");
      std::memcpy(key_.method.data(), &method, sizeof(M));
      key_.methodType = &typeid(M);
    }

    std::function<void(T&)> call_;
    DelegateKey key_;
  };

  // Adds `listener` for class T after the ones already there; the same listener added twice
  // runs twice.
  template <class T>
  void AddListener(EventDelegate<T> listener) {
    static_assert(std::is_base_of_v<GameEvent, T>, "bus events derive GameEvent");
    DelegateKey key = listener.Key();
    Add(std::type_index(typeid(T)),
        Listener{[listener = std::move(listener)](GameEvent& e) { listener(static_cast<T&>(e)); },
                 key});
  }

  // Removes the last occurrence of `listener` for class T; nothing when it is not there.
  template <class T>
  void RemoveListener(const EventDelegate<T>& listener) {
    Remove(std::type_index(typeid(T)), listener.Key());
  }

  // Calls the listeners of the exact class of `e` in the order they were added, then returns `e`
  // to its pool (dropped when its class has none). A listener that throws stops the send: the
  // exception reaches the sender and the event is not pooled.
  void SendEvent(std::unique_ptr<GameEvent> e);

  // Listeners registered for exactly class T.
  template <class T>
  std::size_t ListenerCount() const {
    return ListenerCount(std::type_index(typeid(T)));
  }

 private:
  friend class AbstractSingleton<EventSystem>;
  EventSystem() = default;

  struct Listener {
    std::function<void(GameEvent&)> call;
    DelegateKey key;
  };
  // A class's listeners; never changed once built, so a running send keeps the list it took.
  using Combined = std::vector<Listener>;

  void Add(std::type_index type, Listener listener);
  void Remove(std::type_index type, const DelegateKey& key);
  std::size_t ListenerCount(std::type_index type) const;

  static std::uint64_t NextId();

  std::unordered_map<std::type_index, std::shared_ptr<const Combined>> delegates_;
};

// How senders send: take a T from its pool, fill it, send it on `bus`.
class EventSystemExtensions {
 public:
  EventSystemExtensions() = delete;

  template <class T>
  static void SendEvent(EventSystem& bus) {
    bus.SendEvent(ObjectPoolManager::CreateObject<T>());
  }
  template <class T, class Init>
  static void SendEvent(EventSystem& bus, Init&& initializer) {
    bus.SendEvent(ObjectPoolManager::CreateObject<T>(std::forward<Init>(initializer)));
  }
};

}  // namespace Quarn

/*
 * Keeps one listener list per event class and changes it by swapping in a new copy, so a listener
 * may add or remove listeners while SendEvent walks the list it took. Removing the last listener
 * drops the class from the map, and an event goes back to its pool only after all its listeners
 * have run.
 */
#include "foundation/events/event_system.h"

#include <atomic>

#include "engine/runtime/exceptions.h"

namespace Quarn {

std::uint64_t EventSystem::NextId() {
  // Starts at 1 because keys made from functions and members keep id 0.
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void EventSystem::Add(std::type_index type, Listener listener) {
  auto& entry = delegates_[type];
  auto combined = entry ? std::make_shared<Combined>(*entry) : std::make_shared<Combined>();
  combined->push_back(std::move(listener));
  entry = std::move(combined);
}

void EventSystem::Remove(std::type_index type, const DelegateKey& key) {
  auto it = delegates_.find(type);
  if (it == delegates_.end()) return;
  const Combined& current = *it->second;
  // Searches backwards to drop the latest match: removing A from A, B, A leaves A, B.
  for (std::size_t i = current.size(); i-- > 0;) {
    if (!(current[i].key == key)) continue;
    if (current.size() == 1) {
      delegates_.erase(it);
      return;
    }
    auto combined = std::make_shared<Combined>(current);
    combined->erase(combined->begin() + static_cast<std::ptrdiff_t>(i));
    it->second = std::move(combined);
    return;
  }
}

std::size_t EventSystem::ListenerCount(std::type_index type) const {
  auto it = delegates_.find(type);
  return it == delegates_.end() ? 0 : it->second->size();
}

void EventSystem::SendEvent(std::unique_ptr<GameEvent> e) {
  if (!e) throw engine::ArgumentNullException("e");
  std::shared_ptr<const Combined> listeners;
  const GameEvent& event = *e;  // typeid of a named object: no side effects to evaluate
  if (auto it = delegates_.find(std::type_index(typeid(event))); it != delegates_.end()) {
    listeners = it->second;  // the list as it is now; changes during the send apply next time
  }
  if (listeners) {
    for (const Listener& listener : *listeners) listener.call(*e);
  }
  ObjectPoolManager::ReturnObject(std::move(e));
}

}  // namespace Quarn

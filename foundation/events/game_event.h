// Events of the framework's publish-and-subscribe bus. Every event is a pooled plain object:
// a sender takes one from its class's pool, fills it, sends it, and the bus gives it back.
#pragma once

#include "foundation/pools/object_pool.h"

namespace Quarn {

// Marker of bus events.
class IEvent : public IPoolObject {};

// Base of every event class. Event classes have a public parameterless constructor (their pool
// makes them) and clear in OnReturnedToPool what the next sender must not inherit.
class GameEvent : public IEvent {
 public:
  void OnReturnedToPool() override {}
};

}  // namespace Quarn

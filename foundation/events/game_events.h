// The framework's event classes. Fields the next send must not inherit are cleared on return to
// the pool; the application state events keep theirs (every sender sets them).
#pragma once

#include <string>

#include "foundation/events/game_event.h"
#include "foundation/events/network_reachability.h"

namespace Quarn {

class AchievementEvent : public GameEvent {
 public:
  std::string AchievementId;
  bool Completed = false;
  bool ShouldDisplayNotification = false;

  void OnReturnedToPool() override {
    AchievementId.clear();
    Completed = false;
    ShouldDisplayNotification = false;
  }
};

class ApplicationFocusEvent : public GameEvent {
 public:
  bool IsFocused = false;
};

class ApplicationPauseEvent : public GameEvent {
 public:
  bool IsPaused = false;
};

class ApplicationQuitEvent : public GameEvent {};

class GamePauseEvent : public GameEvent {
 public:
  bool Paused = false;

  void OnReturnedToPool() override { Paused = false; }
};

class NetworkReachabilityEvent : public GameEvent {
 public:
  NetworkReachability Reachability = NetworkReachability::NotReachable;

  void OnReturnedToPool() override { Reachability = NetworkReachability::NotReachable; }
};

// A key of the persistent settings changed.
class StashEvent : public GameEvent {
 public:
  std::string Key;

  void OnReturnedToPool() override { Key.clear(); }
};

class ResolutionEvent : public GameEvent {};

}  // namespace Quarn

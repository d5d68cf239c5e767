// Relays the application's quit, focus and pause notifications to plain objects: each one is
// raised first as a static event of this class, then sent as an event record on the event bus.
// The first use of any of the static events creates the relay's scene node ("_" + class name,
// kept across scene loads, placed at (0, 0, -1)). The engine's pause notification is not relayed:
// a move to the background reaches subscribers as a loss of focus.
#pragma once

#include "foundation/core/auto_created_scene_behaviour_singleton.h"
#include "foundation/events/isolated_event.h"

namespace Quarn {

class DetectApplicationQuit : public AutoCreatedSceneBehaviourSingleton<DetectApplicationQuit> {
 public:
  DetectApplicationQuit() = default;

  // The static events; each holds one empty handler from the start. A subscriber that throws is
  // logged and the later ones still run, so one failing save cannot stop the others.
  static IsolatedEvent<>& OnApplicationQuitEvent();
  static IsolatedEvent<bool>& OnApplicationPauseEvent();  // paused
  static IsolatedEvent<bool>& OnApplicationFocusEvent();  // focus

  // Raise one notification: the static event, then the bus event.
  static void RaiseApplicationPauseEvent(bool paused);
  static void RaiseApplicationFocusEvent(bool focus);

  // Raises the pause notification outside the editor; no engine notification is bound to it.
  void OnApplicationPaused(bool paused);

  ORLIN_REFLECT(DetectApplicationQuit);

 protected:
  // Relays the quit; the shutting-down flag is left to the other behaviours.
  void OnCachedApplicationQuit() override;
  bool MarksShutdownOnQuit() const override { return false; }
  void OnApplicationFocus(bool focused) override;

 private:
  struct Events;
  // The class's static initialisation: the events with their empty handler, then the relay.
  static Events& StaticInit();
  static void RaiseQuit();
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::DetectApplicationQuit)

/*
 * Passes quit, pause and focus on to plain subscribers, first through a static event and then as a
 * record on the event bus. The static events are reached through StaticInit, which sets them up
 * and creates the relay on first use and again after an engine reset. The instance handlers for
 * pause and focus do nothing in the editor; quit and the static Raise methods have no such check.
 */
#include "platform/lifecycle/detect_application_quit.h"

#include <glm/vec3.hpp>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"

namespace Quarn {

// The events live as long as the program, so initialized records whether they have been set up for
// the current run.
struct DetectApplicationQuit::Events {
  IsolatedEvent<> quit;
  IsolatedEvent<bool> pause;
  IsolatedEvent<bool> focus;
  bool initialized = false;
};

DetectApplicationQuit::Events& DetectApplicationQuit::StaticInit() {
  static Events events;
  // Keeps the hook to a single registration, however often StaticInit is called.
  static const bool hooked = [] {
    // A new run starts with fresh events and creates the relay again on first use.
    engine::Engine::AddResetHook([] {
      events.quit.Clear();
      events.pause.Clear();
      events.focus.Clear();
      events.initialized = false;
    });
    return true;
  }();
  (void)hooked;
  if (!events.initialized) {
    // Set before Instance() is called, so that a use of the events while the relay is being
    // created does not enter this block again.
    events.initialized = true;
    events.quit.Add([] {});
    events.pause.Add([](bool) {});
    events.focus.Add([](bool) {});
    // Instance() creates the relay node if there is none; without it no engine notification would
    // reach this class.
    Instance()->cachedTransform()->SetPosition(glm::vec3(0.0f, 0.0f, -1.0f));
  }
  return events;
}

IsolatedEvent<>& DetectApplicationQuit::OnApplicationQuitEvent() {
  return StaticInit().quit;
}

IsolatedEvent<bool>& DetectApplicationQuit::OnApplicationPauseEvent() {
  return StaticInit().pause;
}

IsolatedEvent<bool>& DetectApplicationQuit::OnApplicationFocusEvent() {
  return StaticInit().focus;
}

void DetectApplicationQuit::RaiseApplicationPauseEvent(bool paused) {
  StaticInit().pause.Invoke(paused);
  EventSystemExtensions::SendEvent<ApplicationPauseEvent>(
      EventSystem::Instance(), [paused](ApplicationPauseEvent& e) { e.IsPaused = paused; });
}

void DetectApplicationQuit::RaiseApplicationFocusEvent(bool focus) {
  StaticInit().focus.Invoke(focus);
  EventSystemExtensions::SendEvent<ApplicationFocusEvent>(
      EventSystem::Instance(), [focus](ApplicationFocusEvent& e) { e.IsFocused = focus; });
}

void DetectApplicationQuit::RaiseQuit() {
  StaticInit().quit.Invoke();
  EventSystemExtensions::SendEvent<ApplicationQuitEvent>(EventSystem::Instance());
}

void DetectApplicationQuit::OnApplicationPaused(bool paused) {
  if (engine::Application::IsEditor()) return;
  RaiseApplicationPauseEvent(paused);
}

void DetectApplicationQuit::OnCachedApplicationQuit() {
  RaiseQuit();
}

void DetectApplicationQuit::OnApplicationFocus(bool focused) {
  if (engine::Application::IsEditor()) return;
  RaiseApplicationFocusEvent(focused);
}

void DetectApplicationQuit::Reflect(engine::ClassBuilder<DetectApplicationQuit>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::DetectApplicationQuit, Quarn::CachedSceneBehaviour,
                  "Quarn.DetectApplicationQuit")

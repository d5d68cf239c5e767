/*
 * Events go to a plug-in looked up by name on each call, and to subscribers whether or not the
 * plug-in received them. One static flag gates the plug-in side: StartSession sets it and
 * EndSession clears it, both doing nothing in the editor. OnAwake therefore starts the session
 * before logging its first event.
 */
#include "platform/analytics/flurry_tracking.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "platform/core/engine_reset_static.h"

namespace Quarn {

namespace {

using engine::PluginValue;

bool& SessionRunning() {
  static EngineResetStatic<bool> isSessionRunning{false};
  return *isSessionRunning;
}

}  // namespace

bool FlurryTracking::IsSessionRunning() {
  return SessionRunning();
}

// Returns null when neither name is registered, so callers must check.
std::shared_ptr<engine::PluginObject> FlurryTracking::Plugin() {
  if (auto plugin = engine::PluginRegistry::Find(kPluginName)) return plugin;
  return engine::PluginRegistry::Find(kAndroidPluginName);
}

void FlurryTracking::OnAwake() {
  SceneBehaviourSingleton<FlurryTracking>::OnAwake();
  StartSession();
  LogEvent("Game started");
}

void FlurryTracking::StartSession() {
  // The flag keeps a repeated call from starting a second session.
  if (engine::Application::IsEditor() || SessionRunning()) return;
  const std::string key = GetKey();
  if (auto plugin = Plugin()) {
    using K = engine::PluginValueKind;
    // The longer signature is preferred. A plug-in offering neither form is left uncalled, without
    // an error.
    if (plugin->HasOperation("startSession", {K::String, K::Bool, K::Bool}))
      plugin->Invoke("startSession", {key, false, false});
    else if (plugin->HasOperation("startSession", {K::String, K::Bool}))
      plugin->Invoke("startSession", {key, false});
  } else {
    engine::Debug::LogError(kNoPluginError);
  }
  // Set even when no plug-in was found, so later events still try the lookup and log the error.
  SessionRunning() = true;
}

void FlurryTracking::EndSession() {
  // The plug-in is not told; clearing the flag stops forwarding and lets StartSession run again.
  if (!engine::Application::IsEditor()) SessionRunning() = false;
}

void FlurryTracking::LogEvent(const std::string& eventName) {
  if (!engine::Application::IsEditor() && SessionRunning()) {
    if (auto plugin = Plugin())
      plugin->Invoke("logEvent", {eventName});
    else
      engine::Debug::LogError(kNoPluginError);
  }
  NotifyTackingEvent(eventName, nullptr);
}

std::string FlurryTracking::DescribeEvent(const std::string& eventName,
                                          const TrackingParameters& parameters) {
  std::string text = "Flurry Tracking: " + eventName + ": ";
  // An event "Won" with level 3 reads "Flurry Tracking: Won: level (3) ", trailing space included.
  for (const auto& [key, value] : parameters) text += key + " (" + value + ") ";
  return text;
}

void FlurryTracking::LogEvent(const std::string& eventName, const TrackingParameters& parameters) {
  if (!engine::Application::IsEditor() && SessionRunning()) {
#ifndef NDEBUG
    engine::Debug::LogWarning(DescribeEvent(eventName, parameters));
#endif
    if (auto plugin = Plugin()) {
      std::vector<std::string> flat;
      // Pairs are flattened in order, duplicates kept: (level, 3), (mode, easy) becomes [level, 3,
      // mode, easy].
      for (const auto& [key, value] : parameters) {
        flat.push_back(key);
        flat.push_back(value);
      }
      plugin->Invoke("logEvent", {eventName, flat});
    } else {
      engine::Debug::LogError(kNoPluginError);
    }
  }
  // Passes a pointer to the caller's own list, so a subscriber that needs it after the call must
  // copy it.
  NotifyTackingEvent(eventName, &parameters);
}

void FlurryTracking::NotifyTackingEvent(const std::string& eventName,
                                        const TrackingParameters* parameters) {
  OnTrackingEvent.Invoke(eventName, parameters);
}

void FlurryTracking::Reflect(engine::ClassBuilder<FlurryTracking>& b) {
  b.Field<&FlurryTracking::iOSKey>("iOSKey")
      .Field<&FlurryTracking::googleKey>("googleKey")
      .Field<&FlurryTracking::amazonKey>("amazonKey");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::FlurryTracking, Quarn::CachedSceneBehaviour, "Quarn.FlurryTracking")

// The bridge to the analytics service's optional plug-in: opens a session when its scene object
// wakes, logs named events with optional text parameters, and tells its subscribers about every
// event. The plug-in is found by type name ("FlurryAgent", else "FlurryAndroid"); without it
// each call that would reach it logs an error. In the editor nothing reaches the plug-in.
//
// What the plug-in offers (each may be missing): "startSession"(key, bool, bool) or
// "startSession"(key, bool); "logEvent"(name); "logEvent"(name, [key, value, key, value...]).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/plugin_registry.h"
#include "foundation/core/scene_behaviour_singleton.h"

namespace Quarn {

// Event parameters in their order.
using TrackingParameters = std::vector<std::pair<std::string, std::string>>;

class FlurryTracking : public SceneBehaviourSingleton<FlurryTracking> {
 public:
  static constexpr const char* kPluginName = "FlurryAgent";
  static constexpr const char* kAndroidPluginName = "FlurryAndroid";
  static constexpr const char* kNoPluginError =
      "Flurry: No Platform specific type found in assembly.";

  // The event's name and its parameters (null when it has none).
  using TrackingEvent = engine::Event<const std::string&, const TrackingParameters*>;
  TrackingEvent OnTrackingEvent;

  std::string iOSKey;
  std::string googleKey;
  std::string amazonKey;

  static bool IsSessionRunning();

  virtual void LogEvent(const std::string& eventName);
  virtual void LogEvent(const std::string& eventName, const TrackingParameters& parameters);
  virtual std::string GetKey() const { return {}; }
  virtual void StartSession();
  virtual void EndSession();
  virtual void NotifyTackingEvent(const std::string& eventName,
                                  const TrackingParameters* parameters = nullptr);

  static std::shared_ptr<engine::PluginObject> Plugin();
  // The warning text a debug build logs for an event with parameters.
  static std::string DescribeEvent(const std::string& eventName,
                                   const TrackingParameters& parameters);

  ORLIN_REFLECT(FlurryTracking);

 protected:
  void OnAwake() override;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::FlurryTracking)

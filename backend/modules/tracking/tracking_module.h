// Sends the game's analytics events, each to the analytics service and to the backend's player
// event log.
#pragma once

#include <optional>
#include <string>

#include "backend/modules/tracking/tracking_parameters.h"

namespace Orlin::Backend {

class ITrackingModule {
 public:
  virtual ~ITrackingModule() = default;
  // The event "login" without parameters.
  virtual void Login() = 0;
  // The event with the parameters, or without any when `parameters` is none.
  virtual void LogEvent(const std::string& eventKey,
                        const std::optional<TrackingParameters>& parameters) = 0;
};

class TrackingModule final : public ITrackingModule {
 public:
  void Login() override;
  void LogEvent(const std::string& eventKey,
                const std::optional<TrackingParameters>& parameters) override;
};

}  // namespace Orlin::Backend

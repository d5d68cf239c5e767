/*
 * Answers dependency checks, records events and delivers push tokens and messages through calls_,
 * so a script can make the calls fail. LogEvent differs from the rest: it moves itself to the main
 * thread and keeps its own list of events besides the call record.
 */
#include "engine/services/analytics/analytics_service.h"

#include <utility>

namespace engine::services {

std::string_view DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached by a value outside the enumeration; the switch has no default, so a compiler can warn
  // about a missing case.
  return "UnavailableOther";
}

void LocalAnalyticsService::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  // A scripted failure answers UnavailableOther.
  calls_.Call(
      "CheckAndFixDependencies", nullptr,
      [this, done] {
        // status_ is read when the answer is given, not when the check was asked for. `done` may
        // be empty.
        if (done) done(status_);
      },
      [done](const ScriptedFailure&) {
        if (done) done(DependencyStatus::UnavailableOther);
      });
}

void LocalAnalyticsService::LogEvent(const std::string& name,
                                     const std::vector<AnalyticsParameter>& parameters) {
  // Events are fire-and-forget: recorded at once (on the main thread), nothing is answered.
  if (calls_.DeferToMainThread([this, name, parameters] { LogEvent(name, parameters); })) return;
  nlohmann::json args = {{"name", name}, {"parameters", nlohmann::json::object()}};
  for (const AnalyticsParameter& p : parameters) {
    // Visiting the variant keeps each value's own JSON type. If a name repeats, the last value
    // wins here, while events_ keeps them all.
    std::visit([&](const auto& v) { args["parameters"][p.name] = v; }, p.value);
  }
  calls_.Call(
      "LogEvent", std::move(args), [] {}, [](const ScriptedFailure&) {});
  // Added whether or not the script made the call fail.
  events_.push_back({name, parameters});
}

void LocalAnalyticsService::DeliverToken(std::string token) {
  // The token is the device's address for pushes: it is handed on, not written to the record.
  calls_.Call(
      "DeliverToken", nullptr,
      [this, token = std::move(token)] { TokenReceived.Invoke(this, token); },
      [](const ScriptedFailure&) {});
}

void LocalAnalyticsService::DeliverMessage(PushMessage message) {
  calls_.Call(
      "DeliverMessage", {{"from", message.from}},
      [this, message = std::move(message)] { MessageReceived.Invoke(this, message); },
      [](const ScriptedFailure&) {});
}

}  // namespace engine::services

// The analytics and push-messaging service: a dependency check, events with named parameters,
// and the push token and message events. LocalAnalyticsService records what it is asked and
// delivers the check's answer and the push events on the main thread on a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/event.h"
#include "engine/services/service_calls.h"

namespace engine::services {

enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
std::string_view DependencyStatusName(DependencyStatus status);

// One event parameter: a whole number (64 bits), a floating-point number or a text.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::int64_t, double, std::string> value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
};

struct PushNotification {
  std::string title;
  std::string body;
};

struct PushMessage {
  std::string from;
  std::map<std::string, std::string> data;
  std::optional<PushNotification> notification;
};

class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;

  // Checks (and where possible fixes) the service's dependencies; the answer comes later.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters = {}) = 0;

  // Push messaging: (sender, token) and (sender, message). The sender is the service.
  Event<IAnalyticsService*, const std::string&> TokenReceived;
  Event<IAnalyticsService*, const PushMessage&> MessageReceived;
};

class LocalAnalyticsService final : public IAnalyticsService {
 public:
  // What the next dependency checks answer (Available unless told otherwise).
  void SetDependencyStatus(DependencyStatus status) { status_ = status; }

  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters = {}) override;

  // Test and tool side: the device receives a token or a message (raised on a later frame).
  void DeliverToken(std::string token);
  void DeliverMessage(PushMessage message);

  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  CallScript& Script() { return calls_.Script(); }
  const std::vector<CallRecord>& Calls() const { return calls_.Calls(); }

 private:
  DependencyStatus status_ = DependencyStatus::Available;
  std::vector<AnalyticsEvent> events_;
  ServiceCalls calls_;
};

}  // namespace engine::services

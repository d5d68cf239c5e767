// Web analytics hits in the Measurement Protocol (version 1): every operation builds one form of
// protocol parameters after the device and application ones and posts it to the collect
// endpoint; nothing waits on the answer, and a failed post is only logged (without the form,
// which carries the device id). The endpoint is the player setting "googleAnalyticsEndpoint",
// by default the service's own HTTPS address.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/web/web_form.h"
#include "engine/web/web_request.h"

namespace Quarn {

class GoogleAnalytics {
 public:
  static constexpr const char* kEndpointSetting = "googleAnalyticsEndpoint";
  static constexpr const char* kDefaultEndpoint = "https://www.google-analytics.com/collect";

  GoogleAnalytics() = delete;

  static void LogEvent(const std::string& category, const std::string& action,
                       const std::string& label = {}, int value = 0);
  static void LogItemHit(const std::string& name, const std::string& sku, float price,
                         const std::string& transactionId, const std::string& currencyCode);
  static void LogException(const std::string& exception, bool fatal = false);
  static void LogTiming(const std::string& category, const std::string& name, int timing,
                        const std::string& label = {});
  static void LogScreenView(const std::string& screenName);
  static void SessionStart(const std::string& accountId);
  static void SessionEnd();
  static bool IsSessionStarted();

  // The form every hit starts with.
  static engine::WebForm DefaultParameters();
  // A price as the shortest decimal text of the 32-bit value, always with a point.
  static std::string FormatPrice(float price);
  static std::string Endpoint();
  // The request of the last hit sent, for a caller that wants to watch it; null before any.
  static std::shared_ptr<engine::WebRequest> LastRequest();
  // Forgets the session and the screen (also at every engine reset).
  static void ResetState();

 private:
  static void MakeRequest(const engine::WebForm& form);
};

}  // namespace Quarn

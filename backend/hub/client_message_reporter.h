// The hub's log hook: forwards every error, assert and exception message written on the main
// thread as the analytics event "client_message". It never feeds itself: messages logged while
// a ClientMessageGuard lives (the tracking module's own failed event writes) are not forwarded,
// and at most kBurstLimit events go out per kBurstWindow seconds of real time.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/log.h"

namespace Orlin::Backend {

class ITrackingModule;

class ClientMessageReporter {
 public:
  static constexpr int kBurstLimit = 10;
  static constexpr double kBurstWindow = 10.0;
  static constexpr std::size_t kMaxCondition = 250;
  static constexpr std::size_t kMaxStack = 300;

  explicit ClientMessageReporter(ITrackingModule& tracking) : tracking_(tracking) {}
  ~ClientMessageReporter();
  ClientMessageReporter(const ClientMessageReporter&) = delete;
  ClientMessageReporter& operator=(const ClientMessageReporter&) = delete;

  // Registers with the engine log (once).
  void Register();

  void OnLogMessageReceived(const std::string& condition, const std::string& stackTrace,
                            engine::LogType type);

 private:
  ITrackingModule& tracking_;
  std::uint64_t listener_ = 0;
  double windowStart_ = -1;
  int sentInWindow_ = 0;
  int dropped_ = 0;
};

// The first `count` characters of a UTF-8 text (never cutting a character apart).
std::string FirstCharacters(const std::string& text, std::size_t count);

}  // namespace Orlin::Backend

/*
 * Turns log entries into analytics events, dropping what must not or need not be sent. The
 * registered listener passes main-thread entries to OnLogMessageReceived, which filters by level,
 * guard and empty text, then counts the entry against the current burst window. What remains is
 * cut to length and handed to the tracking module under a guard.
 */
#include "backend/hub/client_message_reporter.h"

#include "backend/modules/tracking/client_message_guard.h"
#include "backend/modules/tracking/tracking_module.h"
#include "engine/core/clocks.h"
#include "engine/core/main_thread_queue.h"
#include "engine/runtime/utf8.h"

namespace Orlin::Backend {

std::string FirstCharacters(const std::string& text, std::size_t count) {
  std::size_t end = 0;
  for (std::size_t n = 0; n < count && end < text.size(); ++n) {
    end += engine::Utf8SequenceLength(static_cast<unsigned char>(text[end]));
  }
  return text.substr(0, std::min(end, text.size()));
}

// The listener captures this, so it must not outlive the object.
ClientMessageReporter::~ClientMessageReporter() {
  if (listener_ != 0) engine::Debug::RemoveListener(listener_);
}

void ClientMessageReporter::Register() {
  if (listener_ != 0) return;
  listener_ = engine::Debug::AddListener([this](const engine::LogEntry& entry) {
    // The window counters have no lock; this check keeps entries from other threads away from
    // them.
    if (!engine::MainThreadQueue::IsMainThread()) return;
    OnLogMessageReceived(entry.message, entry.stackTrace, entry.type);
  });
}

void ClientMessageReporter::OnLogMessageReceived(const std::string& condition,
                                                 const std::string& stackTrace,
                                                 engine::LogType type) {
  if (type != engine::LogType::Error && type != engine::LogType::Assert &&
      type != engine::LogType::Exception)
    return;
  if (ClientMessageGuard::Active()) return;
  // Written at Log level, so if the listener sees this line too, the level test above ends the
  // call and nothing recurses.
  engine::Debug::Log("CONDITION: " + condition);
  if (condition.empty()) return;

  const double now = engine::Clocks::Real().SecondsSinceStartup();
  // A negative start means no window yet. A window opens with a message, not on a timer, so the
  // dropped count is logged only when a later message opens the next one.
  if (windowStart_ < 0 || now - windowStart_ >= kBurstWindow) {
    if (dropped_ > 0) {
      engine::Debug::Log("client_message: " + std::to_string(dropped_) +
                         " messages not sent (burst limit)");
    }
    windowStart_ = now;
    sentInWindow_ = 0;
    dropped_ = 0;
  }
  if (sentInWindow_ >= kBurstLimit) {
    ++dropped_;
    return;
  }
  ++sentInWindow_;

  // Whatever the tracking call logs as an error must not come back here.
  const ClientMessageGuard guard;
  tracking_.LogEvent("client_message", TrackingParameters{
                                           {std::string(engine::LogTypeName(type)),
                                            FirstCharacters(condition, kMaxCondition)},
                                           {"stack", FirstCharacters(stackTrace, kMaxStack)},
                                       });
}

}  // namespace Orlin::Backend

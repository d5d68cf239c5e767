#include "devtools/console/log_callback.h"

#include "engine/core/main_thread_queue.h"

namespace Quarn {

namespace {

using LogEvent = engine::Event<const std::string&, const std::string&, engine::LogType>;

LogEvent& Event() {
  static LogEvent event;
  return event;
}

void Relay(const engine::LogEntry& entry) {
  if (engine::MainThreadQueue::IsMainThread()) {
    Event().Invoke(entry.message, entry.stackTrace, entry.type);
    return;
  }
  // The handlers are the main thread's: the message waits for it.
  engine::MainThreadQueue::Post([message = entry.message, stackTrace = entry.stackTrace,
                                 type = entry.type] { Event().Invoke(message, stackTrace, type); });
}

}  // namespace

LogEvent& LogCallback::OnLogCallback() {
  // The engine's log is subscribed once, for the whole run.
  [[maybe_unused]] static const std::uint64_t listener = engine::Debug::AddListener(Relay);
  return Event();
}

}  // namespace Quarn

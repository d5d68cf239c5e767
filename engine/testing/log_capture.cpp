/*
 * Buffers log entries through a listener registered for the object's lifetime. The listener, the
 * queries and the clearing take the same mutex, because entries may arrive from other threads.
 */
#include "engine/testing/log_capture.h"

#include <algorithm>

namespace engine {

LogCapture::LogCapture() : previousStderr_(Debug::StderrSinkEnabled()) {
  Debug::SetStderrSink(false);
  listener_ = Debug::AddListener([this](const LogEntry& entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(entry);
  });
}

LogCapture::~LogCapture() {
  // The listener holds `this`, so it has to be gone before the members it writes to are destroyed.
  Debug::RemoveListener(listener_);
  // Puts back the setting found at construction, so a capture nested in another leaves standard
  // error muted.
  Debug::SetStderrSink(previousStderr_);
}

std::size_t LogCapture::Count(LogType type) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [type](const LogEntry& e) { return e.type == type; }));
}

bool LogCapture::Contains(LogType type, std::string_view substring) const {
  std::lock_guard lock(mutex_);
  return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.type == type && e.message.find(substring) != std::string::npos;
  });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace engine

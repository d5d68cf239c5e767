/*
 * Turns each engine log entry into flushed console text while the object lives; a memory of the
 * last error, guarded by the mutex, decides whether the next information line is dropped.
 */
#include "app/startup/console_log.h"

#include <string_view>

namespace orlin {

namespace {
constexpr std::string_view kRepeatPrefix = "CONDITION: ";
}  // namespace

ConsoleLog::ConsoleLog(std::FILE* out) : out_(out) {
  stderrWas_ = engine::Debug::StderrSinkEnabled();
  engine::Debug::SetStderrSink(false);
  listener_ = engine::Debug::AddListener([this](const engine::LogEntry& entry) {
    const std::string line = Line(entry);
    if (line.empty()) return;
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
  });
}

ConsoleLog::~ConsoleLog() {
  // The listener goes first, so no entry is written by both it and the restored sink.
  engine::Debug::RemoveListener(listener_);
  engine::Debug::SetStderrSink(stderrWas_);
}

std::string ConsoleLog::Line(const engine::LogEntry& entry) {
  std::lock_guard lock(mutex_);
  const std::string_view message = entry.message;
  const bool info = entry.type == engine::LogType::Log;
  if (!info) {
    lastError_ = entry.message;
  } else if (message.starts_with(kRepeatPrefix) &&
             message.substr(kRepeatPrefix.size()) == lastError_) {
    // One error swallows one repeat: after error E, a second "CONDITION: E" in a row is printed.
    lastError_.clear();
    return {};
  } else {
    lastError_.clear();
  }
  std::string line = "[" + std::string(engine::LogTypeName(entry.type)) + "] ";
  if (info && message.size() > kMaxInfoLength) {
    // Cut on a character boundary: never inside a UTF-8 sequence.
    std::size_t end = kMaxInfoLength;
    while (end > 0 && (static_cast<unsigned char>(message[end]) & 0xC0) == 0x80) --end;
    // If byte 160 is the second of a two-byte character, end has stepped back to 159 and that
    // character is left out whole.
    line += message.substr(0, end);
    line += "... (" + std::to_string(message.size()) + " bytes)";
  } else {
    line += message;
  }
  line += '\n';
  return line;
}

}  // namespace orlin

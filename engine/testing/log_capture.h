#pragma once
// Collects log entries while alive (and mutes the standard-error sink meanwhile), for tests.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class LogCapture {
 public:
  LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture();

  // Read once logging threads are done.
  const std::vector<LogEntry>& Entries() const { return entries_; }
  std::size_t Count(LogType type) const;
  bool Contains(LogType type, std::string_view substring) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  std::uint64_t listener_ = 0;
  bool previousStderr_ = true;
};

}  // namespace engine

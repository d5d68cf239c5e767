// The program's console: the engine's log as one line per event on standard error. An error
// that the game's log hook repeats as an information line ("CONDITION: " and the error) shows
// once, and an information line longer than a console line (whole server answers) shows its
// beginning and its length.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "engine/core/log.h"

namespace orlin {

class ConsoleLog {
 public:
  // Information lines longer than this are cut.
  static constexpr std::size_t kMaxInfoLength = 160;

  // Takes the engine's log over from its own standard-error sink, writing to `out`.
  explicit ConsoleLog(std::FILE* out = stderr);
  ~ConsoleLog();
  ConsoleLog(const ConsoleLog&) = delete;
  ConsoleLog& operator=(const ConsoleLog&) = delete;

  // The line written for an entry; empty when it repeats the error just written.
  std::string Line(const engine::LogEntry& entry);

 private:
  std::FILE* out_;
  std::uint64_t listener_ = 0;
  bool stderrWas_ = true;
  std::mutex mutex_;
  std::string lastError_;
};

}  // namespace orlin

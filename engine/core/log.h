#pragma once
// The engine log. Messages go to the listeners and (unless disabled) to standard error as
// "[Type] message" lines. Thread-safe: listeners run synchronously on the logging thread, may
// log themselves (a message logged from inside a listener reaches the other listeners but not
// that same listener again) and may add or remove listeners during a call.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Object;

enum class LogType { Error, Assert, Warning, Log, Exception };

// "Error", "Assert", "Warning", "Log", "Exception".
std::string_view LogTypeName(LogType type);

struct LogEntry {
  LogType type = LogType::Log;
  std::string message;
  std::string stackTrace;
  const Object* context = nullptr;
};

class Debug {
 public:
  Debug() = delete;

  static void Log(std::string_view message, const Object* context = nullptr);
  static void LogWarning(std::string_view message, const Object* context = nullptr);
  static void LogError(std::string_view message, const Object* context = nullptr);
  static void LogAssertion(std::string_view message, const Object* context = nullptr);
  // Message: "<exception class>: <what()>".
  static void LogException(const std::exception& exception, const Object* context = nullptr);
  static void LogException(std::exception_ptr exception, const Object* context = nullptr);
  static void LogMessage(LogType type, std::string_view message, const Object* context = nullptr);

  // Returns an id for RemoveListener (never 0). A listener that throws is reported on standard
  // error and the others still run.
  static std::uint64_t AddListener(std::function<void(const LogEntry&)> listener);
  // Once it returns the listener is never called again and no call of it is still running on
  // another thread (it waits for those), so what the listener uses may be freed. Do not call it
  // while holding a lock that the listener takes.
  static void RemoveListener(std::uint64_t id);

  // The default sink to standard error; on by default.
  static void SetStderrSink(bool enabled);
  static bool StderrSinkEnabled();
};

}  // namespace engine

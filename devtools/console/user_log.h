// The framework's logging helpers with rich-text stack traces (frames in bold cyan, the kind the
// console's rich text shows).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}

namespace Quarn {

class UserLog {
 public:
  UserLog() = delete;

  // One frame of a call stack.
  struct StackFrame {
    std::string className;  // full name of the method's class; empty for a free function
    std::string methodName;
    std::vector<std::string> parameters;  // the parameters' types
    std::string fileName;                 // empty when the frame has no file information
    int lineNumber = 0;
  };

  static void Log(std::string_view message, const engine::Object* context = nullptr);
  static void LogWarning(std::string_view message, const engine::Object* context = nullptr);
  static void LogError(std::string_view message, const engine::Object* context = nullptr);

  // "[user]: message\n\n" (or "message\n\n" without a user) with the caller's stack trace,
  // logged as an error.
  static void LogFormattedError(const std::string& message, bool jumpable, const std::string* user);
  // The message followed by the stack trace of its caller (UserLog's own frames skipped);
  // `fileName` and `lineNumber` name the caller's place (empty and 0 when unknown).
  static std::string FormatLog(const std::string& message, std::string& fileName, int& lineNumber);
  // The same over given frames (innermost first).
  static std::string FormatLog(const std::string& message, const std::vector<StackFrame>& frames,
                               std::string& fileName, int& lineNumber);
  // Appends one frame: its number (from 1, padded to 2), class, method and parameters in bold
  // cyan, then its file and line or "(internal library call)".
  static void FormatStackTraceFrame(std::string& message, int skipped, int frameIndex,
                                    const StackFrame& frame);

  // The current call stack, innermost first, from the symbols the program exports.
  static std::vector<StackFrame> CaptureStackTrace();
};

}  // namespace Quarn

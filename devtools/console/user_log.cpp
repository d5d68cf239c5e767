/*
 * Hands messages to the engine's log and, for formatted errors, adds a rich-text stack trace.
 * LogFormattedError prepares the text; FormatLog captures the stack, skips the leading frames of
 * its own class and writes the others numbered from 1. The first frame kept also supplies the file
 * and line returned through the reference arguments. Captured frames hold only what a symbol name
 * tells (class, method, parameter types), so they print as internal library calls.
 */
#include "devtools/console/user_log.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/core/log.h"

namespace Quarn {

namespace {

constexpr const char* kHighlight = "cyan";
// Compared with the whole class name of a frame, so it must follow any renaming of the class or
// its namespace.
constexpr std::string_view kOwnClass = "Quarn::UserLog";

// "ns::Class::method(int, std::string)" as class, method and parameter types.
UserLog::StackFrame ParseSignature(const std::string& signature) {
  UserLog::StackFrame frame;
  // A plain C name such as "main" has no parenthesis: open is then npos, the whole text becomes
  // the qualified name, and no parameters are read.
  const std::size_t open = signature.find('(');
  const std::string qualified = signature.substr(0, open);
  const std::size_t split = qualified.rfind("::");
  if (split == std::string::npos) {
    frame.methodName = qualified;
  } else {
    frame.className = qualified.substr(0, split);
    frame.methodName = qualified.substr(split + 2);
  }
  if (open == std::string::npos) return frame;
  // Searching from the end leaves out a trailing " const" and keeps parentheses inside the
  // parameters.
  const std::size_t close = signature.rfind(')');
  std::string parameter;
  int depth = 0;
  // Only commas at depth 0 separate parameters: "std::map<int, float>, bool" gives two, not three.
  for (std::size_t i = open + 1; i < close && close != std::string::npos; ++i) {
    const char c = signature[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (c == ',' && depth == 0) {
      frame.parameters.push_back(parameter);
      parameter.clear();
      continue;
    }
    if (!(c == ' ' && parameter.empty())) parameter += c;
  }
  // An empty list "()" leaves nothing here, so no empty parameter is added.
  if (!parameter.empty()) frame.parameters.push_back(parameter);
  return frame;
}

}  // namespace

void UserLog::Log(std::string_view message, const engine::Object* context) {
  engine::Debug::Log(message, context);
}

void UserLog::LogWarning(std::string_view message, const engine::Object* context) {
  engine::Debug::LogWarning(message, context);
}

void UserLog::LogError(std::string_view message, const engine::Object* context) {
  engine::Debug::LogError(message, context);
}

void UserLog::LogFormattedError(const std::string& message, bool jumpable,
                                const std::string* user) {
  // The blank line keeps the message apart from the trace; with user "u1", "Boom" becomes "[u1]:
  // Boom".
  const std::string text = user ? "[" + *user + "]: " + message + "\n\n" : message + "\n\n";
  std::string fileName;
  int lineNumber = 0;
  std::string formatted = FormatLog(text, fileName, lineNumber);
  // The engine's log has no place of its own: a jumpable error carries it in its text.
  if (jumpable && !fileName.empty())
    formatted = fileName + "(" + std::to_string(lineNumber) + ",0): " + formatted;
  engine::Debug::LogError(formatted);
}

std::string UserLog::FormatLog(const std::string& message, std::string& fileName, int& lineNumber) {
  // The captured stack begins with this class's own calls, which the overload leaves out.
  return FormatLog(message, CaptureStackTrace(), fileName, lineNumber);
}

std::string UserLog::FormatLog(const std::string& message, const std::vector<StackFrame>& frames,
                               std::string& fileName, int& lineNumber) {
  // Reset first, so that an empty trace does not leave the caller's old values in place.
  fileName.clear();
  lineNumber = 0;
  std::string out = message;
  int skipped = 0;
  bool found = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // Only the leading run is skipped: once another frame has been found, a later one of this
    // class is printed like the rest.
    if (!found && frames[i].className == kOwnClass) {
      ++skipped;
      continue;
    }
    if (!found) {
      found = true;
      fileName = frames[i].fileName;
      lineNumber = frames[i].lineNumber;
    }
    // With one frame skipped, index 1 is printed as 1 - 1 + 1 = 1.
    FormatStackTraceFrame(out, skipped, static_cast<int>(i), frames[i]);
  }
  return out;
}

void UserLog::FormatStackTraceFrame(std::string& message, int skipped, int frameIndex,
                                    const StackFrame& frame) {
  // Room for any int; "%2d" keeps the numbers aligned up to 99.
  std::array<char, 16> number{};
  std::snprintf(number.data(), number.size(), "%2d", frameIndex - skipped + 1);
  std::string parameters;
  for (const std::string& p : frame.parameters) parameters += (parameters.empty() ? "" : ", ") + p;
  message += std::string(number.data()) + ":\t<color=" + kHighlight + "><b>" + frame.className +
             "." + frame.methodName + "</b> (" + parameters + ")</color> \n\t\t";
  if (!frame.fileName.empty())
    message += "(at " + frame.fileName + ":<color=" + kHighlight + "><b>" +
               std::to_string(frame.lineNumber) + "</b></color>)\n\n";
  else
    message += "(internal library call)\n\n";
}

std::vector<UserLog::StackFrame> UserLog::CaptureStackTrace() {
  // At most 64 addresses are taken; in a deeper stack the outermost callers are missing.
  std::array<void*, 64> addresses{};
  const int count = backtrace(addresses.data(), static_cast<int>(addresses.size()));
  std::vector<StackFrame> frames;
  for (int i = 1; i < count; ++i) {  // not this function
    Dl_info info{};
    // Addresses without a symbol name are left out and not counted in the numbering.
    if (dladdr(addresses[static_cast<std::size_t>(i)], &info) == 0 || !info.dli_sname) continue;
    int status = 0;
    // The demangled name is allocated with malloc, so it is released with std::free and not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), std::free);
    // C functions have no mangled name and fail to demangle, so their symbol name is used as it
    // is.
    frames.push_back(ParseSignature(status == 0 && demangled ? demangled.get() : info.dli_sname));
  }
  return frames;
}

}  // namespace Quarn

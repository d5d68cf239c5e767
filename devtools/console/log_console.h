// The console's page "Console": the captured engine log (a bounded list of the latest
// messages, each in its type's colour), a detail view of the selected message with its stack
// trace and a "Copy" button, and a command line with a history that runs registered commands.
// It captures from its construction until Dispose, shown or not.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "devtools/console/i_console.h"
#include "devtools/console/log_message.h"
#include "engine/core/event.h"

namespace Quarn {

class LogConsole : public AbstractConsole {
 public:
  ORLIN_REFLECT(LogConsole);
  // The list keeps the latest this many messages; older ones drop off the front.
  static constexpr std::size_t kMaxLogs = 1000;

  // Takes the arguments, returns the text logged as the command's result.
  using CommandDelegate = std::function<std::string(const std::vector<std::string>& args)>;

  LogConsole();
  ~LogConsole() override;

  std::string Name() const override { return "Console"; }
  void OnGUI() override;
  void Dispose() override;

  void HandleLogCallback(const std::string& message, const std::string& stackTrace,
                         engine::LogType type);

  // A second delegate under a name joins the first: both run, the last one's result counts.
  static void RegisterCommand(const std::string& command, CommandDelegate commandDelegate);
  // Logs "Command: " + the line, adds it to the history, and runs the command the first word
  // names with the words after it (split at every blank) as arguments, logging its result.
  static void ExecuteCommand(const std::string& command);
  // Forgets the commands and the history (they live for the run; tests start afresh).
  static void ResetCommands();

  // What the page's controls do.
  void ClearLog();                         // "Clear Log"
  void Select(std::size_t index);          // a message's button
  void Copy() const;                       // "Copy": the detail text to the clipboard
  void Submit();                           // "OK" and Return
  void HistoryUp() { StepHistory(-1); }    // Up arrow in the command line
  void HistoryDown() { StepHistory(+1); }  // Down arrow

  const std::deque<LogMessage>& Logs() const { return logs; }
  const std::optional<LogMessage>& SelectedLog() const { return selectedLog; }
  std::string& Command() { return command; }
  static const std::vector<std::string>& CommandStack() { return commandStack; }
  static int CommandIndex() { return commandIndex; }
  // message + "\n\n" + stack trace of the selected message; empty without one.
  std::string DetailText() const;

 private:
  void StepHistory(int step);

  static std::map<std::string, std::vector<CommandDelegate>> consoleCommandDelegates;
  static std::vector<std::string> commandStack;
  static int commandIndex;

  std::string command;
  std::deque<LogMessage> logs;
  std::optional<LogMessage> selectedLog;
  engine::Subscription subscription_;
  bool historyStepped_ = false;  // the command line shows a history entry to put in the field
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::LogConsole)

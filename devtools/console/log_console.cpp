/*
 * Gathers the engine's log into a page and runs the commands typed there. Messages come in through
 * the subscription and HandleLogCallback; OnGUI draws them and turns clicks and keys into calls of
 * Select, Copy, Submit and StepHistory. A command's echo and result are written to the engine's
 * log, so they reach the list by the same route as other messages. Commands, history and history
 * index are static and shared by the pages, while list, selection and typed line belong to one
 * page.
 */
#include "devtools/console/log_console.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "devtools/console/gui_utility.h"
#include "devtools/console/log_callback.h"
#include "engine/core/log.h"
#include "engine/gui/clipboard.h"
#include "engine/render/screen.h"

ORLIN_DEFINE_TYPE(Quarn::LogConsole, Quarn::AbstractConsole, "Quarn.DeveloperConsole.LogConsole")

namespace Quarn {

void LogConsole::Reflect(engine::ClassBuilder<LogConsole>&) {}

std::map<std::string, std::vector<LogConsole::CommandDelegate>> LogConsole::consoleCommandDelegates;
std::vector<std::string> LogConsole::commandStack;
int LogConsole::commandIndex = 0;

namespace {

// Splits at every single blank: two blanks in a row give an empty piece.
std::vector<std::string> SplitAtBlanks(const std::string& line) {
  // Starting with one empty piece means even an empty line yields a piece, so the caller may take
  // front(). "give  x" gives "give", "" and "x".
  std::vector<std::string> pieces(1);
  for (const char c : line) {
    if (c == ' ')
      pieces.emplace_back();
    else
      pieces.back() += c;
  }
  return pieces;
}

}  // namespace

LogConsole::LogConsole() {
  // The handler holds a bare this, so it must not run once the page is gone; Dispose ends the
  // subscription.
  subscription_ = LogCallback::OnLogCallback().Subscribe(
      [this](const std::string& message, const std::string& stackTrace, engine::LogType type) {
        HandleLogCallback(message, stackTrace, type);
      });
}

LogConsole::~LogConsole() = default;

void LogConsole::Dispose() {
  subscription_.Reset();
}

void LogConsole::HandleLogCallback(const std::string& message, const std::string& stackTrace,
                                   engine::LogType type) {
  // Dropping before adding keeps the size at kMaxLogs at most: with 1000 held, the next message
  // pushes out the oldest.
  if (logs.size() >= kMaxLogs) logs.pop_front();
  logs.push_back(LogMessage{message, stackTrace, type});
}

void LogConsole::RegisterCommand(const std::string& name, CommandDelegate commandDelegate) {
  // An empty std::function would throw when called, so it is not stored, and no entry is made
  // under the name.
  if (commandDelegate) consoleCommandDelegates[name].push_back(std::move(commandDelegate));
}

void LogConsole::ResetCommands() {
  consoleCommandDelegates.clear();
  commandStack.clear();
  commandIndex = 0;
}

void LogConsole::ExecuteCommand(const std::string& line) {
  engine::Debug::Log("Command: " + line);
  // Unknown commands enter the history too, and commandIndex stays where it was.
  commandStack.push_back(line);
  std::vector<std::string> pieces = SplitAtBlanks(line);
  const auto it = consoleCommandDelegates.find(pieces.front());
  if (it == consoleCommandDelegates.end()) return;
  const std::vector<std::string> args(pieces.begin() + 1, pieces.end());
  // A copy: a command may register others.
  const std::vector<CommandDelegate> delegates = it->second;
  std::string result;
  for (const CommandDelegate& d : delegates) result = d(args);
  engine::Debug::Log(result);
}

void LogConsole::ClearLog() {
  // The selection is a copy of the message, not a reference into the list, so it has to be dropped
  // separately.
  selectedLog.reset();
  logs.clear();
}

void LogConsole::Select(std::size_t index) {
  // An index past the end keeps the earlier selection.
  if (index < logs.size()) selectedLog = logs[index];
}

std::string LogConsole::DetailText() const {
  return selectedLog ? selectedLog->message + "\n\n" + selectedLog->stackTrace : std::string();
}

void LogConsole::Copy() const {
  if (selectedLog) engine::Clipboard::SetText(DetailText());
}

void LogConsole::Submit() {
  if (command.empty()) return;
  ExecuteCommand(command);
  command.clear();
}

void LogConsole::StepHistory(int step) {
  const int last = static_cast<int>(commandStack.size()) - 1;
  // Below the first entry first, then above the last (an empty history rests at 0).
  commandIndex += step;
  if (commandIndex < 0)
    commandIndex = 0;
  else if (commandIndex > last)
    commandIndex = last;
  if (!commandStack.empty() && commandIndex >= 0) {
    // With three entries and the index at 2, Down gives 3, is clamped to 2 and shows the third
    // entry again.
    command = commandStack[static_cast<std::size_t>(commandIndex)];
    historyStepped_ = true;
  }
}

void LogConsole::OnGUI() {
  if (GUIUtility::Button("Clear Log")) ClearLog();

  const ImGuiStyle& style = ImGui::GetStyle();
  const float detailHeight = static_cast<float>(engine::Screen::Height()) / 4.0f;
  const float commandRow = ImGui::GetFrameHeightWithSpacing();
  // A negative height leaves that much room at the bottom, here for the detail view and the
  // command row.
  ImGui::BeginChild("logs", ImVec2(0, -(detailHeight + commandRow + style.ItemSpacing.y)), true);
  for (std::size_t i = 0; i < logs.size(); ++i) {
    // Messages with equal text would otherwise share one ImGui ID.
    ImGui::PushID(static_cast<int>(i));
    GUIUtility::PushContentColor(LogMessage::GetLogMessageColor(logs[i].type));
    if (ImGui::Selectable(logs[i].message.c_str())) Select(i);
    GUIUtility::PopContentColor();
    ImGui::PopID();
  }
  ImGui::EndChild();

  const float copyWidth = ImGui::CalcTextSize("Copy").x + style.FramePadding.x * 2;
  ImGui::BeginChild("detail", ImVec2(-(copyWidth + style.ItemSpacing.x), detailHeight), true);
  if (selectedLog) {
    GUIUtility::PushContentColor(LogMessage::GetLogMessageColor(selectedLog->type));
    // The text goes through "%s" so that a percent sign in a message is not read as a format.
    ImGui::TextWrapped("%s", DetailText().c_str());
    GUIUtility::PopContentColor();
  }
  ImGui::EndChild();
  ImGui::SameLine();
  if (ImGui::Button("Copy")) Copy();

  const float okWidth = ImGui::CalcTextSize("OK").x + style.FramePadding.x * 2;
  ImGui::SetNextItemWidth(-(okWidth + style.ItemSpacing.x));
  // Focus goes to the next widget, the command line, but only while no other control is in use, or
  // it would be taken from that control.
  if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
  // Without captures the lambda converts to ImGui's plain function pointer; the page travels in
  // UserData instead.
  const auto history = [](ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<LogConsole*>(data->UserData);
    if (data->EventFlag != ImGuiInputTextFlags_CallbackHistory) return 0;
    if (data->EventKey == ImGuiKey_UpArrow) self->HistoryUp();
    if (data->EventKey == ImGuiKey_DownArrow) self->HistoryDown();
    // ImGui edits a buffer of its own while the field is active, so the entry has to be put in
    // through the callback data.
    if (self->historyStepped_) {
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, self->command.c_str());
      self->historyStepped_ = false;
    }
    return 0;
  };
  if (ImGui::InputText("##commandInput", &command,
                       ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackHistory,
                       history, this))
    Submit();
  ImGui::SameLine();
  if (ImGui::Button("OK")) Submit();
}

}  // namespace Quarn

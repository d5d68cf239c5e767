// The log page: capture (bounded, from other threads too), colours, the detail view's copy, the
// command line's history and commands.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "devtools/console/log_console.h"
#include "engine/core/log.h"
#include "engine/gui/clipboard.h"
#include "engine/testing/headless_app.h"

namespace {

using engine::LogType;
using Quarn::LogConsole;
using Quarn::LogMessage;

// Gives each test a subscribed log page in a headless app, with the static commands and history
// emptied before and after.
class LogConsoleTest : public ::testing::Test {
 protected:
  LogConsoleTest() { LogConsole::ResetCommands(); }
  ~LogConsoleTest() override {
    // Ends the subscription while console_ still exists, since its handler points to the page.
    console_.Dispose();
    // Registered commands may refer to locals of the test body, which are gone by now, so they
    // must not stay for the next test.
    LogConsole::ResetCommands();
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const LogMessage& m : console_.Logs()) out.push_back(m.message);
    return out;
  }

  // Declared before console_, so the app is built first and destroyed last.
  engine::HeadlessApp app_;
  LogConsole console_;
};

TEST(LogMessage, ColoursFollowTheLogType) {
  const glm::vec4 white(1, 1, 1, 1), red(1, 0, 0, 1), yellow(1, 0.9215686f, 0.0156863f, 1);
  const std::pair<LogType, glm::vec4> cases[] = {{LogType::Error, red},
                                                 {LogType::Assert, white},
                                                 {LogType::Warning, yellow},
                                                 {LogType::Log, white},
                                                 {LogType::Exception, red}};
  // Exact comparison works because both sides hold the same literals and nothing is computed.
  for (const auto& [type, colour] : cases)
    EXPECT_EQ(LogMessage::GetLogMessageColor(type), colour) << engine::LogTypeName(type);
}

TEST_F(LogConsoleTest, CapturesTheEngineLogWithTypesUntilDisposed) {
  engine::Debug::Log("first");
  engine::Debug::LogWarning("careful");
  engine::Debug::LogError("broken");
  // No frame is stepped: messages logged on the main thread reach the page during the call.
  ASSERT_EQ(Messages(), (std::vector<std::string>{"first", "careful", "broken"}));
  EXPECT_EQ(console_.Logs()[1].type, LogType::Warning);
  EXPECT_EQ(console_.Logs()[2].type, LogType::Error);
  // The fixture disposes the page again at the end, so Dispose must bear a second call.
  console_.Dispose();
  engine::Debug::Log("after");
  EXPECT_EQ(console_.Logs().size(), 3u);
}

TEST_F(LogConsoleTest, KeepsOnlyTheLatestMessages) {
  // Feeds the handler directly, past the engine's log. It sends m0 to m1004; the first five drop
  // out, leaving m5 at the front and m1004 at the back.
  for (std::size_t i = 0; i < LogConsole::kMaxLogs + 5; ++i)
    console_.HandleLogCallback("m" + std::to_string(i), "", LogType::Log);
  ASSERT_EQ(console_.Logs().size(), LogConsole::kMaxLogs);
  EXPECT_EQ(console_.Logs().front().message, "m5");
  EXPECT_EQ(console_.Logs().back().message, "m" + std::to_string(LogConsole::kMaxLogs + 4));
}

TEST_F(LogConsoleTest, AMessageFromAWorkerThreadArrivesOnTheMainThread) {
  std::thread worker([] {
    for (int i = 0; i < 3; ++i) engine::Debug::LogWarning("from the worker " + std::to_string(i));
  });
  // The main thread draws and logs meanwhile.
  for (int i = 0; i < 3; ++i) engine::Debug::Log("main " + std::to_string(i));
  // Joined before the first check, so all three warnings are logged by then and the result does
  // not depend on timing.
  worker.join();
  // Picks out the worker's messages, as the main thread's own are already in the list.
  const auto fromWorker = [&] {
    std::vector<std::string> out;
    for (const LogMessage& m : console_.Logs())
      if (m.message.starts_with("from the worker")) out.push_back(m.message);
    return out;
  };
  EXPECT_TRUE(fromWorker().empty());  // waiting for the main thread
  app_.Step();                        // handed over at the frame's start
  EXPECT_EQ(fromWorker(), (std::vector<std::string>{"from the worker 0", "from the worker 1",
                                                    "from the worker 2"}));
  // Three from each thread: none is lost or passed on twice.
  EXPECT_EQ(console_.Logs().size(), 6u);
}

TEST_F(LogConsoleTest, CopyPutsTheSelectedMessageAndItsTraceOnTheClipboard) {
  engine::Clipboard::SetText("before");
  console_.Copy();  // nothing selected
  // Copy without a selection leaves the clipboard as it was instead of emptying it.
  EXPECT_EQ(engine::Clipboard::GetText(), "before");
  console_.HandleLogCallback("Boom", "at Tree.Grow()", LogType::Exception);
  console_.Select(0);
  console_.Copy();
  EXPECT_EQ(engine::Clipboard::GetText(), "Boom\n\nat Tree.Grow()");
  console_.ClearLog();
  // The selected message is a copy, so this checks that ClearLog drops it along with the list.
  EXPECT_FALSE(console_.SelectedLog());
  EXPECT_TRUE(console_.Logs().empty());
  EXPECT_EQ(console_.DetailText(), "");
}

TEST_F(LogConsoleTest, TheHistoryIndexIsClampedAndStaysAfterAnExecution) {
  console_.HistoryUp();  // an empty history leaves the line alone
  EXPECT_EQ(console_.Command(), "");
  EXPECT_EQ(LogConsole::CommandIndex(), 0);
  // None of these names is registered, yet each line enters the history, and running them leaves
  // the index at 0.
  for (const char* line : {"a", "b", "c"}) LogConsole::ExecuteCommand(line);
  EXPECT_EQ(LogConsole::CommandIndex(), 0);
  struct Step {
    bool up;
    const char* shown;
    int index;
  };
  // Up from 0 is held at 0 and shows "a"; Down moves to 1 and 2; a further Down would be 3 and is
  // held at 2, showing "c" again; Up then goes back to 1. Each step starts from the index the last
  // one left.
  for (const Step s : {Step{true, "a", 0}, Step{false, "b", 1}, Step{false, "c", 2},
                       Step{false, "c", 2}, Step{true, "b", 1}}) {
    s.up ? console_.HistoryUp() : console_.HistoryDown();
    EXPECT_EQ(console_.Command(), s.shown);
    EXPECT_EQ(LogConsole::CommandIndex(), s.index);
  }
}

TEST_F(LogConsoleTest, CommandsRunWithTheirArgumentsAndLogTheirResult) {
  std::vector<std::vector<std::string>> calls;
  // Only this first delegate records its arguments, so calls grows by one for each run although
  // two delegates are registered.
  LogConsole::RegisterCommand("give", [&](const std::vector<std::string>& args) {
    calls.push_back(args);
    return "first";
  });
  // Its result is the one logged, as it was registered last; "first" must not show up in any case.
  LogConsole::RegisterCommand("give", [](const std::vector<std::string>&) { return "gave"; });
  struct Case {
    const char* line;
    std::vector<std::string> args;  // of the call, when it calls
    std::vector<std::string> logged;
  };
  const Case cases[] = {
      {"give", {}, {"Command: give", "gave"}},
      {"give eco 10", {"eco", "10"}, {"Command: give eco 10", "gave"}},
      {"give  x", {"", "x"}, {"Command: give  x", "gave"}},
      {"unknown 1", {}, {"Command: unknown 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Emptied for each case, so that Messages holds only what this line logged.
    console_.ClearLog();
    calls.clear();
    console_.Command() = c.line;
    console_.Submit();
    EXPECT_EQ(Messages(), c.logged);
    EXPECT_EQ(console_.Command(), "");
    // Two messages are the echo and the result, so the command ran; an echo alone means that no
    // delegate was found.
    if (c.logged.size() == 2) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], c.args);
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  console_.ClearLog();
  console_.Submit();  // an empty line runs nothing
  EXPECT_TRUE(console_.Logs().empty());
  // The four submitted lines count, the unknown command among them, but the empty one was never
  // added.
  EXPECT_EQ(LogConsole::CommandStack().size(), 4u);
}

}  // namespace

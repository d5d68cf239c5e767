/*
 * Exercises the reporter both by direct calls and through the engine log, reading the results back
 * from the local analytics service. The fixture logs a player in and registers the reporter, but
 * creates no hub, so no second reporter doubles the events. Log assertions check the lines the
 * reporter writes itself.
 */
#include <gtest/gtest.h>

#include "backend/hub/client_message_reporter.h"
#include "backend/hub/tests/hub_fixture.h"
#include "backend/modules/tracking/tracking_module.h"

namespace Orlin::Backend::Testing {
namespace {

class ClientMessageTest : public HubTest {
 protected:
  ClientMessageTest() {
    LogIn();
    reporter_.Register();
  }
  // The (type name, message, stack) of each "client_message" sent.
  std::vector<std::vector<std::string>> Sent() const {
    // Each row is flat: name, value, name, value. The first name is the log type, since the
    // reporter uses it as the parameter name; std::get would throw on a value that is not a
    // string.
    std::vector<std::vector<std::string>> out;
    for (const auto& event : services_.analytics->Events()) {
      if (event.name != "client_message") continue;
      std::vector<std::string> row;
      for (const auto& p : event.parameters) {
        row.push_back(p.name);
        row.push_back(std::get<std::string>(p.value));
      }
      out.push_back(row);
    }
    return out;
  }
  TrackingModule tracking_;
  // Declared after tracking_, because it holds a reference to it and must be destroyed first.
  ClientMessageReporter reporter_{tracking_};
};

TEST_F(ClientMessageTest, ErrorsAssertsAndExceptionsAreSentCutToTheirLimits) {
  // 300 characters exceed the condition limit of 250 but just fit the stack limit; the added "y"
  // below makes 301 and must be cut off.
  const std::string longText(300, 'x');
  reporter_.OnLogMessageReceived(longText, "short stack", engine::LogType::Error);
  reporter_.OnLogMessageReceived("assert", longText + "y", engine::LogType::Assert);
  reporter_.OnLogMessageReceived("thrown", "", engine::LogType::Exception);
  reporter_.OnLogMessageReceived("careful", "", engine::LogType::Warning);
  reporter_.OnLogMessageReceived("plain", "", engine::LogType::Log);
  EXPECT_EQ(Sent(), (std::vector<std::vector<std::string>>{
                        {"Error", std::string(250, 'x'), "stack", "short stack"},
                        {"Assert", "assert", "stack", std::string(300, 'x')},
                        {"Exception", "thrown", "stack", ""}}));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "CONDITION: assert"));
  EXPECT_FALSE(app_.Log().Contains(engine::LogType::Log, "CONDITION: careful"));
}

TEST_F(ClientMessageTest, AnEmptyConditionIsWrittenButNotSent) {
  reporter_.OnLogMessageReceived("", "stack", engine::LogType::Error);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "CONDITION: "));
}

TEST_F(ClientMessageTest, CutsNeverSplitACharacter) {
  // Each of these characters takes two bytes, so two characters end at byte 4 of 6; cutting by
  // bytes would keep only the first.
  EXPECT_EQ(FirstCharacters("\xc3\xa4\xc3\xb6\xc3\xbc", 2), "\xc3\xa4\xc3\xb6");
  EXPECT_EQ(FirstCharacters("ab", 5), "ab");
}

TEST_F(ClientMessageTest, TheEngineLogReachesItAndItsOwnFailuresDoNotComeBack) {
  services_.backend->Fail("WritePlayerEvent");
  engine::Debug::LogError("first failure");
  // The event still reaches the analytics service although the backend write is scripted to fail.
  ASSERT_EQ(Sent().size(), 1u);
  // The failed event write logs "error:..." at error level; it is not sent on, so it does not
  // start a loop.
  app_.Step(5);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "error:"));
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(ClientMessageTest, ABurstIsLimitedAndTheNextWindowSendsAgain) {
  // 30 errors in one window: 10 are sent and 20 counted as dropped.
  for (int i = 0; i < 3 * ClientMessageReporter::kBurstLimit; ++i)
    engine::Debug::LogError("burst " + std::to_string(i));
  EXPECT_EQ(Sent().size(), static_cast<std::size_t>(ClientMessageReporter::kBurstLimit));
  // Advancing by exactly the window length is enough, as the reporter compares with >=.
  app_.AdvanceSeconds(ClientMessageReporter::kBurstWindow);
  engine::Debug::LogError("later");
  EXPECT_EQ(Sent().size(), static_cast<std::size_t>(ClientMessageReporter::kBurstLimit) + 1);
  // The count appears only because "later" opened a new window.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "20 messages not sent"));
}

}  // namespace
}  // namespace Orlin::Backend::Testing

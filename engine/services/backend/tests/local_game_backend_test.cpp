/*
 * Tests the backend's calls as the game makes them: logging in, data, time, content addresses, and
 * what happens to the state file when it is shared or damaged. A call returns at once and its
 * answer arrives through a callback on the main thread in a later frame, in the order of the
 * requests, so the tests step the headless engine until it is there. Calls on player data need a
 * login first. Scripted delays and failures stand in for a slow or broken connection.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/services/backend/tests/backend_fixture.h"

namespace engine::services::testing {
namespace {

using nlohmann::json;

TEST_F(BackendTest, DeviceKeepsItsAccountAcrossProcesses) {
  // The first run is a child process: it creates the account and leaves its id in a file.
  backend_.reset();
  const std::filesystem::path idFile = dir_ / "first-run.txt";
  // The backend is closed before the fork, so the child inherits no open SQLite connection and
  // finds the state file free.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The exit code tells the parent what happened: 1 when no login answer came, 2 when the
    // account already existed, 0 when it was created.
    int code = 1;
    {
      // The inner block closes this backend before _exit, which runs no destructors.
      LocalGameBackend first(Options());
      Answer<LoginResult> login;
      first.LoginWithDeviceId("A", true, login.OnResult(), login.OnError());
      for (int i = 0; i < 5 && !login.Done(); ++i) app_.Step();
      if (login.value) {
        std::ofstream(idFile) << login.value->playerId;
        code = login.value->newlyCreated ? 0 : 2;
      }
    }
    // _exit, not a return: the child is a copy of the test process and must not go on to run or
    // report tests.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run did not create the account";
  std::string firstId;
  std::ifstream(idFile) >> firstId;

  Open();
  Answer<LoginResult> login;
  backend_->LoginWithDeviceId("A", true, login.OnResult(), login.OnError());
  Wait(login);
  ASSERT_TRUE(login.value);
  EXPECT_EQ(login.value->playerId, firstId);
  EXPECT_FALSE(login.value->newlyCreated);
  // Another device gets another account, so the match above is not just one account shared by
  // everybody.
  EXPECT_NE(Login("B"), firstId);
}

TEST_F(BackendTest, LoginWithoutCreationFailsForAnUnknownDevice) {
  Answer<LoginResult> login;
  backend_->LoginWithDeviceId("nobody", false, login.OnResult(), login.OnError());
  Wait(login);
  ASSERT_TRUE(login.error);
  EXPECT_EQ(login.error->code, BackendErrorCode::AccountNotFound);
  EXPECT_EQ(login.error->name, "AccountNotFound");
}

TEST_F(BackendTest, AnswersComeOnLaterFramesInRequestOrder) {
  std::vector<std::string> order;
  backend_->Script().SetDelay("GetTitleData", 3);
  // Still true while the calls are being made, so a callback run from within the login call would
  // record "inside" instead of "login".
  bool inCall = true;
  backend_->LoginWithDeviceId(
      "A", true, [&](const LoginResult&) { order.push_back(inCall ? "inside" : "login"); }, {});
  backend_->GetTitleData({"referral_devkey"},
                         [&](const TitleDataResult&) { order.push_back("title"); }, {});
  backend_->GetTime([&](const ServerTimeResult&) { order.push_back("time"); }, {});
  inCall = false;
  EXPECT_TRUE(order.empty());

  // Frame 1 brings only the login. The title data is delayed by 3 frames, so after two more steps
  // both it and the time answer behind it have arrived.
  app_.Step();
  EXPECT_EQ(order, std::vector<std::string>{"login"});
  app_.Step(2);
  // The quick time answer waited for the slower title data asked before it.
  EXPECT_EQ(order, (std::vector<std::string>{"login", "title", "time"}));
  ASSERT_EQ(backend_->Calls().size(), 3u);
  EXPECT_EQ(backend_->Calls()[0].call, "LoginWithDeviceId");
  EXPECT_EQ(backend_->Calls()[0].args["deviceId"], "A");
}

TEST_F(BackendTest, AnswerAskedDuringAFrameArrivesInALaterOne) {
  Login();
  // Frame counts are not negative, so -1 marks "not yet". If no answer comes, answeredIn stays at
  // -1 and the final comparison fails.
  std::int64_t askedIn = -1;
  std::int64_t answeredIn = -1;
  // Asks from inside a running frame. The hook runs in each of the three frames, and the check on
  // askedIn limits it to one request.
  const auto hook = Engine::AddPhaseHook(FramePhase::Layout, [&] {
    if (askedIn >= 0) return;
    askedIn = Engine::FrameCount();
    backend_->GetTime([&](const ServerTimeResult&) { answeredIn = Engine::FrameCount(); }, {});
  });
  app_.Step(3);
  Engine::RemovePhaseHook(hook);
  EXPECT_GT(answeredIn, askedIn);
}

TEST_F(BackendTest, CallFromAnotherThreadIsAnsweredOnTheMainThread) {
  bool answered = false;
  bool onMain = false;
  std::thread worker([&] {
    backend_->GetTime(
        [&](const ServerTimeResult&) {
          answered = true;
          onMain = MainThreadQueue::IsMainThread();
        },
        {});
  });
  // The worker has ended before the first frame is stepped, so it cannot deliver the answer, and
  // the two flags are written by one thread only.
  worker.join();
  app_.Step(3);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(onMain);
}

TEST_F(BackendTest, CallbackMayDestroyTheBackend) {
  int answers = 0;
  backend_->GetTime(
      [&](const ServerTimeResult&) {
        ++answers;
        backend_.reset();
      },
      {});
  // Still waiting when the first callback destroys the backend. Its callback must be dropped with
  // it, so the count stays at 1 although two frames run.
  backend_->GetTime([&](const ServerTimeResult&) { ++answers; }, {});
  app_.Step(2);
  EXPECT_EQ(answers, 1);
}

TEST_F(BackendTest, ScriptedFailureReachesTheErrorCallbackAndChangesNothing) {
  Login();
  // The key names one function behind ExecuteFunction. The failure is used up by one call, which
  // is why the same claim goes through at the end of the test.
  backend_->Script().Fail("ExecuteFunction/ClaimTaskReward",
                          {static_cast<int>(BackendErrorCode::ConnectionError), "offline"});
  Answer<FunctionResult> claim;
  backend_->ExecuteFunction({"ClaimTaskReward", json{{"taskId", 1}}, true, false}, claim.OnResult(),
                            claim.OnError());
  Wait(claim);
  ASSERT_TRUE(claim.error);
  EXPECT_EQ(claim.error->code, BackendErrorCode::ConnectionError);
  EXPECT_EQ(claim.error->name, "ConnectionError");
  EXPECT_NE(claim.error->Report().find("offline"), std::string::npos);
  // The failed claim was never made: the next one is granted.
  EXPECT_FALSE(Run("ClaimTaskReward", json{{"taskId", 1}}).result->contains("error"));
}

TEST_F(BackendTest, CallsBeforeLoginFail) {
  // Only the constructor has run, so the backend is open but has no player.
  Answer<InventoryResult> inventory;
  backend_->GetInventory(inventory.OnResult(), inventory.OnError());
  Wait(inventory);
  ASSERT_TRUE(inventory.error);
  EXPECT_EQ(inventory.error->code, BackendErrorCode::NotLoggedIn);
}

TEST_F(BackendTest, TitleDataHoldsOnlyTheKeysThatExist) {
  Answer<TitleDataResult> title;
  // One of the two keys is not in the fixture. It is left out of the answer and does not fail the
  // call.
  backend_->GetTitleData({"referral_devkey", "currency_suffixes"}, title.OnResult(),
                         title.OnError());
  Wait(title);
  ASSERT_TRUE(title.value);
  EXPECT_EQ(title.value->data.size(), 1u);
  // The value is JSON text, so a string keeps its quotes.
  EXPECT_EQ(title.value->data.at("referral_devkey"), "\"DEVKEY\"");
}

TEST_F(BackendTest, UserDataIsKeptPerPlayerAndSurvivesARestart) {
  const std::string player = Login();
  Answer<EmptyResult> update;
  // The comma shows that the value is kept as plain text and not read as a number.
  backend_->UpdateUserData({{"Eco", "1,234"}}, update.OnResult(), update.OnError());
  Wait(update);
  Restart();
  ASSERT_EQ(Login(), player);

  Answer<UserDataResult> own;
  // With an empty key list the stored keys still come back, "Eco" among them.
  backend_->GetUserData(player, {}, own.OnResult(), own.OnError());
  Wait(own);
  ASSERT_TRUE(own.value);
  EXPECT_EQ(own.value->data.at("Eco"), "1,234");

  // A player may read only their own data here; another id is refused even though no such player
  // was created.
  Answer<UserDataResult> other;
  backend_->GetUserData("SOMEONEELSE", {}, other.OnResult(), other.OnError());
  Wait(other);
  ASSERT_TRUE(other.error);
  EXPECT_EQ(other.error->code, BackendErrorCode::NotAuthorized);
}

TEST_F(BackendTest, ServerTimeFollowsTheWallClockAndItsOffset) {
  backend_->SetServerTimeOffset(3600 * kTicksPerSecond);
  Answer<ServerTimeResult> time;
  backend_->GetTime(time.OnResult(), time.OnError());
  Wait(time);
  ASSERT_TRUE(time.value);
  // The exact comparison works because stepping frames does not move the app's wall clock.
  EXPECT_EQ(time.value->utcTicks, app_.WallClock().UtcNowTicks() + 3600 * kTicksPerSecond);
}

// A backend with a clock of its own answers with it: the device's clock moved back or forward
// does not move the server's time (as a hosted backend's does not).
TEST_F(BackendTest, AServerClockOfItsOwnIsNotMovedByTheDeviceClock) {
  auto server = std::make_shared<ManualWallClock>(app_.WallClock().UtcNowTicks());
  LocalBackendOptions options = Options();
  options.clock = server;
  backend_.reset();  // one backend on the state file at a time
  backend_ = std::make_unique<LocalGameBackend>(options);
  const std::int64_t start = server->UtcNowTicks();
  // The device goes back one day, then forward two, while the server's clock moves 10 s each time.
  // The two rounds therefore add up to 20 s of server time.
  for (const double deviceMove : {-86400.0, 2 * 86400.0}) {
    app_.WallClock().AdvanceSeconds(deviceMove);
    server->AdvanceSeconds(10);
    Answer<ServerTimeResult> time;
    backend_->GetTime(time.OnResult(), time.OnError());
    Wait(time);
    ASSERT_TRUE(time.value);
    EXPECT_EQ(time.value->utcTicks, server->UtcNowTicks());
  }
  EXPECT_EQ(server->UtcNowTicks() - start, 20 * kTicksPerSecond);
}

TEST_F(BackendTest, ContentAddressesStayInsideTheContentFolder) {
  struct Case {
    std::string key;
    bool ok;
  };
  // The refused keys are a climb out of the folder with "..", an absolute path and an empty key.
  for (const Case& c : {Case{"JSON/Animals_v3.json", true}, Case{"JSON/../../secret", false},
                        Case{"/etc/passwd", false}, Case{"", false}}) {
    Answer<ContentUrlResult> url;
    backend_->GetContentDownloadUrl(c.key, url.OnResult(), url.OnError());
    Wait(url);
    EXPECT_EQ(url.value.has_value(), c.ok) << c.key;
    if (url.value) {
      // rfind with position 0 looks only at the start of the text, so this checks the prefix.
      EXPECT_EQ(url.value->url.rfind("file://", 0), 0u);
      EXPECT_NE(url.value->url.find("/JSON/Animals_v3.json"), std::string::npos);
    }
  }
}

TEST_F(BackendTest, SecondUserOfTheStateGetsAClearErrorAndTheFileStays) {
  const std::string player = Login();
  // The lock is per backend, not per process: a second one in this same process is refused too. It
  // can still be called, and answers with ServiceUnavailable.
  LocalGameBackend second(Options());
  EXPECT_FALSE(second.IsAvailable());
  EXPECT_NE(second.UnavailableReason().find("in use by another process"), std::string::npos);
  Answer<LoginResult> login;
  second.LoginWithDeviceId("A", true, login.OnResult(), login.OnError());
  Wait(login);
  ASSERT_TRUE(login.error);
  EXPECT_EQ(login.error->code, BackendErrorCode::ServiceUnavailable);
  // A file in use must not be taken for a damaged one, since moving it aside would pull the state
  // away from its first user.
  EXPECT_FALSE(std::filesystem::exists(StateFile().string() + ".corrupt-1"));
  // The first keeps working on the same account.
  EXPECT_EQ(Login(), player);
}

TEST_F(BackendTest, DamagedStateIsMovedAsideVisibly) {
  backend_.reset();
  std::ofstream(StateFile(), std::ios::trunc) << "this is not a database, only text that is long "
                                                 "enough to look like a damaged file header";
  Open();
  EXPECT_TRUE(backend_->IsAvailable());
  EXPECT_TRUE(std::filesystem::exists(StateFile().string() + ".corrupt-1"));
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "is damaged"));
  // A fresh state takes the damaged file's place, so a login can create an account again.
  EXPECT_FALSE(Login().empty());
}

TEST_F(BackendTest, PlayerEventsAndPushTokensAreStored) {
  const std::string player = Login();
  Answer<EmptyResult> event;
  backend_->WritePlayerEvent("points", json{{"Type", "Eco"}}, event.OnResult(), event.OnError());
  Answer<EmptyResult> push;
  backend_->RegisterAndroidPush("token-1", "registered", push.OnResult(), push.OnError());
  // Waiting for the second call is enough: answers keep the order of the requests, so the event's
  // answer is there by then.
  Wait(push);
  ASSERT_TRUE(event.value && push.value);
  const auto events = backend_->State().Events(player);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "points");
  // Compared as parsed JSON, so the spacing of the stored text does not matter.
  EXPECT_EQ(json::parse(*events[0].body), (json{{"Type", "Eco"}}));
  EXPECT_EQ(backend_->State().PushToken(player), "token-1");
  // The token is not written into the call record.
  EXPECT_EQ(backend_->Calls().back().args.dump().find("token-1"), std::string::npos);
}

}  // namespace
}  // namespace engine::services::testing

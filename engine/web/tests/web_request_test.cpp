/*
 * Runs web requests against a loopback HTTP server and files in a temporary folder, checking
 * results, errors, progress and what is left on disk. A worker does the transfer,
 * WaitUntilTransferred blocks until it has ended, and a later Step() of the headless app makes the
 * request and its operation done. Fetch packs that sequence for tests that need nothing in
 * between. The timeout, stall, progress and abort tests spell it out, because they must act while
 * the transfer is still open.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/routine.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/loopback_http_server.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A file that cannot be opened gives an empty string, so comparing with a non-empty text also
// proves that the file exists. Binary mode keeps the bytes as stored.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("orlin-web-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would otherwise add files to the
    // directory listing a test checks.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Sends, waits for the worker, and checks that the answer only arrives with the next frame.
  std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> request) {
    auto operation = request->Send();
    // EXPECT and not ASSERT: gtest's fatal assertions return without a value, which this function
    // cannot do.
    EXPECT_TRUE(request->WaitUntilTransferred(20s)) << request->Url();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_FALSE(request->IsDone());
    app_.Step();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    return request;
  }

  std::string FileUrl(const fs::path& path) { return "file://" + path.string(); }

  HeadlessApp app_;
  fs::path folder_;
};

TEST_F(WebRequestTest, AFileUrlGivesTheFileTextOnALaterFrame) {
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // request reads it.
  std::ofstream(folder_ / "table.json") << R"([{"ID": 1}])";
  auto request = WebRequest::Get(FileUrl(folder_ / "table.json"));
  int delivered = 0;
  request->Completed.Add([&](WebRequest& r) {
    ++delivered;
    EXPECT_EQ(r.Result(), WebRequestResult::Success);
  });
  Fetch(request);
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(request->Text(), R"([{"ID": 1}])");
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->DownloadedBytes(), 11u);
  // Further frames must not raise Completed a second time.
  app_.Step(3);
  EXPECT_EQ(delivered, 1);
}

TEST_F(WebRequestTest, ErrorKindsAreToldApart) {
  LoopbackHttpServer server;
  server.Serve("/ok", 200, "hello");
  server.Serve("/gone", 404, "no such table");
  server.Serve("/broken", 500, "oops");
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::RefusedPort()) + "/x";
  // An answer with an error status is a ProtocolError that keeps its code and body, as for the
  // path that was not served. Where no HTTP answer came (refused port, missing file, other scheme,
  // malformed URL) the result is a ConnectionError with code 0 and no text.
  struct Case {
    std::string url;
    WebRequestResult result;
    long code;
    std::string text;
  } cases[] = {
      {server.Url("/ok"), WebRequestResult::Success, 200, "hello"},
      {server.Url("/gone"), WebRequestResult::ProtocolError, 404, "no such table"},
      {server.Url("/broken"), WebRequestResult::ProtocolError, 500, "oops"},
      {server.Url("/unknown"), WebRequestResult::ProtocolError, 404, "not found"},
      {refused, WebRequestResult::ConnectionError, 0, ""},
      {FileUrl(folder_ / "missing.json"), WebRequestResult::ConnectionError, 0, ""},
      {"ftp://127.0.0.1/file", WebRequestResult::ConnectionError, 0, ""},
      {"not a url", WebRequestResult::ConnectionError, 0, ""},
  };
  for (const Case& c : cases) {
    auto request = Fetch(WebRequest::Get(c.url));
    EXPECT_EQ(request->Result(), c.result) << c.url;
    EXPECT_EQ(request->ResponseCode(), c.code) << c.url;
    EXPECT_EQ(request->Text(), c.text) << c.url;
    // Compares two truth values, so a message on success fails just as a missing message on
    // failure does.
    EXPECT_EQ(request->Error().empty(), c.result == WebRequestResult::Success) << c.url;
  }
}

TEST_F(WebRequestTest, ADownloadAppearsUnderItsNameOnlyWhenComplete) {
  LoopbackHttpServer server;
  server.Serve("/Animals_v3.json", 200, "[1,2,3]");
  // Sends 500 bytes of an announced 1000, so the transfer breaks in the middle of the body.
  server.ServeCutOff("/Items_v2.json", std::string(500, 'x'), 1000);
  server.Serve("/Trees_v1.json", 404, "missing");

  auto whole = WebRequest::Get(server.Url("/Animals_v3.json"));
  // SetUp does not create the "JSON" folder; the request has to.
  whole->SetDownloadFile(folder_ / "JSON" / "Animals_v3.json");
  Fetch(whole);
  EXPECT_EQ(whole->Result(), WebRequestResult::Success);
  EXPECT_EQ(ReadFile(folder_ / "JSON" / "Animals_v3.json"), "[1,2,3]");
  // The body went to the file, so none of it is kept as text.
  EXPECT_EQ(whole->Text(), "");

  // Two ways to fail: one body breaks off, the other arrives whole but belongs to a 404 and must
  // not be saved as the file.
  for (const char* name : {"Items_v2.json", "Trees_v1.json"}) {
    auto failed = WebRequest::Get(server.Url(std::string("/") + name));
    failed->SetDownloadFile(folder_ / "JSON" / name);
    Fetch(failed);
    EXPECT_NE(failed->Result(), WebRequestResult::Success) << name;
  }
  // Nothing but the complete file is left: no partial file, no temporary name.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "JSON"))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Animals_v3.json"});
}

TEST_F(WebRequestTest, ACutOffBodyIsAConnectionError) {
  LoopbackHttpServer server;
  server.ServeCutOff("/big", std::string(500, 'x'), 1000);
  auto request = Fetch(WebRequest::Get(server.Url("/big")));
  // The half that arrived must not pass for a short but successful answer.
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
}

TEST_F(WebRequestTest, TimeoutIsMeasuredOnTheEngineRealClock) {
  LoopbackHttpServer server;
  // The answer is held back, so the timeout is what ends this request.
  server.ServeHeld("/slow", "late");
  auto request = WebRequest::Get(server.Url("/slow"));
  request->SetTimeout(5);
  auto operation = request->Send();
  // The two advances straddle the limit: 4.9 s is under 5, and 0.2 more makes 5.1. The engine's
  // clock is moved by hand, so the test need not wait that long.
  app_.AdvanceSeconds(4.9);
  EXPECT_FALSE(operation->IsDone());
  app_.AdvanceSeconds(0.2);
  ASSERT_TRUE(request->WaitUntilTransferred(20s));
  app_.Step();
  ASSERT_TRUE(operation->IsDone());
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->Error(), WebRequest::kTimeoutError);
}

// An endless body stops at the request's limit, as does one announced longer; nothing is kept.
TEST_F(WebRequestTest, ABodyOverTheLimitFailsCleanly) {
  LoopbackHttpServer server;
  server.ServeEndless("/endless", std::string(4096, 'e'));
  server.Serve("/long", 200, std::string(5000, 'l'));
  for (const char* path : {"/endless", "/long"}) {
    SCOPED_TRACE(path);
    auto request = WebRequest::Get(server.Url(path));
    // 5000 bytes exceed 4000 by their announced length alone. The endless body has to be counted
    // as it comes, up to 1048576 bytes, which is 256 pieces of 4096.
    request->SetMaxBytes(std::string_view(path) == "/long" ? 4000 : 1 << 20);
    Fetch(request);
    EXPECT_EQ(request->Result(), WebRequestResult::DataProcessingError);
    EXPECT_NE(request->Error().find("larger than"), std::string::npos) << request->Error();
    EXPECT_TRUE(request->Text().empty());
    EXPECT_LE(request->DownloadedBytes(), request->MaxBytes());
  }
}

// A response that stops sending fails once no byte has come for the stall time, measured on the
// engine's real clock from the last bytes.
TEST_F(WebRequestTest, AStalledResponseFailsAfterTheStallTime) {
  LoopbackHttpServer server;
  server.ServeStalled("/stuck", std::string(1000, 's'), 500);
  auto request = WebRequest::Get(server.Url("/stuck"));
  request->SetStallTimeout(2);
  auto operation = request->Send();
  // The stall time runs from the last bytes, so the clock may only be advanced once all 500 are
  // in. The bounded count turns a transfer that never gets there into a failed assertion instead
  // of a hang.
  for (int i = 0; i < 2000000 && request->DownloadedBytes() < 500; ++i) std::this_thread::yield();
  ASSERT_EQ(request->DownloadedBytes(), 500u);
  // 1.9 s without a byte is still under the limit of 2; the next advance makes it 2.1.
  app_.AdvanceSeconds(1.9);
  EXPECT_FALSE(operation->IsDone());
  app_.AdvanceSeconds(0.2);
  ASSERT_TRUE(request->WaitUntilTransferred(20s));
  app_.Step();
  ASSERT_TRUE(operation->IsDone());
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->Error(), WebRequest::kStalledError);
}

TEST_F(WebRequestTest, ProgressFollowsTheBytesReceived) {
  LoopbackHttpServer server;
  server.ServeStalled("/half", std::string(1000, 'x'), 500);
  auto request = WebRequest::Get(server.Url("/half"));
  auto operation = request->Send();
  // Has to hold even if the worker already has bytes, since no frame has run since Send.
  EXPECT_EQ(operation->Progress(), 0.0f);
  // Waits for the worker to hold the first half (it cannot get more before the release).
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (request->DownloadedBytes() < 500 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  ASSERT_EQ(request->DownloadedBytes(), 500u);
  app_.Step();
  EXPECT_FALSE(operation->IsDone());
  // 500 of 1000 bytes; the operation reports the same share once a frame has run.
  EXPECT_FLOAT_EQ(request->DownloadProgress(), 0.5f);
  EXPECT_FLOAT_EQ(operation->Progress(), 0.5f);
  // Lets the server send the second half; until then the transfer could not end.
  server.Release();
  ASSERT_TRUE(request->WaitUntilTransferred(20s));
  app_.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(request->Text().size(), 1000u);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAsAborted) {
  LoopbackHttpServer server;
  server.ServeHeld("/slow", "late");
  auto request = WebRequest::Get(server.Url("/slow"));
  auto operation = request->Send();
  app_.Step();
  // An abort ends like other transfers: the worker stops first, and the next frame makes the
  // operation done.
  request->Abort();
  ASSERT_TRUE(request->WaitUntilTransferred(20s));
  app_.Step();
  EXPECT_TRUE(operation->IsDone());
  EXPECT_EQ(request->Result(), WebRequestResult::Aborted);
  EXPECT_EQ(request->Error(), WebRequest::kAbortedError);
  request->Abort();  // done: nothing changes
  EXPECT_EQ(request->Result(), WebRequestResult::Aborted);
}

TEST_F(WebRequestTest, SendTwiceSendsOnce) {
  LoopbackHttpServer server;
  server.Serve("/once", 200, "x");
  auto request = WebRequest::Get(server.Url("/once"));
  auto first = request->Send();
  EXPECT_EQ(request->Send(), first);
  // Fetch calls Send a third time and must also get the pending operation, so one request at the
  // server stands for three calls.
  Fetch(request);
  EXPECT_EQ(server.RequestCount("/once"), 1);
}

// A script whose routine suspends on a request and stores the text when it resumes. `finished` is
// set last, so whoever sees it true can read `text`.
class Downloader : public Script {
 public:
  std::string url;
  std::string text;
  bool finished = false;
  Routine Fetch() {
    // A local of the coroutine, so its frame keeps the request alive while the routine is
    // suspended.
    auto request = WebRequest::Get(url);
    co_await request->Send();
    text = request->Text();
    finished = true;
  }
};

TEST_F(WebRequestTest, ARoutineWaitsOnTheRequest) {
  std::ofstream(folder_ / "a.txt") << "routine";
  SceneNode* node = SceneNode::Create("Downloader");
  auto* d = node->AddComponent<Downloader>();
  d->url = FileUrl(folder_ / "a.txt");
  d->StartRoutine(d->Fetch());
  // The request is hidden inside the routine, so the test cannot wait for its transfer and steps
  // frames instead; the count keeps a routine that never resumes from looping forever.
  for (int i = 0; i < 10000 && !d->finished; ++i) app_.Step();
  EXPECT_TRUE(d->finished);
  EXPECT_EQ(d->text, "routine");
}

}  // namespace
}  // namespace engine

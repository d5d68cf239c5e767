/*
 * Follows a content file from its key to its text: the backend turns the key into an address, and
 * a WebRequest then fetches that address. The address comes from stepping frames, the transfer
 * from a worker thread, and the finished request from frames again. A key whose file does not
 * exist still gets an address, so that failure shows up in the request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/services/backend/tests/backend_fixture.h"
#include "engine/web/web_request.h"

namespace engine::services::testing {
namespace {

class ContentDownloadTest : public BackendTest {
 protected:
  std::shared_ptr<WebRequest> Fetch(const std::string& key) {
    Answer<ContentUrlResult> url;
    backend_->GetContentDownloadUrl(key, url.OnResult(), url.OnError());
    Wait(url);
    EXPECT_TRUE(url.value);
    // A refused key gives an empty address here, so the test fails on its expectations instead of
    // reading an empty optional.
    auto request = WebRequest::Get(url.value ? url.value->url : "");
    operation_ = request->Send();
    // The transfer runs on the web worker; the answer is delivered on a later frame.
    EXPECT_TRUE(request->WaitUntilTransferred(std::chrono::seconds(10)));
    for (int i = 0; i < 5 && !request->IsDone(); ++i) app_.Step();
    return request;
  }
  std::shared_ptr<WebRequestAsyncOperation> operation_;
};

TEST_F(ContentDownloadTest, ContentAddressFetchedThroughTheWebRequestGivesTheFileText) {
  // The expected text is read straight from the fixture folder, past both the backend and the web
  // request.
  std::ifstream in(FixtureContent() / "JSON" / "Animals_v3.json");
  std::stringstream expected;
  expected << in.rdbuf();

  const auto request = Fetch("JSON/Animals_v3.json");
  ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
  EXPECT_EQ(request->Text(), expected.str());
}

TEST_F(ContentDownloadTest, MissingContentFileFailsTheDownload) {
  const auto request = Fetch("JSON/Animals_v99.json");
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
}

}  // namespace
}  // namespace engine::services::testing

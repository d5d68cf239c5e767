// The rewarded video a dialog asks for: the request event, the answer through the ad module's
// slot (at once as a failure when the module is not ready), what counts as a reward and what
// ending the request leaves of the slot.
#include "progression/dialogs/rewarded_video_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "progression/tests/progression_fixture.h"

namespace Orlin::GameLogic {
namespace {

// The scene script the video plays on.
struct VideoHost : engine::Script {
  // The empty Reflect body below is enough: the script has no fields and serves the tests as the
  // component a request is made on.
  ORLIN_REFLECT(VideoHost);
};

}  // namespace
}  // namespace Orlin::GameLogic

// Stands at global scope, so the namespaces are closed before it and reopened afterwards.
ORLIN_TYPE(Orlin::GameLogic::VideoHost, engine::Script, "OrlinTest.VideoHost")
void Orlin::GameLogic::VideoHost::Reflect(engine::ClassBuilder<VideoHost>&) {}

namespace Orlin::GameLogic {
namespace {

using Backend::WatchAdResult;

class RewardedVideoRequestTest : public Testing::ProgressionTest {
 protected:
  // Keeps whether placement data came with the answer, not the data itself.
  struct Answer {
    WatchAdResult result;
    bool hasData;
  };

  // Appends instead of overwriting, so a second answer to one request would show up in the size
  // checks. The handler holds `this` and must not be called after the test object is gone.
  RewardedVideoRequest::ResultHandler Recorder() {
    return
        [this](WatchAdResult result, const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
          answers_.push_back({result, data != nullptr});
        };
  }
  // Creates the node on first use and returns the same component afterwards.
  VideoHost& Host() {
    if (!host_) host_ = engine::SceneNode::Create("VideoHost")->AddComponent<VideoHost>();
    return *host_;
  }

  // The three texts come back in the checks: the placement in the missing-data error, the origin
  // in the ad events, and the dialog name at the front of the log lines.
  RewardedVideoRequest video_{"rewardFactor2", "test origin", "Test dialog"};
  std::vector<Answer> answers_;
  VideoHost* host_ = nullptr;
};

TEST_F(RewardedVideoRequestTest, AModuleThatIsNotReadyFailsTheVideoAtOnce) {
  CreateHub();  // not started: its ad module is not initialised and would never answer
  // Comparing with an optional holding true lets both "no value" and "false" count as not ready.
  ASSERT_NE(hub_->Ads().IsInitialized(), std::optional<bool>(true));
  ASSERT_TRUE(video_.Request(Host(), Recorder()));
  // No frame is stepped after the request, so this answer must have come from inside Request().
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].result, WatchAdResult::FAILED);
  EXPECT_FALSE(answers_[0].hasData);
  EXPECT_EQ(Events("ad_request"), std::vector<std::string>{"ad_origin_requested=test origin"});
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning,
                                  "Test dialog: the rewarded video is not ready"));
  EXPECT_TRUE(video_.IsWatching()) << "until the dialog ends it";
  video_.End();
  EXPECT_FALSE(video_.IsWatching());
  EXPECT_FALSE(hub_->Ads().OnWatchAdResult()) << "its handler left the slot";
}

TEST_F(RewardedVideoRequestTest, AReadyModulePlaysThePlacementAndAnswersOnALaterFrame) {
  StartGame();
  ASSERT_EQ(hub_->Ads().IsInitialized(), std::optional<bool>(true));
  ASSERT_TRUE(video_.Request(Host(), Recorder()));
  EXPECT_TRUE(video_.IsWatching());
  // Stops at the first answer; the limit of 300 frames turns a missing answer into a failed size
  // check instead of an endless loop.
  for (int frame = 0; frame < 300 && answers_.empty(); ++frame) app_.Step();
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].result, WatchAdResult::SUCCESS);
  EXPECT_TRUE(answers_[0].hasData) << "the placement's reward setting";
  video_.End();
  // Complete() comes after End() here, and the completion event must still carry the origin.
  video_.Complete();
  EXPECT_EQ(Events("ad_complete"), std::vector<std::string>{"ad_origin=test origin"});
}

TEST_F(RewardedVideoRequestTest, OnlyASuccessWithPlacementDataRewards) {
  StartGame();
  const auto data = std::make_shared<Backend::AdvertisementVideoData>();
  struct Case {
    WatchAdResult result;
    bool withData;
    bool rewards;
  };
  // Success with data is the one rewarded combination; success without data also logs the error
  // checked after the loop.
  for (const Case& c :
       {Case{WatchAdResult::SUCCESS, true, true}, Case{WatchAdResult::SUCCESS, false, false},
        Case{WatchAdResult::FAILED, true, false}, Case{WatchAdResult::SKIPPED, true, false}}) {
    // Both traces together identify the failing row of the table.
    SCOPED_TRACE(static_cast<int>(c.result));
    SCOPED_TRACE(c.withData);
    EXPECT_EQ(video_.Rewards(c.result, c.withData ? data : nullptr), c.rewards);
  }
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error,
                                  "Test dialog: the rewarded video \"rewardFactor2\" has no "
                                  "placement data"));
}

TEST_F(RewardedVideoRequestTest, EndingLeavesAnotherScreensHandlerAndAGoneRequestHearsNothing) {
  StartGame();
  // Not watching: the slot belongs to whoever asked last.
  hub_->Ads().SetOnWatchAdResult([](WatchAdResult, const auto&) {});
  video_.End();
  EXPECT_TRUE(hub_->Ads().OnWatchAdResult());

  // Declared outside the block so that the handler outlives the request that installed it.
  Backend::WatchAdResultHandler late;
  {
    RewardedVideoRequest gone("rewardFactor2", "test origin", "Test dialog");
    // Holds the ad service's own answer back, leaving the direct call below as the one that
    // reaches the handler.
    services_.ads->Script().SetDelay("ShowRewardedVideo", 100000);
    ASSERT_TRUE(gone.Request(Host(), Recorder()));
    late = hub_->Ads().OnWatchAdResult();
    ASSERT_TRUE(late);
  }
  // The request has been destroyed by now, so the handler has to notice that and drop the answer
  // instead of passing it to the recorder.
  late(WatchAdResult::SUCCESS, nullptr);
  EXPECT_TRUE(answers_.empty()) << "the dialog that asked is gone";
}

}  // namespace
}  // namespace Orlin::GameLogic

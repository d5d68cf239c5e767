/*
 * Plays small made-up sound assets and checks which clips the test device started, how loud a
 * player is and whether it has gone back to its pool. The player tests work on what
 * AudioManager::Play returns; the later tests go through an AudioObjectSource on a scene node,
 * which holds its own current player. Time moves on with Run, so an expected volume or start list
 * depends on the sum of the Run calls before it. Clip lengths and fades are chosen so that a wrong
 * rule gives a clearly different number.
 */
#include <string>
#include <vector>

#include "audio_fixture.h"
#include "engine/core/engine.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "foundation/pools/scene_node_pool.h"
#include "platform/audio/audio_object_source.h"

namespace {

using namespace audiotest;
using Quarn::AudioManager;
using Quarn::AudioObjectComponent;
using Quarn::AudioObjectSource;
using Quarn::LoopType;
using Quarn::PickType;

class AudioPlayerTest : public AudioFixture {
 protected:
  std::vector<std::string> StartedNames() const {
    std::vector<std::string> names;
    for (const auto& s : device_->Started()) names.push_back(s.clip);
    return names;
  }
  // Both signs are needed: the node is inactive and the audio object is dropped. The player is
  // read after its return, so this relies on the pool keeping the object alive.
  bool BackInPool(AudioObjectComponent* player) const {
    return !player->cachedSceneNode()->ActiveSelf() && !player->CurrentAudioObject();
  }
};

TEST_F(AudioPlayerTest, FadeInLastsAtMostTheClip) {
  // The entry asks for a 2 s fade-in on a 1 s clip. Used as it stands, it would give a volume of
  // 0.25 after 0.5 s; the expected 0.5 shows the fade cut to the clip's length.
  AudioObjectComponent* player =
      AudioManager::Play(Asset("Swell", {Entry(Clip("swell", 1.0f, 1.0f, 1.0), 2.0f)}));
  ASSERT_TRUE(player);
  Run(0.5);
  EXPECT_NEAR(player->Source()->Volume(), 0.5f, 0.05f);
  Run(0.45);
  EXPECT_GT(player->Source()->Volume(), 0.9f);
  // Brings the total to 1.25 s, past the end of the 1 s clip.
  Run(0.3);
  EXPECT_TRUE(BackInPool(player));
}

TEST_F(AudioPlayerTest, SequenceOncePlaysInOrderThenReturnsToThePool) {
  auto asset =
      Asset("Steps",
            {Entry(Clip("a", 0.1f, 0.1f, 0.2), 0.1f), Entry(Clip("b", 0.1f, 0.1f, 0.2), 0.1f),
             Entry(Clip("c", 0.1f, 0.1f, 0.2), 0.1f)},
            LoopType::SequenceOnce);
  // Equal ends leave nothing to chance: half of the 0.2 s clip is 0.1 s.
  asset->randomStartSample = Quarn::MinMaxFloat(0.5f, 0.5f);
  AudioObjectComponent* player = AudioManager::Play(asset);
  ASSERT_TRUE(player);
  EXPECT_NEAR(player->Source()->Time(), 0.1f, 1e-3f);  // the first clip starts half way
  EXPECT_EQ(player->Source()->Volume(), 0.0f);         // and fades in
  // Clip a had only 0.1 s left, so b has now played for about 0.05 s. A fade-in of its own would
  // put the volume near 0.5 here.
  Run(0.15);
  EXPECT_EQ(player->CurrentAudioClip()->name, "b");
  EXPECT_NEAR(player->Source()->Volume(), 1.0f, 1e-4f);  // no fade-in after the first
  // The total is now 0.75 s, while the sequence needs at most 0.1 + 0.2 + 0.2 = 0.5 s.
  Run(0.6);
  EXPECT_EQ(StartedNames(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(BackInPool(player));
  EXPECT_EQ(AudioManager::Instance()->PlaybackCount(asset.get()), 0);
}

TEST_F(AudioPlayerTest, LoopingKindsPlayTheirClipsWithoutEnd) {
  // The names in heard are the exact starts within 0.9 s of 0.2 s clips. Sequence is in its fifth
  // clip by then (0.9 / 0.2 = 4.5) and has wrapped round to b. The other two kinds repeat a clip
  // without a new start, so the repeated clip is listed once.
  struct Case {
    LoopType loop;
    std::vector<std::string> heard;
  } cases[] = {{LoopType::Sequence, {"a", "b", "c", "a", "b"}},
               {LoopType::SequenceLoopLast, {"a", "b", "c"}},
               {LoopType::Clip, {"a"}}};
  for (const Case& c : cases) {
    // The device is shared by the cases, so the starts of the case before must be dropped first.
    device_->ClearStarted();
    auto asset = Asset("Loop",
                       {Entry(Clip("a", 0.1f, 0.1f, 0.2)), Entry(Clip("b", 0.1f, 0.1f, 0.2)),
                        Entry(Clip("c", 0.1f, 0.1f, 0.2))},
                       c.loop);
    AudioObjectComponent* player = AudioManager::Play(asset);
    ASSERT_TRUE(player);
    Run(0.9);
    EXPECT_EQ(StartedNames(), c.heard) << static_cast<int>(c.loop);
    EXPECT_TRUE(player->IsRunning());
    // A looping player does not end by itself; left running, it would add its starts to the next
    // case's list.
    player->Stop(true);
    Run(0.1);
    EXPECT_TRUE(BackInPool(player));
  }
}

TEST_F(AudioPlayerTest, PicksFollowTheirType) {
  // The player is busy with another asset, so the picks below must come from the asset passed in,
  // not from the one it plays.
  AudioObjectComponent* player =
      AudioManager::Play(Asset("Host", {Entry(Clip("host", 0.1f, 0.1f, 30.0))}));
  ASSERT_TRUE(player);
  auto asset = Asset("Pick", {Entry(Clip("a", 0.1f, 0.1f, 1.0), 0, 0, 0.2f),
                              Entry(Clip("b", 0.1f, 0.1f, 1.0), 0, 0, 0.2f),
                              Entry(Clip("c", 0.1f, 0.1f, 1.0), 0, 0, 0.2f)});
  // The order of the cases matters: Sequence must still begin at a after the two Disabled picks on
  // the same player and asset.
  struct Case {
    PickType pick;
    float draw;
    std::vector<std::string> picked;
  } cases[] = {{PickType::Disabled, 0.9f, {"a", "a"}},
               {PickType::Sequence, 0.0f, {"a", "b", "c", "a"}},
               {PickType::Random, 0.3f, {"b"}},  // running sums 0.2, 0.4
               {PickType::Random, 0.7f, {"c"}},  // past the weights: uniform, index 2
               {PickType::RandomNotTwice, 0.1f, {"a"}}};
  for (const Case& c : cases) {
    asset->pickClipType = c.pick;
    // A fixed draw makes the random picks exact. It is captured by value because the source is
    // kept beyond this loop pass.
    Quarn::AudioRandom::SetSource([d = c.draw] { return d; });
    for (const std::string& name : c.picked)
      EXPECT_EQ(player->GetRandomClip(*asset)->name, name)
          << static_cast<int>(c.pick) << " " << c.draw;
  }
  EXPECT_TRUE(app_.Log().Contains(
      engine::LogType::Warning, "The audio clip pick type is not implemented yet: RandomNotTwice"));
  // With a draw of 0.5 and weights 3.0, 0.2 and 0.2 (sum 3.4), the first entry covers 0 to about
  // 0.88, which gives index 0.
  Quarn::AudioRandom::SetSource([] { return 0.5f; });
  asset->audioClips[0].probability = 3.0f;  // weights above 1 are normalised for the index pick
  EXPECT_EQ(player->GetRandomClipIndex(*asset), 0);
  // The sum is now 0.6, below 1, so the weights stay as they are: 0.5 lies between the running
  // sums 0.4 and 0.6, index 2. Scaled weights would give index 1.
  asset->audioClips[0].probability = 0.2f;
  EXPECT_EQ(player->GetRandomClipIndex(*asset), 2);
}

TEST_F(AudioPlayerTest, StopFadesOutWhenTheClipHasAFadeOut) {
  AudioObjectComponent* quick =
      AudioManager::Play(Asset("Quick", {Entry(Clip("q", 0.2f, 0.2f, 10.0))}));
  AudioObjectComponent* slow =
      AudioManager::Play(Asset("Slow", {Entry(Clip("s", 0.2f, 0.2f, 10.0), 0.0f, 3.0f)}));
  Run(0.1);
  EXPECT_TRUE(quick->Stop());
  // No time has passed since the first call, yet a repeated Stop already gives false.
  EXPECT_FALSE(quick->Stop());
  EXPECT_TRUE(slow->Stop());
  Run(0.1);
  EXPECT_TRUE(BackInPool(quick));
  EXPECT_FALSE(BackInPool(slow));
  // Slow is now 1.5 s into its 3 s fade-out, hence half volume; the next 1.6 s takes it past the
  // end.
  Run(1.4);
  EXPECT_NEAR(slow->Source()->Volume(), 0.5f, 0.05f);
  Run(1.6);
  EXPECT_TRUE(BackInPool(slow));
}

TEST_F(AudioPlayerTest, ApplicationPauseKeepsThePlace) {
  AudioObjectComponent* player =
      AudioManager::Play(Asset("Long", {Entry(Clip("long", 0.2f, 0.2f, 10.0))}));
  Run(1.0);
  // Taken in samples so that the place can be compared exactly after the pause.
  const auto before = player->Source()->TimeSamples();
  engine::Engine::SetApplicationPaused(true);
  EXPECT_TRUE(player->IsPaused());
  Run(1.0);
  // Looks back over only half of the paused second, so the sound from before the pause is not
  // included.
  EXPECT_EQ(Recent(0.5), 0.0f);
  engine::Engine::SetApplicationPaused(false);
  EXPECT_EQ(player->Source()->TimeSamples(), before);
  Run(0.5);
  EXPECT_NEAR(Recent(0.2), 0.2f, 1e-3f);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "long length: "));
}

TEST_F(AudioPlayerTest, PlayersFollowTheirParent) {
  engine::SceneNode* target = engine::SceneNode::Create("Target");
  // Three different non-zero values, so that a player left at the origin or with mixed-up axes
  // fails.
  target->GetTransform()->SetPosition({3.0f, 1.0f, 2.0f});
  AudioObjectComponent* player = AudioManager::Play(
      Asset("Near", {Entry(Clip("n", 0.2f, 0.2f, 10.0))}), target->GetTransform());
  Run(0.1);
  EXPECT_EQ(player->cachedTransform()->Position(), glm::vec3(3.0f, 1.0f, 2.0f));
}

class SceneSourceTest : public AudioFixture {
 protected:
  // The speaker stands away from the origin, so a player placed at the source can be told from one
  // that stays with the manager. node_ holds the node made last.
  AudioObjectSource* MakeSource(std::shared_ptr<Quarn::AudioObject> asset, bool threeD = false) {
    node_ = engine::SceneNode::Create("Speaker");
    node_->GetTransform()->SetPosition({5.0f, 0.0f, 0.0f});
    auto* src = node_->AddComponent<AudioObjectSource>();
    src->audioObject = engine::AssetRef<Quarn::AudioObject>("Speaker", std::move(asset));
    src->threeD = threeD;
    return src;
  }
  engine::SceneNode* node_ = nullptr;
};

TEST_F(SceneSourceTest, DisablingPausesAndEnablingContinues) {
  AudioObjectSource* src = MakeSource(Asset("Radio", {Entry(Clip("radio", 0.3f, 0.3f, 10.0))}));
  src->Play();
  AudioObjectComponent* player = src->CurrentAudio();
  ASSERT_TRUE(player);
  Run(0.5);
  node_->SetActive(false);
  EXPECT_TRUE(player->IsPaused());
  Run(0.5);
  EXPECT_EQ(Recent(0.3), 0.0f);
  node_->SetActive(true);
  EXPECT_FALSE(player->IsPaused());
  Run(0.5);
  EXPECT_NEAR(Recent(0.3), 0.3f, 1e-3f);
  // Without threeD the player stays with the manager.
  EXPECT_EQ(player->cachedTransform()->Position(), glm::vec3(0.0f));
}

TEST_F(SceneSourceTest, PlayAgainStopsTheRunningPlayerAtOnce) {
  // The 2 s fade-out is there to be skipped: a player that was still fading would hold its object
  // 0.1 s after the second Play.
  auto asset = Asset("Bell", {Entry(Clip("bell", 0.3f, 0.3f, 10.0), 0.0f, 2.0f)});
  AudioObjectSource* src = MakeSource(asset, true);
  src->Play();
  AudioObjectComponent* first = src->CurrentAudio();
  Run(0.1);
  src->Play();
  Run(0.1);
  // The pool may hand the same player out again, so first may either be empty or be the source's
  // new current player.
  EXPECT_TRUE(!first->CurrentAudioObject() || first == src->CurrentAudio());  // no fade-out
  ASSERT_TRUE(src->CurrentAudio());
  EXPECT_EQ(src->CurrentAudio()->cachedTransform()->Position(), glm::vec3(5.0f, 0.0f, 0.0f));
  EXPECT_EQ(AudioManager::Instance()->PlaybackCount(asset.get()), 1);
}

TEST_F(SceneSourceTest, AnAssetAtItsLimitLeavesTheSourceWithoutPlayer) {
  auto asset = Asset("Solo", {Entry(Clip("solo", 0.3f, 0.3f, 10.0))});
  asset->maxSimultaneousPlaybacks = 1;
  // Takes the single playback the asset allows, so the source's own Play gets no player.
  ASSERT_TRUE(AudioManager::Play(asset));
  AudioObjectSource* src = MakeSource(asset);
  src->Play();
  EXPECT_FALSE(src->CurrentAudio());
  // With no player held, these calls must have no effect; the start count of 1 is the direct Play
  // above.
  src->Pause();
  src->Continue();
  src->Stop();
  Run(0.1);
  EXPECT_EQ(device_->StartCount("solo"), 1);
}

}  // namespace

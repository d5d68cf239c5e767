// The effect player: definitions played on pooled players with their limits, picks and loops,
// stopped and recycled, and the attractor that pulls particles to a goal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/testing/headless_app.h"
#include "foundation/pools/scene_node_pool.h"
#include "ui_framework/effects/effect_manager.h"
#include "ui_framework/effects/particle_attractor.h"

namespace Quarn {
namespace {

using Loop = EffectSettings::LoopType;

// Definitions are built in code and played through the manager singleton, and time moves only when
// a test steps the headless app. So a test can say in which frame an effect must start, end or go
// back to the pool. The manager counts playbacks by the definition's address, which is why tests
// keep the shared pointer and ask with `settings.get()`.
class EffectPlayerTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so every test starts with its own manager and no
  // playbacks counted.
  EffectPlayerTest() { EffectManager::SetInstance(std::make_shared<EffectManager>()); }

  // An inactive template node named `name`; with a particle system that emits for
  // `emitSeconds` and whose particles live 0.1 s.
  engine::SceneNode* Template(const std::string& name, float emitSeconds = 0.0f) {
    engine::SceneNode* node = engine::SceneNode::Create(name);
    // With 0 seconds the node gets no particle system at all, so only a timeout can keep such an
    // effect running.
    if (emitSeconds > 0.0f) {
      auto* ps = node->AddComponent<engine::ParticleSystem>();
      // Off, so that a playing system in a test proves that the player started it.
      ps->SetPlayOnAwake(false);
      // A looping system would keep emitting, and an effect that waits for its particles would
      // have no end.
      ps->SetLoop(false);
      ps->SetDuration(emitSeconds);
      ps->SetStartLifetime(0.1f);
      ps->SetRateOverTime(50.0f);
    }
    node->SetActive(false);
    return node;
  }

  // A definition of `count` effects "E0", "E1", ... each shown for `seconds` (a timeout).
  std::shared_ptr<EffectSettings> Definition(int count, Loop loop, float seconds = 0.1f) {
    auto settings = std::make_shared<EffectSettings>();
    settings->loopType = loop;
    // Zero switches the timeout off. The effect then lasts as long as its particles, or ends at
    // once when it has none.
    settings->useTimeout = seconds > 0.0f;
    settings->time = seconds;
    for (int i = 0; i < count; ++i) {
      Effect e;
      e.name = "E" + std::to_string(i);
      e.archetype = engine::Ref<engine::SceneNode>(Template(e.name));
      settings->effects.push_back(e);
    }
    return settings;
  }

  // Steps frames of 0.05 s and records each effect the player starts, until the playback is
  // counted off or `frames` have passed.
  std::vector<std::string> Watch(EffectComponent* player, const EffectSettings* settings,
                                 int frames = 60) {
    std::vector<std::string> seen;
    const Effect* last = nullptr;
    engine::SceneNode* lastCopy = nullptr;
    // The playback count ends the watch for definitions that complete, and `frames` bounds the
    // ones that loop for ever. Sampling comes before the step, so the effect that `Play` itself
    // started is recorded too.
    for (int i = 0; i < frames && EffectManager::Instance().PlaybackCount(settings) > 0; ++i) {
      // The copy is compared as well as the effect: a definition that repeats one effect keeps the
      // same `Effect` pointer, and only a new copy shows the restart.
      if (player->CurrentEffect() &&
          (player->CurrentEffect() != last || player->CurrentCopy() != lastCopy)) {
        last = player->CurrentEffect();
        lastCopy = player->CurrentCopy();
        seen.push_back(last->name);
      }
      app_.Step(1, 0.05);
    }
    return seen;
  }

  // As a member it is constructed before the fixture's constructor body runs, so the app already
  // exists when the manager is made.
  engine::HeadlessApp app_;
};

// The limit is counted per definition, and a refused play returns null instead of queueing.
// Callers therefore have to check the result.
TEST_F(EffectPlayerTest, ADefinitionsLimitRefusesFurtherPlaysUntilOneEnds) {
  auto settings = Definition(1, Loop::None, 0.2f);
  settings->maxSimultaneousPlaybacks = 2;
  EffectManager& manager = EffectManager::Instance();
  EffectComponent* a = manager.Play(settings);
  EffectComponent* b = manager.Play(settings);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(manager.Play(settings), nullptr) << "the third play";
  EXPECT_EQ(manager.PlaybackCount(settings.get()), 2);
  EXPECT_EQ(a->Node()->Parent(), manager.Root()) << "under the manager without a parent";
  // Ten frames of 0.05 s: the 0.2 s timeout passes after about four, which leaves room for the
  // completion that follows.
  app_.AdvanceSeconds(0.5, 0.05);
  EXPECT_EQ(manager.PlaybackCount(settings.get()), 0) << "both ended and went back to the pool";
  // Reading `a` after its playback ended works because a finished player goes back to the pool
  // instead of being destroyed.
  EXPECT_FALSE(SceneNodePool::IsUsed(a->Node()));
  EXPECT_NE(manager.Play(settings), nullptr);
  EXPECT_EQ(manager.Play("no such effect"), nullptr);
}

TEST_F(EffectPlayerTest, LoopTypesPlayTheirSequences) {
  const struct {
    Loop loop;
    int effects;
    std::vector<std::string> expected;
    bool completes;
  } cases[] = {
      {Loop::Sequence, 3, {"E0", "E1", "E2", "E0", "E1", "E2", "E0"}, false},
      {Loop::SequenceOnce, 3, {"E0", "E1", "E2"}, true},
      {Loop::SequenceLoopLast, 4, {"E0", "E1", "E3"}, true},
      {Loop::None, 3, {"E0"}, true},
  };
  for (const auto& c : cases) {
    auto settings = Definition(c.effects, c.loop);
    EffectComponent* player = EffectManager::Instance().Play(settings);
    ASSERT_NE(player, nullptr);
    // 40 frames are 2 s. At 0.1 s an effect, the longest expected list, seven effects, needs about
    // 0.7 s.
    std::vector<std::string> seen = Watch(player, settings.get(), 40);
    // An endless loop records more than the table lists, so only the start is compared. The `min`
    // keeps `resize` from padding a list that is too short with empty names, so the comparison
    // shows what was really seen.
    if (!c.completes) seen.resize(std::min(seen.size(), c.expected.size()));
    EXPECT_EQ(seen, c.expected) << static_cast<int>(c.loop);
    EXPECT_EQ(EffectManager::Instance().PlaybackCount(settings.get()) == 0, c.completes);
    // Ends the looping case before the next one starts; the two frames let its completion run.
    player->Stop();
    app_.Step(2);
  }
}

// A draw picks the first effect whose running sum exceeds it. The sums here are 0.2 and 0.5, so
// 0.1 gives E0 while 0.3 and 0.45 give E1. A draw of 0.6 passes both, and the fallback takes 0.6 ×
// 2 = 1.2, cut to index 1.
TEST_F(EffectPlayerTest, RandomPicksFollowTheRunningSumOfProbabilities) {
  auto settings = Definition(2, Loop::None);
  settings->pickType = PickType::Random;
  settings->effects[0].probability = 0.2f;
  settings->effects[1].probability = 0.3f;
  EffectComponent* player = EffectManager::Instance().Play(settings);
  ASSERT_NE(player, nullptr);
  const struct {
    float draw;
    const char* expected;
  } cases[] = {
      {0.1f, "E0"}, {0.3f, "E1"}, {0.6f, "E1"} /* past both: uniform, 0.6 * 2 */, {0.45f, "E1"}};
  for (const auto& c : cases) {
    // The lambda refers to the current case, so it may only be drawn from within this iteration.
    // The next `SetSource` replaces it, the last time with one that captures nothing.
    EffectRandom::SetSource([&c] { return c.draw; });
    EXPECT_EQ(player->GetRandomEffect(*settings)->name, c.expected) << c.draw;
  }
  EffectRandom::SetSource([] { return 0.9f; });
  // The index variant has no uniform fallback: it answers 0, where a fallback would give 0.9 × 2 =
  // 1.8, so index 1.
  EXPECT_EQ(player->GetRandomEffectIndex(*settings), 0) << "no running sum passes 0.9";
}

// Stopping has two stages. `Stop` reports and counts the playback off at once, while the return to
// the pool waits for the next frame, so the player's node is still in use in between.
TEST_F(EffectPlayerTest, StopReportsOnceAndCompletesInTheNextFrame) {
  auto settings = Definition(1, Loop::Effect, 0.0f);
  // Five seconds of emission, far longer than the few frames stepped here, so that nothing but
  // `Stop` can end the effect.
  settings->effects[0].archetype = engine::Ref<engine::SceneNode>(Template("Spark", 5.0f));
  EffectManager& manager = EffectManager::Instance();
  EffectComponent* player = manager.Play(settings);
  ASSERT_NE(player, nullptr);
  std::vector<std::string> events;
  player->OnStopped.Add([&](EffectComponent*) { events.push_back("stopped"); });
  player->OnRecycled.Add([&](EffectComponent*) { events.push_back("recycled"); });
  app_.Step(3);
  engine::ParticleSystem* ps = player->CurrentCopy()->GetComponent<engine::ParticleSystem>();
  EXPECT_TRUE(ps->IsPlaying()) << "the copy's particle system was started";
  EXPECT_TRUE(player->Pause());
  EXPECT_FALSE(player->Pause());
  EXPECT_TRUE(ps->IsPaused());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->Continue());
  EXPECT_TRUE(player->IsPlaying());

  EXPECT_TRUE(player->Stop());
  EXPECT_FALSE(player->Stop()) << "not running any more";
  // "recycled" must not be here yet: a listener of the stop can still read the player's state.
  EXPECT_EQ(events, std::vector<std::string>{"stopped"});
  EXPECT_EQ(manager.PlaybackCount(settings.get()), 0) << "counted off at the stop";
  EXPECT_TRUE(SceneNodePool::IsUsed(player->Node())) << "the completion comes a frame later";
  app_.Step();
  EXPECT_EQ(events, (std::vector<std::string>{"stopped", "recycled"}));
  EXPECT_FALSE(SceneNodePool::IsUsed(player->Node()));
  EXPECT_EQ(manager.PlaybackCount(settings.get()), 0) << "the second report changes nothing";
  EXPECT_EQ(player->CurrentEffectSettings(), nullptr);
  EXPECT_TRUE(manager.ActiveEffects().empty());
}

// The delay ends at 0.2 s, emission at about 0.5 s and the last particle dies at about 0.8 s. The
// checks fall at 0.1, 0.3, 0.6 and 1.1 s, one in each of these phases.
TEST_F(EffectPlayerTest, ParticleEffectsEndWhenTheirParticlesHaveDied) {
  auto settings = Definition(1, Loop::None, 0.0f);
  settings->effects[0].archetype = engine::Ref<engine::SceneNode>(Template("Spark", 0.3f));
  settings->effects[0].delay = 0.2f;
  // Raised from the template's 0.1 s, with which the last particles would die at about 0.6 s, just
  // when the test expects them alive. It has to happen before `Play`, which makes the copy.
  settings->effects[0].archetype->GetComponent<engine::ParticleSystem>()->SetStartLifetime(0.3f);
  EffectComponent* player = EffectManager::Instance().Play(settings);
  ASSERT_NE(player, nullptr);
  engine::ParticleSystem* ps = player->CurrentCopy()->GetComponent<engine::ParticleSystem>();
  app_.AdvanceSeconds(0.1, 0.05);
  EXPECT_FALSE(ps->IsPlaying()) << "waiting out the delay";
  app_.AdvanceSeconds(0.2, 0.05);
  EXPECT_TRUE(ps->IsPlaying());
  app_.AdvanceSeconds(0.3, 0.05);
  EXPECT_EQ(EffectManager::Instance().PlaybackCount(settings.get()), 1) << "particles live on";
  app_.AdvanceSeconds(0.5, 0.05);
  EXPECT_EQ(EffectManager::Instance().PlaybackCount(settings.get()), 0);
}

TEST_F(EffectPlayerTest, DegenerateDefinitionsCompleteWithoutSpinning) {
  const struct {
    Loop loop;
    int effects;
    PickType pick;
  } cases[] = {
      {static_cast<Loop>(9), 2, PickType::Disabled},  // unknown loop type
      {Loop::None, 0, PickType::Disabled},            // nothing to pick from
      {Loop::Effect, 0, PickType::Sequence},
      {Loop::Sequence, 0, PickType::Disabled},
  };
  // `Play` still hands out a player for these definitions. What is checked is that it finishes
  // within two frames instead of searching for an effect for ever.
  for (const auto& c : cases) {
    auto settings = Definition(c.effects, c.loop);
    settings->pickType = c.pick;
    EffectComponent* player = EffectManager::Instance().Play(settings);
    ASSERT_NE(player, nullptr) << static_cast<int>(c.loop);
    app_.Step(2);
    EXPECT_EQ(EffectManager::Instance().PlaybackCount(settings.get()), 0)
        << static_cast<int>(c.loop) << " completes";
    EXPECT_FALSE(SceneNodePool::IsUsed(player->Node()));
  }

  // Effects that end in the frame they start (no delay, timeout or particles) take one frame
  // each at most, never several in one frame.
  auto instant = Definition(2, Loop::Effect, 0.0f);
  instant->pickType = PickType::Sequence;
  EffectComponent* player = EffectManager::Instance().Play(instant);
  ASSERT_NE(player, nullptr);
  // `Watch` samples once a frame, so finding E0 and then E1 shows that no start slipped by between
  // two samples.
  std::vector<std::string> seen = Watch(player, instant.get(), 6);
  EXPECT_GE(seen.size(), 2u);
  EXPECT_LE(seen.size(), 6u);
  EXPECT_EQ(seen[0], "E0");
  EXPECT_EQ(seen[1], "E1");
  EXPECT_TRUE(player->IsRunning()) << "loops until stopped";
}

TEST_F(EffectPlayerTest, AnAttractorPullsLiveParticlesToItsGoal) {
  engine::SceneNode* node = engine::SceneNode::Create("Attracted");
  auto* ps = node->AddComponent<engine::ParticleSystem>();
  // Stopped, so that the system adds no particles of its own to the three set below.
  ps->Stop();
  ps->SetStartLifetime(100.0f);
  engine::ParticleSystem::Particle p;
  p.position = {0, 0, 0};
  std::vector<engine::ParticleSystem::Particle> start(3, p);
  start[1].position = {0, 4, 0};
  start[2].position = {-6, 0, 2};
  ps->SetParticles(start);
  auto* attractor = node->AddComponent<ParticleAttractor>();
  engine::SceneNode* goalNode = engine::SceneNode::Create("Goal");
  goalNode->GetTransform()->SetPosition({10, 0, 0});
  attractor->SetTarget(goalNode->GetTransform());

  app_.AdvanceSeconds(0.9, 0.1);
  // A copy, because the next step moves the particles and the expected places are computed from
  // where they were.
  std::vector<engine::ParticleSystem::Particle> before = ps->Particles();
  for (const auto& q : before) EXPECT_GT(q.position.x, -6.0f) << "pulled towards the goal";
  app_.Step(1, 0.1);  // elapsed 1 s of 2: CubicInOut gives one half
  ASSERT_EQ(ps->ParticleCount(), 3u);
  // The pull covers a share of the distance still left, not of the distance at the start: a
  // particle at x = 4 before the frame would be at 4 + (10 - 4) × 0.5 = 7 after it.
  for (std::size_t i = 0; i < 3; ++i) {
    const glm::vec3 expected =
        before[i].position + (glm::vec3(10, 0, 0) - before[i].position) * 0.5f;
    EXPECT_NEAR(ps->Particles()[i].position.x, expected.x, 1e-3f);
    EXPECT_NEAR(ps->Particles()[i].position.y, expected.y, 1e-3f);
  }

  // Without a target, the set position; without either, the attractor's own place.
  attractor->SetTarget(nullptr);
  attractor->TargetPosition = glm::vec3(0, -20, 0);
  app_.AdvanceSeconds(2.0, 0.1);
  EXPECT_NEAR(ps->Particles()[0].position.y, -20.0f, 1e-2f);
  // Emptying the optional leaves the node's own place as the goal. Both earlier goals have z = 0,
  // so z = 3 can only come from the node.
  attractor->TargetPosition.reset();
  node->GetTransform()->SetPosition({3, 3, 3});
  app_.AdvanceSeconds(1.0, 0.1);
  EXPECT_NEAR(ps->Particles()[2].position.z, 3.0f, 1e-2f);
}

}  // namespace
}  // namespace Quarn

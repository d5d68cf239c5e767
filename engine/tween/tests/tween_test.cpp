/*
 * Runs tweens inside a headless app, stepping frames and comparing the animated values and the
 * order of callbacks with what the elapsed time calls for. The tests count on a default frame of
 * 1/60 s, so 30 frames are half a second and bring a one-second linear tween to its middle. Most
 * go through the fixture, whose tween writes into a member and logs its callbacks by name. Others
 * drive transforms, UI components, plain setters or the tween manager directly.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/testing/counting_allocator.h"
#include "engine/testing/headless_app.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphics/image.h"

// This executable counts its allocations (a running tween allocates nothing per frame).
ORLIN_DEFINE_COUNTING_ALLOCATOR();

namespace engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  // A linear tween of `value` from 0 to 10 over `duration` seconds, recording its callbacks.
  std::shared_ptr<Tween> Make(double duration) {
    // The setters capture the fixture, and the start value is read when the tween first runs, so a
    // test sets `value` before playing.
    auto tween = Tween::Create(duration);
    tween->Value([this] { return value; }, [this](float v) { value = v; }, 10.0f)
        .OnStart([this](Tween&) { events.push_back("start"); })
        .OnStep([this](Tween&) { events.push_back("step"); })
        .OnComplete([this](Tween&) { events.push_back("complete"); });
    return tween;
  }

  HeadlessApp app;
  float value = 0.0f;
  std::vector<std::string> events;
};

TEST_F(TweenTest, RunsOverItsDurationAndCompletesOnce) {
  auto tween = Make(1.0);
  tween->Play();
  app.Step(30);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  EXPECT_TRUE(tween->IsPlaying());
  // Seventy frames in all, ten past the end: the value must stay at 10 and the callbacks must not
  // repeat.
  app.Step(40);
  EXPECT_FLOAT_EQ(value, 10.0f);
  EXPECT_TRUE(tween->IsCompleted());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete"}));
  EXPECT_FALSE(TweenManager::Instance().Contains(*tween)) << "auto-removed on completion";
}

TEST_F(TweenTest, LoopsEndWhereTheirPassesSayAndStepEachPass) {
  struct Case {
    LoopType type;
    int repeats;
    float endValue;
  };
  // Repeats come on top of the first pass. Yoyo with 3 repeats makes four passes and the last runs
  // backwards, ending at 0; with 2 repeats the third pass runs forwards and ends at 10.
  const Case cases[] = {
      {LoopType::Yoyo, 3, 0.0f}, {LoopType::Yoyo, 2, 10.0f}, {LoopType::Restart, 2, 10.0f}};
  for (const auto& c : cases) {
    value = 0.0f;
    events.clear();
    auto tween = Make(0.5);
    tween->SetLoops(c.repeats, c.type).Play();
    app.Step(15);  // a quarter second into the first pass
    EXPECT_NEAR(value, 5.0f, 1e-3f);
    app.AdvanceSeconds(0.5 * (c.repeats + 1));
    EXPECT_TRUE(tween->IsCompleted());
    EXPECT_NEAR(value, c.endValue, 1e-4f) << "repeats " << c.repeats;
    // Each change of pass raises a step, and so does the end: 3 repeats give three changes plus
    // the end, four steps.
    EXPECT_EQ(std::count(events.begin(), events.end(), "step"), c.repeats + 1);
  }
}

TEST_F(TweenTest, DelayChangedAfterCreationTakesEffect) {
  auto tween = Make(1.0);
  tween->SetDelay(2.0).Play();
  app.AdvanceSeconds(0.5);
  // The delay is compared afresh on each advance, so the 0.5 s already waited counts towards the
  // new delay of 1 s. At 0.9 s nothing may have started.
  tween->SetDelay(1.0);
  app.AdvanceSeconds(0.4);
  EXPECT_EQ(value, 0.0f);
  EXPECT_TRUE(events.empty());
  app.AdvanceSeconds(0.6);  // 1.5 s in: half a second past the new delay
  EXPECT_NEAR(value, 5.0f, 0.2f);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  tween->SetDelay(-1.0);
  EXPECT_EQ(tween->Delay(), 1.0) << "a negative delay is ignored";
}

TEST_F(TweenTest, UpdateLoopsFollowTheirClocks) {
  // Game time stops here, so only the tween on the independent clock can move.
  Time::SetTimeScale(0.0);
  auto scaled = Make(1.0);
  float unscaledValue = 0.0f;
  auto unscaled = Tween::Create(1.0);
  unscaled->FromTo(0.0f, 1.0f, [&](float v) { unscaledValue = v; })
      .SetUpdateMode(TweenUpdateMode::TimeScaleIndependentUpdate)
      .Play();
  scaled->Play();
  app.Step(30);
  EXPECT_EQ(value, 0.0f) << "game time stands still";
  EXPECT_NEAR(unscaledValue, 0.5f, 1e-3f);

  // Game time has to run again before the next part, as fixed steps are expected from the frame
  // below.
  Time::SetTimeScale(1.0);
  float fixedValue = 0.0f;
  auto fixed = Tween::Create(1.0);
  fixed->FromTo(0.0f, 1.0f, [&](float v) { fixedValue = v; })
      .SetUpdateMode(TweenUpdateMode::FixedUpdate)
      .Play();
  app.Step(1, 0.1);
  // A frame of 0.1 s is expected to bring five whole fixed steps.
  EXPECT_NEAR(fixedValue, 5 * Time::FixedDeltaTime(), 1e-4f) << "advanced by whole fixed steps";
}

TEST_F(TweenTest, ZeroOrNanDurationCompletesAtOnceWithTheEndValue) {
  // SetDuration turns all three into 0, and without a delay Play itself advances the tween, so the
  // results are there before any frame is stepped.
  for (double duration : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    value = 0.0f;
    events.clear();
    auto tween = Make(duration);
    tween->Play();
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "step", "complete"}));
  }
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "NaN duration"));
}

TEST_F(TweenTest, NanEndValueHoldsTheStartValue) {
  value = 3.0f;
  auto tween = Tween::Create(1.0);
  tween
      ->Value([this] { return value; }, [this](float v) { value = v; },
              std::numeric_limits<float>::quiet_NaN())
      .Play();
  app.Step(30);
  // The end is replaced by the captured start of 3, so the tween runs from 3 to 3 instead of
  // writing NaN.
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "NaN end value"));
}

TEST_F(TweenTest, PauseReverseSeekCompleteAndKill) {
  auto tween = Make(1.0);
  tween->SetAutoRemove(false).Play();
  app.Step(30);
  tween->Pause();
  app.Step(30);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  tween->Resume();
  tween->Reverse();
  // From 0.5 s, 15 frames backwards lead to 0.25 s and a value of 2.5; the 20 frames that follow
  // are five more than it takes to reach 0.
  app.Step(15);
  EXPECT_NEAR(value, 2.5f, 1e-3f);
  app.Step(20);
  EXPECT_TRUE(tween->IsCompleted());
  EXPECT_FLOAT_EQ(value, 0.0f) << "a reversed tween completes at its start";
  EXPECT_TRUE(TweenManager::Instance().Contains(*tween)) << "kept for reuse";

  // Seeking works on a completed tween too and applies the value at once, with no frame stepped.
  tween->Seek(0.75);
  EXPECT_NEAR(value, 7.5f, 1e-4f);
  tween->SetReversed(false);
  events.clear();
  tween->Play();
  tween->Complete();
  EXPECT_FLOAT_EQ(value, 10.0f);
  // Complete comes before any frame has advanced this play, so neither start nor step is raised.
  EXPECT_EQ(events, (std::vector<std::string>{"complete"}));

  tween->Restart();
  app.Step(6);
  // Six frames are 0.1 s. The start value is still the 0 captured on the first run, hence 1.
  EXPECT_NEAR(value, 1.0f, 1e-3f);
  tween->Kill();
  events.clear();
  app.Step(60);
  EXPECT_NEAR(value, 1.0f, 1e-3f);
  EXPECT_TRUE(events.empty()) << "a killed tween raises nothing";
  EXPECT_FALSE(TweenManager::Instance().Contains(*tween));
}

TEST_F(TweenTest, TransformTweensEndQuietlyWhenTheTargetIsDestroyed) {
  SceneNode* node = SceneNode::Create("mover");
  Transform& transform = *node->GetTransform();
  auto tween = Tween::Create(1.0, node);
  tween->LocalPosition(transform, {10, 0, 0})
      .LocalScale(transform, {3, 3, 3})
      .Rotation(transform, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)))
      .SetEase(EaseType::QuadIn)
      .OnComplete([this](Tween&) { events.push_back("complete"); });
  tween->Play();
  app.Step(30);
  // QuadIn at half time gives 0.25: x is 10 * 0.25, the scale 1 + 2 * 0.25, and the angle 90 *
  // 0.25 = 22.5 degrees.
  EXPECT_NEAR(transform.LocalPosition().x, 2.5f, 1e-3f);
  EXPECT_NEAR(transform.LocalScale().y, 1.5f, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(transform.LocalRotation())), 22.5f, 1e-2f);
  Object::Destroy(node);
  app.Step(60);
  EXPECT_TRUE(tween->IsKilled());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(app.Log().Count(LogType::Exception), 0u);
}

TEST_F(TweenTest, GraphicColourAndCanvasGroupAlpha) {
  SceneNode* node = SceneNode::CreateWithRectTransform("panel");
  auto* image = node->AddComponent<Image>();
  auto* group = node->AddComponent<CanvasGroup>();
  image->SetColor({1, 0, 0, 1});
  auto tween = Tween::Create(1.0, node);
  tween->Color(*image, {0, 0, 1, 0.5f}).Alpha(*group, 0.0f).Play();
  app.Step(30);
  EXPECT_NEAR(image->GetColor().r, 0.5f, 1e-3f);
  EXPECT_NEAR(image->GetColor().b, 0.5f, 1e-3f);
  // Alpha goes from 1 to 0.5, so it is 0.75 halfway.
  EXPECT_NEAR(image->GetColor().a, 0.75f, 1e-3f);
  EXPECT_NEAR(group->Alpha(), 0.5f, 1e-3f);
  // Only the group goes; the node and the image remain, yet one lost property ends the whole
  // tween.
  Object::DestroyImmediate(group);
  app.Step(1);
  EXPECT_TRUE(tween->IsKilled()) << "ends with the component it animates";
}

TEST_F(TweenTest, ACurveEasesTheProgress) {
  auto tween = Make(1.0);
  // The curve reaches 1 at half time, so the value is already 10 where a linear tween would show
  // 5.
  tween->SetEaseCurve(AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 1, 0, 0}})).Play();
  app.Step(30);
  EXPECT_NEAR(value, 10.0f, 1e-3f);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndOtherTweensGoOn) {
  auto bad = Tween::Create(1.0);
  // Advance does not catch what a callback throws, so this checks that the update around it logs
  // the exception and still advances the other tween.
  bad->FromTo(0, 1, [](float) {}).OnUpdate([](Tween&) { throw std::runtime_error("boom"); });
  bad->Play();
  auto good = Make(1.0);
  good->Play();
  app.Step(30);
  EXPECT_NEAR(value, 5.0f, 1e-3f);
  EXPECT_TRUE(app.Log().Contains(LogType::Exception, "boom"));
}

TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
  std::vector<std::shared_ptr<Tween>> tweens;
  std::vector<float> values(200);
  SceneNode* node = SceneNode::Create("n");
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto t = Tween::Create(10.0);
    t->FromTo(0, 1, [&values, i](float v) { values[i] = v; }).SetLoops(-1, LoopType::Yoyo);
    // Half the tweens also drive a transform, so component properties are measured as well as
    // plain setters.
    if (i % 2 == 0) t->LocalPosition(*node->GetTransform(), {1, 2, 3});
    t->OnUpdate([](Tween&) {}).Play();
    tweens.push_back(t);
  }
  // The first update captures the start values and raises the start; it is kept out of the count,
  // which covers running frames only.
  TweenManager::Instance().Update(TweenUpdateMode::Update, 0.01);  // start values captured
  test::StartCountingAllocations();
  for (int frame = 0; frame < 100; ++frame)
    TweenManager::Instance().Update(TweenUpdateMode::Update, 0.5);
  EXPECT_EQ(test::StopCountingAllocations(), 0);
  // After 50.01 s the position has wrapped to 10.01 s, just into the way back, so the value is
  // about 0.999.
  EXPECT_GT(values[1], 0.0f);
}

}  // namespace
}  // namespace engine

// Transitions: the shown and hidden ends, directions and flags, delays, durations from speed,
// colour kinds, easing curves from scene data, and the list play's single completion.
#include "ui_framework/transitions/transitions.h"

#include <gtest/gtest.h>

#include "engine/assets/scene_data.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace Quarn {
namespace {

// One node at (10, 50, 0), which is the shown position the tests below expect. Transitions are
// added to it by each test.
struct TransitionScene {
  engine::HeadlessApp app;
  engine::SceneNode* node = engine::SceneNode::Create("Panel");
  TransitionScene() { node->GetTransform()->SetLocalPosition({10, 50, 0}); }
  // Collects afresh on each call, so it includes transitions added since the last one.
  TransitionList List() {
    TransitionList list;
    std::vector<AbstractTransition*> found;
    node->GetComponentsInChildren(found, true);
    for (auto* t : found) list.emplace_back(t);
    return list;
  }
};

TEST(TransitionsTest, RelativePositionWaitsHiddenAndShowsAtTheScenePosition) {
  TransitionScene s;
  s.node->SetActive(false);
  auto* t = s.node->AddComponent<PositionTransition>();
  // An offset from the scene position, not a place of its own: (10, 50, 0) plus (0, -200, 0) gives
  // the hidden end at (10, -150, 0).
  t->position = {0, -200, 0};
  t->time = 1.0f;
  s.node->SetActive(true);  // enabling puts an in-transition at its hidden end
  EXPECT_EQ(s.node->GetTransform()->LocalPosition(), glm::vec3(10, -150, 0));
  int done = 0;
  // A delay of -1 means none is given, so the transition keeps its own `delay`.
  t->TweenIn(-1.0f, nullptr, [&](AbstractTransition*) { ++done; });
  s.app.AdvanceSeconds(0.5);
  EXPECT_GT(s.node->GetTransform()->LocalPosition().y, -150.0f);
  EXPECT_EQ(done, 0);
  // 0.5 s and 0.6 s make 1.1 s, just past the 1 s play, so the end has been reached and reported.
  s.app.AdvanceSeconds(0.6);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(s.node->GetTransform()->LocalPosition(), glm::vec3(10, 50, 0));
  t->TweenOut(-1.0f, nullptr, nullptr);
  s.app.AdvanceSeconds(1.1);
  EXPECT_EQ(s.node->GetTransform()->LocalPosition(), glm::vec3(10, -150, 0));
}

TEST(TransitionsTest, EasingCurvesComeFromSceneDataOnePerDirection) {
  engine::HeadlessApp app;
  // Keys out of order: they are put in time order once read. Zero tangents make each curve
  // pass its middle key exactly.
  const auto scene = engine::SceneData::Parse(R"({"nodes": [{"name": "Panel", "components": [
      {"class": "Quarn.PositionTransition", "fields": {
        "position": [0, -100, 0], "time": 1,
        "easeIn": "AnimationCurve", "easeOut": "AnimationCurve",
        "easeInAnimationCurve": {"keys": [
          {"time": 1, "value": 1}, {"time": 0, "value": 0}, {"time": 0.5, "value": 0.2}]},
        "easeOutAnimationCurve": {"postWrapMode": "Loop", "keys": [
          {"time": 0.5, "value": 0.9}, {"time": 1, "value": 1}, {"time": 0, "value": 0}]}}}]}]})");
  ASSERT_TRUE(scene.Ok()) << scene.Errors().front();
  const engine::SceneInstance built = scene.Instantiate();
  ASSERT_TRUE(built.Ok());
  auto* t = built.roots.front()->GetComponent<PositionTransition>();
  ASSERT_NE(t, nullptr);
  // The out curve's keys are written as 0.5, 1, 0. Once sorted, the middle one is the key at 0.5.
  const auto& keys = t->easeOutAnimationCurve.Keys();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[1].time, 0.5f);
  EXPECT_EQ(t->easeOutAnimationCurve.PostWrapMode(), engine::WrapMode::Loop);
  auto y = [&] { return t->Node()->GetTransform()->LocalPosition().y; };

  // Starts from the shown end, y = 0. Half a second into hiding, the out curve gives 0.9 of the
  // -100 offset, which is -90.
  t->GoTo(0.0f);
  t->TweenOut(-1.0f, nullptr, nullptr);
  app.AdvanceSeconds(0.5);
  EXPECT_NEAR(y(), -90.0f, 0.5f) << "hiding follows the out curve (linear would be -50)";
  app.AdvanceSeconds(0.6);
  EXPECT_NEAR(y(), -100.0f, 1e-3f);
  t->TweenIn(-1.0f, nullptr, nullptr);
  // While showing, the in curve's value is the share of the offset still applied: 0.2 of -100 is
  // -20. Read as progress away from the hidden end it would give -80.
  app.AdvanceSeconds(0.5);
  EXPECT_NEAR(y(), -20.0f, 0.5f) << "showing follows the in curve, not mirrored";
}

TEST(TransitionsTest, DurationFromSpeed) {
  struct Case {
    float time, speed;
    glm::vec3 position;
    float duration;
  };
  // The offset (300, 400) is 500 long, so at speed 100 it takes 5 s. A zero offset gives 0.001 s
  // and not 0, a set time of 2 s wins over the speed, and a negative speed without a time gives 0.
  const Case cases[] = {
      {0.0f, 100.0f, {300, 400, 0}, 5.0f},
      {0.0f, 100.0f, {0, 0, 0}, 0.001f},
      {2.0f, 100.0f, {300, 400, 0}, 2.0f},
      {0.0f, -1.0f, {300, 400, 0}, 0.0f},
  };
  TransitionScene s;
  for (const Case& c : cases) {
    // Each case adds one more transition to the same node. That does no harm, as only Duration()
    // is read and nothing is played.
    auto* t = s.node->AddComponent<PositionTransition>();
    t->time = c.time;
    t->speed = c.speed;
    t->position = c.position;
    EXPECT_FLOAT_EQ(t->Duration(), c.duration);
  }
}

TEST(TransitionsTest, ListPlayHonoursFlagsAndCompletesOnce) {
  TransitionScene s;
  s.node->SetActive(false);
  auto* both = s.node->AddComponent<ScaleTransition>();
  // Added to a scale of 1, this makes the hidden end 0 in x and y.
  both->scale = {-1, -1, 0};
  both->time = 0.5f;
  auto* outOnly = s.node->AddComponent<RotationTransition>();
  outOnly->type = TransitionType::Out;
  outOnly->time = 1.0f;
  auto* disabled = s.node->AddComponent<ScaleTransition>();
  disabled->SetEnabled(false);
  s.node->SetActive(true);
  int done = 0;
  // The out-only transition takes no part in a show, so the 0.5 s scale alone decides the end and
  // 0.6 s is enough.
  AbstractTransitionExtension::TweenIn(s.List(), -1.0f, [&] { ++done; });
  s.app.AdvanceSeconds(0.6);
  EXPECT_EQ(done, 1) << "only the in-transition plays on a show";
  // Hiding plays the 0.5 s scale and the 1 s rotation. After 0.6 s one of them is still running,
  // so the count stays at 1 until 1.1 s have passed.
  AbstractTransitionExtension::TweenOut(s.List(), -1.0f, [&] { ++done; });
  s.app.AdvanceSeconds(0.6);
  EXPECT_EQ(done, 1) << "the set ends with its longest member";
  s.app.AdvanceSeconds(0.5);
  EXPECT_EQ(done, 2);

  int none = 0;
  // With nothing to wait for, the callback must still run, or a caller waiting for the end would
  // hang.
  AbstractTransitionExtension::TweenIn({}, -1.0f, [&] { ++none; });
  EXPECT_EQ(none, 1) << "an empty set completes inside the call";
}

TEST(TransitionsTest, DelayGivenToAPlayStaysForLaterPlays) {
  TransitionScene s;
  auto* t = s.node->AddComponent<ScaleTransition>();
  // The 0.5 passed here is written into the transition's own field. The later -1 leaves that field
  // alone, so the hide is delayed by 0.5 s too.
  AbstractTransitionExtension::TweenIn(s.List(), 0.5f, nullptr);
  EXPECT_FLOAT_EQ(t->delay, 0.5f);
  AbstractTransitionExtension::TweenOut(s.List(), -1.0f, nullptr);
  EXPECT_FLOAT_EQ(t->delay, 0.5f);
  EXPECT_DOUBLE_EQ(t->CurrentTween().Delay(), 0.5);
}

TEST(TransitionsTest, InterruptedShowNeverReportsItsEnd) {
  TransitionScene s;
  s.node->SetActive(false);
  auto* t = s.node->AddComponent<ScaleTransition>();
  t->scale = {-1, -1, 0};
  s.node->SetActive(true);
  int shown = 0, hidden = 0;
  t->TweenIn(-1.0f, nullptr, [&](AbstractTransition*) { ++shown; });
  s.app.AdvanceSeconds(0.5);
  const float halfway = s.node->GetTransform()->LocalScale().x;
  // Replaces the running show, whose end callback is dropped. Only the hide reports, once.
  t->TweenOut(-1.0f, nullptr, [&](AbstractTransition*) { ++hidden; });
  s.app.AdvanceSeconds(0.3);
  EXPECT_LT(s.node->GetTransform()->LocalScale().x, halfway) << "turns back from where it is";
  s.app.AdvanceSeconds(0.3);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(hidden, 1);
}

TEST(TransitionsTest, OutOnlyTransitionWaitsAtItsShownEnd) {
  TransitionScene s;
  s.node->SetActive(false);
  auto* t = s.node->AddComponent<PositionTransition>();
  // An out-transition plays on hiding alone, so enabling must leave the node at its shown position
  // or it would never be seen there.
  t->type = TransitionType::Out;
  t->position = {0, -200, 0};
  s.node->SetActive(true);
  EXPECT_EQ(s.node->GetTransform()->LocalPosition(), glm::vec3(10, 50, 0));
  t->TweenOut(-1.0f, nullptr, nullptr);
  s.app.AdvanceSeconds(1.1);
  s.node->SetActive(false);  // disabling resets it to the shown end
  EXPECT_EQ(s.node->GetTransform()->LocalPosition(), glm::vec3(10, 50, 0));
}

TEST(TransitionsTest, ColourFadeKeepsTheGraphicsOwnColourWithOnlyAlpha) {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui;
  engine::SceneNode* node = ui.BoxAt("Box", engine::Rect(0, 0, 10, 10));
  node->SetActive(false);
  auto* graphic = node->GetComponent<engine::Graphic>();
  graphic->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  auto* t = node->AddComponent<GraphicColorTransition>();
  t->onlyAlpha = true;
  t->alpha = 0.0f;
  // Red is set on purpose: if onlyAlpha were ignored, the graphic would end up red instead of
  // keeping its own colour.
  t->color = {1, 0, 0, 1};
  node->SetActive(true);
  t->TweenOut(-1.0f, nullptr, nullptr);
  app.AdvanceSeconds(1.1);
  EXPECT_EQ(graphic->GetColor(), engine::Color(0.2f, 0.4f, 0.6f, 0.0f));
}

TEST(TransitionsTest, StartRunsAfterTheDelay) {
  TransitionScene s;
  auto* t = s.node->AddComponent<ScaleTransition>();
  int started = 0;
  // The start callback belongs to the play and not to the call: nothing at 0.4 s, one call by 0.6
  // s, with the 0.5 s delay in between.
  t->TweenOut(
      0.5f, [&](AbstractTransition*) { ++started; }, nullptr);
  s.app.AdvanceSeconds(0.4);
  EXPECT_EQ(started, 0);
  s.app.AdvanceSeconds(0.2);
  EXPECT_EQ(started, 1);
}

}  // namespace
}  // namespace Quarn

// Buttons click only while interactable and show their state; toggles in a group exclude each
// other.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"

namespace engine {
namespace {

using testing_ui::UiScene;

// The touch point (150, 120) lies inside the button, which spans 100 to 200 by 100 to 150.
// Injected touches take effect in the next step, so each check comes after one.
TEST(ControlsTest, AButtonClicksWhileInteractableAndTintsItsStates) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("button", Rect(100, 100, 100, 50));
  auto* image = node->AddComponent<Image>();
  auto* button = node->AddComponent<Button>();
  ColorBlock colors;
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
  colors.fadeDuration = 0.0f;  // the states show at once
  button->SetColors(colors);
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });

  InputInjector::TouchDown(0, {150, 120});
  app.Step();
  EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Pressed);
  EXPECT_EQ(image->Tint(), colors.pressedColor);
  EXPECT_EQ(image->Mesh().Vertices().at(0).color, colors.pressedColor) << "the mesh shows it";
  InputInjector::TouchUp(0, {150, 120});
  app.Step();
  EXPECT_EQ(clicks, 1);
  // The release leaves the button selected, so it does not return to its normal state.
  EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Selected);

  struct Case {
    const char* name;
    std::function<void()> setUp;
    int clicks;
  };
  CanvasGroup* group = nullptr;
  // The cases build on one another and must run in this order: each starts from the state the last
  // one left, and the fourth uses the group that the third created.
  const Case cases[] = {
      {"not interactable", [&] { button->SetInteractable(false); }, 0},
      {"interactable again", [&] { button->SetInteractable(true); }, 1},
      {"under a group that forbids it",
       [&] {
         group = ui.canvas->AddComponent<CanvasGroup>();
         group->SetInteractable(false);
       },
       0},
      {"the group allows again", [&] { group->SetInteractable(true); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    clicks = 0;
    InputInjector::TouchDown(0, {150, 120});
    InputInjector::TouchUp(0, {150, 120});
    // Press and release are both injected before any frame runs; two steps leave room for both to
    // be handled.
    app.Step(2);
    EXPECT_EQ(clicks, c.clicks);
  }
  button->SetInteractable(false);
  // No step is needed in between, because with a fade duration of 0 the setter itself brings the
  // tint to its end.
  EXPECT_EQ(image->Tint(), colors.disabledColor);

  // A press that ends beside the button is no click.
  button->SetInteractable(true);
  clicks = 0;
  InputInjector::TouchDown(0, {150, 120});
  app.Step();
  // The release lies outside the button, so the press that began on it must not count.
  InputInjector::TouchUp(0, {400, 400});
  app.Step();
  EXPECT_EQ(clicks, 0);
}

TEST(ControlsTest, TintsFadeOverTheFadeDurationOnUnscaledTime) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("button", Rect(100, 100, 100, 50));
  auto* image = node->AddComponent<Image>();
  auto* button = node->AddComponent<Button>();
  ColorBlock colors;
  colors.normalColor = {1, 1, 1, 1};
  // Same as the normal colour, because a released button ends up selected and the fade back should
  // still end at white.
  colors.selectedColor = {1, 1, 1, 1};
  colors.pressedColor = {0.4f, 0.4f, 0.4f, 1};
  colors.fadeDuration = 0.1f;
  button->SetColors(colors);
  Time::SetTimeScale(0.0);  // a paused game still fades its buttons

  auto expectTint = [&](float grey, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_NEAR(image->Tint().r, grey, 1e-4f);
    EXPECT_NEAR(image->Tint().g, grey, 1e-4f);
    EXPECT_FLOAT_EQ(image->Tint().a, 1.0f);
  };
  InputInjector::TouchDown(0, {150, 120});
  app.Step(1, 0.025);  // a quarter of the fade
  // The tint runs from 1 down to 0.4, a distance of 0.6; 0.025 of 0.1 seconds is a quarter of it,
  // which gives 0.85.
  expectTint(1.0f - 0.6f * 0.25f, "a quarter in");
  app.Step(1, 0.025);
  expectTint(1.0f - 0.6f * 0.5f, "half way");
  // Released half way: the fade back starts from the tint shown.
  InputInjector::TouchUp(0, {150, 120});
  app.Step(1, 0.05);
  // The way back starts at 0.7 and takes the whole duration again, so 0.05 seconds cover half of
  // the remaining 0.3 and give 0.85.
  expectTint(0.7f + 0.3f * 0.5f, "half way back");
  app.Step(1, 0.05);
  expectTint(1.0f, "back");
  EXPECT_EQ(image->Mesh().Vertices().at(0).color, Color(1.0f)) << "the mesh shows the end";

  // Switched off, the state shows at once.
  InputInjector::TouchDown(0, {150, 120});
  app.Step(1, 0.05);
  // The new fade stands half way, at 0.7. Disabling jumps to 1 and drops the rest of the fade; the
  // step after it would reveal one still running.
  button->SetEnabled(false);
  expectTint(1.0f, "disabled");
  app.Step(1, 0.05);
  expectTint(1.0f, "no fade goes on");
}

TEST(ControlsTest, TogglesInAGroupKeepOneOn) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* groupNode = ui.Element("group", Rect(0, 0, 400, 100));
  auto* group = groupNode->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    // The boxes start at x 0, 100 and 200 and are 90 wide, so the touch at x 150 falls on the
    // second.
    SceneNode* n = ui.BoxAt("t" + std::to_string(i), Rect(100.0f * i, 0, 90, 90), groupNode);
    auto* t = n->AddComponent<Toggle>();
    // Set before the listener is added and without notifying, so the first toggle starts on while
    // the list of changes stays empty.
    t->SetIsOnWithoutNotify(i == 0);
    t->SetGroup(group);
    t->onValueChanged.Add(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  InputInjector::TouchDown(0, {150, 50});
  InputInjector::TouchUp(0, {150, 50});
  app.Step(2);
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_TRUE(toggles[1]->IsOn());
  // The order matters: the toggle that gives way reports first, then the one that was tapped.
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  toggles[1]->SetIsOn(false);
  EXPECT_TRUE(toggles[1]->IsOn()) << "the last one on stays on";
  group->SetAllowSwitchOff(true);
  toggles[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

// Runs no frame: the setters themselves update the label and the placeholder.
TEST(ControlsTest, AnInputFieldShowsItsTextOrItsPlaceholder) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.BoxAt("field", Rect(0, 0, 300, 40));
  auto* field = node->AddComponent<InputField>();
  auto* label = ui.Element("label", Rect(0, 0, 300, 40), node)->AddComponent<Text>();
  auto* hint = ui.Element("hint", Rect(0, 0, 300, 40), node)->AddComponent<Text>();
  hint->SetText("Name");
  field->SetTextComponent(label);
  field->SetPlaceholder(hint);
  std::vector<std::string> changes;
  field->onValueChanged.Add([&](const std::string& t) { changes.push_back(t); });
  EXPECT_TRUE(hint->Enabled());

  field->SetText("Ada");
  field->SetText("Ada");
  // The label follows this text too; only the listener is left out, so Grace is missing from the
  // changes.
  field->SetTextWithoutNotify("Grace");
  EXPECT_EQ(label->GetText(), "Grace");
  EXPECT_FALSE(hint->Enabled()) << "the placeholder hides while there is text";
  EXPECT_EQ(changes, (std::vector<std::string>{"Ada"})) << "only a change is reported";
  field->SetText("");
  EXPECT_TRUE(hint->Enabled());
  EXPECT_EQ(label->GetText(), "");
}

}  // namespace
}  // namespace engine

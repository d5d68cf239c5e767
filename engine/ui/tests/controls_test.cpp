// Buttons click only while interactable and show their state; toggles in a group exclude each
// other.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_ui::UiScene;

TEST(ControlsTest, AButtonClicksWhileInteractableAndTintsItsStates) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("button", Rect(100, 100, 100, 50));
  auto* image = node->AddComponent<Image>();
  auto* button = node->AddComponent<Button>();
  ColorBlock colors;
  colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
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
  EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Selected);

  struct Case {
    const char* name;
    std::function<void()> setUp;
    int clicks;
  };
  CanvasGroup* group = nullptr;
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
    app.Step(2);
    EXPECT_EQ(clicks, c.clicks);
  }
  button->SetInteractable(false);
  EXPECT_EQ(image->Tint(), colors.disabledColor);

  // A press that ends beside the button is no click.
  button->SetInteractable(true);
  clicks = 0;
  InputInjector::TouchDown(0, {150, 120});
  app.Step();
  InputInjector::TouchUp(0, {400, 400});
  app.Step();
  EXPECT_EQ(clicks, 0);
}

TEST(ControlsTest, TogglesInAGroupKeepOneOn) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* groupNode = ui.Element("group", Rect(0, 0, 400, 100));
  auto* group = groupNode->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    SceneNode* n = ui.BoxAt("t" + std::to_string(i), Rect(100.0f * i, 0, 90, 90), groupNode);
    auto* t = n->AddComponent<Toggle>();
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
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
  toggles[1]->SetIsOn(false);
  EXPECT_TRUE(toggles[1]->IsOn()) << "the last one on stays on";
  group->SetAllowSwitchOff(true);
  toggles[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace
}  // namespace engine

// The harness's UI driver taps elements by path and reads what a player would see.
#include "engine/testing/ui_driver.h"

#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/scroll_rect.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"

namespace engine {
namespace {

using testing_ui::UiScene;

Text* Label(UiScene& ui, const std::string& name, const Rect& r, const std::string& s,
            SceneNode* parent) {
  auto* t = ui.Element(name, r, parent)->AddComponent<Text>();
  t->SetText(s);
  // Keeps the label out of raycasts, so a tap on the text reaches the button beneath it.
  t->SetRaycastTarget(false);
  return t;
}

TEST(UiDriverTest, TapsByPathAndReadsTheVisibleTexts) {
  HeadlessApp app;
  UiScene ui;
  UiDriver driver(app);
  SceneNode* panel = ui.Element("Panel", Rect(0, 0, 800, 600));
  SceneNode* buy = ui.Element("Buy", Rect(100, 100, 200, 60), panel);
  // The image is the graphic a tap can hit; the label on top of it takes no raycasts.
  buy->AddComponent<Image>();
  int clicks = 0;
  buy->AddComponent<Button>()->onClick.Add([&] { ++clicks; });
  Label(ui, "Label", Rect(100, 100, 200, 60), "<b>Buy</b> 100", buy);
  Label(ui, "Hidden", Rect(0, 300, 200, 60), "secret", panel)->Node()->SetActive(false);
  SceneNode* faded = ui.Element("Faded", Rect(0, 400, 200, 60), panel);
  // The zero alpha sits on the parent, so leaving out "ghost" requires the groups above a text to
  // be considered, not just the text itself.
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.0f);
  Label(ui, "Ghost", Rect(0, 400, 200, 60), "ghost", faded);
  app.Step();

  EXPECT_TRUE(driver.Tap("Canvas/Panel/Buy"));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(driver.Tap("Canvas/Panel/Missing"));
  // This path names an existing node, unlike the one before, so a tap must fail for inactive
  // elements too.
  EXPECT_FALSE(driver.Tap("Canvas/Panel/Hidden")) << "inactive";
  EXPECT_EQ(UiDriver::Find("Canvas/Panel/Buy"), buy);

  const auto screen = UiDriver::ReadScreen();
  // Of the three labels only the button's is left. This has to be an ASSERT because the lines
  // below index the first entry.
  ASSERT_EQ(screen.size(), 1u) << UiDriver::ScreenAsText();
  // The text is read as displayed, without its bold tags.
  EXPECT_EQ(screen[0].text, "Buy 100");
  EXPECT_EQ(screen[0].path, "Canvas/Panel/Buy/Label");
  EXPECT_EQ(screen[0].rect, Rect(100, 100, 200, 60));
  EXPECT_EQ(UiDriver::ScreenAsText(), "Buy 100 @ (100, 100, 200 x 60)\n");
}

TEST(UiDriverTest, DragsByPath) {
  HeadlessApp app;
  UiScene ui;
  UiDriver driver(app);
  SceneNode* view = ui.BoxAt("View", Rect(0, 0, 200, 400));
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  RectTransform* content =
      ui.Element("Content", Rect(0, -600, 200, 1000), view)->GetRectTransform();
  scroll->SetContent(content);
  app.Step();
  const float before = content->AnchoredPosition().y;
  EXPECT_TRUE(driver.Drag("Canvas/View", {0, 150}, 10));
  // Checks the direction and a minimum distance of 100 px, not the full 150 px of the drag.
  EXPECT_GT(content->AnchoredPosition().y, before + 100);
}

}  // namespace
}  // namespace engine

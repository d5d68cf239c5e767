// The shared widgets: progress bars (text, fill, colours and arrows), upgrade buttons' maxed
// state, and the screen fitters (safe area anchors, scaler mode by aspect ratio).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/rect_transform.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "hud/widgets/progress_bar.h"
#include "hud/widgets/screen_fitters.h"
#include "hud/widgets/small_widgets.h"
#include "hud/widgets/upgrade_button.h"
#include "ui_framework/text/advanced_text.h"

namespace Orlin::UI {
namespace {

// The app is declared first, so it exists before the UI scene is built and goes only after that
// scene is destroyed; members are destroyed in reverse order.
struct WidgetScene {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui{540, 960};
};

// A bar with its text, fill and both arrows wired by hand. The colours are chosen so that the
// states can be told apart: blue for normal, green for full, grey for the text's own colour. The
// change handler holds this, so a Bar has to stay where it was created and must not be copied.
struct Bar : WidgetScene {
  ProgressBar* bar = nullptr;
  Quarn::AdvancedText* text = nullptr;
  engine::Image *fill = nullptr, *progressArrow = nullptr, *upgradeArrow = nullptr;
  std::vector<std::pair<double, double>> changes;

  Bar() {
    engine::SceneNode* node = ui.Element("Bar", engine::Rect(0, 0, 200, 20));
    // Off until the references, the colours and the change handler are in place, so the bar first
    // becomes active fully set up.
    node->SetActive(false);
    text =
        ui.Element("Text", engine::Rect(0, 0, 200, 20), node)->AddComponent<Quarn::AdvancedText>();
    // Set before the bar becomes active; this grey is what ResetTextColorToDefault has to bring
    // back.
    text->SetColor({0.5f, 0.5f, 0.5f, 1});
    fill = ui.Element("Fill", engine::Rect(0, 0, 200, 20), node)->AddComponent<engine::Image>();
    progressArrow = ui.Element("P", engine::Rect(0, 0, 5, 5), node)->AddComponent<engine::Image>();
    upgradeArrow = ui.Element("U", engine::Rect(0, 0, 5, 5), node)->AddComponent<engine::Image>();
    bar = node->AddComponent<ProgressBar>();
    bar->progressText = text;
    bar->progressFill = fill;
    bar->progressArrow = progressArrow;
    bar->upgradeArrow = upgradeArrow;
    bar->overrideColors = true;
    bar->overrideNormalColor = {0, 0, 1, 1};
    bar->overrideFullColor = {0, 1, 0, 1};
    bar->OnProgressChanged.Add([this](double c, double m) { changes.emplace_back(c, m); });
    node->SetActive(true);
  }
  // The maximum goes in first, so for a moment the new maximum stands beside the old current
  // value. The test therefore reads the last recorded change and does not count the changes per
  // call.
  void Set(double current, double maximum) {
    bar->SetMaxValue(maximum);
    bar->SetCurrentValue(current);
  }
};

TEST(ProgressBarTest, DrawsProgressFullAndMaxedStates) {
  Bar b;
  b.Set(2, 5);
  EXPECT_EQ(b.text->GetText(), "2/5");
  EXPECT_FLOAT_EQ(b.fill->FillAmount(), 0.4f);
  EXPECT_EQ(b.fill->GetColor(), engine::Color(0, 0, 1, 1));
  EXPECT_TRUE(b.progressArrow->Node()->ActiveSelf());
  EXPECT_FALSE(b.upgradeArrow->Node()->ActiveSelf());
  EXPECT_EQ(b.text->GetColor(), engine::Color(0.5f, 0.5f, 0.5f, 1));

  b.Set(5, 5);  // full, not maxed
  EXPECT_EQ(b.text->GetText(), "5/5");
  EXPECT_EQ(b.fill->GetColor(), engine::Color(0, 1, 0, 1));
  EXPECT_FALSE(b.progressArrow->Node()->ActiveSelf());
  EXPECT_TRUE(b.upgradeArrow->Node()->ActiveSelf());
  EXPECT_EQ(b.changes.back(), std::make_pair(5.0, 5.0));

  const std::size_t events = b.changes.size();
  b.bar->SetMaxed(true);
  EXPECT_EQ(b.text->GetText(), "MAX");
  EXPECT_FLOAT_EQ(b.fill->FillAmount(), 1.0f);
  // Maxed takes the normal colour although the fill is 1, and neither arrow shows; green and the
  // upgrade arrow belong to full but not maxed.
  EXPECT_EQ(b.fill->GetColor(), engine::Color(0, 0, 1, 1));
  EXPECT_FALSE(b.progressArrow->Node()->ActiveSelf());
  EXPECT_FALSE(b.upgradeArrow->Node()->ActiveSelf());
  EXPECT_EQ(b.changes.size(), events);  // no event while maxed

  b.bar->SetMaxed(false);
  b.bar->SetTextColor(engine::Color(1, 0, 0, 1));
  EXPECT_EQ(b.text->GetColor(), engine::Color(1, 0, 0, 1));
  b.bar->ResetTextColorToDefault();
  EXPECT_EQ(b.text->GetColor(), engine::Color(0.5f, 0.5f, 0.5f, 1));
}

// Plain division would give NaN for 0/0 and infinity for 3/0. With a maximum of zero or less the
// fill is 0 or 1 instead: 1 for 3/0 and 1/-2, 0 for -1/0 and -3/-2. With a positive maximum the
// quotient is clamped, so 1/4 gives 0.25 and 9/4 gives 1. An infinite maximum and a NaN current
// value both give 0.
TEST(ProgressBarTest, FillStaysFiniteForEveryMaximum) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double current, maximum;
    float fill;
  } cases[] = {{0, 0, 1},     {3, 0, 1}, {-1, 0, 0},  {1, -2, 1},          {-3, -2, 0},
               {1, 4, 0.25f}, {9, 4, 1}, {1, inf, 0}, {std::nan(""), 4, 0}};
  for (const Case& c : cases) {
    const float fill = ProgressBar::FillOf(c.current, c.maximum);
    EXPECT_TRUE(std::isfinite(fill)) << c.current << "/" << c.maximum;
    EXPECT_FLOAT_EQ(fill, c.fill) << c.current << "/" << c.maximum;
  }
  Bar b;
  b.Set(0, 0);
  EXPECT_FLOAT_EQ(b.fill->FillAmount(), 1.0f);
}

TEST(UpgradeButtonTest, MaxedButtonIgnoresCostsUntilUnmaxed) {
  WidgetScene s;
  engine::SceneNode* node = s.ui.Element("Upgrade", engine::Rect(0, 0, 100, 40));
  node->AddComponent<engine::Image>();
  engine::SceneNode* icon = s.ui.Element("Icon", engine::Rect(0, 0, 10, 10), node);
  auto* text =
      s.ui.Element("Costs", engine::Rect(0, 0, 80, 40), node)->AddComponent<Quarn::AdvancedText>();
  auto* button = node->AddComponent<UpgradeButton>();
  button->costsText = text;
  button->icon = icon;
  std::vector<double> upgrades;
  button->OnUpgrade.Add([&](double c) { upgrades.push_back(c); });
  s.app.Step();

  button->SetCosts(1500);
  EXPECT_EQ(text->GetText(), "1.5K");
  button->SetIsMaxed(true);
  EXPECT_EQ(text->GetText(), "");
  EXPECT_FALSE(icon->ActiveSelf());
  // Dropped, not kept for later: after unmaxing the text is 1.5K again, not 99.
  button->SetCosts(99);
  EXPECT_EQ(text->GetText(), "");
  // The handler called directly still raises OnUpgrade with the stored 1500 while maxed, so the
  // list at the end holds two entries, one for each of the two calls.
  button->OnUpgradeClicked();
  button->SetIsMaxed(false);  // the cost stored before maxing comes back
  EXPECT_EQ(text->GetText(), "1.5K");
  EXPECT_TRUE(icon->ActiveSelf());
  button->OnUpgradeClicked();
  EXPECT_EQ(upgrades, (std::vector<double>{1500, 1500}));
}

TEST(ScreenFittersTest, ScalerExpandsOnTallPhonesAndTablets) {
  struct Case {
    int width, height;
    engine::CanvasScaler::ScreenMatchMode mode;
  } cases[] = {{1080, 2400, engine::CanvasScaler::ScreenMatchMode::Expand},
               {1080, 1920, engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight},
               {1536, 2048, engine::CanvasScaler::ScreenMatchMode::Expand}};
  // Height over width decides: 2400/1080, about 2.22, and 2048/1536, about 1.33, both expand,
  // while 1920/1080, about 1.78, matches width or height.
  for (const Case& c : cases) {
    WidgetScene s;
    engine::Screen::SetResolution(c.width, c.height);
    engine::SceneNode* node = s.ui.Element("Fitter", engine::Rect(0, 0, 1, 1));
    node->SetActive(false);
    auto* scaler = s.ui.canvas->AddComponent<engine::CanvasScaler>();
    // A mode that none of the cases expects, so the check below fails if the fitter writes
    // nothing.
    scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Shrink);
    node->AddComponent<UIAspectRatioFitter>()->canvasScaler = scaler;
    // The resolution is already set when the node goes on, and the mode is checked without a frame
    // in between, so the fitter has to act on activation.
    node->SetActive(true);
    EXPECT_EQ(scaler->GetScreenMatchMode(), c.mode) << c.width << "x" << c.height;
    // The screen turned (or the window resized) after start: the next frame follows.
    engine::Screen::SetResolution(1080, 1920);
    s.app.Step();
    EXPECT_EQ(scaler->GetScreenMatchMode(),
              engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight)
        << "from " << c.width << "x" << c.height;
  }
}

TEST(ScreenFittersTest, SafeAreaAnchorsFollowOnlyChanges) {
  WidgetScene s;
  engine::Screen::SetSafeArea(engine::Rect(0, 54, 540, 852));
  engine::SceneNode* node = s.ui.Element("Safe", engine::Rect(0, 0, 540, 960));
  // A bar hung 20 units below the top of the area.
  engine::SceneNode* bar = s.ui.Element("Bar", engine::Rect(0, 0, 100, 40), node);
  engine::RectTransform* barRect = bar->GetRectTransform();
  // Anchored to the top edge of its parent, so the offset of -20 has to stay the same while the
  // parent's own anchors move with the safe area.
  barRect->SetAnchorMin({0.5f, 1.0f});
  barRect->SetAnchorMax({0.5f, 1.0f});
  barRect->SetAnchoredPosition({0, -20});
  auto* adjuster = node->AddComponent<SafeAreaAdjuster>();
  // Three frames but one write: an unchanged area is not written again. The area reaches from 54
  // to 54 + 852 = 906 of 960, which gives the two anchors below.
  s.app.Step(3);
  EXPECT_EQ(adjuster->AnchorWrites(), 1);
  EXPECT_FLOAT_EQ(node->GetRectTransform()->AnchorMin().y, 54.0f / 960.0f);
  EXPECT_FLOAT_EQ(node->GetRectTransform()->AnchorMax().y, 906.0f / 960.0f);
  EXPECT_EQ(barRect->AnchoredPosition(), glm::vec2(0, -20)) << "the bar stays at the top";
  engine::Screen::SetSafeArea(engine::Rect(0, 0, 540, 960));
  s.app.Step();
  EXPECT_EQ(adjuster->AnchorWrites(), 2);
  EXPECT_FLOAT_EQ(node->GetRectTransform()->AnchorMin().y, 0.0f);
  EXPECT_EQ(barRect->AnchoredPosition(), glm::vec2(0, -20));
}

}  // namespace
}  // namespace Orlin::UI

namespace Orlin::UI {
namespace {

TEST(ToggleButtonTest, TapFlipsAndEverySetRaisesTheEvent) {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui{540, 960};
  engine::UiDriver driver{app};
  engine::SceneNode* node = ui.BoxAt("Toggle", engine::Rect(100, 100, 80, 40));
  auto* toggle = node->AddComponent<ToggleButton>();
  int changes = 0;
  toggle->OnValueChanged.Add([&] { ++changes; });
  app.Step();
  ASSERT_TRUE(driver.Tap("Canvas/Toggle"));
  EXPECT_TRUE(toggle->IsOn());
  toggle->SetIsOn(true);  // the same value still raises it
  ASSERT_TRUE(driver.Tap("Canvas/Toggle"));
  EXPECT_FALSE(toggle->IsOn());
  // One for the tap on, one for the repeated set and one for the tap off.
  EXPECT_EQ(changes, 3);

  int planted = 0;
  // The event is static and the handler refers to a local variable, so it has to be removed before
  // the test ends.
  engine::EventHandle h = ChooseSeedItem::OnPlantSeedClicked.Add([&] { ++planted; });
  node->AddComponent<ChooseSeedItem>()->OnClick();
  ChooseSeedItem::OnPlantSeedClicked.Remove(h);
  EXPECT_EQ(planted, 1);
}

}  // namespace
}  // namespace Orlin::UI

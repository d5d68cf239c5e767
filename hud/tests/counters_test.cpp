// Counters: the eco-point display counting up to a new balance (or jumping when hidden), the
// golden-acorn count-up, time texts, counter elements and the sequencer's timing.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/runtime/culture.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "hud/counters/currency_displays.h"
#include "hud/counters/text_counter.h"
#include "ui_framework/text/advanced_text.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"

namespace Orlin::UI {
namespace {

using GameLogic::LocalPlayer;

// The culture is shared by the whole process, so it is set on entry and put back on exit; a test
// that switches to German leaves nothing behind. The app is declared first and so outlives the UI
// built on it.
struct CounterScene {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui{540, 960};
  CounterScene() { engine::CultureInfo::SetCurrentCulture("en-US"); }
  ~CounterScene() { engine::CultureInfo::SetCurrentCulture("en-US"); }

  Quarn::AdvancedText* AddText(const std::string& name, engine::SceneNode* parent = nullptr) {
    return ui.Element(name, engine::Rect(0, 0, 200, 40), parent)
        ->AddComponent<Quarn::AdvancedText>();
  }
};

// An eco-point display over a new player record, whose balance starts at 0.
struct EcoScene : CounterScene {
  Quarn::AdvancedText* text = nullptr;
  EcoPointsDisplay* display = nullptr;
  EcoScene() {
    LocalPlayer::Instance().SetRecord(std::make_shared<GameLogic::PlayerRecord>());
    engine::SceneNode* node = ui.Element("Eco", engine::Rect(0, 0, 200, 40));
    // The node stays inactive while it is put together, so the display first becomes active with
    // its text already set.
    node->SetActive(false);
    text = AddText("Text", node);
    display = node->AddComponent<EcoPointsDisplay>();
    display->ecoPointsDisplayText = text;
    node->SetActive(true);
    app.Step(2);
  }
  // The player's event outlives the engine: the display leaves it through its own hook.
  ~EcoScene() { engine::Object::DestroyImmediate(display->Node()); }
};

TEST(EcoPointsDisplayTest, CountsUpToTheNewBalanceInHalfASecond) {
  EcoScene s;
  EXPECT_EQ(s.text->GetText(), "0");
  LocalPlayer::Instance().AddEcoPoints(1000);
  s.app.Step(2);
  const std::string early = s.text->GetText();
  EXPECT_NE(early, "1K");  // still counting
  // Together with the two steps above this passes the half second, so the count-up has ended.
  s.app.AdvanceSeconds(0.5);
  EXPECT_EQ(s.text->GetText(), "1K");

  // A second change during a count-up restarts from the old value it brings.
  LocalPlayer::Instance().AddEcoPoints(1000);
  s.app.Step(5);
  // The balance goes from 2000 to 2234 while the text is still on its way from 1000 to 2000. The
  // new count-up starts at 2000, not at the number on show.
  LocalPlayer::Instance().AddEcoPoints(234);
  s.app.Step();
  EXPECT_EQ(s.text->GetText(), "2K");  // 2000 at the start of the second count-up
  s.app.AdvanceSeconds(0.6);
  // 2234 is shortened to thousands with two decimals; the plain 1K and 2K above show that zero
  // decimals are dropped.
  EXPECT_EQ(s.text->GetText(), "2.23K");
}

TEST(EcoPointsDisplayTest, HiddenDisplayShowsTheBalanceAtOnceInTheCulture) {
  struct Case {
    const char* culture;
    const char* text;
  } cases[] = {{"en-US", "1.23K"}, {"de-DE", "1,23K"}};
  for (const Case& c : cases) {
    EcoScene s;
    // Has to follow the scene, whose constructor sets the culture back to en-US.
    engine::CultureInfo::SetCurrentCulture(c.culture);
    // Hidden before the balance changes, so there is no count-up: the text is checked without a
    // single step of the app.
    s.display->Node()->SetActive(false);
    LocalPlayer::Instance().SetEcoPoints(1234);
    EXPECT_EQ(s.text->GetText(), c.text) << c.culture;
  }
}

TEST(HardCurrencyDisplayTest, CountsWholeNumbersOverTheirDuration) {
  // A difference of 3 takes 0.3 s, while 50 takes the full second in either direction: the size of
  // the change counts, not its sign.
  EXPECT_FLOAT_EQ(HardCurrencyDisplay::CountDuration(100, 103), 0.3f);
  EXPECT_FLOAT_EQ(HardCurrencyDisplay::CountDuration(100, 150), 1.0f);
  EXPECT_FLOAT_EQ(HardCurrencyDisplay::CountDuration(150, 100), 1.0f);

  CounterScene s;
  engine::SceneNode* node = s.ui.Element("Acorns", engine::Rect(0, 0, 200, 40));
  node->SetActive(false);
  auto* text = s.AddText("Text", node);
  auto* display = node->AddComponent<HardCurrencyDisplay>();
  display->hardCurrencyDisplayText = text;
  node->SetActive(true);
  s.app.Step();
  display->HandleHardCurrencyChanged(100, 150);
  s.app.Step(31);  // half-way through the second
  const int shown = std::stoi(text->GetText());
  EXPECT_GT(shown, 100);
  EXPECT_LT(shown, 150);
  // std::stoi stops at the first character that is not a digit, so a text such as 125.5 would pass
  // the range checks; comparing it with the number written back catches that.
  EXPECT_EQ(text->GetText(), std::to_string(shown));  // whole, no decimals
  display->HandleHardCurrencyChanged(150, 1234567);
  // Longer than the one second that even this large change may take.
  s.app.AdvanceSeconds(1.2);
  EXPECT_EQ(text->GetText(), "1234567");  // no grouping
}

TEST(TextCounterTest, TimeTextsKeepHoursAndMinutes) {
  struct Case {
    double seconds;
    const char* text;
    const char* unit;
  } cases[] = {{0, "0", ""},
               {45, "45", " s"},
               {90, "1:30", " min"},
               {60, "1", " min"},
               {3725, "01:02:05", " h"},
               {3600, "01", " h"},
               {3605, "01:00:05", " h"},
               {3660, "01:01", " h"},
               {90000, "25", " h"},
               {std::numeric_limits<double>::infinity(), "0", ""}};
  // The largest unit in use picks the form. 3725 s is 1 h 2 min 5 s and gives 01:02:05, while 90 s
  // gives 1:30 without a leading zero. Zero seconds at the end are dropped, so 3660 is 01:01, but
  // 3605 keeps its zero minutes because seconds follow. Hours run past a day, 90000 s being 25,
  // and an infinite time reads as 0 without a unit.
  for (const Case& c : cases) {
    const auto t = UITextCounterElement::FormatTime(c.seconds);
    EXPECT_EQ(t.text, c.text) << c.seconds;
    EXPECT_EQ(t.unit, c.unit) << c.seconds;
  }
}

// A sequencer on a root node, with Add making the elements it counts as children of that node.
struct ElementScene : CounterScene {
  engine::SceneNode* root = nullptr;
  UISyncTextCounter* counter = nullptr;
  ElementScene() {
    root = ui.Element("Counter", engine::Rect(0, 0, 300, 300));
    counter = root->AddComponent<UISyncTextCounter>();
    app.Step();
  }
  UITextCounterElement* Add(const std::string& name, double current, double gain,
                            TextCounterContentType type = TextCounterContentType::CURRENCY) {
    engine::SceneNode* node = ui.Element(name, engine::Rect(0, 0, 100, 40), root);
    // Inactive until the content type and both texts are set, so the element does not wake half
    // wired; the values follow once it is active.
    node->SetActive(false);
    auto* e = node->AddComponent<UITextCounterElement>();
    e->contentType = type;
    e->currentValueText = AddText(name + "Current", node);
    e->upgradedValueText = AddText(name + "Gain", node);
    node->SetActive(true);
    e->UpdateValues(current, gain);
    return e;
  }
};

TEST(TextCounterTest, CountsClampedGainsAndDropsEndlessOnes) {
  ElementScene s;
  auto* e = s.Add("A", 10, 3);
  // The step of 5 is cut to the 3 that are left: 10 becomes 13 and the remaining gain +0.
  e->CountValue(5);
  EXPECT_DOUBLE_EQ(e->CurrentValue(), 13);
  EXPECT_TRUE(e->HasFinishedCounting());
  EXPECT_EQ(e->currentValueText->GetText(), "13");
  EXPECT_EQ(e->upgradedValueText->GetText(), "+0");

  auto* small = s.Add("B", 0, 0.25);
  small->CountValue(1);
  EXPECT_EQ(small->currentValueText->GetText(), "0.25");

  auto* negative = s.Add("C", 10, -4);
  // Losses are clamped in the same way: of the step of -10 only -4 is taken, giving 6.
  negative->CountValue(-10);
  EXPECT_DOUBLE_EQ(negative->CurrentValue(), 6);

  auto* endless = s.Add("D", 10, std::numeric_limits<double>::infinity());
  // An infinite gain could never be counted out, so it is dropped: the element is finished and its
  // value stays 10.
  endless->CountValue(1);
  EXPECT_TRUE(endless->HasFinishedCounting());
  EXPECT_DOUBLE_EQ(endless->CurrentValue(), 10);
}

TEST(TextCounterTest, StepAmountsFollowTheGain) {
  ElementScene s;
  struct Case {
    double gain, amount;
  } cases[] = {{0.5, 0.5}, {-7, -7}, {1, 1}, {100, 1}, {133, 1}, {240, 2}};
  for (const Case& c : cases) {
    // The delay comes from the same gain, so amount and pace are tested as the pair they form.
    // Gains up to 1, negative ones included, go in a single step; 100 and 133 go by ones, and 240
    // goes by twos, which makes 120 steps.
    EXPECT_DOUBLE_EQ(s.counter->StepAmount(c.gain, s.counter->DelayFor(c.gain)), c.amount)
        << c.gain;
  }
}

TEST(TextCounterTest, SequencerCountsOneElementAfterAnotherThenFinishes) {
  ElementScene s;
  auto* first = s.Add("First", 0, 2);
  auto* second = s.Add("Second", 0, 240);
  // Placed last to show that an endless gain does not hold up the finish.
  auto* endless = s.Add("Endless", 5, std::numeric_limits<double>::infinity());
  int finished = 0;
  s.counter->OnFinished.Add([&] { ++finished; });
  s.counter->StartCounter({first, second, endless});
  s.app.AdvanceSeconds(1.5);  // 0.2 s delay, then 2 steps of 1 s
  // The steps fall at about 1.2 and 2.2 s, so at 1.5 s one of the two is done, and the second
  // element has not begun.
  EXPECT_DOUBLE_EQ(first->CurrentValue(), 1);
  EXPECT_DOUBLE_EQ(second->CurrentValue(), 0);
  s.app.AdvanceSeconds(1.0);
  EXPECT_TRUE(first->HasFinishedCounting());
  s.app.AdvanceSeconds(4.0);
  EXPECT_TRUE(second->HasFinishedCounting());
  EXPECT_DOUBLE_EQ(second->CurrentValue(), 240);
  EXPECT_TRUE(endless->HasFinishedCounting());
  EXPECT_EQ(finished, 1);
  // More time after the end shows that the event fires once and does not repeat.
  s.app.AdvanceSeconds(2.0);
  EXPECT_EQ(finished, 1);
}

TEST(TextCounterTest, InactiveSequencerNeverFinishes) {
  ElementScene s;
  auto* e = s.Add("A", 0, 2);
  int finished = 0;
  s.counter->OnFinished.Add([&] { ++finished; });
  s.root->SetActive(false);
  // Started while its node is inactive, the sequencer does nothing, and activating the node
  // afterwards does not make up for it: no value moves and OnFinished stays silent. A caller
  // waiting for that event has to activate the node first.
  s.counter->StartCounter({e});
  s.root->SetActive(true);
  s.app.AdvanceSeconds(5);
  EXPECT_EQ(finished, 0);
  EXPECT_DOUBLE_EQ(e->CurrentValue(), 0);
}

}  // namespace
}  // namespace Orlin::UI

// The console window on a headless GUI (built, not drawn): its pages by type, its keys, the
// window and the statistics overlay, and the scene object it switches off.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/console/developer_console.h"
#include "devtools/console/gui_utility.h"
#include "devtools/console/log_console.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/gui/immediate_gui.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"

namespace ConsoleTest {

// A page of this test program: counts its draws.
class CountingPage : public Quarn::AbstractConsole {
 public:
  ORLIN_REFLECT(CountingPage);
  void OnGUI() override { ++draws; }
  // Shared by all instances and kept between tests, so a test compares it with an earlier reading
  // and not with zero.
  static inline int draws = 0;
};

}  // namespace ConsoleTest

// Registration alone makes the page known: GetConsoles finds it by its base class.
ORLIN_TYPE(ConsoleTest::CountingPage, Quarn::AbstractConsole, "ConsoleTest.CountingPage")
void ConsoleTest::CountingPage::Reflect(engine::ClassBuilder<CountingPage>&) {}

namespace {

using engine::InputInjector;
using engine::KeyCode;
using Quarn::DeveloperConsole;
using Quarn::DeveloperConsoleLoading;
using Quarn::DeveloperConsoleWindow;

std::vector<std::string> Names(const std::vector<const engine::ClassInfo*>& types) {
  std::vector<std::string> out;
  for (const engine::ClassInfo* t : types) out.push_back(t->ShortName());
  return out;
}

bool WindowShown(const char* name) {
  const ImGuiWindow* w = ImGui::FindWindowByName(name);
  // ImGui keeps a window it has once made, so finding it by name is not enough; Active tells
  // whether it was submitted.
  return w && w->Active;  // in the frame last closed
}

// Runs each test in a fresh headless app with a fixed resolution and a console that stays on. app_
// is a member, so it exists before the constructor's body runs and until after the destructor's
// body.
class DeveloperConsoleTest : public ::testing::Test {
 protected:
  DeveloperConsoleTest() {
    engine::Screen::SetResolution(1080, 1920);
    // Without this the placed console switches its object off, and the tests of keys and windows
    // would have nothing to work on.
    DeveloperConsoleWindow::SetStayOnWhenEnabled(true);
  }
  ~DeveloperConsoleTest() override {
    // The setting and the screen values are static and would carry over into the next test.
    DeveloperConsoleWindow::SetStayOnWhenEnabled(false);
    engine::Screen::Reset();
  }
  DeveloperConsole* Console() {
    auto* console = engine::SceneNode::Create("Console")->AddComponent<DeveloperConsole>();
    // One frame passes before the test looks at the console, so its first step is already done.
    app_.Step();
    return console;
  }
  void Press(KeyCode key) {
    InputInjector::Key(key, true);
    app_.Step();
    InputInjector::Key(key, false);
    app_.Step();
  }

  engine::HeadlessApp app_;
};

TEST_F(DeveloperConsoleTest, PagesAreFoundByTypeAndTheLoadingSceneHasOnlyTheLog) {
  const std::vector<std::string> pages = Names(DeveloperConsoleWindow::GetConsoles());
  // Counts single names instead of comparing the whole list, since other pages may be linked into
  // the program.
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "LogConsole"), 1);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "CountingPage"), 1);
  EXPECT_EQ(std::count(pages.begin(), pages.end(), "AbstractConsole"), 0);  // abstract

  // An empty scene is enough: its name decides which pages are offered, although CountingPage is
  // still registered.
  engine::SceneManager::RegisterScene("Loading", [](engine::Scene&) {});
  ASSERT_TRUE(engine::SceneManager::LoadScene("Loading"));
  app_.Step();
  EXPECT_EQ(Names(DeveloperConsoleWindow::GetConsoles()), std::vector<std::string>{"LogConsole"});
  auto* console = engine::SceneNode::Create("Console")->AddComponent<DeveloperConsoleLoading>();
  // Stops the test here on failure, because the next line reads element 0.
  ASSERT_EQ(console->Window().consoleInstances.size(), 1u);
  // The instance gives its overridden Name, "Console", while the list above holds the class's
  // short name, "LogConsole".
  EXPECT_EQ(console->Window().consoleInstances[0]->Name(), "Console");
}

TEST_F(DeveloperConsoleTest, ThePlacedConsoleSwitchesItsObjectOff) {
  // Undoes the fixture's setting before the console is placed.
  DeveloperConsoleWindow::SetStayOnWhenEnabled(false);
  DeveloperConsole* console = Console();
  EXPECT_FALSE(console->Node()->ActiveSelf());
  EXPECT_FALSE(console->Window().consoleInstances.empty());  // made all the same
  // Its keys are the game's then.
  InputInjector::Key(KeyCode::Backslash, true);
  app_.Step();
  EXPECT_TRUE(engine::Input::GetKey(KeyCode::Backslash));
}

TEST_F(DeveloperConsoleTest, TheActivationKeysToggleTheWindowAndNeverReachTheGame) {
  DeveloperConsole* console = Console();
  const auto draws = ConsoleTest::CountingPage::draws;
  // CountingPage does not override Name, so it is selected by its class's short name.
  ASSERT_TRUE(console->Window().SelectPage("CountingPage"));
  struct Case {
    KeyCode key;
    bool visible;
  };
  // The window starts closed and each press flips it, so the cases depend on their order.
  // Backslash opens what Caret then closes, and the other way round: either key undoes the other.
  for (const Case c : {Case{KeyCode::Backslash, true}, Case{KeyCode::Caret, false},
                       Case{KeyCode::Caret, true}, Case{KeyCode::Backslash, false}}) {
    InputInjector::Key(c.key, true);
    app_.Step();
    // The key is withheld from the game on the press that opens the window and on the one that
    // closes it.
    EXPECT_FALSE(engine::Input::GetKey(c.key));
    EXPECT_EQ(console->Window().isVisible, c.visible);
    EXPECT_EQ(WindowShown("Developer Console"), c.visible);
    // Released before the next case, so that each case begins with a new press.
    InputInjector::Key(c.key, false);
    app_.Step();
  }
  EXPECT_GT(ConsoleTest::CountingPage::draws, draws);  // drawn while shown
  // Other keys pass while the window is closed.
  InputInjector::Key(KeyCode::A, true);
  app_.Step();
  EXPECT_TRUE(engine::Input::GetKey(KeyCode::A));
}

TEST_F(DeveloperConsoleTest, TheOverlayShowsWithTheWindowClosed) {
  DeveloperConsole* console = Console();
  console->ShowStats(true);
  // The overlay is asked for without Show, so only "Statistics" may appear.
  app_.Step(2);
  EXPECT_TRUE(WindowShown("Statistics"));
  EXPECT_FALSE(WindowShown("Developer Console"));
  EXPECT_NE(console->Window().MemoryText().find("  Total Allocated Memory: "), std::string::npos);
  console->Window().currentToolbarIndex = 99;  // a page outside the list draws nothing
  console->Show(true);
  app_.Step();
  // The window itself still opens, although the selected index has no page behind it.
  EXPECT_TRUE(WindowShown("Developer Console"));
}

TEST(DeveloperConsoleWindow, TheFrameRateAveragesTheLastSixtyReadings) {
  DeveloperConsoleWindow window;
  window.RecordFrameTime(1.0f / 60);  // the 59 empty slots count: far too fast at first
  // One reading of 1/60 s spread over 60 slots averages 1/3600 s, which is 3600 FPS or 0.28 ms,
  // shown as 0.3.
  EXPECT_EQ(window.FrameRateText(), "3600.0 FPS (0.3ms)");
  // Sixty more readings overwrite every slot, the first one included, so the average is exactly
  // the 0.02 s given.
  for (int i = 0; i < 60; ++i) window.RecordFrameTime(0.02f);
  EXPECT_EQ(window.FrameRateText(), "50.0 FPS (20.0ms)");
  // After 61 readings the write position has wrapped round the 60 slots: 61 - 60 = 1.
  EXPECT_EQ(window.index, 1);
  // With no readings the average is zero, and the text still shows a finite rate.
  EXPECT_EQ(DeveloperConsoleWindow().FrameRateText(), "100000.0 FPS (0.0ms)");
}

TEST(DeveloperConsoleWindow, TheMobileSkinServesScreensDenserThanTheMinimum) {
  DeveloperConsoleWindow window;
  // With neither skin set there is none to return.
  EXPECT_EQ(window.CustomSkin(), nullptr);
  window.customSkin = std::make_shared<Quarn::GUISkin>();
  window.mobileCustomSkin = std::make_shared<Quarn::GUISkin>();
  // The limit is exclusive: 350 still takes the ordinary skin, 351 the mobile one.
  for (const auto& [dpi, mobile] : {std::pair{350.0f, false}, std::pair{351.0f, true}}) {
    engine::Screen::SetDpi(dpi);
    EXPECT_EQ(window.CustomSkin(), mobile ? window.mobileCustomSkin.get() : window.customSkin.get())
        << dpi;
  }
  engine::Screen::Reset();
}

TEST(GUIUtility, FieldsReadNumbersAndListsFindTheirSelection) {
  // Blanks around the number and a leading sign are accepted. Trailing letters or a value too
  // large for an int make the whole text 0, not the part that could be read.
  const std::pair<const char*, int> ints[] = {
      {"42", 42}, {" -7 ", -7}, {"", 0}, {"12abc", 0}, {"abc", 0}, {"+3", 3}, {"99999999999", 0}};
  for (const auto& [text, value] : ints)
    EXPECT_EQ(Quarn::GUIUtility::ParseInt(text), value) << text;
  EXPECT_FLOAT_EQ(Quarn::GUIUtility::ParseFloat("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(Quarn::GUIUtility::ParseFloat("x"), 0.0f);
  const std::vector<std::string> list = {"Alpha", "beta", "Beta"};
  // Case is ignored and the first match wins, so "BETA" finds "beta" at 1 and not "Beta" at 2. An
  // empty or unknown selection falls back to the first entry.
  const std::pair<const char*, int> selections[] = {{"", 0}, {"BETA", 1}, {"gamma", 0}};
  for (const auto& [selection, index] : selections)
    EXPECT_EQ(Quarn::GUIUtility::SelectedIndex(list, selection), index) << selection;
  // An empty list has no first entry to fall back to, so callers must expect -1 before they index
  // with the result.
  EXPECT_EQ(Quarn::GUIUtility::SelectedIndex({}, "x"), -1);
}

}  // namespace

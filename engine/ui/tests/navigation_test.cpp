// Keys move the selection between selectables (automatic, one axis, explicit, none), with
// deselect and select reaching the elements; submit and cancel go to the selected element.
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_ui::UiScene;

// Drives the selection with injected keys over five buttons and checks where it lands and which
// events the elements receive. Grid places the buttons, Press sends a key and steps the frames,
// and this component writes each select, deselect and cancel with its node's name into a shared
// log. That log pointer must be set before any event arrives, as the handlers use it unchecked.
class SelectionLog final : public Behaviour,
                           public SelectHandler,
                           public DeselectHandler,
                           public CancelHandler {
 public:
  std::vector<std::string>* log = nullptr;
  void OnSelect(BaseEventData&) override { log->push_back(Node()->Name() + ":select"); }
  void OnDeselect(BaseEventData&) override { log->push_back(Node()->Name() + ":deselect"); }
  void OnCancel(BaseEventData&) override { log->push_back(Node()->Name() + ":cancel"); }
};

struct Grid {
  // a b c in a row, d below a, e below between b and c.
  std::map<std::string, Button*> buttons;
  // y grows upwards, so the row at 300 lies above the one at 100. The centres of d and e are at x
  // 50 and 350, those of b and c at 250 and 450.
  explicit Grid(UiScene& ui) {
    const std::pair<const char*, Rect> places[] = {
        {"a", Rect(0, 300, 100, 50)},   {"b", Rect(200, 300, 100, 50)},
        {"c", Rect(400, 300, 100, 50)}, {"d", Rect(0, 100, 100, 50)},
        {"e", Rect(300, 100, 100, 50)},
    };
    for (const auto& [name, rect] : places)
      buttons[name] = ui.BoxAt(name, rect)->AddComponent<Button>();
  }
};

// The press and the release are queued together and two frames are stepped to let both be handled.
void Press(HeadlessApp& app, KeyCode key) {
  InputInjector::Key(key, true);
  InputInjector::Key(key, false);
  app.Step(2);
}

TEST(NavigationTest, ArrowKeysMoveTheSelectionAsTheNavigationSays) {
  HeadlessApp app;
  UiScene ui;
  Grid grid(ui);
  auto& b = grid.buttons;
  // Only the right neighbour is filled in; the other directions stay empty, so a down key leaves
  // the selection where it is.
  auto explicitly = [&](Button* from, Button* right) {
    Navigation n;
    n.mode = Navigation::Mode::Explicit;
    n.selectOnRight = right;
    from->SetNavigation(n);
  };
  auto mode = [&](Button* s, Navigation::Mode m) {
    Navigation n;
    n.mode = m;
    s->SetNavigation(n);
  };
  struct Case {
    const char* name;
    const char* from;
    KeyCode key;
    std::function<void()> setUp;
    const char* to;
  };
  // Down from b has two candidates, both 200 lower: e is 100 to the side and d is 200, so e wins.
  // When b is passed over, the search goes on to c. A case that expects its starting name means
  // that the key moved nothing.
  const Case cases[] = {
      {"right to the nearest", "a", KeyCode::RightArrow, [] {}, "b"},
      {"right again", "b", KeyCode::RightArrow, [] {}, "c"},
      {"down to the one more in line", "b", KeyCode::DownArrow, [] {}, "e"},
      {"nothing above", "a", KeyCode::UpArrow, [] {}, "a"},
      {"left back", "c", KeyCode::LeftArrow, [] {}, "b"},
      {"skips one not interactable", "a", KeyCode::RightArrow,
       [&] { b["b"]->SetInteractable(false); }, "c"},
      {"skips one that takes no navigation", "a", KeyCode::RightArrow,
       [&] { mode(b["b"], Navigation::Mode::None); }, "c"},
      {"vertical only ignores right", "a", KeyCode::RightArrow,
       [&] { mode(b["a"], Navigation::Mode::Vertical); }, "a"},
      {"vertical only goes down", "a", KeyCode::DownArrow,
       [&] { mode(b["a"], Navigation::Mode::Vertical); }, "d"},
      {"horizontal only ignores down", "a", KeyCode::DownArrow,
       [&] { mode(b["a"], Navigation::Mode::Horizontal); }, "a"},
      {"explicit neighbour", "a", KeyCode::RightArrow, [&] { explicitly(b["a"], b["e"]); }, "e"},
      {"explicit without one that way", "a", KeyCode::DownArrow,
       [&] { explicitly(b["a"], b["e"]); }, "a"},
      {"explicit neighbour switched off", "a", KeyCode::RightArrow,
       [&] {
         explicitly(b["a"], b["e"]);
         b["e"]->SetEnabled(false);
       },
       "a"},
      {"no navigation from the element itself", "a", KeyCode::RightArrow,
       [&] { mode(b["a"], Navigation::Mode::None); }, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buttons are shared by all cases, so anything an earlier case disabled or restricted is
    // restored before the next one sets itself up.
    for (auto& [name, button] : b) {
      button->SetEnabled(true);
      button->SetInteractable(true);
      button->SetNavigation({});
    }
    c.setUp();
    ui.events->SetSelected(b[c.from]->Node());
    Press(app, c.key);
    // The name is read through this pointer next, so a lost selection must end the test here.
    ASSERT_NE(ui.events->CurrentSelected(), nullptr);
    EXPECT_EQ(ui.events->CurrentSelected()->Name(), c.to);
  }
}

TEST(NavigationTest, SelectionEventsSubmitAndCancelReachTheSelectedElement) {
  HeadlessApp app;
  UiScene ui;
  Grid grid(ui);
  std::vector<std::string> log;
  for (auto& [name, button] : grid.buttons)
    button->Node()->AddComponent<SelectionLog>()->log = &log;
  std::vector<std::string> clicks;
  // The callback outlives the loop variable, so it keeps its own copy of the name.
  for (auto& [name, button] : grid.buttons)
    button->onClick.Add([&clicks, n = name] { clicks.push_back(n); });

  // The first selection takes effect during the step, which puts "a:select" at the head of the
  // log.
  ui.events->SetFirstSelected(grid.buttons["a"]->Node());
  app.Step();
  Press(app, KeyCode::RightArrow);
  // Return and Space both submit, which makes two clicks on b. Escape only sends cancel and leaves
  // b selected.
  Press(app, KeyCode::Return);
  Press(app, KeyCode::Space);
  Press(app, KeyCode::Escape);
  EXPECT_EQ(log, (std::vector<std::string>{"a:select", "a:deselect", "b:select", "b:cancel"}));
  EXPECT_EQ(clicks, (std::vector<std::string>{"b", "b"}));
  EXPECT_EQ(grid.buttons["b"]->CurrentSelectionState(), Selectable::SelectionState::Selected);

  // A tap on empty space drops the selection; keys then reach nobody.
  log.clear();
  // The buttons end at x 500 and y 350, so this point hits none of them.
  InputInjector::TouchDown(0, {700, 550});
  InputInjector::TouchUp(0, {700, 550});
  app.Step(2);
  EXPECT_EQ(ui.events->CurrentSelected(), nullptr);
  // With nothing selected, the keys add no log entry and the clicks stay at two.
  Press(app, KeyCode::Return);
  Press(app, KeyCode::RightArrow);
  EXPECT_EQ(log, (std::vector<std::string>{"b:deselect"}));
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
}  // namespace engine

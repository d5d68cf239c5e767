// A small window scene for the framework's tests: a UI canvas holding the menu manager's node
// with menus below it, each shown and hidden by a fade of `fade` seconds (none when 0).
#pragma once

#include <string>
#include <vector>

#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "foundation/events/event_system.h"
#include "foundation/events/menu_switch_event.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/transitions/transitions.h"

namespace Quarn::testing_menus {

struct MenuScene {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui;
  engine::UiDriver driver{app};
  engine::SceneNode* managerNode = nullptr;
  MenuManager* manager = nullptr;
  std::vector<std::string> switches;  // "Previous>Menu" per switch event

  EventSystem::EventDelegate<MenuSwitchEvent> onSwitch{[this](MenuSwitchEvent& e) {
    switches.push_back((e.PreviousMenu ? e.PreviousMenu->Name() : std::string("-")) + ">" +
                       (e.Menu ? e.Menu->Name() : std::string("-")));
  }};

  MenuScene() {
    managerNode = ui.Element("Menus", engine::Rect(0, 0, 800, 600));
    managerNode->SetActive(false);
    EventSystem::Instance().AddListener<MenuSwitchEvent>(onSwitch);
  }
  ~MenuScene() { EventSystem::Instance().RemoveListener<MenuSwitchEvent>(onSwitch); }

  // A menu below the manager faded in and out over `fade` seconds of real time.
  template <class M = Menu>
  M* AddMenu(const std::string& name, float fade = 0.5f, engine::SceneNode* parent = nullptr) {
    engine::SceneNode* node =
        ui.Element(name, engine::Rect(0, 0, 800, 600), parent ? parent : managerNode);
    node->AddComponent<engine::CanvasGroup>();
    if (fade > 0.0f) {
      auto* t = node->AddComponent<CanvasGroupAlphaTransition>();
      t->time = fade;
      t->alpha = 0.0f;
    }
    return node->AddComponent<M>();
  }

  // Wakes the manager (registration) and starts it with `start`.
  void Start(const std::string& start) {
    manager = managerNode->AddComponent<MenuManager>();
    manager->startMenu = start;
    managerNode->SetActive(true);
    app.Step();
  }
};

}  // namespace Quarn::testing_menus

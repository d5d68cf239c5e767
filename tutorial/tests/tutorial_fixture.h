// The tutorial's tests: the backend tests' engine, store and services (the analytics events are
// read from there), a UI canvas with the tutorial manager, its advisor panel (headline, page,
// next button) and cut-out, a current tree of a chosen level and the button texts in English.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/loca_data.h"
#include "backend/gamedata/tree_data.h"
#include "backend/hub/tests/backend_test.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "tutorial/steps/tutorial_steps.h"
#include "tutorial/tutorial_advisor.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step.h"
#include "ui_framework/text/advanced_text.h"
#include "world/localization/localization_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::Tutorial::Testing {

// Everything is built in the constructor, so a test body starts with the manager enabled, one
// frame run and the advisor hidden. The raw pointers refer to scene nodes and components and are
// not deleted here.
class TutorialTest : public Backend::Testing::BackendTest {
 protected:
  TutorialTest() {
    // Only the two button texts get a row. Headline and page keys have none, and the tests expect
    // such a key to come back as its own text.
    auto row = [](const char* key, const char* en) {
      auto r = std::make_shared<GameData::LocaData>();
      r->KEY = key;
      r->EN = en;
      return r;
    };
    GameLogic::LocalizationManager::Instance().SetCurrentLanguage(GameData::Language::English);
    GameLogic::LocalizationManager::Instance().SetLocaDatas(
        {row("TUTORIAL_BUTTON_NEXT", "Next"), row("TUTORIAL_BUTTON_OK", "OK")});
    SetTreeLevel(1);

    engine::SceneNode* managerNode = ui.Element("Tutorial", engine::Rect(0, 0, 800, 600));
    // The node stays inactive while its parts are wired, so the components are enabled only after
    // their fields are set.
    managerNode->SetActive(false);
    cutout = ui.Element("Cutout", engine::Rect(0, 0, 10, 10), managerNode);
    cutout->SetActive(false);
    advisorNode = ui.Element("Advisor", engine::Rect(0, 0, 800, 300), managerNode);
    advisorNode->AddComponent<engine::Image>();
    header = ui.Element("Header", engine::Rect(0, 250, 800, 50), advisorNode)
                 ->AddComponent<Quarn::AdvancedText>();
    page = ui.Element("Page", engine::Rect(0, 100, 800, 150), advisorNode)
               ->AddComponent<Quarn::AdvancedText>();
    engine::SceneNode* next = ui.Element("Next", engine::Rect(600, 10, 180, 80), advisorNode);
    next->AddComponent<engine::Image>();
    button = ui.Element("Label", engine::Rect(600, 10, 180, 80), next)
                 ->AddComponent<Quarn::AdvancedText>();
    // The label covers the same rectangle as its button. As a raycast target it could take the tap
    // meant for Next, where the advisor listens.
    button->SetRaycastTarget(false);
    advisor = advisorNode->AddComponent<TutorialAdvisor>();
    advisor->nextButton = next;
    advisor->buttonText = button;
    advisor->header = header;
    advisor->text = page;
    // Hidden until a step shows. Showing it enables the advisor, which then subscribes to the next
    // button.
    advisorNode->SetActive(false);
    manager = managerNode->AddComponent<TutorialManager>();
    manager->tutorialAdvisor = advisor;
    manager->cutoutTransform = cutout->GetRectTransform();
    // Seconds between looks at the waiting steps; tests advance 2.1 to pass exactly one.
    manager->timerInterval = 2;
    managerNode->SetActive(true);
    app_.Step();
  }

  // The first call creates the tree with a water capacity of 100 and makes it current. Later calls
  // change only the level, so settings a test has replaced stay.
  void SetTreeLevel(int level) {
    if (!tree) {
      auto data = std::make_shared<GameData::TreeData>();
      data->ID = 1;
      GameData::UpdateSteps step;
      step.WaterCapacity = 100;
      data->TreeUpdateSteps = {step};
      tree = std::make_shared<GameLogic::TreeRecord>();
      tree->SetSettings(data);
      GameLogic::TreeManager::Instance().SetCurrentTree(tree);
    }
    tree->SetTreeLevel(level);
  }

  // MakeStep("Zen", 2) gets the headline key Zen_HEADLINE and the pages Zen_PAGE_1 and Zen_PAGE_2.
  // The done flag is stored by name, so a name used twice in one test shares it.
  static std::shared_ptr<TutorialStep> MakeStep(const std::string& name, int pages) {
    auto step = std::make_shared<TutorialStep>();
    step->stepName = name;
    step->headlineLocakey = name + "_HEADLINE";
    for (int i = 1; i <= pages; ++i) step->locaKeys.push_back(name + "_PAGE_" + std::to_string(i));
    return step;
  }

  // A step component of kind K on its own node, holding a new step of that name.
  template <class K = IntroToTreeUpgradeMenuStep>
  K* AddStep(const std::string& name, int pages = 1) {
    K* kind = engine::SceneNode::Create(name)->AddComponent<K>();
    kind->tutorialStep = MakeStep(name, pages);
    return kind;
  }

  // Compares the step object, not its name. IsBusy is needed as well, because the advisor keeps
  // its step after the back button.
  bool Shows(const TutorialStepComponent* kind) const {
    return advisor->IsBusy() && advisor->StepData() == kind->tutorialStep.Shared();
  }
  std::string Showing() const {
    return advisor->IsBusy() && advisor->StepData() ? advisor->StepData()->StepName() : "-";
  }
  // Taps the advisor's next button.
  void Next() {
    // The path repeats the node names from the constructor. A failed ASSERT leaves only this
    // helper, and the test goes on.
    ASSERT_TRUE(driver.Tap("Canvas/Tutorial/Advisor/Next"));
    app_.Step();
  }
  // Pages through whatever the advisor shows.
  void Finish() {
    // Ten taps at most, so a button that does nothing cannot loop forever. A step with more pages
    // would stay open.
    for (int i = 0; i < 10 && advisor->IsBusy(); ++i) Next();
  }

  engine::testing_ui::UiScene ui;
  engine::UiDriver driver{app_};
  // Null until the first SetTreeLevel, which takes that as the sign to create it.
  std::shared_ptr<GameLogic::TreeRecord> tree;
  engine::SceneNode* cutout = nullptr;
  engine::SceneNode* advisorNode = nullptr;
  Quarn::AdvancedText *header = nullptr, *page = nullptr, *button = nullptr;
  TutorialAdvisor* advisor = nullptr;
  TutorialManager* manager = nullptr;
};

}  // namespace Orlin::Tutorial::Testing

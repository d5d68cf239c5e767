// Floating amounts: queued per world position and shown 0.2 s apart, positions in parallel,
// nothing while the HUD's gate is closed, the amount in the currency format without a sign.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/headless_app.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"
#include "hud/hud.h"
#include "hud/signifiers/signifier.h"
#include "ui_framework/tests/menu_scene.h"

namespace Orlin::UI {
namespace {

struct SignifierScene : Quarn::testing_menus::MenuScene {
  SignifierContainer* container = nullptr;
  engine::SceneNode* a = nullptr;
  engine::SceneNode* b = nullptr;

  SignifierScene() {
    engine::SceneNode* archetype = ui.Element("Signifier", engine::Rect(0, 0, 100, 30));
    auto* text =
        ui.Element("Amount", engine::Rect(0, 0, 100, 30), archetype)->AddComponent<engine::Text>();
    archetype->AddComponent<Signifier>()->amountText = text;
    archetype->SetActive(false);
    engine::SceneNode* node = ui.Element("Signifiers", engine::Rect(0, 0, 540, 960));
    container = node->AddComponent<SignifierContainer>();
    container->signifierArchetype = archetype;
    a = engine::SceneNode::Create("TreeA");
    b = engine::SceneNode::Create("TreeB");
    b->GetTransform()->SetPosition({3, 0, 0});
    app.Step();
  }
  // The texts of the spawned copies, in spawn order.
  std::vector<std::string> Shown() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < container->Node()->ChildCount(); ++i) {
      engine::SceneNode* child = container->Node()->Child(i);
      if (child->ActiveSelf())
        texts.push_back(child->GetComponentInChildren<engine::Text>()->GetText());
    }
    return texts;
  }
};

TEST(SignifierTest, AmountsFromOnePlaceQueueAndPlacesRunInParallel) {
  SignifierScene s;
  s.container->SpawnEcoPoint(s.a->GetTransform(), 1500);
  s.container->SpawnBoostedEcoPoint(s.a->GetTransform(), 2);
  s.container->SpawnEcoPoint(s.a->GetTransform(), 3);
  s.container->SpawnEcoPoint(s.b->GetTransform(), 4);
  EXPECT_EQ(s.Shown(), (std::vector<std::string>{"1.5K", "4"}));
  EXPECT_EQ(s.container->Pending(s.a->GetTransform()->Position()), 2u);
  s.app.AdvanceSeconds(0.1);
  EXPECT_EQ(s.Shown().size(), 2u);
  s.app.AdvanceSeconds(0.2);  // 0.3 s
  EXPECT_EQ(s.Shown().size(), 3u);
  s.app.AdvanceSeconds(0.2);  // 0.5 s
  EXPECT_EQ(s.Shown(), (std::vector<std::string>{"1.5K", "4", "2", "3"}));
  s.app.AdvanceSeconds(0.3);
  EXPECT_FALSE(s.container->IsSpawning(s.a->GetTransform()->Position()));
  // After the routine ended a new amount shows at once.
  s.container->SpawnEcoPoint(s.a->GetTransform(), 5);
  EXPECT_EQ(s.Shown().size(), 5u);
}

// A drained position's slot is reused: the next position gets it empty, and the old position
// shares nothing with it.
TEST(SignifierTest, ADrainedPlaceLeavesNothingToTheNextOne) {
  SignifierScene s;
  const glm::vec3 a = s.a->GetTransform()->Position(), b = s.b->GetTransform()->Position();
  s.container->SpawnEcoPoint(s.a->GetTransform(), 1);
  s.container->SpawnEcoPoint(s.a->GetTransform(), 2);
  s.app.AdvanceSeconds(0.5);  // both shown, A's routine over
  ASSERT_FALSE(s.container->IsSpawning(a));
  ASSERT_EQ(s.container->QueuedPositions(), 0u);
  s.container->SpawnEcoPoint(s.b->GetTransform(), 3);
  s.container->SpawnEcoPoint(s.b->GetTransform(), 4);
  EXPECT_EQ(s.container->Pending(b), 1u);
  EXPECT_EQ(s.container->Pending(a), 0u);
  EXPECT_FALSE(s.container->IsSpawning(a));
  s.container->SpawnEcoPoint(s.a->GetTransform(), 5);  // A again, beside B: shown at once
  EXPECT_EQ(s.container->QueuedPositions(), 2u);
  EXPECT_EQ(s.Shown(), (std::vector<std::string>{"1", "2", "3", "5"}));
  s.app.AdvanceSeconds(0.3);
  EXPECT_EQ(s.Shown(), (std::vector<std::string>{"1", "2", "3", "5", "4"}));
}

TEST(SignifierTest, ClosedGateQueuesNothing) {
  SignifierScene s;
  HUD* hud = s.AddMenu<HUD>("HUD", 0.0f);
  s.Start("HUD");
  hud->SetAllInteractionsEnabled(false);
  s.container->SpawnEcoPoint(s.a->GetTransform(), 1);
  s.container->SpawnFireflyInfo({0, 0, 0}, "1/5");
  EXPECT_TRUE(s.Shown().empty());
  EXPECT_EQ(s.container->Pending(s.a->GetTransform()->Position()), 0u);
  engine::Object::DestroyImmediate(hud->Node());
}

}  // namespace
}  // namespace Orlin::UI

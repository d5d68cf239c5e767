// The HUD's list of running boosts: one tile per booster that can run (instant ones never get
// one), shown exactly while its subject runs with a fill of the time passed, a layout refresh
// after the next physics step on every change, and taps opening the shop or the gallery.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/settings/settings_store.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_group.h"
#include "hud/displays/hud_booster.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/text/advanced_text.h"
#include "world/boosters/booster_manager.h"

namespace Orlin::UI {
namespace {

using GameData::BoosterType;
using GameLogic::BoosterManager;
using GameLogic::BoosterRecord;

// Builds a booster at its level 1 and adds it to the manager's records. The tests do this before
// Start, and the tiles then come in the order of these calls.
std::shared_ptr<BoosterRecord> Booster(int id, BoosterType type, int seconds) {
  auto row = std::make_shared<GameData::BoosterData>();
  row->ID = id;
  row->Type = type;
  row->Levels = {{1, 150, seconds, 0, 1}};
  auto record = std::make_shared<BoosterRecord>(row);
  record->SetCurrentLevel(1);
  BoosterManager::Instance().BoosterRDB()->Add(record);
  return record;
}

// A creature source steered by hand: a test writes the fields and then invokes OnMythicalTick to
// make the list read them.
struct FakeMythicals final : IMythicalBoosterSource {
  std::vector<std::shared_ptr<MythicalRecord>> records;
  std::shared_ptr<MythicalRecord> current;
  std::vector<std::shared_ptr<MythicalRecord>> Records() const override { return records; }
  std::shared_ptr<MythicalRecord> CurrentMythicalRecord() const override { return current; }
};

// Wires a booster list into a HUD with the two menus its taps lead to. Start is left to the tests,
// so that they can add boosters and creatures first.
struct BoosterListScene : Quarn::testing_menus::MenuScene {
  BoosterDisplayContainer* list = nullptr;
  FakeMythicals mythicals;

  BoosterListScene() {
    // A fresh store for each scene keeps settings from passing between tests; the destructor takes
    // it out again.
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
    AddMenu<Quarn::Menu>("ShopMenu", 0.0f);
    AddMenu<Quarn::Menu>("GalleryMenu", 0.0f);
    auto* hud = AddMenu<Quarn::Menu>("HUD", 0.0f);
    engine::SceneNode* root = ui.Element("Boosts", engine::Rect(0, 500, 800, 100), hud->Node());
    engine::SceneNode* row = ui.Element("Row", engine::Rect(0, 500, 800, 100), root);
    row->AddComponent<engine::HorizontalLayoutGroup>();
    engine::SceneNode* creatures = ui.Element("Creatures", engine::Rect(0, 400, 800, 100), root);
    list = root->AddComponent<BoosterDisplayContainer>();
    // The templates sit under root and not in the row, so the row's layout group does not count
    // them.
    list->boosterDurationDisplayBlueprint = Tile<BoosterDurationDisplay>("BoosterTile", root);
    list->boosterContainer = row;
    list->mythicalBoosterDurationDisplayBlueprint =
        Tile<MythicalBoosterDurationDisplay>("MythicalTile", root);
    list->mythicalBoosterContainer = creatures;
    // The source is a static pointer to a member of this scene, so it has to be set for each
    // scene.
    BoosterDisplayContainer::mythicalSource = &mythicals;
  }
  ~BoosterListScene() {
    // Cleared before the mythicals member dies, otherwise the static would point at a destroyed
    // object.
    BoosterDisplayContainer::mythicalSource = nullptr;
    engine::SettingsStore::SetDefault(nullptr);
  }

  // A hidden template tile: a button-sized image with a fill child (and a time text).
  template <class T>
  engine::SceneNode* Tile(const char* name, engine::SceneNode* parent) {
    engine::SceneNode* node = ui.Element(name, engine::Rect(0, 0, 80, 80), parent);
    node->AddComponent<engine::Image>();
    engine::SceneNode* fill = ui.Element("Fill", engine::Rect(0, 0, 80, 80), node);
    auto* tile = node->AddComponent<T>();
    tile->currentDurationFillImage = fill->AddComponent<engine::Image>();
    // Decided at compile time, so the other tile type needs no timeDisplay member.
    if constexpr (std::is_same_v<T, MythicalBoosterDurationDisplay>) {
      engine::SceneNode* text = ui.Element("Time", engine::Rect(0, 0, 80, 20), node);
      tile->timeDisplay = text->AddComponent<Quarn::AdvancedText>();
    }
    node->SetActive(false);
    return node;
  }
  // Reads each tile's own active flag, whatever the state of its parents, in tile order.
  static std::vector<bool> Shown(const auto& tiles) {
    std::vector<bool> shown;
    for (const auto* tile : tiles) shown.push_back(tile->Node()->ActiveSelf());
    return shown;
  }
  static float Fill(const DurationDisplayTile& tile) {
    return tile.currentDurationFillImage->FillAmount();
  }
  void TapOn(const engine::SceneNode* node) {
    // A failed assertion leaves only this helper; the calling test carries on and fails at its
    // next check.
    const auto rect = engine::UiDriver::ScreenRect(node);
    ASSERT_TRUE(rect);
    driver.TapAt(rect->Center());
  }
};

TEST(BoosterList, ATileShowsExactlyWhileItsBoosterRunsAndInstantBoostersGetNone) {
  BoosterListScene scene;
  auto tree = Booster(1, BoosterType::TreeEcoGen, 10);
  // Registered between the other two, so the checks below show that it is skipped and that the
  // tile after it moves up to index 1.
  Booster(4, BoosterType::InstantEco, 0);
  auto animals = Booster(2, BoosterType::AnimalProduction, 4);
  scene.Start("HUD");
  const auto& tiles = scene.list->BoosterTiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0]->DisplayedBooster(), tree);
  EXPECT_EQ(tiles[1]->DisplayedBooster(), animals);
  EXPECT_EQ(BoosterListScene::Shown(tiles), (std::vector<bool>{false, false}));

  BoosterManager& manager = BoosterManager::Instance();
  ASSERT_TRUE(tree->Activate());
  // Taken after Activate and before the tick, so the checks below count only the refreshes that
  // the ticks cause.
  const int refreshes = scene.list->LayoutRefreshes();
  manager.HandleBoosterTick();
  EXPECT_EQ(BoosterListScene::Shown(tiles), (std::vector<bool>{true, false}));
  // One of 10 seconds has passed, so the fill is 1 / 10 and grows with the time used, not the time
  // left.
  EXPECT_FLOAT_EQ(BoosterListScene::Fill(*tiles[0]), 0.1f);
  EXPECT_EQ(scene.list->LayoutRefreshes(), refreshes + 1);
  // Four more ticks make five: 5 / 10 = 0.5.
  for (int i = 0; i < 4; ++i) manager.HandleBoosterTick();
  EXPECT_FLOAT_EQ(BoosterListScene::Fill(*tiles[0]), 0.5f);
  EXPECT_EQ(scene.list->LayoutRefreshes(), refreshes + 1) << "no change, no refresh";
  // These bring the count to ten, the booster's whole duration, so the tile hides on the last of
  // them.
  for (int i = 0; i < 5; ++i) manager.HandleBoosterTick();
  EXPECT_EQ(BoosterListScene::Shown(tiles), (std::vector<bool>{false, false}))
      << "gone on the tick its time ran out";
  // Two changes in ten ticks, one for showing and one for hiding.
  EXPECT_EQ(scene.list->LayoutRefreshes(), refreshes + 2);
}

TEST(BoosterList, TapsOpenTheShopForABoosterAndTheGalleryForACreature) {
  BoosterListScene scene;
  // Long enough to keep running through all the steps and taps below.
  auto tree = Booster(1, BoosterType::TreeEcoGen, 60);
  auto fox = std::make_shared<MythicalRecord>();
  fox->data = std::make_shared<GameData::MythicalData>();
  fox->data->Species = static_cast<GameData::MythicalEnum::MythicalSpecies>(1);
  fox->data->Duration = 100;
  fox->RemainingDurationInSeconds = 40;
  scene.mythicals.records = {fox};
  scene.Start("HUD");
  ASSERT_EQ(scene.list->MythicalTiles().size(), 1u);
  MythicalBoosterDurationDisplay& creature = *scene.list->MythicalTiles()[0];
  // A known creature has its tile from the start, hidden until it is the current one.
  EXPECT_FALSE(creature.Node()->ActiveSelf());

  scene.mythicals.current = fox;
  // Setting current alone tells the list nothing; the tick makes it look.
  scene.mythicals.OnMythicalTick.Invoke();
  ASSERT_TRUE(creature.Node()->ActiveSelf());
  // 40 of 100 seconds are left, so 60 have passed: 0.6. The text beside it shows the time left
  // instead.
  EXPECT_FLOAT_EQ(BoosterListScene::Fill(creature), 0.6f);
  EXPECT_EQ(creature.timeDisplay->GetText(), "40s");

  ASSERT_TRUE(tree->Activate());
  BoosterManager::Instance().HandleBoosterTick();
  // Gives the layout time to settle after the tile appears, because TapOn aims at the tile's
  // rectangle on screen.
  scene.app.Step(2);
  scene.TapOn(scene.list->BoosterTiles()[0]->Node());
  scene.app.Step(2);
  EXPECT_EQ(scene.manager->CurrentMenu()->Name(), "ShopMenu");
  // The first tap left the shop in front, so the HUD has to come back before the creature can be
  // tapped.
  scene.manager->ActivateMenu("HUD");
  scene.app.Step(2);
  scene.TapOn(creature.Node());
  scene.app.Step(2);
  EXPECT_EQ(scene.manager->CurrentMenu()->Name(), "GalleryMenu");
}

TEST(BoosterList, ACreatureSourceThatComesLaterIsFollowed) {
  BoosterListScene scene;
  auto deer = std::make_shared<MythicalRecord>();
  deer->data = std::make_shared<GameData::MythicalData>();
  deer->data->Species = static_cast<GameData::MythicalEnum::MythicalSpecies>(2);
  deer->data->Duration = 100;
  scene.mythicals.records = {deer};
  scene.Start("HUD");
  ASSERT_EQ(scene.list->MythicalTiles().size(), 1u);
  // The manager of the creatures is replaced (a new one made after the list woke).
  FakeMythicals later;
  // The same record as in the first source, so the tile already built still has its creature.
  later.records = {deer};
  BoosterDisplayContainer::mythicalSource = &later;
  // The list finds the changed pointer during this step; the tick below comes after it, so that
  // the list is listening to the new source.
  scene.app.Step();
  later.current = deer;
  deer->RemainingDurationInSeconds = 25;
  later.OnMythicalTick.Invoke();
  EXPECT_EQ(BoosterListScene::Shown(scene.list->MythicalTiles()), std::vector<bool>{true});
  // 25 of 100 seconds are left, so 75 have passed: 0.75.
  EXPECT_FLOAT_EQ(BoosterListScene::Fill(*scene.list->MythicalTiles()[0]), 0.75f);
  // The local source is destroyed before the scene, so the static must stop pointing at it before
  // the test ends.
  BoosterDisplayContainer::mythicalSource = &scene.mythicals;
}

}  // namespace
}  // namespace Orlin::UI

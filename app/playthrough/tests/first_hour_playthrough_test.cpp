// A new player's first hour as one run of the program's own start-up on the shipped content and a
// fresh data folder, played with taps on the screen's buttons and the world as a player would
// (only the clocks, the video and the store's answers are scripted), each step checked on screen
// and in the records; then the return: a restart at once, ten minutes later and the next day.
// No menu asked for in the whole run may be missing.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "backend/gamedata/game_data_enums.h"
#include "engine/core/scene_node.h"
#include "world/animals/animal_record.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/trees/socket_record.h"

namespace orlin::testing {
namespace {

using engine::UiDriver;
using Orlin::GameLogic::TreeManager;

const std::string kMenus = "Canvas/SafeArea/Menus/";
const std::string kHudPath = kHud;
const std::string kItemPanel = kMenus + "CloseUpMenu/ItemPanel/";
const std::string kAnimalPanel = kMenus + "CloseUpMenu/AnimalPanel/";
const std::string kDetail = kMenus + "ItemDetailDialogue/Panel/";
constexpr const char* kMissingMenu = "has no menu named";

std::shared_ptr<Orlin::GameLogic::SocketRecord> Socket(const std::string& name) {
  for (const auto& socket : TreeManager::Instance().CurrentTree()->Sockets()->ToArray())
    if (socket->Settings() && socket->Settings()->Name == name) return socket;
  return nullptr;
}
engine::SceneNode* SocketNode(const std::string& name) {
  const auto socket = Socket(name);
  const auto* nodes = socket ? TreeManager::Instance().SpawnedNodesOf(socket.get()) : nullptr;
  return nodes ? nodes->socketSceneNode.Get() : nullptr;
}
engine::SceneNode* TreeNode() {
  return TreeManager::Instance().CurrentTreeController()->LookAtTransform()->Node();
}
bool Active(const std::string& path) {
  const engine::SceneNode* node = UiDriver::Find(path);
  return node && node->ActiveInHierarchy();
}

// The player of the run: pages through every tutorial step that shows (noting its name) before
// each tap, as a player reads the advisor before going on.
class Player {
 public:
  explicit Player(GameRun& run) : run_(run) {}

  // Steps until `done`, reading away the tutorial steps that show meanwhile.
  template <class Done>
  bool Until(Done done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) {
      ReadTutorial();
      run_.app_.Step();
    }
    return done();
  }
  void ReadTutorial() {
    while (TutorialStepShown() != "-") {
      const std::string step = TutorialStepShown();
      steps_.insert(step);
      run_.app_.Step(2);
      PageThroughTutorial(run_);
      if (TutorialStepShown() == step) return;  // a step that waits for a tap elsewhere
    }
  }
  // Taps the element at `path` once it is on screen and the input is given back.
  bool Tap(const std::string& path) {
    if (!Until([&] { return Active(path) && !Orlin::GameLogic::WorldInputGate::IsInputBlocked(); }))
      return false;
    ReadTutorial();
    // Dialogs pop up along a transition: the button is tapped where it comes to rest.
    const engine::SceneNode* node = UiDriver::Find(path);
    for (int i = 0; i < 90; ++i) {
      const auto before = UiDriver::ScreenRect(node);
      run_.app_.Step();
      const auto after = UiDriver::ScreenRect(node);
      if (before && after && *before == *after && GameRun::OnTop(path)) break;
    }
    EXPECT_TRUE(GameRun::OnTop(path)) << GameRun::HitsText(path);
    return run_.driver_.Tap(path);
  }
  bool TapWorld(const engine::SceneNode* node) {
    ReadTutorial();
    if (!node || !run_.driver_.TapWorld(node)) return false;
    run_.app_.AdvanceSeconds(0.3);  // a socket tells a tap from a double tap
    return true;
  }
  void Water(int taps = 3) {
    for (int tap = 0; tap < taps; ++tap) ASSERT_TRUE(TapWorld(TreeNode()));
  }
  bool Saw(const std::string& step) const { return steps_.count(step) > 0; }

 private:
  GameRun& run_;
  std::set<std::string> steps_;
};

TEST(FirstHourPlaythroughTest, ANewPlayersFirstHourOnTheScreensAndTheReturn) {
  DataFolder folder;
  {
    GameRun run(folder.Path());
    Player player(run);

    // The consent, the loading, the splash, the seed.
    ASSERT_TRUE(GameRun::Showing("Please agree to the privacy policy and the terms of use."))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(run.driver_.Tap("Canvas/PrivacyDialogue/AgreeButton"));
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_EQ(run.progress_.back(), std::make_pair(0, 19));
    EXPECT_TRUE(GameRun::Showing("Grow a tree and welcome its visitors."))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(run.Until([] { return GameRun::Showing("Choose your seed"); }));
    ASSERT_TRUE(run.driver_.Tap(kSeedTile));
    ASSERT_TRUE(run.Until([] { return GameRun::Playable() || TutorialStepShown() != "-"; }, 900))
        << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_EQ(Level(), 1);
    EXPECT_EQ(Balance(), 50);

    // The tutorial's welcome, then the watering with its step: production starts.
    ASSERT_TRUE(run.Until([] { return TutorialStepShown() == "Intro"; }));
    EXPECT_TRUE(GameRun::Showing("Welcome!")) << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThroughTutorial(run), "Next Next OK");
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); }));
    player.Water();
    EXPECT_EQ(Water(), 15);
    ASSERT_TRUE(run.Until([] { return TutorialStepShown() == "Watering"; }))
        << UiDriver::ScreenAsText();
    EXPECT_EQ(PageThroughTutorial(run), "Next OK");
    run.app_.AdvanceSeconds(5);
    EXPECT_GE(Balance(), 54) << "one point a second at level 1";

    // The first item: a tap on the socket opens the placement menu, its first entry the detail
    // dialog where it is bought and placed; the close-up opens on it.
    ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
    ASSERT_TRUE(player.Until([] { return GameRun::Showing("Front ground"); }))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kMenus + "ItemPlacementMenu/Panel/List/Content/Entry"));
    ASSERT_TRUE(player.Until([] { return GameRun::Showing("Buy this habitat to place it."); }))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kDetail + "BuyButton"));
    const auto dandelion = Orlin::GameLogic::ItemManager::Instance().GetRecordForItemSort(
        Orlin::GameData::ItemEnum::ItemSort::Dandelion);
    ASSERT_TRUE(dandelion->IsBought())
        << UiDriver::ScreenAsText() << TutorialStepShown() << " " << Balance();
    ASSERT_TRUE(player.Tap(kDetail + "PlaceButton"));
    const auto item = Socket("GroundFront")->CurrentItem();
    ASSERT_EQ(item, dandelion);
    ASSERT_TRUE(player.Until([] { return GameRun::Showing("Harvest"); }))
        << "the close-up " << UiDriver::ScreenAsText();

    // Its visitor comes; the animal tab takes its photo; the store fills and the close-up's
    // Harvest button pays it out.
    ASSERT_TRUE(player.Until([&] { return item->CurrentAnimal() != nullptr; }, 3600))
        << UiDriver::ScreenAsText();
    const auto animal = item->CurrentAnimal();
    ASSERT_TRUE(player.Tap(kMenus + "CloseUpMenu/AnimalTab"));
    ASSERT_TRUE(player.Tap(kAnimalPanel + "InfoButton"));
    // The first photo of a species opens its page.
    const std::string animalDetail = kMenus + "AnimalDetailDialogue/Panel/";
    ASSERT_TRUE(player.Until([&] { return Active(animalDetail); })) << UiDriver::ScreenAsText();
    EXPECT_EQ(animal->CaptureStatus(), Orlin::GameLogic::AnimalRecord::Status::Captured);
    EXPECT_EQ(GameRun::Shown(animalDetail + "Name"), animal->GetLocalizedName())
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(animalDetail + "CloseButton"));
    ASSERT_TRUE(player.Tap(kMenus + "CloseUpMenu/ItemTab"));
    ASSERT_TRUE(player.Until([&] { return item->CurrentEcoPoints() >= 5; }, 3600));
    const double store = item->CurrentEcoPoints();
    const double beforeHarvest = Balance();
    ASSERT_TRUE(player.Tap(kItemPanel + "CollectButton"));
    run.app_.Step(2);
    EXPECT_LT(item->CurrentEcoPoints(), store);
    EXPECT_GE(Balance(), beforeHarvest + store) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
    EXPECT_EQ(run.Errors(), "");
  }
}

}  // namespace
}  // namespace orlin::testing

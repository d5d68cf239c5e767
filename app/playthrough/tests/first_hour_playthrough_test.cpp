// A new player's first hour as one run of the program's own start-up on the shipped content and a
// fresh data folder, played with taps on the screen's buttons and the world as a player would
// (only the clocks, the video and the store's answers are scripted), each step checked on screen
// and in the records; then the return: a restart at once, ten minutes later and the next day.
// No menu asked for in the whole run may be missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/game_data_enums.h"
#include "backend/gamedata/game_random.h"
#include "backend/gamedata/progression_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_node.h"
#include "engine/render/sprite.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/menus/settings_menu.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/dialogs/daily_login_menu.h"
#include "progression/dialogs/daily_login_reward_entry.h"
#include "progression/dialogs/fireflies_reward_dialogue.h"
#include "progression/dialogs/offline_score_dialogue.h"
#include "progression/mole/mole_claim_currency_reward_dialogue.h"
#include "progression/mole/mole_reward_dialogue.h"
#include "progression/tasks/task_manager.h"
#include "world/animals/animal_record.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/fireflies/tests/reachable_firefly.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/mole/mole_controller.h"
#include "world/mole/mole_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/player_record.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"
#include "world/zen/zen_mode_manager.h"

namespace orlin::testing {
namespace {

using engine::UiDriver;
using Orlin::GameLogic::TreeManager;

const std::string kMenus = "Canvas/SafeArea/Menus/";
bool Active(const std::string& path) {
  const engine::SceneNode* node = UiDriver::Find(path);
  return node && node->ActiveInHierarchy();
}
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
// The first child of the node at `path` (a list; of those named `row` when given) whose
// descendant `part` is on screen.
engine::SceneNode* RowShowing(const std::string& path, const std::string& part,
                              const std::string& rowName = "") {
  engine::SceneNode* list = UiDriver::Find(path);
  if (!list) return nullptr;
  for (std::size_t i = 0; i < list->ChildCount(); ++i) {
    engine::SceneNode* row = list->Child(i);
    engine::SceneNode* found = row->FindChild(part);
    if ((rowName.empty() || row->Name() == rowName) && row->ActiveInHierarchy() && found &&
        found->ActiveInHierarchy())
      return found;
  }
  return nullptr;
}
double Acorns() {
  return Orlin::Backend::BackendManager::Instance()->Player().HardCurrency().Current();
}
// The music as the audio manager has it: the mixer's "musicVolume" and its ambient sources.
bool MusicPlaying() {
  const auto* audio = Orlin::Audio::OrlinAudioManager::Instance();
  if (!audio || !audio->masterAudioMixer) return false;
  float volume = 0;
  const bool found = audio->masterAudioMixer->GetFloat("musicVolume", volume);
  bool anyPlaying = false;
  for (const auto& source : audio->ambientAudioSources)
    if (source && source->IsPlaying()) anyPlaying = true;
  return found && volume > Orlin::Audio::OrlinAudioManager::kOffDecibels && anyPlaying;
}
bool MoleOut() {
  auto& mole = Orlin::GameLogic::MoleManager::Instance();
  return mole.CurrentMole() && mole.CurrentMole()->MoleIsActiveInWorld();
}
// Eco points the tree makes in `seconds` of play, kept watered.
// What the tree's next production tick pays (after the one under way); 0 when none comes.
double NextTick(GameRun& run) {
  const auto change = [&] {
    const double before = Balance();
    for (int i = 0; i < 120; ++i) {
      run.app_.Step();
      if (Balance() != before) return Balance() - before;
    }
    return 0.0;
  };
  change();
  return change();
}

// What the return must find as it was left.
struct Kept {
  int level = 0;
  double eco = 0, acorns = 0;
  std::string itemGuid;
  double store = 0;
  int consumableId = 0, consumableLeft = 0;
  int visits = 0;
  std::vector<std::pair<int, bool>> tasks;  // id, reward claimed
  std::vector<int> achievementLevels;
  std::vector<bool> badges;  // the quests, gallery and shop dots
  double moleCountdown = 0;
  int moleRewardId = 0, moleRewardLeft = 0;  // a running reward of the mole (none for instant ones)
  std::string mythical;
  int mythicalLeft = 0;
  std::set<std::string> tutorialDone;
};
std::vector<std::pair<int, bool>> Tasks() {
  Orlin::GameLogic::TaskManager::Records running;
  Orlin::GameLogic::TaskManager::Instance().GetAllRunningTasks(running);
  std::vector<std::pair<int, bool>> tasks;
  for (const auto& task : running) tasks.emplace_back(task->Data()->ID, task->IsRewardClaimed());
  std::sort(tasks.begin(), tasks.end());
  return tasks;
}
std::vector<int> AchievementLevels() {
  std::vector<int> levels;
  for (int id = 1; id <= 20; ++id)
    if (const auto achievement = Orlin::GameLogic::AchievementManager::Instance().GetRecordById(id))
      levels.push_back(achievement->CurrentLevel());
  return levels;
}
std::vector<bool> Badges() {
  std::vector<bool> shown;
  for (const char* button : {"QuestsButton", "GalleryButton", "ShopButton"})
    shown.push_back(Active(kHudPath + "/BottomBar/" + button + "/Notifier"));
  return shown;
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
  // Taps the centre of a UI element found by the run (a row of a list).
  bool TapNode(const engine::SceneNode* node) {
    if (!node || !Until([&] { return node->ActiveInHierarchy(); })) return false;
    ReadTutorial();
    run_.app_.Step(30);
    const auto rect = UiDriver::ScreenRect(node);
    if (!rect) return false;
    run_.driver_.TapAt({rect->x + rect->width / 2, rect->y + rect->height / 2});
    return true;
  }
  // Drags the scroll list at `list` until `node` lies inside it, as a player scrolls to a row.
  bool ScrollTo(const std::string& list, const engine::SceneNode* node) {
    const auto view = UiDriver::ScreenRect(UiDriver::Find(list));
    if (!view || !node) return false;
    for (int i = 0; i < 20; ++i) {
      const auto rect = UiDriver::ScreenRect(node);
      if (!rect) return false;
      const float centre = rect->y + rect->height / 2;
      if (centre > view->y + 20 && centre < view->yMax() - 20) {
        run_.app_.Step(30);  // the list comes to rest
        return true;
      }
      const float by = std::clamp(view->y + view->height / 2 - centre, -200.0f, 200.0f);
      run_.driver_.Drag(list, {0, by});
      run_.app_.Step(30);
    }
    return false;
  }
  // Plays on in 1/3 s frames, watering the tree three times a minute, until the balance reaches
  // `points`; false after `minutes`.
  bool EarnUntil(double points, int minutes = 60) {
    for (int minute = 0; minute < minutes && Balance() < points; ++minute) {
      Water();
      ReadTutorial();
      run_.app_.AdvanceSeconds(60, 1.0 / 3);
    }
    return Balance() >= points;
  }
  // Opens the tree-upgrade menu from the bottom bar and taps its upgrade button.
  bool UpgradeTheTree() {
    return Tap(kHudPath + "/BottomBar/UpgradeButton") &&
           Tap(kMenus + "TreeUpgradeMenu/UpgradeButton");
  }
  void Water(int taps = 3) {
    for (int tap = 0; tap < taps; ++tap) ASSERT_TRUE(TapWorld(TreeNode()));
  }
  // Pages through the step shown, noting it; the button's texts page by page.
  std::string Page() {
    steps_.insert(TutorialStepShown());
    return PageThroughTutorial(run_);
  }
  bool Saw(const std::string& step) const { return steps_.count(step) > 0; }

 private:
  GameRun& run_;
  std::set<std::string> steps_;
};

// The first item: a tap on the empty socket opens the placement menu, its first entry the
// detail dialog where the habitat is bought and placed; the close-up opens on it.
void PlaceTheFirstItem(Player& player) {
  ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
  ASSERT_TRUE(player.Until([] { return GameRun::Showing("Front ground"); }))
      << UiDriver::ScreenAsText();
  ASSERT_TRUE(player.Tap(kMenus + "ItemPlacementMenu/Panel/List/Content/Entry"));
  ASSERT_TRUE(player.Until([] { return GameRun::Showing("Buy this habitat to place it."); }))
      << UiDriver::ScreenAsText();
  const double before = Balance();
  ASSERT_TRUE(player.Tap(kDetail + "BuyButton"));
  const auto dandelion = Orlin::GameLogic::ItemManager::Instance().GetRecordForItemSort(
      Orlin::GameData::ItemEnum::ItemSort::Dandelion);
  ASSERT_TRUE(dandelion->IsBought()) << UiDriver::ScreenAsText() << TutorialStepShown();
  EXPECT_LT(Balance(), before - 18) << "its price, 20 (the tree may produce meanwhile)";
  ASSERT_TRUE(player.Tap(kDetail + "PlaceButton"));
  ASSERT_EQ(Socket("GroundFront")->CurrentItem(), dandelion);
  ASSERT_TRUE(player.Until([] { return GameRun::Showing("Harvest"); }))
      << "the close-up " << UiDriver::ScreenAsText();
}

TEST(FirstHourPlaythroughTest, ANewPlayersFirstHourOnTheScreensAndTheReturn) {
  // The game's draws (tasks, offers) from a fixed start, so that a fault replays.
  Orlin::GameData::GameRandom::Seed(20261228);
  DataFolder folder;
  Kept kept;
  std::int64_t quitTicks = 0;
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
    EXPECT_EQ(player.Page(), "Next Next OK");
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); }));
    player.Water();
    EXPECT_EQ(Water(), 15);
    ASSERT_TRUE(run.Until([] { return TutorialStepShown() == "Watering"; }))
        << UiDriver::ScreenAsText();
    EXPECT_EQ(player.Page(), "Next OK");
    run.app_.AdvanceSeconds(5);
    EXPECT_GE(Balance(), 54) << "one point a second at level 1";

    // The first item, through the placement menu.
    PlaceTheFirstItem(player);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const auto item = Socket("GroundFront")->CurrentItem();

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

    // The instant upgrades to levels 2 and 3 from the tree-upgrade menu, led by their steps.
    ASSERT_TRUE(player.EarnUntil(60));
    ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Until([] { return Level() == 2 && GameRun::Playable(); }, 1200))
        << UiDriver::ScreenAsText();
    EXPECT_TRUE(player.Saw("TreeUpgrade"));
    EXPECT_TRUE(player.Saw("TreeUpgradeMenu"));
    ASSERT_TRUE(player.EarnUntil(180));
    ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Until([] { return Level() == 3 && GameRun::Playable(); }, 1200))
        << UiDriver::ScreenAsText();
    run.app_.Step(40);
    EXPECT_EQ(GameRun::Shown(kHudPath + "/TopBar/TreeLevel/Text"), "Level 3");

    // A pack of golden acorns for real money: the store stand-in takes the payment, the backend
    // checks its receipt and grants the acorns.
    ASSERT_TRUE(player.Tap(kHudPath + "/BottomBar/ShopButton"));
    ASSERT_TRUE(player.Tap(kMenus + "ShopMenu/Toggles/GoldenAcorn"));
    const std::string acornCards = kMenus + "ShopMenu/Pages/GoldenAcornPage/List/Content";
    ASSERT_TRUE(player.Until([&] { return RowShowing(acornCards, "BuyButton") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBeforePack = Acorns();
    ASSERT_TRUE(player.TapNode(RowShowing(acornCards, "BuyButton")));
    const std::string confirmCurrency = kMenus + "ConfirmCurrencyPurchaseDialogue/Panel/";
    if (player.Until([&] { return Active(confirmCurrency); }, 60)) {
      ASSERT_TRUE(player.Tap(confirmCurrency + "ConfirmButton"));
    }
    ASSERT_TRUE(player.Until([&] { return Acorns() >= acornsBeforePack + 50; }))
        << UiDriver::ScreenAsText() << run.Errors();
    run.app_.Step(60);
    EXPECT_EQ(Acorns(), acornsBeforePack + 50) << "granted once";
    EXPECT_EQ(GameRun::Shown(kHudPath + "/TopBar/Acorns/Text"),
              Orlin::CurrencyUtilities::CurrencyToString(Acorns()))
        << UiDriver::ScreenAsText();

    // A consumable bought with acorns on the booster page ...
    ASSERT_TRUE(player.Tap(kMenus + "ShopMenu/Toggles/Booster"));
    const std::string boosterCards = kMenus + "ShopMenu/Pages/BoosterPage/List/Content";
    ASSERT_TRUE(player.Until(
        [&] { return RowShowing(boosterCards, "BuyButton", "ConsumableCard") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBeforeConsumable = Acorns();
    ASSERT_TRUE(player.ScrollTo(kMenus + "ShopMenu/Pages/BoosterPage/List",
                                RowShowing(boosterCards, "BuyButton", "ConsumableCard")));
    ASSERT_TRUE(player.TapNode(RowShowing(boosterCards, "BuyButton", "ConsumableCard")));
    const std::string confirmConsumable = kMenus + "ConfirmConsumablePurchaseDialogue/Panel/";
    ASSERT_TRUE(player.Tap(confirmConsumable + "ConfirmButton")) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Until([&] { return Acorns() < acornsBeforeConsumable; }))
        << UiDriver::ScreenAsText();
    if (Active(confirmConsumable)) {
      ASSERT_TRUE(player.Tap(confirmConsumable + "CloseButton"));
    }
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
    // ... and used on the item from its close-up (a tap on a store at least half full harvests
    // it, the next one opens the close-up).
    ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
    if (!player.Until([&] { return Active(kItemPanel); }, 30)) {
      ASSERT_TRUE(player.TapWorld(SocketNode("GroundFront")));
    }
    ASSERT_TRUE(player.Tap(kItemPanel + "Consumable/Inactive/Button")) << UiDriver::ScreenAsText();
    const std::string consumables = kMenus + "ConsumableMenu/List/Content";
    ASSERT_TRUE(
        player.Until([&] { return RowShowing(consumables, "UseButton/Use") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.TapNode(RowShowing(consumables, "UseButton")));
    ASSERT_TRUE(player.Until([&] { return item->GetActiveConsumable() != nullptr; }))
        << UiDriver::ScreenAsText();
    for (int i = 0; i < 3 && !GameRun::Playable(); ++i) {
      ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
      player.Until([] { return GameRun::Playable(); }, 60);
    }
    ASSERT_TRUE(GameRun::Playable()) << UiDriver::ScreenAsText();

    // The timed upgrades to levels 4 (a minute) and 5 (three minutes): the countdown shows on the
    // bottom bar, and a tap in the menu completes the upgrade once it is ready.
    for (const int level : {4, 5}) {
      SCOPED_TRACE(level);
      ASSERT_TRUE(player.EarnUntil(level == 4 ? 500 : 1200));
      ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
      ASSERT_TRUE(TreeManager::Instance().CurrentTree()->UpgradeInProgress());
      ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
      ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
      // The countdown comes with the upgrade's next one-second tick.
      EXPECT_TRUE(player.Until(
          [&] { return !GameRun::Shown(kHudPath + "/BottomBar/UpgradeButton/Timer/Text").empty(); },
          90))
          << UiDriver::ScreenAsText();
      run.app_.AdvanceSeconds(level == 4 ? 61 : 181, 1.0 / 3);
      EXPECT_EQ(GameRun::Shown(kHudPath + "/BottomBar/UpgradeButton/Ready/Text"), "Ready!")
          << UiDriver::ScreenAsText();
      ASSERT_TRUE(player.UpgradeTheTree()) << UiDriver::ScreenAsText();
      ASSERT_TRUE(player.Until([&] { return Level() == level && GameRun::Playable(); }, 1200))
          << UiDriver::ScreenAsText();
    }

    // The quests: the day's tasks are drawn; one done is collected in the quests menu.
    auto& tasks = Orlin::GameLogic::TaskManager::Instance();
    Orlin::GameLogic::TaskManager::Records running;
    tasks.GetAllRunningTasks(running);
    ASSERT_FALSE(running.empty()) << "the tasks are drawn";
    // A task done lights the quests button's dot.
    EXPECT_TRUE(Active(kHudPath + "/BottomBar/QuestsButton/Notifier")) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BottomBar/QuestsButton"));
    ASSERT_TRUE(player.Tap(kMenus + "QuestMenu/Tabs/Tasks"));
    // (the day's and the week's tasks are drawn at random: whichever is done is collected)
    const std::string taskPage = kMenus + "QuestMenu/Pages/Tasks/";
    const auto done = [&](const char* part) {
      engine::SceneNode* row = RowShowing(taskPage + "Daily", part);
      return row ? row : RowShowing(taskPage + "Weekly", part);
    };
    ASSERT_TRUE(player.Until([&] { return done("Collect") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBefore = Acorns();
    ASSERT_TRUE(player.TapNode(done("Collect")));
    ASSERT_TRUE(player.Until([&] { return Acorns() > acornsBefore; }))
        << "a reward tier of acorns " << UiDriver::ScreenAsText();
    EXPECT_TRUE(player.Until([&] { return done("Claimed") != nullptr; }, 120))
        << "the row says so " << UiDriver::ScreenAsText();

    // An achievement's level reached is claimed on the achievements tab.
    ASSERT_TRUE(player.Tap(kMenus + "QuestMenu/Tabs/Achievements"));
    const std::string achievements = kMenus + "QuestMenu/Pages/Achievements/List/Content";
    ASSERT_TRUE(player.Until([&] { return RowShowing(achievements, "Claim") != nullptr; }, 60))
        << UiDriver::ScreenAsText();
    const double acornsBeforeClaim = Acorns();
    ASSERT_TRUE(player.TapNode(RowShowing(achievements, "Claim")));
    ASSERT_TRUE(player.Until([&] { return Acorns() > acornsBeforeClaim; }))
        << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    // The mole: out of its molehill since level 5; a tap offers two rewards, a video pays one.
    ASSERT_TRUE(player.Until(MoleOut, 3600)) << UiDriver::ScreenAsText();
    run.app_.AdvanceSeconds(3);  // it rises out of the ground
    auto& mole = Orlin::GameLogic::MoleManager::Instance();
    ASSERT_TRUE(player.TapWorld(mole.Controller()->Node()->FindChild("Model")));
    auto* moleChoice = Orlin::UI::MoleRewardDialogue::Instance();
    const std::string choice = kMenus + "MoleRewardDialogue/Panel/";
    ASSERT_TRUE(player.Until([&] { return moleChoice->IsActive() && !moleChoice->IsPending(); }))
        << UiDriver::ScreenAsText();
    const auto offer = moleChoice->FirstMoleRewardOption();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(GameRun::Shown(choice + "Shown/First/Title"),
              Orlin::UI::MoleRewardDialogue::GetBoosterName(offer->ID));
    ASSERT_TRUE(player.Tap(choice + "Shown/First/WatchButton"));
    ASSERT_TRUE(player.Until([&] { return !moleChoice->IsActive(); })) << UiDriver::ScreenAsText();
    using Orlin::GameData::MoleRewardsType;
    if (offer->Type == MoleRewardsType::InstantEco ||
        offer->Type == MoleRewardsType::InstantGoldenAcorns) {
      auto* claim = Orlin::UI::MoleClaimCurrencyRewardDialogue::Instance();
      ASSERT_TRUE(player.Until([&] { return claim->IsActive() && !claim->IsPending(); }));
      const double amount = claim->RewardAmount();
      const std::string claimPanel = kMenus + "MoleClaimCurrencyRewardDialogue/Panel/";
      EXPECT_EQ(GameRun::Shown(claimPanel + "Amount/Text"),
                offer->Type == MoleRewardsType::InstantEco
                    ? Orlin::CurrencyUtilities::CurrencyToString(amount)
                    : std::to_string(static_cast<std::int64_t>(amount)))
          << UiDriver::ScreenAsText();
      const double eco = Balance(), acorns = Acorns();
      ASSERT_TRUE(player.Tap(claimPanel + "ClaimButton"));
      // Granted once (the acorns after the server's answer); the close button hides it.
      if (offer->Type == MoleRewardsType::InstantEco) {
        EXPECT_GE(Balance(), eco + amount);
      } else {
        EXPECT_TRUE(player.Until([&] { return Acorns() == acorns + amount; })) << Acorns();
      }
      ASSERT_TRUE(player.Tap(claimPanel + "CloseButton"));
      ASSERT_TRUE(player.Until([&] { return !claim->IsActive(); })) << UiDriver::ScreenAsText();
    } else {
      EXPECT_TRUE(mole.IsMoleBoosterOfTypeActive(offer->Type));
    }
    EXPECT_FALSE(MoleOut()) << "back in the ground for its cooldown";
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    // Fireflies come out one by one; five taps fill the HUD's progress and open their reward,
    // which Collect pays.
    using Orlin::GameLogic::FirefliesManager;
    using Orlin::GameLogic::Testing::ReachableFirefly;
    const auto& bonus = *FirefliesManager::Instance().BonusData();
    const int fireflyFrames =
        (bonus.TimeSpanToSpawnNextFirefly * bonus.MaxActiveFireFlies + 1) * 60;
    auto& record = *Orlin::GameLogic::LocalPlayer::Instance().Record();
    const int already = record.CollectedFireflies();
    for (int i = already; i < bonus.FirefliesCountToTrigerBonus; ++i) {
      ASSERT_TRUE(player.Until([] { return ReachableFirefly() != nullptr; }, fireflyFrames)) << i;
      player.ReadTutorial();  // the fireflies' own step shows with the first one
      ASSERT_TRUE(player.Until([] { return ReachableFirefly() != nullptr; }, fireflyFrames)) << i;
      ASSERT_TRUE(run.driver_.TapWorld(ReachableFirefly()));
      run.app_.Step(2);
      ASSERT_EQ(record.CollectedFireflies(), i + 1)
          << TutorialStepShown() << " " << UiDriver::ScreenAsText();
    }
    auto* fireflyDialog = Orlin::GameLogic::FirefliesRewardDialogue::Instance();
    ASSERT_TRUE(
        player.Until([&] { return fireflyDialog->IsActive() && !fireflyDialog->IsPending(); }));
    const double fireflyBonus = bonus.GetBonusForTreeLevel(Level());
    EXPECT_EQ(fireflyDialog->BonusPoints(), fireflyBonus);
    const std::string fireflyPanel = kMenus + "FirefliesRewardDialogue/Panel/";
    EXPECT_NE(GameRun::Shown(fireflyPanel + "Amount/Text"), "") << UiDriver::ScreenAsText();
    const double beforeFireflies = Balance();
    ASSERT_TRUE(player.Tap(fireflyPanel + "CollectButton"));
    ASSERT_TRUE(player.Until([&] { return !fireflyDialog->IsActive(); }));
    EXPECT_GE(Balance(), beforeFireflies + fireflyBonus);
    EXPECT_EQ(record.CollectedFireflies(), 0);

    // A mythical creature's stay (it comes with the last day of the daily login, scripted
    // here): the tree makes more while it stays, and the HUD lists it among the boosts.
    auto& mythicals = Orlin::GameLogic::MythicalManager::Instance();
    ASSERT_NE(mythicals.NextMythicalRecord(), nullptr);
    // (the tree filled to its perfect level both times, so its bonus counts in both)
    player.Water(30);
    const double without = NextTick(run);
    mythicals.SpawnNextMythical();
    ASSERT_TRUE(player.Until([&] { return mythicals.CurrentMythicalSceneNode() != nullptr; }));
    player.Water(30);
    const double with = NextTick(run);
    EXPECT_GT(mythicals.ProductionFactor(), 1);
    EXPECT_NEAR(with, without * mythicals.ProductionFactor(), 1e-6)
        << "without " << without << ", with " << with;
    EXPECT_TRUE(RowShowing(kHudPath + "/Boosts/Mythicals", "Icon") != nullptr)
        << UiDriver::ScreenAsText();

    // Zen mode on and off: the HUD gives way to the tree and comes back.
    ASSERT_TRUE(player.Tap(kHudPath + "/ZenButton"));
    EXPECT_TRUE(Orlin::GameLogic::ZenModeManager::Instance().IsZenModeActive());
    run.app_.Step(30);
    EXPECT_FALSE(Active(kHudPath + "/TopBar/Eco")) << UiDriver::ScreenAsText();
    EXPECT_FALSE(Active(kHudPath + "/BottomBar"));
    ASSERT_TRUE(player.Tap(kHudPath + "/ZenButton"));
    EXPECT_FALSE(Orlin::GameLogic::ZenModeManager::Instance().IsZenModeActive());
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); }));
    EXPECT_TRUE(Active(kHudPath + "/TopBar/Eco"));
    EXPECT_TRUE(Active(kHudPath + "/BottomBar"));

    // Settings: the music off.
    ASSERT_TRUE(player.Tap(kHudPath + "/SettingsButton"));
    const std::string settings = kMenus + "SettingsMenu/";
    ASSERT_TRUE(player.Until([&] { return Active(settings); }));
    EXPECT_EQ(GameRun::Shown(settings + "Music/Label"), "Music") << UiDriver::ScreenAsText();
    ASSERT_TRUE(Quarn::StashManager::GetBool(Orlin::UI::SettingsMenu::kMusicKey, true));
    EXPECT_TRUE(MusicPlaying());
    ASSERT_TRUE(player.Tap(settings + "Music/Switch"));
    EXPECT_FALSE(MusicPlaying());
    EXPECT_FALSE(Quarn::StashManager::GetBool(Orlin::UI::SettingsMenu::kMusicKey, true));
    EXPECT_TRUE(Active(settings + "Music/Switch/Off")) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();

    // The quit, with everything the return must find noted.
    kept.level = Level();
    kept.eco = Balance();
    kept.acorns = Acorns();
    kept.itemGuid = item->Guid();
    kept.store = item->CurrentEcoPoints();
    kept.consumableId = item->GetActiveConsumable() ? item->ActiveConsumableId() : 0;
    kept.consumableLeft = item->RemainingConsumableDurationInSeconds();
    kept.visits = animal->TotalVisits();
    kept.tasks = Tasks();
    kept.achievementLevels = AchievementLevels();
    kept.badges = Badges();
    kept.moleCountdown = mole.CurrentMole()->TimeUntilNextMoleSpawn();
    if (offer->Type != MoleRewardsType::InstantEco &&
        offer->Type != MoleRewardsType::InstantGoldenAcorns) {
      kept.moleRewardId = offer->ID;
      kept.moleRewardLeft = mole.GetRemainingMoleBoosterDurationInSeconds(offer->ID);
    }
    kept.mythical = mythicals.CurrentMythicalRecord()->Data()->Name;
    kept.mythicalLeft = mythicals.CurrentMythicalRecord()->RemainingDurationInSeconds();
    for (const char* step : {"Intro", "Watering", "TreeUpgrade", "TreeUpgradeMenu"}) {
      EXPECT_TRUE(player.Saw(step)) << step;
      kept.tutorialDone.insert(step);
    }
    EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
    EXPECT_EQ(run.Errors(), "");
    quitTicks = engine::Clocks::Wall().UtcNowTicks();
    run.program_.Quit();
    EXPECT_EQ(run.program_.SceneAtQuit(), "Game");
  }

  // A restart at once: everything as it was left, and the daily login's first day offered.
  {
    GameRun run(folder.Path(), quitTicks);
    Player player(run);
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    EXPECT_EQ(Level(), kept.level);
    EXPECT_NEAR(Balance(), kept.eco, 1e-9);
    EXPECT_EQ(Acorns(), kept.acorns);
    const auto item = Socket("GroundFront")->CurrentItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Guid(), kept.itemGuid);
    EXPECT_GE(item->CurrentEcoPoints(), kept.store);
    EXPECT_EQ(item->ActiveConsumableId(), kept.consumableId);
    EXPECT_NEAR(item->RemainingConsumableDurationInSeconds(), kept.consumableLeft, 3);
    EXPECT_EQ(Tasks(), kept.tasks);
    EXPECT_EQ(AchievementLevels(), kept.achievementLevels);
    auto& mole = Orlin::GameLogic::MoleManager::Instance();
    auto& mythicals = Orlin::GameLogic::MythicalManager::Instance();
    ASSERT_TRUE(
        player.Until([] { return GameRun::Playable() || TutorialStepShown() != "-"; }, 900));
    EXPECT_FALSE(MoleOut()) << "the cooldown goes on";
    EXPECT_NEAR(mole.CurrentMole()->TimeUntilNextMoleSpawn(), kept.moleCountdown, 6);
    if (kept.moleRewardId) {
      EXPECT_NEAR(mole.GetRemainingMoleBoosterDurationInSeconds(kept.moleRewardId),
                  kept.moleRewardLeft, 6);
    }
    ASSERT_NE(mythicals.CurrentMythicalRecord(), nullptr) << "the mythical still stays";
    EXPECT_EQ(mythicals.CurrentMythicalRecord()->Data()->Name, kept.mythical);
    EXPECT_NEAR(mythicals.CurrentMythicalRecord()->RemainingDurationInSeconds(), kept.mythicalLeft,
                6);
    ASSERT_TRUE(player.Until([&] { return item->CurrentAnimal() != nullptr; }));
    EXPECT_GE(item->CurrentAnimal()->TotalVisits(), kept.visits);
    for (const std::string& step : kept.tutorialDone)
      EXPECT_EQ(
          engine::SettingsStore::Default()->GetInt(Orlin::Tutorial::TutorialStep::DoneKey(step), 0),
          1)
          << step;
    EXPECT_TRUE(kept.tutorialDone.count(TutorialStepShown()) == 0) << TutorialStepShown();
    EXPECT_FALSE(MusicPlaying()) << "the music stays off";
    run.app_.Step(40);
    EXPECT_EQ(Badges(), kept.badges);
    EXPECT_EQ(GameRun::Shown(kHudPath + "/TopBar/TreeLevel/Text"),
              "Level " + std::to_string(kept.level));
    // The daily login offers its first day; Collect takes it and day 2 counts down.
    auto& daily = *Orlin::GameLogic::DailyLoginMenu::Instance();
    ASSERT_TRUE(player.Until([&] { return daily.IsActive(); })) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kMenus + "DailyLoginMenu/Panel/CollectButton"));
    ASSERT_TRUE(player.Until([] {
      return Orlin::GameLogic::LocalPlayer::Instance().Record()->ActiveDailyLoginRewardIdx() == 2;
    }));
    EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
    EXPECT_EQ(run.Errors(), "");
    quitTicks = engine::Clocks::Wall().UtcNowTicks();
    run.program_.Quit();
  }

  // Ten minutes later by the game clock: the offline score is offered and collected.
  {
    GameRun run(folder.Path(), quitTicks + 600 * engine::kTicksPerSecond);
    Player player(run);
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    auto& offline = *Orlin::GameLogic::OfflineScoreDialogue::Instance();
    ASSERT_TRUE(player.Until([&] { return offline.IsActive(); })) << UiDriver::ScreenAsText();
    EXPECT_EQ(offline.ShownCount(), 1);
    EXPECT_GT(offline.OfflineGeneratedPoints(), 0);
    run.app_.Step(60);
    EXPECT_EQ(GameRun::Shown(kMenus + "OfflineScoreDialogue/Panel/Amount/Text"),
              Orlin::CurrencyUtilities::CurrencyToString(offline.OfflineGeneratedPoints()))
        << UiDriver::ScreenAsText();
    const double before = Balance();
    const double offered = offline.OfflineGeneratedPoints();
    ASSERT_TRUE(player.Tap(kMenus + "OfflineScoreDialogue/Panel/CollectButton"));
    ASSERT_TRUE(player.Until([&] { return !offline.IsActive(); }));
    EXPECT_GE(Balance(), before + offered);
    EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
    EXPECT_EQ(run.Errors(), "");
    quitTicks = engine::Clocks::Wall().UtcNowTicks();
    run.program_.Quit();
  }

  // The next day: the daily-login calendar offers day 2.
  {
    GameRun run(folder.Path(), quitTicks + 24 * 3600 * engine::kTicksPerSecond);
    Player player(run);
    ASSERT_TRUE(run.RunToGame()) << UiDriver::ScreenAsText() << run.Errors();
    auto& daily = *Orlin::GameLogic::DailyLoginMenu::Instance();
    auto& offline = *Orlin::GameLogic::OfflineScoreDialogue::Instance();
    ASSERT_TRUE(player.Until([&] { return offline.IsActive() || daily.IsActive(); }, 900));
    if (offline.IsActive()) {
      ASSERT_TRUE(player.Tap(kMenus + "OfflineScoreDialogue/Panel/CollectButton"));
    }
    ASSERT_TRUE(player.Until([&] { return daily.IsActive(); })) << UiDriver::ScreenAsText();
    ASSERT_NE(daily.CurrentlyActiveRewardEntry(), nullptr);
    EXPECT_EQ(daily.CurrentlyActiveRewardEntry()->Day(), 2);
    EXPECT_TRUE(daily.CurrentlyActiveRewardEntry()->IsClaimable());
    EXPECT_TRUE(daily.Entries().at(0)->IsClaimed());
    run.app_.Step(30);
    EXPECT_EQ(GameRun::Shown(kMenus + "DailyLoginMenu/Panel/CollectButton/Label"), "Collect")
        << UiDriver::ScreenAsText();
    EXPECT_TRUE(GameRun::Showing("Day 2")) << UiDriver::ScreenAsText();
    EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
    EXPECT_EQ(run.Errors(), "");
  }
}

std::string CurrentMenu() {
  const Quarn::Menu* menu = Quarn::MenuManager::Instance()->CurrentMenu();
  return menu ? menu->Name() : "";
}

// Each button of the HUD and its bottom bar, tapped as a player would: locked ones show their
// lock and open nothing until the first habitat is placed; then each opens its screen, and the
// back button brings the tree back.
TEST(FirstHourPlaythroughTest, EveryButtonOfTheHudAndTheBottomBarOpensItsScreenOrShowsItsLock) {
  DataFolder folder;
  GameRun run(folder.Path(), std::nullopt, /*consent=*/true);
  Player player(run);
  ASSERT_TRUE(run.RunToGame()) << run.Errors();
  ASSERT_TRUE(run.RunToPlayable()) << UiDriver::ScreenAsText() << run.Errors();
  ASSERT_TRUE(player.Until([] { return TutorialStepShown() == "Intro"; }));
  player.ReadTutorial();
  const std::string bar = kHudPath + "/BottomBar/";
  const std::string top = kHudPath + "/TopBar/";

  const char* const locked[] = {"BottomBar/DailyLoginButton", "BottomBar/QuestsButton",
                                "BottomBar/GalleryButton",    "BottomBar/ShopButton",
                                "TopBar/Eco/BuyButton",       "TopBar/Acorns/BuyButton"};
  for (const char* button : locked) {
    SCOPED_TRACE(button);
    const std::string path = kHudPath + "/" + button;
    EXPECT_FALSE(UiDriver::Find(path)->GetComponent<engine::Button>()->IsInteractable());
    if (std::string(button).rfind("BottomBar/", 0) == 0) {
      const auto& veil =
          UiDriver::Find(path + "/Veil")->GetComponent<engine::Image>()->ActiveSprite();
      ASSERT_NE(veil, nullptr);
      EXPECT_EQ(veil->Name().rfind("Locked_", 0), 0u) << veil->Name() << ": the lock shows";
    }
    run.driver_.Tap(path);
    run.app_.Step(30);
    EXPECT_TRUE(CurrentMenu().empty() || CurrentMenu() == "HUD") << CurrentMenu();
    EXPECT_FALSE(Orlin::GameLogic::DailyLoginMenu::Instance()->IsActive());
  }

  PlaceTheFirstItem(player);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));

  struct Case {
    const char* button;
    const char* menu;   // the menu made current ("" for a dialog or zen mode)
    const char* shown;  // a node of the screen that must be on screen
    bool locksCamera;   // the menu's opening locks the camera; the back button frees it
  };
  const Case cases[] = {
      {"BottomBar/QuestsButton", "QuestMenu", "QuestMenu/Tabs/Tasks", true},
      {"BottomBar/GalleryButton", "GalleryMenu", "GalleryMenu/Tabs", true},
      {"BottomBar/ShopButton", "ShopMenu", "ShopMenu/Toggles", true},
      {"BottomBar/UpgradeButton", "TreeUpgradeMenu", "TreeUpgradeMenu/UpgradeButton", false},
      {"SettingsButton", "SettingsMenu", "SettingsMenu/Music/Switch", true},
      {"TopBar/Eco/BuyButton", "ShopMenu", "ShopMenu/Pages/EcoPage", true},
      {"TopBar/Acorns/BuyButton", "ShopMenu", "ShopMenu/Pages/GoldenAcornPage", true},
      {"BottomBar/DailyLoginButton", "", "DailyLoginMenu/Panel/CollectButton", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
    ASSERT_TRUE(player.Tap(kHudPath + "/" + c.button));
    ASSERT_TRUE(player.Until([&] { return Active(kMenus + c.shown); }, 120))
        << UiDriver::ScreenAsText();
    using CameraState = Orlin::GameLogic::AbstractCameraController::CameraState;
    auto* camera = Orlin::GameLogic::AbstractCameraController::Instance();
    ASSERT_NE(camera, nullptr);
    if (*c.menu) {
      EXPECT_EQ(CurrentMenu(), c.menu);
    }
    if (c.locksCamera) {
      EXPECT_TRUE(player.Until([&] { return camera->CurrentState() == CameraState::Locked; }, 120));
    }
    player.ReadTutorial();
    if (*c.menu) {
      ASSERT_TRUE(player.Tap(kHudPath + "/BackButton"));
    } else {
      // The calendar's Collect button is its close button.
      ASSERT_TRUE(player.Tap(kMenus + "DailyLoginMenu/Panel/CollectButton"));
    }
    ASSERT_TRUE(player.Until([] { return GameRun::Playable(); })) << UiDriver::ScreenAsText();
    EXPECT_TRUE(player.Until([&] { return !Active(kMenus + c.shown); })) << "closed";
    if (c.locksCamera) {
      EXPECT_EQ(camera->CurrentState(), CameraState::Free);
    }
  }

  // The zen button hides the HUD but itself, and brings it back.
  ASSERT_TRUE(player.Tap(kHudPath + "/ZenButton"));
  EXPECT_TRUE(Orlin::GameLogic::ZenModeManager::Instance().IsZenModeActive());
  EXPECT_FALSE(Active(bar));
  EXPECT_FALSE(Active(kHudPath + "/SettingsButton"));
  ASSERT_TRUE(player.Tap(kHudPath + "/ZenButton"));
  EXPECT_FALSE(Orlin::GameLogic::ZenModeManager::Instance().IsZenModeActive());
  EXPECT_TRUE(player.Until([&] { return Active(bar) && Active(top); }));
  EXPECT_EQ(run.WarningsWith(kMissingMenu), "");
  EXPECT_EQ(run.Errors(), "");
}

}  // namespace
}  // namespace orlin::testing

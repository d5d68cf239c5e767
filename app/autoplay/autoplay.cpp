// Plays the game headless on a data folder, as fast as the machine allows, for the kill loop
// (scripts/kill_loop.sh), and checks what a data folder holds.
//
//   orlin_autoplay DIR          plays on DIR until killed: plants the seed, then upgrades the tree
//                               level after level (instant and timed upgrades through the
//                               upgrade menu, gifting itself the eco points they cost), and buys
//                               items into the sockets the tree opens. It prints "autosave",
//                               "upgrade N" (the tap that pays for level N), "ready N" (the tap
//                               that completes a countdown) and "item S" when each starts.
//   orlin_autoplay --check DIR  reads DIR's saved records and checks they are one complete save:
//                               the eco points spent on levels, on the running countdown and on
//                               bought items match the balance and the points ever earned; a
//                               countdown has its ready time; every placed item is bought. Prints
//                               "ok level L balance B start S ..." (S: the balance the player
//                               started with, the same after every complete save), or "empty"
//                               before the first save of a planted tree; exit 1 with the fault.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/startup/game_program.h"
#include "backend/gamedata/game_data_enums.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/tree_data.h"
#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/date_time.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "hud/menus/tree_upgrade_menu.h"
#include "hud/privacy_dialogue.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/player/player_record.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/item_placement.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace {

namespace fs = std::filesystem;
using Orlin::GameLogic::LocalPlayer;
using Orlin::GameLogic::OrlinTimeManager;
using Orlin::GameLogic::TreeManager;

constexpr const char* kSplash = "Canvas/SafeArea/Menus/OrlinSplashScreen";
constexpr const char* kSeedChoice = "Canvas/SafeArea/Menus/ChooseSeedMenu";
constexpr const char* kSeedTile = "Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1";
constexpr const char* kBottomBarButton = "Canvas/SafeArea/Menus/HUD/BottomBar/UpgradeButton";
constexpr const char* kMenuButton = "Canvas/SafeArea/Menus/TreeUpgradeMenu/UpgradeButton";
constexpr const char* kBackButton = "Canvas/SafeArea/Menus/HUD/BackButton";
// Where the last game time reached is kept, so that a restart goes on from there rather than
// from an earlier wall time (the game plays many times faster than the wall clock).
constexpr const char* kClockFile = "autoplay.clock";
constexpr double kFrame = 0.1;

bool Active(const char* path) {
  const engine::SceneNode* node = engine::UiDriver::Find(path);
  return node && node->ActiveInHierarchy();
}

bool Playable() {
  const Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  const Quarn::Menu* menu = menus ? menus->CurrentMenu() : nullptr;
  return TreeManager::Instance().CurrentTreeController() != nullptr && !Active(kSplash) &&
         (!menu || menu->Name() == "HUD") && Orlin::GameLogic::HudGate::Instance().IsActive() &&
         !Orlin::GameLogic::WorldInputGate::IsInputBlocked();
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

class Player {
 public:
  explicit Player(const fs::path& data)
      : data_(data),
        program_({fs::path(ORLIN_CONTENT_DIR), data, &engine::CultureInfo::Get("en-US"),
                  ORLIN_VERSION}) {
    app_.WallClock().SetUtcTicks(StartTicks());
    engine::Screen::SetResolution(540, 960);
    engine::Input::SetTouchSupported(true);
  }

  int Run() {
    if (!program_.Open()) {
      std::fprintf(stderr, "orlin_autoplay: %s\n", program_.Error().c_str());
      return 1;
    }
    engine::SettingsStore::Default()->SetInt(Orlin::GameLogic::PrivacyDialogue::kAgreedFlag, 1);
    if (!program_.Start()) {
      std::fprintf(stderr, "orlin_autoplay: %s\n", program_.Error().c_str());
      return 1;
    }
    for (long frame = 0;; ++frame) {
      if (frame % 10 == 0 && Active(kSeedChoice)) driver_.Tap(kSeedTile);
      if (frame % 20 == 0 && Playable()) Act();
      Step(1);
    }
  }

 private:
  // The wall time to start at: the game time the last run reached, or now.
  std::int64_t StartTicks() const {
    const std::int64_t now = engine::DateTime::UtcNow().Ticks();
    std::ifstream in(data_ / kClockFile);
    long long stored = 0;
    if (in >> stored && stored > now) return stored + 10'000'000;
    return now;
  }

  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      const int before = OrlinTimeManager::Instance().AutosaveCounter();
      app_.Step(1, kFrame);
      if (OrlinTimeManager::Instance().AutosaveCounter() > before) Say("autosave");
      if (++frames_ % 50 == 0) {
        std::ofstream(data_ / kClockFile) << app_.WallClock().UtcNowTicks();
      }
    }
  }

  template <class F>
  bool StepUntil(F&& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) Step(1);
    return done();
  }

  void Act() {
    const auto& tree = TreeManager::Instance().CurrentTree();
    if (!tree || tree->TreeLevel() < 1) return;
    BuyItem();
    const Orlin::GameData::UpdateSteps* next = tree->GetNextTreeData();
    if (!next) return;
    const bool counting = tree->UpgradeInProgress();
    const double left =
        counting
            ? (tree->UpgradeReadyTime() - OrlinTimeManager::Instance().CurrentTime()).TotalSeconds()
            : 0;
    if (counting && left > -1) return;  // not ready yet (the menu turns it ready on a tick)
    LocalPlayer& player = LocalPlayer::Instance();
    if (!counting && player.EcoPoints() < next->PointsRequired)
      player.AddEcoPoints(next->PointsRequired - player.EcoPoints() + 1);
    if (!driver_.Tap(kBottomBarButton)) return;
    Orlin::UI::TreeUpgradeMenu* menu = nullptr;
    if (!StepUntil(
            [&] {
              menu = Orlin::UI::TreeUpgradeMenu::Instance();
              return menu && menu->IsActive() && !menu->IsCentering() &&
                     !Orlin::GameLogic::WorldInputGate::IsInputBlocked();
            },
            300))
      return;
    Step(2);
    const int level = tree->TreeLevel() + 1;
    Say((counting ? "ready " : "upgrade ") + std::to_string(level));
    driver_.Tap(kMenuButton);
    // A level-up closes the menu into a rebuilt world; a countdown leaves it open.
    if (!StepUntil([] { return Playable(); }, 200)) {
      driver_.Tap(kBackButton);
      StepUntil([] { return Playable(); }, 600);
    }
  }

  // An item for each open socket that has none, bought with gifted eco points.
  void BuyItem() {
    using Placement = Orlin::GameLogic::ItemPlacement;
    const auto& tree = TreeManager::Instance().CurrentTree();
    if (!tree->Sockets()) return;
    for (const auto& socket : tree->Sockets()->ToArray()) {
      if (socket->CurrentItem() || !socket->Settings()) continue;
      const auto* allowed = socket->GetCurrentlyAllowedItemSorts();
      if (!allowed || allowed->empty()) continue;
      const auto item =
          Orlin::GameLogic::ItemManager::Instance().GetRecordForItemSort(allowed->front());
      if (!item || !item->Settings() || item->IsCurrentlyInSocket()) continue;
      LocalPlayer& player = LocalPlayer::Instance();
      if (!item->IsBought() && player.EcoPoints() < item->Settings()->Costs)
        player.AddEcoPoints(item->Settings()->Costs - player.EcoPoints() + 1);
      Say("item " + socket->Settings()->Name);
      Placement::PlaceItem(socket->Settings()->Name, allowed->front());
      return;
    }
  }

  fs::path data_;
  engine::HeadlessApp app_;
  orlin::GameProgram program_;
  engine::UiDriver driver_{app_};
  long frames_ = 0;
};

// ---- the check ------------------------------------------------------------------------------

int Fault(const std::string& why) {
  std::printf("fault: %s\n", why.c_str());
  return 1;
}

int Check(const fs::path& data) {
  const fs::path file = data / orlin::GameProgram::kSettingsFile;
  if (!fs::exists(file)) {
    std::printf("empty\n");
    return 0;
  }
  engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
  using Quarn::StashManager;
  namespace game = Orlin::GameLogic;
  const auto player = StashManager::GetObject<game::PlayerRecord>("PlayerRecord");
  const auto trees = StashManager::GetObject<game::TreeRuntimeDatabase>(TreeManager::kRecordKey);
  const auto items =
      StashManager::GetObject<game::ItemRuntimeDatabase>(game::ItemManager::kRecordKey);
  const auto tree = trees && trees->Count() > 0 ? trees->ToArray().front() : nullptr;
  if (!player || !tree || tree->TreeLevel() < 1) {
    std::printf("empty\n");
    return 0;
  }
  if (!tree->Settings()) return Fault("the tree record has no steps");
  const auto& steps = tree->Settings()->TreeUpdateSteps;
  const int level = tree->TreeLevel();
  if (level >= static_cast<int>(steps.size())) return Fault("level past the tree's steps");
  double spent = 0;
  for (int k = 2; k <= level; ++k) spent += steps[static_cast<std::size_t>(k)].PointsRequired;
  if (tree->UpgradeInProgress()) {
    if (level + 1 >= static_cast<int>(steps.size()))
      return Fault("a countdown past the last level");
    spent += steps[static_cast<std::size_t>(level) + 1].PointsRequired;
    if (tree->UpgradeReadyTime() <= engine::DateTime(2000, 1, 1))
      return Fault("a countdown without its ready time");
  }
  int bought = 0;
  if (items) {
    for (const auto& item : items->ToArray()) {
      if (!item->IsBought() || !item->Settings()) continue;
      spent += item->Settings()->Costs;
      ++bought;
    }
  }
  int placed = 0;
  if (tree->Sockets()) {
    for (const auto& socket : tree->Sockets()->ToArray()) {
      const auto& item = socket->CurrentItem();
      if (!item) continue;
      ++placed;
      const auto stored = items ? items->GetByGUID(item->Guid()) : nullptr;
      if (!stored || !stored->IsBought())
        return Fault("the item in socket " +
                     (socket->Settings() ? socket->Settings()->Name : std::string("?")) +
                     " is not bought in the item records");
    }
  }
  // balance = start + everything earned - everything spent.
  const double start = player->EcoPoints() - player->EcoPointsHighScore() + spent;
  std::printf("ok level %d%s balance %.1f start %.1f items %d placed %d\n", level,
              tree->UpgradeInProgress() ? " counting" : "", player->EcoPoints(), start, bought,
              placed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check") return Check(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orlin_autoplay DIR | orlin_autoplay --check DIR\n");
    return 2;
  }
  Player player(argv[1]);
  return player.Run();
}

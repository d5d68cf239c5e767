// The collection menus on the shipped game scene and content, played with taps on the local
// backend: a planted tree at a chosen level, its sockets tapped in the world and the menus'
// buttons tapped on screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_enums.h"
#include "collection/closeup/close_up_menu.h"
#include "collection/closeup/item_close_up_menu.h"
#include "collection/detail/item_detail_dialogue.h"
#include "collection/placement/item_placement_menu.h"
#include "collection/sheets/item_gallery_sheet.h"
#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud.h"
#include "hud/menus/choose_seed_menu.h"
#include "hud/privacy_dialogue.h"
#include "hud/widgets/progress_bar.h"
#include "hud/widgets/upgrade_button.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/items/item_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/item_placement.h"
#include "world/sockets/socket_controller.h"
#include "world/tests/world_fixture.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::UI::Testing {

namespace fs = std::filesystem;
using GameData::ItemEnum;
using GameLogic::LocalPlayer;
using GameLogic::TreeManager;

// Starts the game headlessly from its own content folder and gives tests short steps for playing
// it and reading the result. PlayAt has to come first, because later helpers dereference the
// current tree and the HUD; then Placed fills a socket and OpenCloseUp or OpenPlacementMenu taps
// it. Game time moves on when app_ is stepped, so a wait polls a condition between frames. The
// lookups go back to the managers on each call, so they follow a world that was rebuilt. A failed
// ASSERT inside a helper leaves that helper but not the test that called it.
inline constexpr const char* kMenus = "Canvas/SafeArea/Menus/";
inline constexpr const char* kSeedTile =
    "Canvas/SafeArea/Menus/ChooseSeedMenu/Seeds/Content/Seed_1";
// Ends in a slash so that a child's name can be appended directly, as in kPanel +
// "UpgradeButton/Cost"; kSeedTile and kBack are complete paths.
inline constexpr const char* kPanel = "Canvas/SafeArea/Menus/CloseUpMenu/ItemPanel/";
inline constexpr const char* kDialog = "Canvas/SafeArea/Menus/ItemDetailDialogue/Panel/";
inline constexpr const char* kBack = "Canvas/SafeArea/Menus/HUD/BackButton";
// The shipped sockets and items: the front ground takes Dandelion (20 eco points) and Rock (40)
// from tree level 1 and Mushroom from 6; the back ground opens at 7 with the three. Dandelion's
// second level costs 30 and needs tree level 3.
inline constexpr const char* kFront = "GroundFront";
inline constexpr const char* kBackGround = "GroundBack";
inline constexpr auto kDandelion = ItemEnum::ItemSort::Dandelion;
inline constexpr auto kRock = ItemEnum::ItemSort::Rock;

class CollectionTest : public GameLogic::Testing::WorldTest {
 protected:
  // The scene list is checked with EXPECT because a fatal assertion cannot be used in a
  // constructor. The privacy flag is stored before any scene loads, since PlayAt waits for the
  // seed menu without answering a dialogue on the way.
  CollectionTest() {
    engine::Screen::SetResolution(540, 960);
    engine::Application::SetDataPath(Content().string());
    engine::ArchetypeLibrary::Main().SetFolder(Content() / "archetypes");
    EXPECT_TRUE(engine::RegisterBuildScenes(Content()).empty());
    services_.Restart(Content() / "backend");
    Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  }
  // The screen is static state, so the resolution set in the constructor is undone here rather
  // than left for the next test in the process.
  ~CollectionTest() override { engine::Screen::Reset(); }

  static fs::path Content() { return engine::testing::ProjectSourceDir() / "content"; }
  // Checks before each frame, so a condition that already holds costs no step. With frames = 5 it
  // steps at most five times and checks once more after the last one. On success the condition is
  // evaluated twice in a row, so it must have no side effects.
  template <class F>
  bool StepUntil(F&& done, int frames = 900) {
    for (int i = 0; i < frames && !done(); ++i) app_.Step();
    return done();
  }
  // Dereferences the current tree unchecked, so a tree must have been planted.
  static GameLogic::TreeRecord& Tree() { return *TreeManager::Instance().CurrentTree(); }
  // The level is read from the record, not from the built world, so this is also true while the
  // old world still stands under a record that was already raised. PlayAt has to allow for that.
  static bool WorldBuilt(int level) {
    return TreeManager::Instance().CurrentTreeController() &&
           TreeManager::Instance().CurrentTree() &&
           TreeManager::Instance().CurrentTree()->TreeLevel() == level;
  }

  // A planted tree at `level` with the world built for it and `ecoPoints` to spend.
  void PlayAt(int level, double ecoPoints) {
    // Loading takes many frames, hence the limit of 3000 instead of the default 900.
    engine::SceneManager::LoadScene(0);
    ASSERT_TRUE(StepUntil(
        [] {
          // The manager and the menu may not exist yet in the first frames of loading, so both are
          // checked before use.
          Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
          Quarn::Menu* seeds = menus ? menus->GetMenu(ChooseSeedMenu::kMenuName) : nullptr;
          return seeds && seeds->IsActive();
        },
        3000))
        << engine::UiDriver::ScreenAsText();
    ASSERT_TRUE(driver_.Tap(kSeedTile));
    ASSERT_TRUE(StepUntil([] { return WorldBuilt(1); }));
    if (level != 1) {
      // The record gets its level first; the handler is then called directly to have the world
      // rebuilt for it.
      Tree().SetTreeLevel(level);
      TreeManager::Instance().HandleTreeLevelUpgradedEvent(level);
      // Waits for the old controller to go before waiting for the new one. The record already
      // carries the new level, so WorldBuilt(level) alone would succeed at once on the old world.
      ASSERT_TRUE(StepUntil([] { return !TreeManager::Instance().CurrentTreeController(); }, 5));
      ASSERT_TRUE(StepUntil([level] { return WorldBuilt(level); }));
    }
    Seconds(3);
    // Set last, so that whatever the balance did during planting and the three seconds is
    // overwritten and the test starts from exactly this amount.
    LocalPlayer::Instance().SetEcoPoints(ecoPoints);
  }

  static std::shared_ptr<GameLogic::SocketRecord> Socket(const std::string& name) {
    return Tree().Sockets()->FindFirst([&](const std::shared_ptr<GameLogic::SocketRecord>& s) {
      return s->Settings() && s->Settings()->Name == name;
    });
  }
  // Goes from the name to the record, to its spawned nodes, to the component. Null while the
  // socket has no spawned node; fetch it again after a level change instead of keeping the
  // pointer.
  static GameLogic::SocketController* Controller(const std::string& name) {
    const auto* nodes = TreeManager::Instance().SpawnedNodesOf(Socket(name).get());
    return nodes && nodes->socketSceneNode
               ? nodes->socketSceneNode->GetComponent<GameLogic::SocketController>()
               : nullptr;
  }
  static std::shared_ptr<GameLogic::ItemRecord> Item(ItemEnum::ItemSort sort) {
    return GameLogic::ItemManager::Instance().GetRecordForItemSort(sort);
  }
  static double Balance() { return LocalPlayer::Instance().EcoPoints(); }
  static HUD& Hud() { return *HUD::Instance(); }
  // False for a path that matches no node as well as for a node that is switched off.
  static bool Shown(const std::string& path) {
    engine::SceneNode* node = engine::UiDriver::Find(path);
    return node && node->ActiveInHierarchy();
  }
  // Needs the exact path and returns the first match; an empty string means that the screen
  // reports no text there.
  static std::string TextAt(const std::string& path) {
    for (const engine::ScreenText& t : engine::UiDriver::ReadScreen())
      if (t.path == path) return t.text;
    return {};
  }

  // A tap on the socket in the world, past the double-tap window. A socket the tree hides from
  // the camera (behind the trunk) gets the click directly.
  void TapSocket(const std::string& name, bool hidden = false) {
    ASSERT_NE(Controller(name), nullptr) << name;
    if (hidden) {
      // Calls the handler without a hit test on screen, so the trunk cannot take the click.
      engine::PointerEventData click(nullptr);
      Controller(name)->OnPointerClick(click);
    } else {
      ASSERT_TRUE(driver_.TapWorld(Controller(name)->Node())) << name;
    }
    // The extra 0.05 s puts the next tap clearly outside the window instead of on its edge.
    Seconds(GameLogic::SocketController::kDoubleClickTime + 0.05);
  }
  // Success here does not mean that the button reacted: a tap on a blocked upgrade button passes
  // too, and the test then checks that nothing changed. The two frames let the effects show before
  // the next expectation.
  void Tap(const std::string& path) {
    ASSERT_TRUE(driver_.Tap(path)) << path << "\n" << engine::UiDriver::ScreenAsText();
    app_.Step(2);
  }
  // For nodes known by pointer rather than by path, such as the entries of the placement list.
  void TapNode(const engine::SceneNode* node) {
    const auto rect = engine::UiDriver::ScreenRect(node);
    ASSERT_TRUE(rect.has_value());
    driver_.TapAt(rect->Center());
    app_.Step(2);
  }
  // Lets menu and dialog transitions end.
  void Settle() { app_.Step(40); }
  // Needs both the menu's own state and its node to be active, so a wait for the menu to close
  // ends as soon as either goes off.
  static bool MenuActive(const char* name) {
    Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
    Quarn::Menu* menu = menus ? menus->GetMenu(name) : nullptr;
    return menu && menu->IsActive() && menu->Node()->ActiveSelf();
  }
  // A dialog on its way out no longer counts as shown. One that is still opening may, so tests
  // call Settle before tapping in it.
  static bool DialogShown() {
    ItemDetailDialogue* dialog = ItemDetailDialogue::Instance();
    return dialog && dialog->Node()->ActiveInHierarchy() && !dialog->IsHiding();
  }
  void OpenPlacementMenu(const std::string& socket, bool hidden = false) {
    TapSocket(socket, hidden);
    ASSERT_TRUE(StepUntil([] { return MenuActive(ItemPlacementMenu::kMenuName); }))
        << engine::UiDriver::ScreenAsText();
  }
  // The placement entry of the item.
  static UIPlacementMenuItem* EntryOf(ItemEnum::ItemSort sort) {
    // Entries without a record are passed over. Null if the item is not listed, which
    // OpenDialogFor turns into a failure.
    for (UIPlacementMenuItem* entry : ItemPlacementMenu::Instance()->Entries())
      if (entry->ItemRecord() && entry->ItemRecord()->Settings()->Sort == sort) return entry;
    return nullptr;
  }
  void OpenDialogFor(ItemEnum::ItemSort sort) {
    UIPlacementMenuItem* entry = EntryOf(sort);
    ASSERT_NE(entry, nullptr);
    TapNode(entry->Node());
    // The dialog can be visible while still pending, so both conditions are awaited.
    ASSERT_TRUE(
        StepUntil([] { return DialogShown() && !ItemDetailDialogue::Instance()->IsPending(); }));
  }
  // Expects an item in the socket, so call Placed first.
  void OpenCloseUp(const std::string& socket) {
    TapSocket(socket);
    ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName); }))
        << engine::UiDriver::ScreenAsText();
    Settle();
  }
  // Places the item programmatically (bought at its price) and lets its model appear.
  void Placed(const std::string& socket, ItemEnum::ItemSort sort) {
    // The price comes off the balance here, so a test that compares balances should take its first
    // reading after this call.
    ASSERT_EQ(GameLogic::ItemPlacement::PlaceItem(socket, sort),
              GameLogic::ItemPlacement::Result::Placed);
    app_.Step(10);
  }
  // The drawn colour at a share of the node's rectangle on screen (after a frame was drawn).
  static glm::ivec3 ColourAt(const engine::SceneNode* node, float fx, float fy) {
    // Shares run from 0 towards 1: a rectangle at x = 100 with width 200 and fx = 0.25 gives x =
    // 150. A failed lookup is reported with EXPECT and an explicit return, as a fatal assertion
    // cannot be used in a function that returns a value.
    const auto rect = engine::UiDriver::ScreenRect(node);
    EXPECT_TRUE(rect.has_value());
    if (!rect) return glm::ivec3(-1);
    const int x = static_cast<int>(rect->x + rect->width * fx);
    const int y = static_cast<int>(rect->y + rect->height * fy);
    const auto& p = engine::FrameBuffer::Pixels();
    // Four values per pixel, row by row: x = 150, y = 10 in a buffer 540 wide starts at (5400 +
    // 150) * 4 = 22200. The fourth value is ignored.
    const std::size_t i = (static_cast<std::size_t>(y) * engine::FrameBuffer::Width() + x) * 4;
    return glm::ivec3(p[i], p[i + 1], p[i + 2]);
  }
  static bool Near(glm::ivec3 a, glm::ivec3 b) {
    // Each channel may differ by up to 2: 100 against 102 is near, 100 against 103 is not.
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= 2 && d.y <= 2 && d.z <= 2;
  }
  // Bound to the base class's app_, which is constructed before this member.
  engine::UiDriver driver_{app_};
};

}  // namespace Orlin::UI::Testing

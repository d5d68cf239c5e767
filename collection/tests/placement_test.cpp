// Placing items through the menus: the placement list of an empty socket, buying and placing in
// the item detail dialog, moving an item between sockets, and the way back.
#include <gtest/gtest.h>

#include "collection/tests/collection_fixture.h"
#include "hud/widgets/upgrade_button.h"
#include "world/cameras/abstract_camera_controller.h"

namespace Orlin::UI::Testing {
namespace {

using Placement = GameLogic::ItemPlacement;

// PlayAt(1, 100) starts at level 1 with 100 eco points, so Dandelion and Rock are open while
// Mushroom waits for tree level 6. The order of the entries is part of what is checked: the open
// items come before the locked one.
TEST_F(CollectionTest, AnEmptySocketListsItsAllowedItemsThenTheLockedOnesOnceAtEveryOpening) {
  PlayAt(1, 100);
  // The second pass reopens the menu after Back. A list that kept its old entries while adding new
  // ones would hold six instead of three.
  for (int opening = 0; opening < 2; ++opening) {
    OpenPlacementMenu(kFront);
    Settle();
    EXPECT_EQ(TextAt(std::string(kMenus) + "ItemPlacementMenu/Panel/Title"), "Front ground");
    const auto entries = ItemPlacementMenu::Instance()->Entries();
    // An ASSERT because the loop below indexes the entries by the three expected rows; a shorter
    // list would be read past its end.
    ASSERT_EQ(entries.size(), 3u) << "opening " << opening << ": each item once";
    struct Expected {
      ItemEnum::ItemSort sort;
      bool locked;
      int lockLevel;
      std::string name, level;
    };
    // An open item has lock level -1 and, until it is bought, "-" for its level. A locked one
    // shows the tree level that unlocks it in place of its name.
    const Expected expected[] = {{kDandelion, false, -1, "Dandelion", "-"},
                                 {kRock, false, -1, "Rock", "-"},
                                 {ItemEnum::ItemSort::Mushroom, true, 6, "Tree level 6", ""}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const Expected& e = expected[i];
      EXPECT_EQ(entries[i]->ItemRecord()->Settings()->Sort, e.sort) << i;
      EXPECT_EQ(entries[i]->IsLocked(), e.locked) << i;
      EXPECT_EQ(entries[i]->TreeLockLevel(), e.lockLevel) << i;
      EXPECT_EQ(entries[i]->nameText->GetText(), e.name) << i;
      EXPECT_EQ(entries[i]->levelText->Node()->ActiveSelf(), !e.locked) << i;
      // A locked entry hides its level text, so the empty level in its expected row is never
      // compared.
      if (!e.locked) {
        EXPECT_EQ(entries[i]->levelText->GetText(), e.level) << i;
      }
      EXPECT_EQ(entries[i]->lockObj->ActiveSelf(), e.locked) << i;
      EXPECT_EQ(entries[i]->statusImage->Node()->ActiveSelf(), !e.locked) << "the buy badge";
    }
    EXPECT_FALSE(Hud().bottomBar->ActiveSelf()) << "the half-screen layout";
    // A locked entry ignores taps.
    TapNode(entries[2]->Node());
    Settle();
    EXPECT_FALSE(DialogShown());
    Tap(kBack);
    // The next pass opens the same menu again, so the test stops here if it has not closed.
    ASSERT_TRUE(StepUntil([] { return !MenuActive(ItemPlacementMenu::kMenuName); }));
    Settle();
    // Back must leave no close action behind, or the second opening would start with one too many.
    EXPECT_EQ(Hud().CloseButtonActionCount(), 0u);
    EXPECT_TRUE(Hud().bottomBar->ActiveSelf()) << "back to the default layout";
  }
}

// Follows one item from unbought through bought to placed. The dialog offers Buy first, then
// Place, and placing leads on to the close-up of the socket.
TEST_F(CollectionTest, BuyingOnceAndPlacingPutsTheItemInTheSocketAndOpensItsCloseUp) {
  PlayAt(1, 100);
  OpenPlacementMenu(kFront);
  OpenDialogFor(kDandelion);
  ItemDetailDialogue& dialog = *ItemDetailDialogue::Instance();
  EXPECT_TRUE(Shown(std::string(kDialog) + "BuyButton"));
  EXPECT_FALSE(Shown(std::string(kDialog) + "PlaceButton"));
  EXPECT_FALSE(Shown(std::string(kDialog) + "UpgradeButton"));
  EXPECT_TRUE(Shown(std::string(kDialog) + "Locked"));
  EXPECT_EQ(TextAt(std::string(kDialog) + "BuyButton/Cost"), "20");
  EXPECT_EQ(TextAt(std::string(kDialog) + "Name"), "Dandelion");
  EXPECT_EQ(dialog.animalRow->CardCount(), 4) << "every species of the item's groups, once";

  // Two taps on the buy button: one purchase.
  dialog.buyButton->OnUpgradeClicked();
  // Both clicks arrive before the app steps, so the second cannot rely on a frame having hidden
  // the button. One purchase leaves 100 - 20 = 80; two would leave 60.
  dialog.buyButton->OnUpgradeClicked();
  app_.Step(2);
  EXPECT_EQ(Balance(), 80);
  EXPECT_TRUE(Item(kDandelion)->IsBought());
  EXPECT_EQ(EntryOf(kDandelion)->levelText->GetText(), "1") << "the entry turns to its level";
  EXPECT_FALSE(EntryOf(kDandelion)->statusImage->Node()->ActiveSelf());
  EXPECT_EQ(ItemPlacementMenu::Instance()->Entries().size(), 3u) << "no rebuild";
  EXPECT_FALSE(Shown(std::string(kDialog) + "BuyButton"));
  ASSERT_TRUE(Shown(std::string(kDialog) + "PlaceButton"));

  Tap(std::string(kDialog) + "PlaceButton");
  EXPECT_EQ(Socket(kFront)->CurrentItem(), Item(kDandelion));
  EXPECT_EQ(Balance(), 80) << "placing costs nothing";
  // The whole list is compared, so a second placement event would fail here too.
  EXPECT_EQ(Events("item_placed"), std::vector<std::string>{"item_name=Dandelion socket_id=#1"});
  // The fallback is false, so true can only come from a stored value.
  EXPECT_TRUE(Quarn::StashManager::GetBool(ItemDetailDialogue::kItemSwappedKey, false));
  ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName) && !DialogShown(); }));
  Settle();
  EXPECT_FALSE(ItemDetailDialogue::Instance()->Node()->ActiveSelf());
  EXPECT_FALSE(MenuActive(ItemPlacementMenu::kMenuName));
  EXPECT_EQ(CloseUpMenu::CurrentSocketController(), Controller(kFront));
  EXPECT_EQ(Hud().CloseButtonActionCount(), 1u) << "only the close-up's way back";
  EXPECT_EQ(TextAt(std::string(kPanel) + "Name"), "Dandelion");
  EXPECT_EQ(engine::UiDriver::Find(std::string(kPanel) + "EcoBar")
                ->GetComponent<ProgressBar>()
                ->MaxValue(),
            40);
  // Saved at once.
  const auto saved = Quarn::StashManager::GetObject<GameLogic::ItemRuntimeDatabase>(
      GameLogic::ItemManager::kRecordKey, std::make_shared<GameLogic::ItemRuntimeDatabase>());
  // Starts false, and the fallback database is a new one, so a missing save or a missing dandelion
  // record fails the check below. The live record is deliberately not asked.
  bool savedBought = false;
  for (const auto& r : saved->GetRecords())
    if (r->Settings() && r->Settings()->Sort == kDandelion) savedBought = r->IsBought();
  EXPECT_TRUE(savedBought);
}

TEST_F(CollectionTest, ABuyTheBalanceDoesNotCoverChangesNothing) {
  PlayAt(1, 30);
  OpenPlacementMenu(kFront);
  OpenDialogFor(kRock);
  ItemDetailDialogue& dialog = *ItemDetailDialogue::Instance();
  EXPECT_FALSE(dialog.buyButton->button->IsInteractable()) << "40 eco points with 30";
  // Calls the handler directly, past the disabled button. Neither the real price of 40 nor a price
  // of 0 may buy the rock, so the price passed in must not decide the purchase.
  dialog.OnBuyItem(40);
  dialog.OnBuyItem(0);  // whatever price a stale button shows
  EXPECT_EQ(Balance(), 30);
  EXPECT_FALSE(Item(kRock)->IsBought());
  EXPECT_EQ(Placement::Buy(Item(kRock)), Placement::Result::CannotAfford);
  // The balance reaching the price lights the button.
  LocalPlayer::Instance().SetEcoPoints(40);
  // Read with no app step after the balance changes, so the button must not need a frame to follow
  // it.
  EXPECT_TRUE(dialog.buyButton->button->IsInteractable());
}

TEST_F(CollectionTest, MovingAnItemFromAnotherSocketPaysThatSocketsStoreFirst) {
  PlayAt(7, 1000);
  Placed(kFront, kDandelion);
  // A store that is not empty makes the payout visible in the balance.
  Item(kDandelion)->SetCurrentEcoPoints(25);
  OpenPlacementMenu(kBackGround, /*hidden=*/true);
  Settle();
  UIPlacementMenuItem* entry = EntryOf(kDandelion);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->statusImage->Node()->ActiveSelf()) << "the in-use badge";
  EXPECT_EQ(entry->statusImage->GetSprite(), entry->replaceStausIcon.Shared());
  OpenDialogFor(kDandelion);
  ASSERT_TRUE(Shown(std::string(kDialog) + "PlaceButton")) << "it may be moved";
  // (visits may have added to the store meanwhile)
  const double store = Item(kDandelion)->CurrentEcoPoints();
  ASSERT_GE(store, 25);
  const double before = Balance();
  // No app step runs between these readings and the checks, so no visit can shift the sums. With a
  // balance of 1000 and a store of 25, the move must leave 1025 and an empty store.
  ItemDetailDialogue::Instance()->OnPlaceButtonClick();
  EXPECT_EQ(Socket(kFront)->CurrentItem(), nullptr);
  EXPECT_EQ(Socket(kBackGround)->CurrentItem(), Item(kDandelion));
  EXPECT_EQ(Balance(), before + store) << "the old socket's store is paid out";
  EXPECT_EQ(Item(kDandelion)->CurrentEcoPoints(), 0);
  EXPECT_EQ(Events("item_placed").back(), "item_name=Dandelion socket_id=#4");
  ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName); }));
  EXPECT_EQ(CloseUpMenu::CurrentSocketController(), Controller(kBackGround));
}

// The same dandelion that could be moved to another socket has nowhere to go when the dialog is
// opened for its own.
TEST_F(CollectionTest, TheDialogForTheItemAlreadyInTheSocketOffersItsUpgradeInstead) {
  PlayAt(3, 1000);
  Placed(kFront, kDandelion);
  ItemDetailDialogue::Instance()->Show(Item(kDandelion), Controller(kFront), true);
  Settle();
  EXPECT_FALSE(Shown(std::string(kDialog) + "PlaceButton"));
  EXPECT_TRUE(Shown(std::string(kDialog) + "UpgradeButton"));
  EXPECT_EQ(TextAt(std::string(kDialog) + "UpgradeButton/Cost"), "30");
  // A place request anyway (a stale tap) is refused with the warning.
  ItemDetailDialogue::Instance()->OnPlaceButtonClick();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning, "This item is alredy in use"));
  // Zero events also shows that the setup through Placed records none, so the count speaks for the
  // refused request alone.
  EXPECT_EQ(Events("item_placed").size(), 0u);
}

}  // namespace
}  // namespace Orlin::UI::Testing

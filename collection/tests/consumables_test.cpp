// The consumables menu of a socket's item: the rows of what the item accepts, buying through the
// shop's dialog, a use consumed on the backend before it starts (and counts), the countdown,
// the replacement of a running consumable, a refused use, and an answer that arrives after the
// socket changed its item.
#include <gtest/gtest.h>

#include "collection/consumables/consumable_menu.h"
#include "collection/consumables/consumable_view.h"
#include "collection/tests/collection_fixture.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/tasks/task_manager.h"
#include "shop/menus/confirm_dialogs.h"
#include "shop/shop_module.h"
#include "world/consumables/active_consumable.h"
#include "world/inventory/inventory_manager.h"

namespace Orlin::UI::Testing {
namespace {

// Follows a consumable from the shop to the item it runs on and checks the menu's rows at each
// stage. A use sends a ConsumeItem request, the answer starts the consumable on Dandelion's
// record, and the row then shows the countdown. Progress() and the logged events tell whether a
// use was counted. Each test begins with OpenMenu, and those that use a consumable buy units
// first, since the player starts with none.
inline constexpr const char* kReplacement =
    "Canvas/SafeArea/Menus/ConfirmConsumableReplacementDialogue/Panel/";
inline constexpr const char* kPurchase =
    "Canvas/SafeArea/Menus/ConfirmConsumablePurchaseDialogue/Panel/";

// Dandelion takes consumables 1 (x1.5 for 30 min, 10 golden acorns) and 4 (x1.25 for 15 min, 5).
class ConsumablesTest : public CollectionTest {
 protected:
  // The button sits under the panel's Inactive branch, so this path is for an item with no
  // consumable running. The row count is checked at the end because the tests dereference Row(1)
  // and Row(4) directly.
  void OpenMenu() {
    PlayAt(3, 1000);
    Placed(kFront, kDandelion);
    OpenCloseUp(kFront);
    Tap(std::string(kPanel) + "Consumable/Inactive/Button");
    ASSERT_TRUE(StepUntil([] { return MenuActive(ConsumableMenu::kMenuName); }));
    Settle();
    ASSERT_EQ(Rows().size(), 2u);
  }
  static std::vector<ConsumableView*> Rows() { return ConsumableMenu::Instance()->Views(); }
  // Null if the menu has no row for the id.
  static ConsumableView* Row(int id) {
    for (ConsumableView* row : Rows())
      if (row->Data()->ID == id) return row;
    return nullptr;
  }
  static int Owned(int id) {
    return GameLogic::InventoryManager::Instance().GetConsumableAmountById(id);
  }
  // Asks the shop directly, without the dialog that the first test covers. No callbacks are
  // passed; the wait for exactly one more unit takes their place. The price has to be given by the
  // caller, 10 for id 1 and 5 for id 4.
  void Buy(int id, int price) {
    const int before = Owned(id);
    Backend::BackendManager::Instance()->Shop().Purchase("CONSUMABLE_" + std::to_string(id), "HC",
                                                         price, Shop::PurchaseType::Consumable,
                                                         nullptr, nullptr);
    ASSERT_TRUE(StepUntil([&] { return Owned(id) == before + 1; }, 60));
  }
  // Invokes the click handler without a screen tap and without stepping a frame, so a test can
  // look at the state between the request and its answer.
  static void Use(ConsumableView* row) {
    ASSERT_NE(row, nullptr);
    row->useButton->onClick.Invoke();
  }
  // Every task runs, so that what a use counts shows in their progress.
  static void RunAllTasks() {
    // Tasks that already run are left as they are.
    const engine::DateTime now = GameLogic::OrlinTimeManager::Instance().CurrentTime();
    for (const auto& task : GameLogic::TaskManager::Instance().TaskRDB()->ToArray())
      if (!task->IsRunning()) task->Activate(now);
  }
  // Everything a use counts: task progress and the consumable achievement.
  static std::string Progress() {
    // One string lets a single comparison catch a change in any of the values. The spaces keep
    // neighbours apart, so 1 and 12 cannot read like 11 and 2. Compare it only with an earlier
    // reading.
    std::string out;
    for (const auto& task : GameLogic::TaskManager::Instance().TaskRDB()->ToArray())
      out += std::to_string(task->Progress()) + " ";
    for (const auto& a : GameLogic::AchievementManager::Instance().GetAllRecordsByType(
             GameData::AchievementType::UseConsumable))
      out += std::to_string(a->CurrentAmount()) + "/" + std::to_string(a->CurrentLevel()) + " ";
    return out;
  }
  // Looks at Dandelion's record, not at the socket, so it still answers after another item has
  // taken Dandelion's place.
  static GameLogic::ActiveConsumable* Running() { return Item(kDandelion)->GetActiveConsumable(); }
  // All three parts must agree, so false says only that the row is not fully in its running state.
  static bool RowActive(ConsumableView* row) {
    return row->activeConsumableTextContainer->ActiveSelf() &&
           row->activeConsumableOverlay->ActiveSelf() &&
           !row->useConsumableTextContainer->ActiveSelf();
  }
  // A running total, so tests compare it with a reading taken just before the step they check.
  std::size_t Consumes() const { return services_.backend->Count("ConsumeItem"); }
};

TEST_F(ConsumablesTest, TheMenuListsWhatTheItemAcceptsAndBuysThroughTheShop) {
  OpenMenu();
  // A failure inside OpenMenu ends only that helper, so the count is asserted again before the
  // rows are indexed.
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0]->Data()->ID, 1) << "in the order of the game data";
  EXPECT_EQ(Rows()[1]->Data()->ID, 4);
  struct Expected {
    int id;
    const char* effect;
    const char* duration;
    const char* cost;
  };
  for (const Expected& e :
       {Expected{1, "x1.5", "30 min", "10"}, Expected{4, "x1.25", "15 min", "5"}}) {
    SCOPED_TRACE(e.id);
    ConsumableView* row = Row(e.id);
    EXPECT_EQ(row->effectValue->GetText(), e.effect);
    EXPECT_EQ(row->effectDurationValue->GetText(), e.duration);
    EXPECT_EQ(row->costAmount->GetText(), e.cost);
    EXPECT_EQ(row->ownedConsumableAmount->GetText(), "0");
    EXPECT_FALSE(row->useButton->IsInteractable()) << "none owned";
    EXPECT_TRUE(row->buyButton->IsInteractable()) << "the acorns cover it";
    EXPECT_FALSE(RowActive(row));
  }
  // One back action belongs to the close-up and one to the menu opened over it.
  EXPECT_EQ(Hud().CloseButtonActionCount(), 2u);

  // Buying goes through the shop's dialog; the row learns of the unit from the shop's grant.
  Row(1)->buyButton->onClick.Invoke();
  ASSERT_TRUE(StepUntil([] { return Shown(std::string(kPurchase) + "ConfirmButton"); }));
  Settle();
  Tap(std::string(kPurchase) + "ConfirmButton");
  // Waits on the inventory; the row is then read without reopening the menu, which shows that it
  // updates in place.
  ASSERT_TRUE(StepUntil([] { return Owned(1) == 1; }, 60));
  EXPECT_EQ(Row(1)->ownedConsumableAmount->GetText(), "1");
  EXPECT_TRUE(Row(1)->useButton->IsInteractable());
  EXPECT_EQ(Row(4)->ownedConsumableAmount->GetText(), "0");

  // The purchase dialog is still open after the purchase, so the first back press closes it and
  // the second leaves the menu for the close-up.
  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return !Shown(std::string(kPurchase) + "ConfirmButton"); }));
  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName); }));
  EXPECT_FALSE(MenuActive(ConsumableMenu::kMenuName));
}

TEST_F(ConsumablesTest, AUseIsConsumedOnTheBackendBeforeItStartsAndAnotherAsksToReplaceIt) {
  OpenMenu();
  Buy(1, 10);
  Buy(4, 5);
  RunAllTasks();
  const std::string progressBefore = Progress();
  // Read after both purchases and after the tasks were started, so that only the use itself can
  // make a difference.
  const std::size_t consumesBefore = Consumes();
  Use(Row(1));
  // No frame has passed since the click, so these four checks see the request sent and the button
  // locked, with nothing started or counted. Stepping first could let the answer in.
  EXPECT_EQ(Consumes(), consumesBefore + 1);
  EXPECT_FALSE(Row(1)->useButton->IsInteractable());
  EXPECT_EQ(Running(), nullptr) << "not before the backend confirms";
  EXPECT_EQ(Progress(), progressBefore);

  ASSERT_TRUE(StepUntil([] { return Running() != nullptr; }, 30));
  EXPECT_EQ(Running()->Id(), 1);
  // 30 minutes are 30 * 60 = 1800 seconds. The wait stops on the first frame with a running
  // consumable, before a second has been counted off.
  EXPECT_EQ(Running()->RemainingTimeInSeconds(), 1800);
  EXPECT_NE(Progress(), progressBefore) << "the confirmed use counts";
  EXPECT_EQ(Owned(1), 0);
  EXPECT_EQ(Row(1)->ownedConsumableAmount->GetText(), "0");
  EXPECT_FALSE(Row(1)->useButton->IsInteractable()) << "the last unit is used";
  EXPECT_TRUE(RowActive(Row(1)));
  EXPECT_FALSE(RowActive(Row(4)));
  EXPECT_EQ(Events("consumables_used").back(), "type=#1 amount_left=#0 item_applied=Dandelion");

  // The countdown: 65 s left read 1:05 min and fill 65 / 1800 of the bar.
  Running()->SetRemainingTimeInSeconds(66);
  // Starting from 66 and letting one second pass shows that the clock drives the row. 65 seconds
  // are one minute and five seconds, with the seconds padded to two digits.
  Seconds(1);
  EXPECT_EQ(Row(1)->remainingTimeValue->GetText(), "1:05 min");
  EXPECT_FLOAT_EQ(Row(1)->remainingTimeFilling->FillAmount(), 65.0f / 1800.0f);
  // A row that is not running keeps showing its full duration.
  EXPECT_EQ(Row(4)->remainingTimeValue->GetText(), "15 min");

  // Another consumable while one runs asks first; confirming replaces it.
  const std::size_t consumesBeforeReplace = Consumes();
  Use(Row(4));
  ASSERT_TRUE(StepUntil([] { return Shown(std::string(kReplacement) + "ConfirmButton"); }));
  Settle();
  EXPECT_EQ(Consumes(), consumesBeforeReplace) << "nothing consumed before the answer";
  EXPECT_EQ(Running()->Id(), 1);
  Tap(std::string(kReplacement) + "ConfirmButton");
  // Waits for the id, because the old consumable is still running at first and a check for any
  // running one would pass at once. The null check covers a moment with none.
  ASSERT_TRUE(StepUntil([] { return Running() && Running()->Id() == 4; }, 60));
  EXPECT_TRUE(StepUntil([] { return !Shown(std::string(kReplacement) + "ConfirmButton"); }));
  EXPECT_FALSE(RowActive(Row(1)));
  // The replaced row falls back to its idle look, with the full duration and a full bar.
  EXPECT_EQ(Row(1)->remainingTimeValue->GetText(), "30 min");
  EXPECT_FLOAT_EQ(Row(1)->remainingTimeFilling->FillAmount(), 1.0f);
  EXPECT_TRUE(RowActive(Row(4)));
  EXPECT_EQ(Row(4)->remainingTimeValue->GetText(), "15 min");

  // The running one again: nothing happens (a unit bought after the last was used counts).
  Buy(4, 5);
  EXPECT_EQ(Row(4)->ownedConsumableAmount->GetText(), "1");
  const std::size_t consumesNow = Consumes();
  Use(Row(4));
  // Gives a request or a dialog time to appear; checked at once, the absence of the dialog would
  // prove little.
  app_.Step(5);
  EXPECT_EQ(Consumes(), consumesNow);
  EXPECT_FALSE(Shown(std::string(kReplacement) + "ConfirmButton"));
}

TEST_F(ConsumablesTest, ARefusedUseProgressesNothingAndALateAnswerServesTheItemThatWasUsed) {
  OpenMenu();
  Buy(1, 10);
  // Two units: the refused use leaves both, the later one takes one, so the last event reports one
  // left.
  Buy(1, 10);
  RunAllTasks();
  const std::string progressBefore = Progress();
  const std::size_t eventsBefore = Events("consumables_used").size();
  // Set up before the use, since the request goes out within the click.
  services_.backend->Fail("ConsumeItem", 1047, 1);
  Use(Row(1));
  // Enough frames for the refusal to arrive, so that the checks below describe its outcome and not
  // the wait for it.
  app_.Step(10);
  EXPECT_EQ(Running(), nullptr);
  EXPECT_EQ(Progress(), progressBefore) << "a refused use counts nothing";
  EXPECT_EQ(Events("consumables_used").size(), eventsBefore);
  EXPECT_EQ(Owned(1), 2);
  EXPECT_FALSE(Row(1)->useButton->IsInteractable()) << "until the menu opens again";

  // The answer comes after the menu closed and the socket took another item: the consumable
  // still starts on Dandelion, the item it was used on.
  services_.backend->Local().Script().SetDelay("ConsumeItem", 30);
  // Leaves the menu and opens it again, because the use button stays locked after a refusal until
  // then.
  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName); }));
  Tap(std::string(kPanel) + "Consumable/Inactive/Button");
  ASSERT_TRUE(StepUntil([] { return MenuActive(ConsumableMenu::kMenuName); }));
  Settle();
  Use(Row(1));
  // The answer is still held back here, so the menu closes and Rock goes into the socket while the
  // request is under way.
  Tap(kBack);
  ASSERT_EQ(GameLogic::ItemPlacement::PlaceItem(kFront, kRock),
            GameLogic::ItemPlacement::Result::Placed);
  // Running() reads Dandelion's record although the item has left the socket; together with the
  // check on Rock this shows that the use stays with its item.
  ASSERT_TRUE(StepUntil([] { return Running() != nullptr; }, 60));
  EXPECT_EQ(Running()->Id(), 1);
  EXPECT_EQ(Item(kRock)->GetActiveConsumable(), nullptr);
  EXPECT_EQ(Owned(1), 1);
  EXPECT_EQ(Events("consumables_used").back(), "type=#1 amount_left=#1 item_applied=Dandelion");
}

}  // namespace
}  // namespace Orlin::UI::Testing

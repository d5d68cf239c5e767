// The booster page on the shipped game scene: a booster bought, levelled up with its count-up
// blocking input, started and its cooldown reset by a video (a failed one leaves it); the
// instant booster valued by the tree; a consumable bought through its dialog, which stays open.
#include "shop/menus/booster_page.h"

#include "engine/ui/graphics/image.h"
#include "shop/menus/confirm_dialogs.h"
#include "shop/menus/tests/shop_screen_test.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "world/boosters/booster_record.h"
#include "world/inventory/inventory_manager.h"
#include "world/player/local_player.h"

namespace Orlin::Shop::Testing {
namespace {

constexpr const char* kBoosterPage = "Canvas/SafeArea/Menus/ShopMenu/Pages/BoosterPage";
constexpr const char* kDialog = "Canvas/SafeArea/Menus/ConfirmConsumablePurchaseDialogue/";

// The shipped boosters: 1 (eco generation) at +25 %, 5 min, cooldown 1 h for 100 eco points,
// +50 %, 10 min for 1500; 4 (instant eco) at 10 % of the next tree step (500 at tree level 3),
// cooldown 2 h, for 300. Consumable 1 costs 10 golden acorns: x1.5 for 30 min.
class BoosterPageTest : public ShopScreenTest {
 protected:
  static ShopBoosterView* Page() {
    return engine::UiDriver::Find(kBoosterPage)->GetComponent<ShopBoosterView>();
  }
  static ShopBoosterEntry* Booster(int id) {
    for (const auto& card : Page()->BoosterEntries())
      if (card->Record()->Data()->ID == id) return card.Get();
    return nullptr;
  }
  static std::string Text(engine::Text* text) { return text ? text->GetText() : "<none>"; }
  static bool On(engine::Component* c) { return c && c->Node()->ActiveInHierarchy(); }
  static bool On(engine::SceneNode* n) { return n && n->ActiveInHierarchy(); }
  static double Eco() { return GameLogic::LocalPlayer::Instance().EcoPoints(); }
  static bool InputBlocked() { return Shown(std::string(kMenus) + "InputBlocker"); }
};

TEST(BoosterDurationTest, WritesSpansAsTheBoosterCardsDo) {
  const struct {
    int seconds;
    bool sign, minutes;
    const char* text;
  } cases[] = {
      {300, false, false, "5 min"},  {90, false, false, "1:30 min"}, {45, false, false, "45 s"},
      {45, false, true, "0:45 min"}, {3600, false, false, "1 h"},    {-60, true, false, "-1 min"},
      {300, true, false, "+5 min"},  {65, false, true, "1:05 min"},  {0, false, false, "0 s"}};
  for (const auto& c : cases)
    EXPECT_EQ(BoosterDuration(c.seconds, c.sign, c.minutes), c.text) << c.seconds;
}

TEST_F(BoosterPageTest, ABoosterIsBoughtLevelledUpWithInputBlockedStartedAndResetByVideo) {
  OpenShop(ShopCategory::BOOSTER, 100);
  ASSERT_EQ(Page()->BoosterEntries().size(), 4u);
  ShopBoosterEntry* card = Booster(1);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Text(card->upgradeButtonLabel.Get()), "Buy");
  EXPECT_EQ(Text(card->currentEffectValueText.Get()), "+25%");
  EXPECT_EQ(Text(card->currentDurationText.Get()), "5 min");
  EXPECT_EQ(Text(card->currentCooldownText.Get()), "1 h");
  EXPECT_EQ(Text(card->costText.Get()), "100");
  EXPECT_FALSE(On(card->useButton.Get()));
  EXPECT_FALSE(On(card->resetCooldownButton.Get()));
  EXPECT_FALSE(On(card->upgradedValueContainer.Get()));
  EXPECT_TRUE(card->upgradeButton->IsInteractable()) << "100 eco points pay 100";

  // Buying redraws at once, without a count-up; the paid balance turns the button off.
  ASSERT_TRUE(TapNode(card->upgradeButton->Node()));
  EXPECT_EQ(card->Record()->CurrentLevel(), 1);
  EXPECT_EQ(Eco(), 0);
  EXPECT_FALSE(card->IsCountingUp());
  EXPECT_EQ(Text(card->upgradeButtonLabel.Get()), "Upgrade");
  EXPECT_EQ(Text(card->costText.Get()), "1.5K");
  EXPECT_FALSE(card->upgradeButton->IsInteractable());
  EXPECT_TRUE(On(card->useButton.Get()));
  EXPECT_TRUE(On(card->upgradedValueContainer.Get()));
  EXPECT_EQ(Text(card->upgradedEffectValueText.Get()), "+25%");
  EXPECT_EQ(Text(card->upgradedDurationText.Get()), "+5 min");
  EXPECT_FALSE(On(card->upgradedCooldownContainer.Get())) << "the cooldown does not change";

  // An upgrade counts up with every tap blocked until the counter ends.
  GameLogic::LocalPlayer::Instance().SetEcoPoints(1500);
  app_.Step();
  ASSERT_TRUE(TapNode(card->upgradeButton->Node()));
  EXPECT_EQ(card->Record()->CurrentLevel(), 2);
  EXPECT_TRUE(card->IsCountingUp());
  EXPECT_TRUE(InputBlocked());
  ASSERT_TRUE(StepUntil([card] { return !card->IsCountingUp(); }, 600));
  EXPECT_FALSE(InputBlocked());
  EXPECT_EQ(Text(card->levelText.Get()), "2");
  EXPECT_EQ(Text(card->currentEffectValueText.Get()), "+50%");

  // Started: the reset button shows its cooldown; a failed video leaves it.
  ASSERT_TRUE(TapNode(card->useButton->Node()));
  EXPECT_TRUE(card->Record()->IsActive());
  EXPECT_TRUE(On(card->resetCooldownButton.Get()));
  Seconds(2);
  EXPECT_EQ(Text(card->currentCooldownDuration.at(0).Get()), "59:58 min");
  services_.ads->Script().Fail("ShowRewardedVideo", {509, "no fill"});
  ASSERT_TRUE(TapNode(card->resetCooldownButton->Node()));
  app_.Step(5);
  EXPECT_FALSE(card->Record()->IsAvailable()) << "a failed video leaves the cooldown";
  EXPECT_EQ(Events("ad_request"), std::vector<std::string>{"ad_origin_requested=booster cooldown"});
  EXPECT_TRUE(Events("ad_complete").empty());
  services_.ads->Script().Clear();
  ASSERT_TRUE(TapNode(card->resetCooldownButton->Node()));
  ASSERT_TRUE(StepUntil([card] { return card->Record()->IsAvailable(); }, 30));
  EXPECT_EQ(Events("ad_complete"), std::vector<std::string>{"ad_origin=booster cooldown"});
  Seconds(1.5);
  EXPECT_TRUE(On(card->useButton.Get()));
}

TEST_F(BoosterPageTest, TheInstantBoosterIsAShareOfTheNextTreeStepWithoutDuration) {
  OpenShop(ShopCategory::BOOSTER, 0);
  ShopBoosterEntry* card = Booster(4);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(Text(card->currentEffectValueText.Get()), "50");
  EXPECT_TRUE(On(card->ecoPointIcon.Get()));
  EXPECT_EQ(Text(card->currentDurationText.Get()), "Instant");
  EXPECT_FALSE(card->upgradeButton->IsInteractable()) << "no eco points for 300";
}

TEST_F(BoosterPageTest, AConsumableIsBoughtTwiceInItsOpenDialog) {
  OpenShop(ShopCategory::BOOSTER);
  ASSERT_EQ(Page()->ConsumableOffers().size(), 4u);
  ShopConsumableOffer* offer = Page()->ConsumableOffers().at(0).Get();
  EXPECT_EQ(Text(offer->effectValueText.Get()), "x1.5");
  EXPECT_EQ(Text(offer->durationText.Get()), "30 min");
  EXPECT_EQ(Text(offer->costText.Get()), "10");
  EXPECT_EQ(Text(offer->ownedAmountText.Get()), "0");
  // The card stands below the boosters, out of the list's view.
  offer->buyButton->onClick.Invoke();
  ASSERT_TRUE(StepUntil([] { return Shown(std::string(kDialog) + "Panel"); }));
  app_.Step(20);
  EXPECT_EQ(TextAt(std::string(kDialog) + "Panel/ConfirmButton/Cost"), "10");
  EXPECT_EQ(Events("transaction_requested").back(),
            "type_requested=Consumable pack_id_requested=CONSUMABLE_1 amount_requested=#1");
  for (int bought = 1; bought <= 2; ++bought) {
    ASSERT_TRUE(driver_.Tap(std::string(kDialog) + "Panel/ConfirmButton"));
    ASSERT_TRUE(StepUntil(
        [bought] {
          return GameLogic::InventoryManager::Instance().GetConsumableAmountById(1) == bought;
        },
        60));
    EXPECT_EQ(TextAt(std::string(kDialog) + "Panel/Icon/Owned/Text"), std::to_string(bought));
    EXPECT_EQ(Text(offer->ownedAmountText.Get()), std::to_string(bought));
    EXPECT_TRUE(Shown(std::string(kDialog) + "Panel")) << "the dialog stays open";
  }
  EXPECT_EQ(ServerAcorns(), 30);
  Back();
  EXPECT_FALSE(Shown(std::string(kDialog) + "Panel"));
  EXPECT_TRUE(ShopMenu::Instance()->IsActive());
}

}  // namespace
}  // namespace Orlin::Shop::Testing

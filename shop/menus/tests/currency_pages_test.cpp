// The currency pages on the shipped game scene: eco points bought for golden acorns through the
// confirmation dialog (cards by the balance, backing out, a confirmed and a refused purchase),
// and golden acorns bought for real money through the store stand-in and the receipt check.
#include "shop/menus/currency_pages.h"

#include "shop/menus/tests/shop_screen_test.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/player/local_player.h"

namespace Orlin::Shop::Testing {
namespace {

constexpr const char* kEcoPage = "Canvas/SafeArea/Menus/ShopMenu/Pages/EcoPage";
constexpr const char* kDialog = "Canvas/SafeArea/Menus/ConfirmCurrencyPurchaseDialogue/";
// The shipped stores: eco packs for 10, 35 and 80 golden acorns worth 1, 4 and 10 times the next
// tree step (500 eco points at level 3); acorn packs of 50, 150 and 700. A new player has 50.
constexpr double kNextStep = 500;

class CurrencyPagesTest : public ShopScreenTest {
 protected:
  static ShopEcoPointsView* EcoPage() {
    return engine::UiDriver::Find(kEcoPage)->GetComponent<ShopEcoPointsView>();
  }
  static ShopCurrencyOffer* Card(std::size_t index) { return EcoPage()->Offers().at(index).Get(); }
  static bool Enabled(ShopCurrencyOffer* card) { return card->buyButton->IsInteractable(); }
  static std::string Enabled() {
    std::string shown;
    for (const auto& card : EcoPage()->Offers()) shown += Enabled(card.Get()) ? '1' : '0';
    return shown;
  }
  static bool DialogShown() { return Shown(std::string(kDialog) + "Panel"); }
  void SetAcorns(double acorns) {
    hub()->Player().HardCurrency().SetCurrent(acorns);
    app_.Step();
  }
  void Buy(std::size_t card) {
    ASSERT_TRUE(TapNode(Card(card)->buyButton->Node()));
    ASSERT_TRUE(StepUntil([] { return DialogShown(); }));
    app_.Step(20);
  }
  static double Eco() { return GameLogic::LocalPlayer::Instance().EcoPoints(); }
};

TEST_F(CurrencyPagesTest, EcoCardsFollowTheBalanceAndBackingOutOfTheDialogBuysNothing) {
  OpenShop(ShopCategory::ECO);
  ASSERT_EQ(EcoPage()->Offers().size(), 3u);
  EXPECT_EQ(Card(0)->rewardAmount->GetText(), "500");
  EXPECT_EQ(Card(1)->costAmount->GetText(), "35");
  EXPECT_FALSE(Card(0)->offerName->Node()->ActiveSelf());
  EXPECT_EQ(Enabled(), "110");
  SetAcorns(34);
  EXPECT_EQ(Enabled(), "100") << "35 acorns are not enough at 34";
  SetAcorns(35);
  EXPECT_EQ(Enabled(), "110");

  Buy(1);
  EXPECT_EQ(Enabled(), "000") << "one eco purchase at a time";
  EXPECT_EQ(TextAt(std::string(kDialog) + "Panel/ConfirmButton/Cost"), "35");
  EXPECT_EQ(TextAt(std::string(kDialog) + "Panel/Reward/Amount"), "2K");
  EXPECT_EQ(Events("transaction_requested").back(),
            "type_requested=SoftCurrencyPurchase pack_id_requested=ECO_PACK_2 amount_requested=#1");
  Back();
  EXPECT_FALSE(DialogShown());
  EXPECT_TRUE(ShopMenu::Instance()->IsActive()) << "the back button closed the dialog only";
  EXPECT_EQ(Enabled(), "110");
  app_.Step(3);
  EXPECT_EQ(Acorns(), 35);
  EXPECT_EQ(ServerAcorns(), 50);
  EXPECT_TRUE(Events("transaction_completed").empty());

  // Too few acorns for the shown price: the confirmation does nothing and stays open.
  Buy(1);
  SetAcorns(30);
  ASSERT_TRUE(driver_.Tap(std::string(kDialog) + "Panel/ConfirmButton"));
  app_.Step(3);
  EXPECT_TRUE(DialogShown());
  EXPECT_TRUE(Events("transaction_completed").empty());
}

TEST_F(CurrencyPagesTest, AConfirmedEcoPackIsPaidGrantedAndARefusedOneIsToldWithTheCardsUsable) {
  OpenShop(ShopCategory::ECO);
  const double eco = Eco();
  Buy(0);
  ASSERT_TRUE(driver_.Tap(std::string(kDialog) + "Panel/ConfirmButton"));
  app_.Step(20);
  EXPECT_FALSE(DialogShown());
  app_.Step(3);
  EXPECT_EQ(ServerAcorns(), 40);
  EXPECT_EQ(Acorns(), 40);
  EXPECT_EQ(Eco(), eco + kNextStep);
  EXPECT_EQ(Enabled(), "110") << "the debit enables the cards again";
  EXPECT_FALSE(Shown(std::string(kEcoPage) + "/PurchaseFailed"));

  // The backend's balance fell behind the client's: it refuses, the page says so.
  auto& local = services_.backend->Local();
  local.State().AddBalance(local.PlayerId(), "HC", -35);
  Buy(0);
  ASSERT_TRUE(driver_.Tap(std::string(kDialog) + "Panel/ConfirmButton"));
  app_.Step(3);
  app_.Step(20);
  EXPECT_FALSE(DialogShown());
  EXPECT_TRUE(Shown(std::string(kEcoPage) + "/PurchaseFailed"));
  EXPECT_EQ(Enabled(), "110") << "a refused purchase leaves the cards usable";
  EXPECT_EQ(Eco(), eco + kNextStep);
  EXPECT_EQ(ServerAcorns(), 5);
}

TEST_F(CurrencyPagesTest, AnAcornPackIsBoughtThroughTheStoreAndItsBalanceRiseEndsThePurchase) {
  OpenShop(ShopCategory::GOLDEN_ACORN);
  auto* page = engine::UiDriver::Find(std::string(kPages) + "GoldenAcornPage")
                   ->GetComponent<ShopHardCurrencyView>();
  ASSERT_EQ(page->Offers().size(), 3u);
  ShopCurrencyOffer* pack = page->Offers().at(0).Get();
  EXPECT_EQ(pack->rewardAmount->GetText(), "50");
  EXPECT_EQ(pack->offerName->GetText(), "50 golden acorns");
  EXPECT_FALSE(pack->costAmount->GetText().empty()) << "the store's price";
  EXPECT_FALSE(pack->costIcon->Node()->ActiveSelf());

  ASSERT_TRUE(TapNode(pack->buyButton->Node()));
  EXPECT_EQ(page->PurchasedOffer(), pack);
  EXPECT_TRUE(StepUntil([this] { return ServerAcorns() == 100; }, 300));
  EXPECT_TRUE(StepUntil([this] { return Acorns() == 100; }, 300));
  EXPECT_EQ(page->PurchasedOffer(), nullptr) << "the rise by its amount ended the purchase";
  EXPECT_EQ(Events("transaction_requested").back(),
            "type_requested=RealMoney pack_id_requested=HC_PACK_1 amount_requested=#1");
  // The HUD's counter counts up to the new balance.
  EXPECT_TRUE(StepUntil(
      [] { return TextAt(std::string(kMenus) + "HUD/TopBar/Acorns/Text") == "100"; }, 600))
      << TextAt(std::string(kMenus) + "HUD/TopBar/Acorns/Text");
}

}  // namespace
}  // namespace Orlin::Shop::Testing

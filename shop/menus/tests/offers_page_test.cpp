// The offers page on the shipped game scene: the packages and their content lines (those of
// animals never seen left out), a free offer taken and its cooldown, a second one the server
// refuses, the reroll button through its rows, and a daily offer bought through its dialog.
#include "shop/menus/offers_page.h"

#include "shop/menus/confirm_dialogs.h"
#include "shop/menus/offer_slot.h"
#include "shop/menus/shop_ui.h"
#include "shop/menus/tests/shop_screen_test.h"
#include "shop/shop_module.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/player/local_player.h"

namespace Orlin::Shop::Testing {
namespace {

using Screens::Localized;
using Species = GameData::AnimalEnum::AnimalSpecies;
using Status = GameData::AnimalEnum::AnimalCaptureStatus;

constexpr const char* kOffersPage = "Canvas/SafeArea/Menus/ShopMenu/Pages/OffersPage";
constexpr const char* kDaily =
    "Canvas/SafeArea/Menus/ShopMenu/Pages/OffersPage/List/Content/Daily/";
constexpr const char* kOfferDialog = "Canvas/SafeArea/Menus/ConfirmOfferPurchaseDialogue/";

// The shipped shop: package 1 holds two visits of species 400, one CONSUMABLE_3, 30 golden
// acorns and twice the next tree step (500 at level 3); package 2 a visit of species 515. The
// free offers are worth one tree step each, with a cooldown of 4 h, and the server grants one
// claim a day. The rerolls: a video, then 5 and 10 golden acorns.
class OffersPageTest : public ShopScreenTest {
 protected:
  static ShopBundlesView* Page() {
    return engine::UiDriver::Find(kOffersPage)->GetComponent<ShopBundlesView>();
  }
  static void SetSeen(Species species, Status status) {
    GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(species)->SetCaptureStatus(
        status);
  }
  static std::string AnimalName(Species species) {
    const auto data =
        GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(species)->Settings();
    return Localized("ANIMAL_NAME_" + Screens::Upper(data->CleanName()) + "_" + data->Version());
  }
  static double Eco() { return GameLogic::LocalPlayer::Instance().EcoPoints(); }
  static std::string RerollShows() {
    const std::string b = std::string(kDaily) + "Header/RerollButton/";
    std::string shown = Shown(b + "Video")   ? "video"
                        : Shown(b + "Price") ? "price " + TextAt(b + "Price/Cost")
                                             : "none";
    if (Shown(b + "CenterIcon")) shown += " centred";
    if (!Interactable(b.substr(0, b.size() - 1))) shown += " off";
    return shown;
  }
};

TEST_F(OffersPageTest, PackagesListTheirContentsByCountAndThoseOfUnseenAnimalsAreLeftOut) {
  PlayAt(3, 100);
  SetSeen(static_cast<Species>(400), Status::Seen);
  SetSeen(static_cast<Species>(515), Status::Unseen);
  ShowShop(ShopCategory::OFFERS);
  ASSERT_EQ(Page()->Packages().size(), 1u) << "package 2 gives visits to an unseen animal";
  ShopBundleOfferView* package = Page()->Packages().at(0).Get();
  EXPECT_EQ(package->Item().itemId, "SHOP_PACKAGE_1");
  EXPECT_EQ(package->header->GetText(), Localized("SHOP_PACKAGE_1"));
  EXPECT_EQ(package->sale->GetText(), "20%");
  EXPECT_EQ(package->Lines(),
            (std::vector<std::string>{
                "2x " + AnimalName(static_cast<Species>(400)) + " " + Localized("VISIT_LABEL"),
                "1x " + Localized("MENU_SHOP_OFFER_CONSUMABLE_3_NAME"), " 1K", " 30"}));
  EXPECT_FALSE(package->price->GetText().empty());

  // Bought for real money: the store stand-in, the receipt check, the grant.
  package->OnBuyButtonClick();
  EXPECT_TRUE(StepUntil([this] { return ServerAcorns() == 80; }, 300));
  EXPECT_EQ(Events("transaction_requested").back(),
            "type_requested=BundleOffer pack_id_requested=SHOP_PACKAGE_1 amount_requested=#1");
}

TEST_F(OffersPageTest, AFreeOfferPaysOnTheServersGrantOnlyAndCountsItsCooldownDown) {
  OpenShop(ShopCategory::OFFERS);
  ASSERT_EQ(Page()->FreeOffers().size(), 2u);
  ShopFreeOffer* first = Page()->FreeOffers().at(0).Get();
  ShopFreeOffer* second = Page()->FreeOffers().at(1).Get();
  EXPECT_EQ(first->rewardAmount->GetText(), "500");
  EXPECT_EQ(first->takeButtonTimeText->GetText(), Localized("MENU_SHOP_FREE_OFFERS_TAKE_BUTTON"));
  const double eco = Eco();
  ASSERT_TRUE(TapNode(first->takeButton->Node()));
  ASSERT_TRUE(StepUntil([eco] { return Eco() == eco + 500; }, 60));
  EXPECT_EQ(first->remainingTimeText->GetText(), "04h 00m 00s");
  EXPECT_FALSE(first->takeButton->IsInteractable());
  EXPECT_TRUE(Quarn::StashManager::HasKey("Free_Offer_Available_1"));

  // The server grants one claim a day: the second offer pays nothing and can be taken again.
  second->OnTakeButtonClickedEvent();
  app_.Step(10);
  EXPECT_EQ(Eco(), eco + 500);
  EXPECT_TRUE(second->takeButton->IsInteractable());
  EXPECT_EQ(second->takeButtonTimeText->GetText(), Localized("MENU_SHOP_FREE_OFFERS_TAKE_BUTTON"));
  EXPECT_EQ(Events("transaction_completed").size(), 1u);

  // The game clock moves on by three hours; the next second's tick shows the hour left.
  app_.RealClock().Advance(3 * 3600 - 1);
  Seconds(1);
  EXPECT_EQ(first->remainingTimeText->GetText(), "01h 00m 00s");
  app_.RealClock().Advance(3600);
  Seconds(1);
  EXPECT_TRUE(first->takeButton->IsInteractable());
  EXPECT_EQ(first->remainingTimeText->GetText(), "");
}

TEST_F(OffersPageTest, TheRerollButtonGoesThroughVideoProductAndNone) {
  OpenShop(ShopCategory::OFFERS);
  const std::string button = std::string(kDaily) + "Header/RerollButton";
  EXPECT_EQ(RerollShows(), "video");
  ASSERT_TRUE(driver_.Tap(button));
  ASSERT_TRUE(StepUntil([] { return RerollShows() == "price 5"; }, 60)) << RerollShows();
  EXPECT_EQ(Events("ad_complete"), std::vector<std::string>{"ad_origin=shop reroll offer"});
  ASSERT_TRUE(driver_.Tap(button));
  ASSERT_TRUE(StepUntil([] { return RerollShows() == "price 10"; }, 60)) << RerollShows();
  ASSERT_TRUE(driver_.Tap(button));
  ASSERT_TRUE(StepUntil([] { return RerollShows() == "none centred off"; }, 60)) << RerollShows();
  EXPECT_EQ(ServerAcorns(), 35);
  ASSERT_TRUE(driver_.Tap(button));
  app_.Step(5);
  EXPECT_EQ(ServerAcorns(), 35) << "no reroll is left";
}

TEST_F(OffersPageTest, ADailyOfferIsBoughtThroughItsDialogAndARefusalIsTold) {
  OpenShop(ShopCategory::OFFERS);
  auto* daily =
      engine::UiDriver::Find(std::string(kDaily).substr(0, std::string(kDaily).size() - 1))
          ->GetComponent<ShopDailyOffers>();
  ASSERT_EQ(daily->animalOffers.size(), 3u);
  ShopDailyOfferView* card = daily->animalOffers.at(0).Get();
  ASSERT_NE(KindOf(card->Offer()), OfferKind::Empty);
  const int price = OfferPrice(card->Offer());
  EXPECT_EQ(card->costs->GetText(), std::to_string(price));
  EXPECT_TRUE(Shown(std::string(kDaily) + "Cards/Animal0/BuyButton"));

  // A refusal (the backend's balance fell behind): the page tells it, the card can be used.
  auto& local = services_.backend->Local();
  local.State().AddBalance(local.PlayerId(), "HC", -45);
  card->OnBuyClicked();
  ASSERT_TRUE(StepUntil([] { return Shown(std::string(kOfferDialog) + "Panel"); }));
  app_.Step(20);
  EXPECT_EQ(TextAt(std::string(kOfferDialog) + "Panel/Haves"),
            "1/1 " + Localized("SHOP_OFFER_AVAILABLE_LEFT"));
  ASSERT_TRUE(driver_.Tap(std::string(kOfferDialog) + "Panel/ConfirmButton"));
  app_.Step(20);
  EXPECT_FALSE(Shown(std::string(kOfferDialog) + "Panel"));
  EXPECT_TRUE(Shown(std::string(kOffersPage) + "/PurchaseFailed"));
  EXPECT_TRUE(card->buyButton->IsInteractable());

  local.State().AddBalance(local.PlayerId(), "HC", 45);
  card->OnBuyClicked();
  ASSERT_TRUE(StepUntil([] { return Shown(std::string(kOfferDialog) + "Panel"); }));
  app_.Step(20);
  ASSERT_TRUE(driver_.Tap(std::string(kOfferDialog) + "Panel/ConfirmButton"));
  ASSERT_TRUE(StepUntil([] { return Shown(std::string(kDaily) + "Cards/Animal0/SoldOut"); }, 120));
  EXPECT_FALSE(Shown(std::string(kDaily) + "Cards/Animal0/BuyButton"));
  EXPECT_EQ(ServerAcorns(), 50 - price);
}

}  // namespace
}  // namespace Orlin::Shop::Testing

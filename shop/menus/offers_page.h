// The shop's offers page: the real-money packages (one package card each), the free eco-point
// offers with their cooldowns, and the daily offers with the reroll button and the time left of
// the day. Buying a daily offer goes through its confirmation dialog.
#pragma once

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/runtime/date_time.h"
#include "engine/services/backend/backend_types.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "shop/daily_offers_data.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Text;
class Transform;
}  // namespace engine
namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {
class ProgressBar;
}

namespace Orlin::Shop {

// One content line of a package card: "3x" and what it is.
class BundleOfferContentView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(BundleOfferContentView);

  engine::Ref<engine::Text> amountContent, valueContent;

  void SetAmountContent(int amount);
  void SetValueContent(const std::string& value);
};

// A real-money package of store "PACKAGES": its contents, sale mark and the store's price.
class ShopBundleOfferView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopBundleOfferView);

  engine::Ref<engine::Text> header, sale, price;
  engine::Ref<engine::SceneNode> hcOfferContentArchetype, scOfferContentArchetype,
      animalOfferContentArchetype, consumableOfferContentArchetype;
  engine::Ref<engine::Transform> transformList;

  void Init(engine::services::CatalogItem item);
  void OnBuyButtonClick();
  const engine::services::CatalogItem& Item() const { return item; }
  // The content lines in order, as "amount value".
  std::vector<std::string> Lines() const;

 private:
  BundleOfferContentView* AddLine(const engine::Ref<engine::SceneNode>& archetype);

  engine::services::CatalogItem item;
  std::vector<engine::Ref<BundleOfferContentView>> lines;
};

class ShopDailyOfferView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopDailyOfferView);

  engine::Ref<engine::Text> header, amount, costs;
  engine::Ref<engine::Image> background, frame, icon;
  engine::Ref<UI::ProgressBar> progressBar;
  engine::Ref<engine::SceneNode> buyBtnGo, arrowGo, emptyGo;
  engine::Ref<engine::Button> buyButton;

  void Init(const OfferData& offer);
  void OnBuyClicked();
  const OfferData& Offer() const { return offerData; }

 protected:
  void OnCachedAwake() override;

 private:
  OfferData offerData;
};

class ShopDailyOffers : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopDailyOffers);

  std::vector<engine::Ref<ShopDailyOfferView>> animalOffers, consumableOffers;

  void Init();
};

class ShopFreeOffer : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopFreeOffer);

  engine::Ref<engine::Image> offerIcon, rewardIcon;
  engine::Ref<engine::Text> rewardAmount, remainingTimeText, takeButtonTimeText;
  engine::Ref<engine::Button> takeButton;
  engine::Ref<engine::SceneNode> claimOfferEffectBlueprint;

  static constexpr const char* kAvailableKey = "Free_Offer_Available_";
  static constexpr const char* kTimerId = "Free_Offer_";

  void Init(engine::services::CatalogItem offer);
  void UpdateOfferView();
  void OnTakeButtonClickedEvent();
  void TimeTick();
  // "01h 00m 00s": the hours, minutes and seconds of the span.
  static std::string Countdown(engine::TimeSpan remaining);
  int Id() const { return id; }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void TrackTime(bool on);
  double EcoAmount() const;

  engine::services::CatalogItem item;
  int id = 0;
  engine::DateTime endTime;
  bool claiming = false;
  engine::Subscription tick_;
  engine::Subscriptions listeners_;
};

class ShopBundlesView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(ShopBundlesView);
  // Activated in order whenever the page is enabled.
  std::vector<engine::Ref<Tutorial::TutorialStepComponent>> tutorialSteps;

  engine::Ref<ShopDailyOffers> dailyOffersView;
  engine::Ref<engine::Text> dailyRerollTimer, rerollCurrencyCosts;
  engine::Ref<engine::SceneNode> rerollLeftIcon, rerollCenterIcon, rerollCurrencyContainer,
      rerollWatchVideoGo;
  engine::Ref<engine::Button> rerollButton;
  engine::Ref<engine::SceneNode> bundleOffersHeader, bundleOfferArchetype;
  engine::Ref<engine::Transform> bundleOffersTransform;
  engine::Ref<engine::SceneNode> freeOffersHeader, freeOfferArchetype;
  engine::Ref<engine::Transform> freeOffersTransform;
  // Shown when the backend refused a daily offer or a reroll.
  engine::Ref<engine::SceneNode> purchaseFailedNotice;

  void OnRerollClicked();
  void UpdateTimers();
  void OnUpdateOffers(const std::string& itemId);
  const std::vector<engine::Ref<ShopBundleOfferView>>& Packages() const { return packages; }
  const std::vector<engine::Ref<ShopFreeOffer>>& FreeOffers() const { return freeOffers; }
  engine::DateTime DailyStartTime() const { return dailyStartTime; }
  bool RerollPending() const { return rerollPending; }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void BuildPackages();
  void BuildFreeOffers();
  void CreateOffers();
  void SetRerollButton();
  void OnInventoryChanged();
  void HandleRerolled(const std::optional<nlohmann::json>& result);
  void ShowFailure(const std::string& message, const std::string& code);

  engine::DateTime dailyStartTime;
  bool rerollPending = false;
  std::vector<engine::Ref<ShopBundleOfferView>> packages;
  std::vector<engine::Ref<ShopFreeOffer>> freeOffers;
  engine::Subscriptions subscriptions_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

// Whether a package bundles an animal the player has never seen (such a package is not offered).
bool HoldsUnseenAnimal(const engine::services::CatalogItem& item);

}  // namespace Orlin::Shop

ORLIN_DECLARE_TYPE(Orlin::Shop::BundleOfferContentView)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopBundleOfferView)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopDailyOfferView)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopDailyOffers)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopFreeOffer)
ORLIN_DECLARE_TYPE(Orlin::Shop::ShopBundlesView)

// The shop module: the game's gateway to the backend's virtual-currency economy. Loads the
// catalogue and the eight stores into the store controller, buys catalogue items for golden
// acorns and grants what they bring, runs the shop's server functions (daily offers, their
// rerolls and updates, the acorn payment of a tree upgrade) and turns purchases the backend
// validated for real money into the same grants. Balances change through the static
// UpdateCurrency, which the player model applies.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/gamedata/daily_offers_reroll_data.h"
#include "backend/modules/player/currency_type.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/event.h"
#include "engine/runtime/date_time.h"
#include "foundation/events/reset_event.h"
#include "shop/daily_offers_data.h"
#include "shop/purchase_type.h"
#include "shop/shop_controller.h"

namespace Orlin::Backend {
class PlayerModel;
class IUserModule;
class ITrackingModule;
}  // namespace Orlin::Backend
namespace Orlin::GameData {
class IGameDataModule;
}

namespace Orlin::Shop {

class IShopModule {
 public:
  using PurchaseCallback = engine::services::ResultCallback<engine::services::PurchaseResult>;

  virtual ~IShopModule() = default;
  // Raised with the item id after the grant of a bought daily offer.
  virtual engine::Event<const std::string&>& OnUpdateOffers() = 0;
  // The last daily offers; none before the first answer.
  virtual std::shared_ptr<const DailyOffersData> OffersData() const = 0;
  virtual void GetCatalogItems(
      engine::services::ResultCallback<engine::services::CatalogResult> result,
      Backend::ErrorCallback error) = 0;
  virtual void GetStoreItems(const std::string& storeName,
                             engine::services::ResultCallback<engine::services::StoreResult> result,
                             Backend::ErrorCallback error) = 0;
  // The first item of the loaded store with that id; none when there is none.
  virtual const engine::services::StoreItem* GetStoreItemById(const std::string& store,
                                                              const std::string& itemId) const = 0;
  // The loaded items of a store; a new empty list when it is not loaded.
  virtual std::vector<engine::services::StoreItem> GetStore(const std::string& store) const = 0;
  // The first catalogue item with that id; none when there is none.
  virtual const engine::services::CatalogItem* GetCatalogItem(const std::string& itemId) const = 0;
  virtual std::vector<engine::services::CatalogItem> GetFreeEcoOffers() const = 0;
  virtual std::shared_ptr<IShopController> Controller() const = 0;
  // Stores the controller; a set controller gets the real-money grant and the catalogue and the
  // stores start loading.
  virtual void SetController(std::shared_ptr<IShopController> controller) = 0;
  // Buys a catalogue item for `price` of `currency` (see ShopModule).
  virtual void Purchase(const std::string& itemId, const std::string& currency, int price,
                        PurchaseType purchaseType, PurchaseCallback result,
                        Backend::ErrorCallback error) = 0;
  // Consumes one use of an inventory instance on the backend; the instance id and the uses left
  // go to `result`, a backend error to `error` (both optional).
  virtual void ConsumeItem(const std::string& itemInstanceId,
                           engine::services::ResultCallback<engine::services::ConsumeResult> result,
                           Backend::ErrorCallback error) = 0;
  virtual void GetDailyOffers(Backend::FunctionResultCallback result,
                              Backend::ErrorCallback error) = 0;
  virtual void RerollDailyOffers(int currentRerolls, Backend::FunctionResultCallback result,
                                 Backend::ErrorCallback error) = 0;
  virtual void UpdateOffer(const std::string& offerName, int boughtAmount,
                           Backend::FunctionResultCallback result,
                           Backend::ErrorCallback error) = 0;
  // Runs "PayForTreeUpgrade" with {costs}; when the server accepts, lowers the local golden
  // acorns by the costs, then calls `paid`; a refusal or a failed call goes to `error` only.
  virtual void PayForTreeUpgrade(int costs, std::function<void()> paid,
                                 Backend::ErrorCallback error) = 0;

  // The reroll table's row for the next reroll today (Video, Product or None); none when the
  // offers are not loaded or today's rerolls are used up.
  virtual std::shared_ptr<const DailyOffersRerollData> NextReroll() const = 0;
  // The next reroll when it is a Product: bought in store "REROLLS" and then used by
  // "RerollDailyOffers". A reroll item bought earlier whose reroll then failed is used first, so
  // a reroll is never paid twice. Anything else (no offers, a Video or no reroll left, an
  // unpriced product) goes to `error` before anything is paid.
  virtual void PayAndRerollDailyOffers(Backend::FunctionResultCallback result,
                                       Backend::ErrorCallback error) = 0;
  // Fetches the offers again when the game clock `now` has passed into a later day than at the
  // previous call; true when it asked. The first call only notes the day.
  virtual bool RenewDailyOffersOnNewDay(engine::DateTime now) = 0;
};

class ShopModule final : public IShopModule {
 public:
  static constexpr const char* kCatalogVersion = "Orlin ";
  static constexpr const char* kHardCurrency = "HC";
  static constexpr std::array<const char*, 8> kStores{
      "ECO_POINTS", "HARD_CURRENCY", "CONSUMABLES",  "REROLLS",
      "MISC",       "PACKAGES",      "REWARD_TIERS", "REWARD_CONSUMABLES"};

  // Raised by the shop to add (or, negative, remove) eco points or golden acorns.
  static inline Quarn::ResetEvent<Backend::CurrencyType, double> UpdateCurrency;
  // Raised with the inventory instance of a consumable that has just reached the inventory.
  static inline Quarn::ResetEvent<const engine::services::ItemInstance&> UpdateConsumable;

  ShopModule(Backend::PlayerModel& player, Backend::IUserModule& user,
             GameData::IGameDataModule& gameData, Backend::ITrackingModule& tracking);
  ~ShopModule() override;

  engine::Event<const std::string&>& OnUpdateOffers() override { return onUpdateOffers_; }
  std::shared_ptr<const DailyOffersData> OffersData() const override { return offersData_; }
  void GetCatalogItems(engine::services::ResultCallback<engine::services::CatalogResult> result,
                       Backend::ErrorCallback error) override;
  void GetStoreItems(const std::string& storeName,
                     engine::services::ResultCallback<engine::services::StoreResult> result,
                     Backend::ErrorCallback error) override;
  const engine::services::StoreItem* GetStoreItemById(const std::string& store,
                                                      const std::string& itemId) const override;
  std::vector<engine::services::StoreItem> GetStore(const std::string& store) const override;
  const engine::services::CatalogItem* GetCatalogItem(const std::string& itemId) const override;
  std::vector<engine::services::CatalogItem> GetFreeEcoOffers() const override;
  std::shared_ptr<IShopController> Controller() const override { return controller; }
  void SetController(std::shared_ptr<IShopController> value) override;

  // Sends the purchase to the backend, which checks the price and the balance. On success every
  // bought instance is granted, then `result` runs, "transaction_completed" is logged and an "HC"
  // price is taken off the golden acorns. On failure only `error` runs: nothing is granted,
  // logged or debited. An item the loaded catalogue does not hold, or whose grant could not be
  // made (a value of its data that does not read), is refused before anything is paid.
  void Purchase(const std::string& itemId, const std::string& currency, int price,
                PurchaseType purchaseType, PurchaseCallback result,
                Backend::ErrorCallback error) override;
  void ConsumeItem(const std::string& itemInstanceId,
                   engine::services::ResultCallback<engine::services::ConsumeResult> result,
                   Backend::ErrorCallback error) override;
  void GetDailyOffers(Backend::FunctionResultCallback result,
                      Backend::ErrorCallback error) override;
  // `currentRerolls` is the count after this reroll (OffersData()->CurrentRerolls + 1).
  void RerollDailyOffers(int currentRerolls, Backend::FunctionResultCallback result,
                         Backend::ErrorCallback error) override;
  void UpdateOffer(const std::string& offerName, int boughtAmount,
                   Backend::FunctionResultCallback result, Backend::ErrorCallback error) override;
  void PayForTreeUpgrade(int costs, std::function<void()> paid,
                         Backend::ErrorCallback error) override;

  std::shared_ptr<const DailyOffersRerollData> NextReroll() const override;
  void PayAndRerollDailyOffers(Backend::FunctionResultCallback result,
                               Backend::ErrorCallback error) override;
  bool RenewDailyOffersOnNewDay(engine::DateTime now) override;

  // The eco points an item with "Multiplier" in its custom data is worth: the points the tree's
  // next level needs (its current level's at the last) times the multiplier; none, logged, when
  // there is no tree or the multiplier does not read.
  static std::optional<double> EcoAmount(const std::optional<std::string>& customData,
                                         const std::string& itemId);

  // The grant of one bought instance, for each catalogue item of its id.
  void GrantItemInstance(const engine::services::ItemInstance& instance);
  // The client's part of a real-money purchase the backend granted: animal visits and eco points
  // (the backend holds the golden acorns and items); `acorns` is the balance it answered.
  void OnStorePurchaseCompleted(const std::string& productId, std::optional<double> acorns);

 private:
  void InitializeShop();
  void OnPurchaseSuccess(const engine::services::PurchaseResult& result);
  // Runs a shop server function whose result, when present, replaces the offers.
  void RunOffersFunction(const std::string& name, std::optional<nlohmann::json> args,
                         Backend::FunctionResultCallback result, Backend::ErrorCallback error);
  bool SetOffers(const nlohmann::json& result, const std::string& function);
  void AddVisit(const std::string& bundleItemId);

  Backend::PlayerModel& player_;
  Backend::IUserModule& user_;
  GameData::IGameDataModule& gameData_;
  Backend::ITrackingModule& tracking_;
  std::shared_ptr<IShopController> controller;
  std::shared_ptr<const DailyOffersData> offersData_;
  std::optional<std::int64_t> offersDay_;  // the game-clock day of the last day check
  bool fetchingOffers_ = false;
  engine::Event<const std::string&> onUpdateOffers_;
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace Orlin::Shop

// The shop module and the store controller (stand-ins): what the backend hub's start-up and the
// player model use of the shop. The shop's own module replaces them.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "backend/modules/player/currency_type.h"
#include "backend/modules/ports/service_ports.h"
#include "engine/core/event.h"
#include "foundation/events/reset_event.h"

namespace Orlin::Shop {

// The real-money store controller of the phone store.
class IStoreController {
 public:
  virtual ~IStoreController() = default;
  // Raised with the product id when the store validated a purchase.
  engine::Event<const std::string&> OnValidationSuccess;
};

// Stand-in: no phone store on this machine, so nothing is ever validated.
class GoogleShopController final : public IStoreController {};

class IShopModule {
 public:
  virtual ~IShopModule() = default;
  virtual std::shared_ptr<IStoreController> Controller() const = 0;
  // Stores the controller; a set controller gets the shop's grant handler and the catalogue and
  // the named stores start loading.
  virtual void SetController(std::shared_ptr<IStoreController> controller) = 0;
  // The first loaded catalogue item with that id; none when there is none.
  virtual const engine::services::CatalogItem* GetCatalogItem(const std::string& itemId) const = 0;
  // Runs "GetDailyOffers"; on success stores the result as the daily offers.
  virtual void GetDailyOffers(std::function<void(const nlohmann::json&)> result,
                              Backend::ErrorCallback error) = 0;
  // Runs "PayForTreeUpgrade" with {costs}; when the server accepts, lowers the local golden
  // acorns by the costs, then calls `paid`; a refusal or a failed call goes to `error` only.
  virtual void PayForTreeUpgrade(int costs, std::function<void()> paid,
                                 Backend::ErrorCallback error) = 0;
  // Consumes one use of an inventory instance on the backend; the instance id and the uses left
  // go to `result`, a backend error to `error` (both optional).
  virtual void ConsumeItem(const std::string& itemInstanceId,
                           engine::services::ResultCallback<engine::services::ConsumeResult> result,
                           Backend::ErrorCallback error) = 0;
};

class ShopModule final : public IShopModule {
 public:
  static constexpr const char* kCatalogVersion = "Orlin ";
  static constexpr std::array<const char*, 8> kStores{
      "ECO_POINTS", "HARD_CURRENCY", "CONSUMABLES",  "REROLLS",
      "MISC",       "PACKAGES",      "REWARD_TIERS", "REWARD_CONSUMABLES"};

  // Raised by the shop to add or remove eco points or golden acorns; the player model applies it.
  static inline Quarn::ResetEvent<Backend::CurrencyType, double> UpdateCurrency;

  ShopModule();
  ~ShopModule() override;

  std::shared_ptr<IStoreController> Controller() const override { return controller_; }
  void SetController(std::shared_ptr<IStoreController> controller) override;
  void GetDailyOffers(std::function<void(const nlohmann::json&)> result,
                      Backend::ErrorCallback error) override;
  void PayForTreeUpgrade(int costs, std::function<void()> paid,
                         Backend::ErrorCallback error) override;
  const engine::services::CatalogItem* GetCatalogItem(const std::string& itemId) const override;
  void ConsumeItem(const std::string& itemInstanceId,
                   engine::services::ResultCallback<engine::services::ConsumeResult> result,
                   Backend::ErrorCallback error) override;
  // The loaded items of a named store (none before it arrived).
  const std::vector<engine::services::StoreItem>* Store(const std::string& storeId) const;

  // The last daily offers the backend sent (null before).
  const nlohmann::json& DailyOffers() const { return *dailyOffers_; }

  void OnStoreValidationSuccess(const std::string& productId);

 private:
  void LoadCatalogAndStores();

  std::shared_ptr<IStoreController> controller_;
  std::unique_ptr<nlohmann::json> dailyOffers_;  // never null
  std::vector<engine::services::CatalogItem> catalog_;
  std::map<std::string, std::vector<engine::services::StoreItem>> stores_;
  std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};

}  // namespace Orlin::Shop

/*
 * Runs the shop's traffic between the backend, the store controller and the player's state.
 * Setting a controller loads the catalogue and stores into it, and the lookups and purchases read
 * from there, so they find nothing until those answers have arrived. Golden acorn purchases are
 * paid at the backend and their items then granted through GrantItemInstance; real-money purchases
 * arrive already granted through the controller's event and are only mirrored locally. Balance
 * changes go out as differences through UpdateCurrency. The daily offers are a snapshot replaced
 * after a server function answers, and rerolls build on both the purchases and that snapshot.
 */
#include "shop/shop_module.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "backend/gamedata/i_game_data_module.h"
#include "backend/modules/player/player_model.h"
#include "backend/modules/tracking/tracking_module.h"
#include "backend/modules/user/user_module.h"
#include "engine/core/log.h"
#include "engine/runtime/time_span.h"
#include "shop/catalog_values.h"
#include "world/animals/animal_manager.h"
#include "world/inventory/inventory_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::Shop {

using engine::Debug;
namespace svc = engine::services;
using Backend::BackendError;
using Backend::CurrencyType;

namespace {

// Fetched anew for each use instead of being stored. It can be null, so callers test it before
// calling through it.
const std::shared_ptr<svc::IGameBackend>& Client() {
  return Backend::BackendServices::Current().backend;
}

BackendError NoBackend(const std::string& call) {
  return BackendError::Make(svc::BackendErrorCode::ServiceUnavailable, "no backend for " + call);
}

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Both optional levels must be set. Callers rely on this when they dereference the bundle and its
// item list without a further check.
bool IsBundle(const svc::CatalogItem& item) {
  return item.bundle && item.bundle->bundledItems;
}

}  // namespace

ShopModule::ShopModule(Backend::PlayerModel& player, Backend::IUserModule& user,
                       GameData::IGameDataModule& gameData, Backend::ITrackingModule& tracking)
    : player_(player), user_(user), gameData_(gameData), tracking_(tracking) {}

// The controller is shared and may outlive the module, so the handler that points to this module
// must be taken off.
ShopModule::~ShopModule() {
  if (controller)
    controller->PurchaseCompleted().Remove(this, &ShopModule::OnStorePurchaseCompleted);
}

// ---- catalogue and stores ----------------------------------------------------------------------

void ShopModule::SetController(std::shared_ptr<IShopController> value) {
  // The handler leaves the old controller before the pointer is replaced. Setting the same
  // controller again therefore still leaves one subscription, and a null value just detaches the
  // module.
  if (controller)
    controller->PurchaseCompleted().Remove(this, &ShopModule::OnStorePurchaseCompleted);
  controller = std::move(value);
  if (!controller) return;
  controller->PurchaseCompleted().Add(this, &ShopModule::OnStorePurchaseCompleted);
  InitializeShop();
}

// Requests the catalogue and the stores independently, so their answers may come in any order. The
// error handler captures nothing and needs no tie to the module's lifetime, unlike the result
// handlers.
void ShopModule::InitializeShop() {
  const auto failed = [](const BackendError& error) {
    Debug::LogError("Got error loading the shop: " + error.Report());
  };
  GetCatalogItems(Backend::WhileAlive(lifetime_,
                                      [this](const svc::CatalogResult& r) {
                                        // The controller is checked when the answer comes, since
                                        // it may have been removed or replaced after the request.
                                        if (!controller) return;
                                        // The catalogue must be in place first:
                                        // InitializePurchasing registers its ids as products.
                                        controller->SetCatalog(r.catalog);
                                        controller->InitializePurchasing();
                                      }),
                  failed);
  for (const char* store : kStores) {
    GetStoreItems(store,
                  Backend::WhileAlive(lifetime_,
                                      [this](const svc::StoreResult& r) {
                                        // Filed under the id in the answer, not the requested
                                        // name; a later answer for the same id replaces the whole
                                        // list.
                                        if (controller) controller->Stores()[r.storeId] = r.store;
                                      }),
                  failed);
  }
}

void ShopModule::GetCatalogItems(svc::ResultCallback<svc::CatalogResult> result,
                                 Backend::ErrorCallback error) {
  if (!Client()) {
    if (error) error(NoBackend("GetCatalogItems"));
    return;
  }
  Client()->GetCatalogItems(kCatalogVersion, std::move(result), std::move(error));
}

void ShopModule::GetStoreItems(const std::string& storeName,
                               svc::ResultCallback<svc::StoreResult> result,
                               Backend::ErrorCallback error) {
  if (!Client()) {
    if (error) error(NoBackend("GetStoreItems"));
    return;
  }
  Client()->GetStoreItems(kCatalogVersion, storeName, std::move(result), std::move(error));
}

// The result points into the controller's store list. It must not be kept across a reload of that
// store or a change of controller; null means that the controller, store or item is absent.
const svc::StoreItem* ShopModule::GetStoreItemById(const std::string& store,
                                                   const std::string& itemId) const {
  if (!controller) return nullptr;
  const auto it = controller->Stores().find(store);
  if (it == controller->Stores().end()) return nullptr;
  for (const svc::StoreItem& item : it->second) {
    if (item.itemId == itemId) return &item;
  }
  return nullptr;
}

// Returns a copy, so the caller may keep it when the store is loaded again. An unknown store gives
// an empty list.
std::vector<svc::StoreItem> ShopModule::GetStore(const std::string& store) const {
  if (!controller) return {};
  const auto it = controller->Stores().find(store);
  return it == controller->Stores().end() ? std::vector<svc::StoreItem>{} : it->second;
}

// The pointer refers to the controller's catalogue and becomes invalid when SetCatalog replaces
// it. The first entry with the id wins.
const svc::CatalogItem* ShopModule::GetCatalogItem(const std::string& itemId) const {
  if (!controller) return nullptr;
  for (const svc::CatalogItem& item : controller->Catalog()) {
    if (item.itemId == itemId) return &item;
  }
  return nullptr;
}

std::vector<svc::CatalogItem> ShopModule::GetFreeEcoOffers() const {
  std::vector<svc::CatalogItem> offers;
  if (!controller) return offers;
  for (const svc::CatalogItem& item : controller->Catalog()) {
    if (Contains(item.itemId, "FREE_ECO_OFFER")) offers.push_back(item);
  }
  return offers;
}

// ---- purchases with golden acorns ------------------------------------------------------------

void ShopModule::Purchase(const std::string& itemId, const std::string& currency, int price,
                          PurchaseType purchaseType, PurchaseCallback result,
                          Backend::ErrorCallback error) {
  // Captures by reference, which holds only because it is called before this method returns; the
  // asynchronous callbacks below must not use it.
  const auto refuse = [&](const std::string& why) {
    Debug::LogError("Shop: the purchase of '" + itemId + "' is refused: " + why);
    if (error) error(BackendError::Make(svc::BackendErrorCode::ItemNotFound, why));
  };
  const svc::CatalogItem* item = GetCatalogItem(itemId);
  if (item == nullptr) return refuse("the loaded catalogue does not hold it");
  // Checked before the backend is asked to charge, so an item whose grant has a known problem
  // costs the player nothing.
  if (const auto problem = GrantProblem(*item)) return refuse(*problem);
  if (!Client()) return refuse("there is no backend");
  Client()->PurchaseItem(
      itemId, price, currency,
      Backend::WhileAlive(lifetime_,
                          [this, itemId, currency, price, purchaseType,
                           result = std::move(result)](const svc::PurchaseResult& answer) {
                            // The items are granted before the caller's callback runs, so that
                            // callback sees the grant done. The price is announced last: a bundle
                            // with 20 golden acorns bought for 50 raises +20 first and -50
                            // afterwards, a net change of -30.
                            OnPurchaseSuccess(answer);
                            if (result) result(answer);
                            tracking_.LogEvent(
                                "transaction_completed",
                                Backend::TrackingParameters{
                                    {"type_id", std::string(PurchaseTypeName(purchaseType))},
                                    {"pack_id", itemId},
                                    {"type_amount", 1}});
                            // Only a price in golden acorns changes the local balance here; a
                            // purchase in another currency raises no deduction.
                            if (currency == kHardCurrency) {
                              UpdateCurrency.Invoke(CurrencyType::HardCurrency, -price);
                            }
                          }),
      [error = std::move(error)](const BackendError& failure) {
        if (error) error(failure);
      });
}

void ShopModule::OnPurchaseSuccess(const svc::PurchaseResult& result) {
  for (const svc::ItemInstance& instance : result.items) GrantItemInstance(instance);
}

void ShopModule::AddVisit(const std::string& bundleItemId) {
  // The number read from the id selects the species. An id without one is passed over silently,
  // while a species without a record is logged and gains no visit.
  const std::optional<int> species = NumberAfterLastUnderscore(bundleItemId);
  if (!species) return;
  const auto record = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
      static_cast<GameData::AnimalEnum::AnimalSpecies>(*species));
  if (!record) {
    Debug::LogError("Shop: no animal of species " + std::to_string(*species) + " for '" +
                    bundleItemId + "'");
    return;
  }
  record->SetVisits(record->Visits() + 1);
}

// Applies one bought instance according to its catalogue entry. The bundle test comes first, then
// "ECO", then "CONSUMABLE", so an id holding both words counts as eco points. The loop does not
// stop at a match, so catalogue ids must be unique for an instance to be granted once.
void ShopModule::GrantItemInstance(const svc::ItemInstance& instance) {
  if (!controller) return;
  for (const svc::CatalogItem& item : controller->Catalog()) {
    if (item.itemId != instance.itemId) continue;
    if (IsBundle(item)) {
      for (const auto& [code, amount] : item.bundle->bundledVirtualCurrencies) {
        if (code == kHardCurrency) UpdateCurrency.Invoke(CurrencyType::HardCurrency, amount);
        Debug::Log("bItem.Key: " + code + " || bItem.Value" + std::to_string(amount));
      }
      Debug::Log("ITEM ID: " + item.itemId);
      bool consumables = false;
      for (const std::string& id : *item.bundle->bundledItems) {
        Debug::Log("BUNDLE: " + id);
        if (Contains(id, "ANIMAL")) AddVisit(id);
        if (Contains(id, "CONSUMABLE")) consumables = true;
      }
      // The backend put the bundle's consumables into the inventory: bring the cached one along.
      if (consumables) user_.GetInventory();
      if (Contains(item.itemId, "OFFER_CONSUMABLE") || Contains(item.itemId, "OFFER_ANIMAL")) {
        onUpdateOffers_.Invoke(item.itemId);
      }
    } else if (Contains(item.itemId, "ECO")) {
      ConsumeItem(
          instance.itemInstanceId,
          [](const svc::ConsumeResult&) { Debug::Log("success on consume"); },
          [](const BackendError& e) { Debug::Log("Error on consume item. error: " + e.message); });
      // The amount is worked out on the client from the item's custom data and the current tree;
      // without a value no change is raised.
      if (const auto amount = EcoAmount(item.customData, item.itemId)) {
        UpdateCurrency.Invoke(CurrencyType::EcoPoints, *amount);
      }
    } else if (Contains(item.itemId, "CONSUMABLE")) {
      // The cached inventory is updated before the event, so listeners that read it find the new
      // amount.
      GameLogic::InventoryManager::Instance().UpdateConsumableAmount(instance);
      UpdateConsumable.Invoke(instance);
    }
  }
}

std::optional<double> ShopModule::EcoAmount(const std::optional<std::string>& customData,
                                            const std::string& itemId) {
  // Eco points scale with the player's progress: the multiplier is applied to the points the next
  // tree step requires. With 200 points required and a multiplier of 0.5 the result is 100.
  const std::optional<double> multiplier = CustomDataNumber(customData, "Multiplier", itemId);
  if (!multiplier) return std::nullopt;
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  const GameData::UpdateSteps* step = nullptr;
  // When there is no next step, the current one sets the value, so eco items keep their worth at
  // the end of the tree's growth.
  if (tree) step = tree->GetNextTreeData() ? tree->GetNextTreeData() : tree->GetCurrentTreeData();
  if (step == nullptr) {
    Debug::LogError("Shop: no tree to value the eco points of '" + itemId + "'");
    return std::nullopt;
  }
  return step->PointsRequired * *multiplier;
}

void ShopModule::ConsumeItem(const std::string& itemInstanceId,
                             svc::ResultCallback<svc::ConsumeResult> result,
                             Backend::ErrorCallback error) {
  if (!Client()) {
    Debug::LogError("ShopModule: no backend for ConsumeItem");
    if (error) error(NoBackend("ConsumeItem"));
    return;
  }
  // Uses up one use of the instance per call, not the whole stack.
  Client()->ConsumeItem(itemInstanceId, 1, std::move(result), std::move(error));
}

// ---- real money ---------------------------------------------------------------------------------

void ShopModule::OnStorePurchaseCompleted(const std::string& productId,
                                          std::optional<double> acorns) {
  // The store's product id doubles as the catalogue item id. Without an entry nothing is applied
  // locally, not even the acorn balance.
  const svc::CatalogItem* item = GetCatalogItem(productId);
  if (item == nullptr) {
    Debug::LogError("Shop: the granted product '" + productId + "' is not in the catalogue");
    return;
  }
  // The backend granted the golden acorns; the balance it answered is the one in force.
  if (acorns) {
    // UpdateCurrency takes a change, so the answered balance is turned into a difference: 150
    // answered with 100 known locally raises +50, and a balance that already matches raises 0.
    UpdateCurrency.Invoke(CurrencyType::HardCurrency, *acorns - player_.HardCurrency().Current());
  }
  bool consumables = false;
  if (IsBundle(*item)) {
    // The bundled currencies are only logged, because the balance above already includes the
    // acorns; adding them here would count them twice.
    for (const auto& [code, amount] : item->bundle->bundledVirtualCurrencies) {
      Debug::Log("bItem.Key: " + code + " || bItem.Value" + std::to_string(amount));
    }
    for (const std::string& id : *item->bundle->bundledItems) {
      Debug::Log("BUNDLE: " + id);
      if (Contains(id, "ANIMAL")) AddVisit(id);
      if (Contains(id, "CONSUMABLE")) consumables = true;
    }
  }
  // Eco points depend on the custom data alone here, not on the id as in GrantItemInstance, so a
  // bundle can carry them too.
  if (HasCustomData(item->customData, "Multiplier")) {
    if (const auto amount = EcoAmount(item->customData, item->itemId)) {
      UpdateCurrency.Invoke(CurrencyType::EcoPoints, *amount);
    }
  }
  // Asked for once after the loop, however many consumables the bundle holds.
  if (consumables) user_.GetInventory();
}

// ---- server functions ---------------------------------------------------------------------------

bool ShopModule::SetOffers(const nlohmann::json& result, const std::string& function) {
  std::string problem;
  std::optional<DailyOffersData> offers = DailyOffersData::Read(result, problem);
  if (!offers) {
    Debug::LogError("Shop: the daily offers of " + function + " do not read: " + problem);
    return false;
  }
  // A new object replaces the snapshot instead of changing it, so holders of the earlier pointer
  // keep consistent data. An answer that does not read returns above and leaves the former offers
  // in force.
  offersData_ = std::make_shared<const DailyOffersData>(std::move(*offers));
  return true;
}

void ShopModule::GetDailyOffers(Backend::FunctionResultCallback result,
                                Backend::ErrorCallback error) {
  const auto failed = [error](const BackendError& failure) {
    Debug::Log("Got error getting daily offers: " + failure.Report());
    if (error) error(failure);
  };
  if (!Client()) return failed(NoBackend("GetDailyOffers"));
  // Set only after the backend check, so the early return cannot leave it on, and before the call,
  // so an immediate answer can clear it. While it is on, RenewDailyOffersOnNewDay starts no second
  // fetch.
  fetchingOffers_ = true;
  Client()->ExecuteFunction(
      Backend::Function("GetDailyOffers"),
      Backend::WhileAlive(
          lifetime_,
          [this, result = std::move(result), failed](const svc::FunctionResult& answer) {
            // Cleared before the answer is examined, so a script error or unreadable offers do not
            // block later renewals.
            fetchingOffers_ = false;
            if (answer.error) {
              return failed(Backend::FromScriptError("GetDailyOffers", *answer.error));
            }
            // An answer without a result becomes a JSON null and goes through the same reading as
            // other values, whereas RunOffersFunction accepts a missing result.
            const nlohmann::json value = answer.result.value_or(nlohmann::json());
            if (!SetOffers(value, "GetDailyOffers")) {
              return failed(Backend::InvalidAnswer("GetDailyOffers", "the offers do not read"));
            }
            Debug::Log("Successfull -> " + value.dump());
            if (result) result(answer);
          }),
      Backend::WhileAlive(lifetime_, [this, failed](const BackendError& failure) {
        fetchingOffers_ = false;
        failed(failure);
      }));
}

void ShopModule::RunOffersFunction(const std::string& name, std::optional<nlohmann::json> args,
                                   Backend::FunctionResultCallback result,
                                   Backend::ErrorCallback error) {
  if (!Client()) {
    if (error) error(NoBackend(name));
    return;
  }
  Client()->ExecuteFunction(
      Backend::Function(name, std::move(args)),
      Backend::WhileAlive(
          lifetime_,
          [this, name, result = std::move(result), error](const svc::FunctionResult& answer) {
            // A refusal is a failure of the call: the offers stay as they are.
            if (answer.error) {
              if (error) error(Backend::FromScriptError(name, *answer.error));
              return;
            }
            // An answer without a result counts as success and keeps the current offers; only a
            // result that is present but does not read is a failure.
            if (answer.result && !SetOffers(*answer.result, name)) {
              if (error) error(Backend::InvalidAnswer(name, "the offers do not read"));
              return;
            }
            if (result) result(answer);
          }),
      std::move(error));
}

void ShopModule::RerollDailyOffers(int currentRerolls, Backend::FunctionResultCallback result,
                                   Backend::ErrorCallback error) {
  // The count goes to the server as the caller gives it. PayAndRerollDailyOffers passes the number
  // including the new reroll, so after two rerolls it sends 3.
  RunOffersFunction("RerollDailyOffers", nlohmann::json{{"reroll", currentRerolls}},
                    std::move(result), std::move(error));
}

void ShopModule::UpdateOffer(const std::string& offerName, int boughtAmount,
                             Backend::FunctionResultCallback result, Backend::ErrorCallback error) {
  RunOffersFunction("UpdateOffer",
                    nlohmann::json{{"offerName", offerName}, {"buyAmount", boughtAmount}},
                    std::move(result), std::move(error));
}

void ShopModule::PayForTreeUpgrade(int costs, std::function<void()> paid,
                                   Backend::ErrorCallback error) {
  const auto failed = [error = std::move(error)](const BackendError& failure) {
    Debug::LogError("Something went wrong on PayForTreeUpgrade.");
    Debug::LogError(failure.Report());
    if (error) error(failure);
  };
  if (!Client()) return failed(NoBackend("PayForTreeUpgrade"));
  Client()->ExecuteFunction(
      Backend::Function("PayForTreeUpgrade", nlohmann::json{{"costs", costs}}),
      Backend::WhileAlive(
          lifetime_,
          [costs, paid = std::move(paid), failed](const svc::FunctionResult& answer) {
            if (answer.error) {
              failed(Backend::FromScriptError("PayForTreeUpgrade", *answer.error));
              return;
            }
            // The balance drops only once the server accepted the payment, and before the caller's
            // callback runs. A cost of 30 raises -30; a refusal raises nothing.
            UpdateCurrency.Invoke(CurrencyType::HardCurrency, -costs);
            if (paid) paid();
          }),
      failed);
}

// ---- rerolls and the day change --------------------------------------------------------------

std::shared_ptr<const DailyOffersRerollData> ShopModule::NextReroll() const {
  // The number of rerolls done is the index of the next one. With three table rows, 0 done gives
  // the first row and 3 done gives null, meaning none is left.
  if (!offersData_) return nullptr;
  const auto& table = gameData_.DailyOffersRerollDatas();
  const int done = offersData_->CurrentRerolls;
  if (done < 0 || static_cast<std::size_t>(done) >= table.size()) return nullptr;
  return table[static_cast<std::size_t>(done)];
}

void ShopModule::PayAndRerollDailyOffers(Backend::FunctionResultCallback result,
                                         Backend::ErrorCallback error) {
  const auto refuse = [&](const std::string& why) {
    Debug::LogError("Shop: no paid reroll: " + why);
    if (error) error(BackendError::Make(svc::BackendErrorCode::ItemNotAvailable, why));
  };
  // Tries the cheapest way first: a reroll item the player already owns is used, and only without
  // one is a new item bought. NextReroll returns null without loaded offers, so the snapshot can
  // be read after this check.
  const auto reroll = NextReroll();
  if (!reroll) return refuse("no reroll is left today");
  if (reroll->Type != DailyOfferRerollType::Product) return refuse("the next reroll is not paid");
  const int next = offersData_->CurrentRerolls + 1;
  const std::string name = reroll->Name;
  // Uses the reroll item up in the cached inventory once the server used it.
  auto reroll_with = [this, next, result, error](std::string instanceId) {
    // The callbacks are captured by value because this may run long after the method returned,
    // once a purchase has been answered.
    RerollDailyOffers(
        next,
        [this, instanceId, result](const svc::FunctionResult& answer) {
          // The instance is found again by id, as the inventory may have changed during the call.
          // A count of 1 falls to 0 and the entry stays in the list, where the search for an owned
          // item then skips it.
          for (svc::ItemInstance& cached : user_.Inventory()) {
            if (cached.itemInstanceId == instanceId && cached.remainingUses) {
              cached.remainingUses = *cached.remainingUses - 1;
            }
          }
          if (result) result(answer);
        },
        error);
  };
  // An instance without a use count is treated as having none, so it is not spent here.
  for (const svc::ItemInstance& owned : user_.Inventory()) {
    if (owned.itemId == name && owned.remainingUses.value_or(0) > 0) {
      return reroll_with(owned.itemInstanceId);
    }
  }
  const svc::StoreItem* priced = GetStoreItemById("REROLLS", name);
  const auto price = priced ? priced->virtualCurrencyPrices.find(kHardCurrency)
                            : std::map<std::string, std::uint32_t>::const_iterator();
  // The null test must come first: without a priced item the iterator is only default-constructed
  // and may not be compared.
  if (priced == nullptr || price == priced->virtualCurrencyPrices.end()) {
    return refuse("'" + name + "' has no \"HC\" price in store \"REROLLS\"");
  }
  Purchase(
      name, kHardCurrency, static_cast<int>(price->second), PurchaseType::RerollOffers,
      [reroll_with](const svc::PurchaseResult& bought) {
        // The bought item is kept in the cached inventory until the reroll used it, so a reroll
        // that fails now is retried with it instead of a second payment.
        std::string instanceId;
        // When several instances come back, the last one is the one handed to the reroll.
        for (const svc::ItemInstance& instance : bought.items) {
          GameLogic::InventoryManager::Instance().UpdateConsumableAmount(instance);
          instanceId = instance.itemInstanceId;
        }
        reroll_with(instanceId);
      },
      error);
}

bool ShopModule::RenewDailyOffersOnNewDay(engine::DateTime now) {
  // Whole days since the start of the tick count, so the change falls at midnight of the clock
  // passed in, not 24 hours after the last fetch.
  const std::int64_t day = now.Ticks() / engine::TimeSpan::TicksPerDay;
  // The first call only notes the day and fetches nothing; the initial offers have to be requested
  // elsewhere.
  if (!offersDay_) {
    offersDay_ = day;
    return false;
  }
  // A clock set back changes nothing. During a running fetch the new day is not noted either, so a
  // later call still picks it up.
  if (day <= *offersDay_ || fetchingOffers_) return false;
  // Noted before the fetch, so further calls that day start no other one. A jump from day 100 to
  // day 103 causes one fetch, not three.
  offersDay_ = day;
  GetDailyOffers(nullptr, nullptr);
  return true;
}

}  // namespace Orlin::Shop

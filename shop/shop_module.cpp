#include "shop/shop_module.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Orlin::Shop {

ShopModule::ShopModule() : dailyOffers_(std::make_unique<nlohmann::json>()) {}

ShopModule::~ShopModule() {
  if (controller_)
    controller_->OnValidationSuccess.Remove(this, &ShopModule::OnStoreValidationSuccess);
}

void ShopModule::SetController(std::shared_ptr<IStoreController> controller) {
  if (controller_)
    controller_->OnValidationSuccess.Remove(this, &ShopModule::OnStoreValidationSuccess);
  controller_ = std::move(controller);
  if (controller_) {
    LoadCatalogAndStores();
    controller_->OnValidationSuccess.Add(this, &ShopModule::OnStoreValidationSuccess);
  }
}

void ShopModule::LoadCatalogAndStores() {
  const auto& backend = Backend::BackendServices::Current().backend;
  if (!backend) {
    engine::Debug::LogError("ShopModule: no backend for the catalogue");
    return;
  }
  const auto failed = [](const Backend::BackendError& error) {
    engine::Debug::LogError("Got error loading the shop: " + error.Report());
  };
  backend->GetCatalogItems(
      kCatalogVersion,
      Backend::WhileAlive(
          lifetime_, [this](const engine::services::CatalogResult& r) { catalog_ = r.catalog; }),
      failed);
  for (const char* store : kStores) {
    backend->GetStoreItems(kCatalogVersion, store,
                           Backend::WhileAlive(lifetime_,
                                               [this](const engine::services::StoreResult& r) {
                                                 stores_[r.storeId] = r.store;
                                               }),
                           failed);
  }
}

const engine::services::CatalogItem* ShopModule::GetCatalogItem(const std::string& itemId) const {
  for (const auto& item : catalog_) {
    if (item.itemId == itemId) return &item;
  }
  return nullptr;
}

const std::vector<engine::services::StoreItem>* ShopModule::Store(
    const std::string& storeId) const {
  const auto it = stores_.find(storeId);
  return it == stores_.end() ? nullptr : &it->second;
}

void ShopModule::OnStoreValidationSuccess(const std::string& productId) {
  engine::Debug::Log("Store validated " + productId);
}

void ShopModule::GetDailyOffers(std::function<void(const nlohmann::json&)> result,
                                Backend::ErrorCallback error) {
  const auto& backend = Backend::BackendServices::Current().backend;
  if (!backend) {
    engine::Debug::LogError("ShopModule: no backend for GetDailyOffers");
    return;
  }
  const auto failed = [error = std::move(error)](const Backend::BackendError& failure) {
    engine::Debug::Log("Got error getting daily offers: " + failure.Report());
    if (error) error(failure);
  };
  backend->ExecuteFunction(
      Backend::Function("GetDailyOffers"),
      Backend::WhileAlive(
          lifetime_,
          [this, result = std::move(result), failed](const Backend::FunctionResult& answer) {
            if (answer.error) {
              failed(Backend::FromScriptError("GetDailyOffers", *answer.error));
              return;
            }
            *dailyOffers_ = answer.result.value_or(nlohmann::json());
            if (result) result(*dailyOffers_);
          }),
      failed);
}

void ShopModule::PayForTreeUpgrade(int costs, std::function<void()> paid,
                                   Backend::ErrorCallback error) {
  const auto failed = [error = std::move(error)](const Backend::BackendError& failure) {
    engine::Debug::LogError("Got error paying the tree upgrade: " + failure.Report());
    if (error) error(failure);
  };
  const auto& backend = Backend::BackendServices::Current().backend;
  if (!backend) {
    failed(Backend::BackendError::Make(engine::services::BackendErrorCode::ServiceUnavailable,
                                       "no backend for PayForTreeUpgrade"));
    return;
  }
  backend->ExecuteFunction(
      Backend::Function("PayForTreeUpgrade", nlohmann::json{{"costs", costs}}),
      Backend::WhileAlive(
          lifetime_,
          [costs, paid = std::move(paid), failed](const Backend::FunctionResult& answer) {
            if (answer.error) {
              failed(Backend::FromScriptError("PayForTreeUpgrade", *answer.error));
              return;
            }
            UpdateCurrency.Invoke(Backend::CurrencyType::HardCurrency, -costs);
            if (paid) paid();
          }),
      failed);
}

void ShopModule::ConsumeItem(
    const std::string& itemInstanceId,
    engine::services::ResultCallback<engine::services::ConsumeResult> result,
    Backend::ErrorCallback error) {
  const auto& backend = Backend::BackendServices::Current().backend;
  if (!backend) {
    engine::Debug::LogError("ShopModule: no backend for ConsumeItem");
    return;
  }
  backend->ConsumeItem(
      itemInstanceId, 1,
      [result = std::move(result)](const engine::services::ConsumeResult& answer) {
        if (result) result(answer);
      },
      [error = std::move(error)](const Backend::BackendError& failure) {
        engine::Debug::Log("Got error consuming an item: " + failure.Report());
        if (error) error(failure);
      });
}

}  // namespace Orlin::Shop

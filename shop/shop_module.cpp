#include "shop/shop_module.h"

#include <utility>

#include "engine/core/log.h"

namespace Orlin::Shop {

ShopModule::~ShopModule() {
  if (controller_)
    controller_->OnValidationSuccess.Remove(this, &ShopModule::OnStoreValidationSuccess);
}

void ShopModule::SetController(std::shared_ptr<IStoreController> controller) {
  if (controller_)
    controller_->OnValidationSuccess.Remove(this, &ShopModule::OnStoreValidationSuccess);
  controller_ = std::move(controller);
  if (controller_)
    controller_->OnValidationSuccess.Add(this, &ShopModule::OnStoreValidationSuccess);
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
  Backend::FunctionCall call;
  call.name = "GetDailyOffers";
  backend->ExecuteFunction(
      call,
      [this, result = std::move(result), error](const Backend::FunctionResult& answer) {
        if (answer.scriptError) {
          engine::Debug::Log("GetDailyOffers failed: " + *answer.scriptError);
          if (error)
            error(
                Backend::BackendError{0, "ScriptError", *answer.scriptError, *answer.scriptError});
          return;
        }
        dailyOffers_ = answer.result;
        if (result) result(answer.result);
      },
      [error](const Backend::BackendError& failure) {
        engine::Debug::Log("Got error getting daily offers: " + failure.report);
        if (error) error(failure);
      });
}

}  // namespace Orlin::Shop

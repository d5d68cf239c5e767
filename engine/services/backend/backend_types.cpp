/*
 * Gives error codes their text names and builds error values that carry code, name and message
 * together. Make looks the name up through BackendErrorName, and Report later joins the three
 * stored fields into one line.
 */
#include "engine/services/backend/backend_types.h"

#include <utility>

namespace engine::services {

// A value cast from an integer that matches no case, such as 5, leaves the switch and yields
// "Unknown". The names are literals, so the returned view stays valid.
std::string_view BackendErrorName(BackendErrorCode code) {
  switch (code) {
    case BackendErrorCode::Success:
      return "Success";
    case BackendErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
    case BackendErrorCode::ConnectionError:
      return "ConnectionError";
    case BackendErrorCode::InvalidParams:
      return "InvalidParams";
    case BackendErrorCode::NotLoggedIn:
      return "NotLoggedIn";
    case BackendErrorCode::AccountNotFound:
      return "AccountNotFound";
    case BackendErrorCode::NotAuthorized:
      return "NotAuthorized";
    case BackendErrorCode::ItemNotFound:
      return "ItemNotFound";
    case BackendErrorCode::InsufficientFunds:
      return "InsufficientFunds";
    case BackendErrorCode::WrongPrice:
      return "WrongPrice";
    case BackendErrorCode::WrongVirtualCurrency:
      return "WrongVirtualCurrency";
    case BackendErrorCode::NoRemainingUses:
      return "NoRemainingUses";
    case BackendErrorCode::ItemNotAvailable:
      return "ItemNotAvailable";
    case BackendErrorCode::ClaimNotRecorded:
      return "ClaimNotRecorded";
    case BackendErrorCode::CatalogNotFound:
      return "CatalogNotFound";
    case BackendErrorCode::StoreNotFound:
      return "StoreNotFound";
    case BackendErrorCode::FunctionNotFound:
      return "FunctionNotFound";
  }
  return "Unknown";
}

// Make(BackendErrorCode::WrongPrice, "too low").Report() gives "WrongPrice (1060): too low".
std::string BackendError::Report() const {
  return name + " (" + std::to_string(static_cast<int>(code)) + "): " + message;
}

// Filling the name from the code here keeps the two in step.
BackendError BackendError::Make(BackendErrorCode code, std::string message) {
  return BackendError{code, std::string(BackendErrorName(code)), std::move(message)};
}

}  // namespace engine::services

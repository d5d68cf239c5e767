// The records the game backend hands back, and its error.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::services {

// Why a backend call failed (a transport or service error, not a server function's own verdict).
enum class BackendErrorCode : int {
  Success = 0,
  ServiceUnavailable = 1,  // the state store cannot be used (locked by another process, ...)
  ConnectionError = 2,     // scripted network failure
  InvalidParams = 1000,
  NotLoggedIn = 1001,
  AccountNotFound = 1002,
  NotAuthorized = 1003,
  ItemNotFound = 1047,
  InsufficientFunds = 1059,
  WrongPrice = 1060,
  WrongVirtualCurrency = 1061,
  NoRemainingUses = 1062,
  ItemNotAvailable = 1063,  // an offer not on sale today, or sold out
  ClaimNotRecorded = 1064,  // a reward item bought without a recorded claim
  CatalogNotFound = 1065,
  StoreNotFound = 1066,
  FunctionNotFound = 1123,
};

// The code's name, e.g. "InsufficientFunds"; "Unknown" for a value without one.
std::string_view BackendErrorName(BackendErrorCode code);

struct BackendError {
  BackendErrorCode code = BackendErrorCode::Success;
  std::string name;     // BackendErrorName(code)
  std::string message;  // one line for people
  // The error report: name and message, as the game logs it.
  std::string Report() const;

  static BackendError Make(BackendErrorCode code, std::string message);
};

template <class T>
using ResultCallback = std::function<void(const T&)>;
using ErrorCallback = std::function<void(const BackendError&)>;

struct EmptyResult {};

struct LoginResult {
  std::string playerId;
  bool newlyCreated = false;
};

// Title data: only the keys asked for that exist; a missing key is absent, not an error. Each
// value is the JSON text of the value in the content files.
struct TitleDataResult {
  std::map<std::string, std::string> data;
};

struct UserDataResult {
  std::map<std::string, std::string> data;
};

struct FunctionRequest {
  std::string name;
  std::optional<nlohmann::json> args;  // none: no argument record
  bool generatePlayerEvent = false;
  bool latestRevision = false;  // run the latest revision instead of the live one
};

// A script error raised inside a server function (it arrives with the success callback).
struct ScriptError {
  std::string name;
  std::string message;
};

struct FunctionResult {
  std::string functionName;
  std::optional<nlohmann::json> result;  // none when the function returned nothing
  std::optional<ScriptError> error;
};

struct ItemInstance {
  std::string itemId;
  std::string itemInstanceId;
  std::optional<int> remainingUses;  // none for an item without uses
};

struct InventoryResult {
  std::vector<ItemInstance> inventory;
  std::map<std::string, std::int64_t> virtualCurrency;
};

struct CatalogBundle {
  std::optional<std::vector<std::string>> bundledItems;  // none: the bundle lists no items
  std::map<std::string, std::uint32_t> bundledVirtualCurrencies;
};

struct CatalogItem {
  std::string itemId;
  std::string displayName;
  std::optional<CatalogBundle> bundle;
  std::optional<std::string> customData;  // a JSON object as text
  std::map<std::string, std::uint32_t> virtualCurrencyPrices;
  std::map<std::string, std::uint32_t> realCurrencyPrices;
  std::optional<int> usageCount;  // uses of one bought instance; none: the item has no uses
};

struct StoreItem {
  std::string itemId;
  std::map<std::string, std::uint32_t> virtualCurrencyPrices;
  std::map<std::string, std::uint32_t> realCurrencyPrices;
  std::optional<std::string> customData;
};

struct CatalogResult {
  std::vector<CatalogItem> catalog;
};

struct StoreResult {
  std::string storeId;
  std::string catalogVersion;
  std::vector<StoreItem> store;
};

struct PurchaseResult {
  std::vector<ItemInstance> items;
};

struct ConsumeResult {
  std::string itemInstanceId;
  int remainingUses = 0;
};

struct ContentUrlResult {
  std::string url;
};

struct ServerTimeResult {
  std::int64_t utcTicks = 0;  // 100-ns ticks since 0001-01-01 UTC
};

}  // namespace engine::services

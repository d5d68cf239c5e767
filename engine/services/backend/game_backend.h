// The game backend as the game's modules call it. Every operation returns at once; exactly one
// of its two callbacks runs later, on the main thread, on a later frame. Either callback may be
// empty. Calls other than login, title data, server time and content addresses act for the
// player of the last successful login (NotLoggedIn before one).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/backend/backend_types.h"

namespace engine::services {

class IGameBackend {
 public:
  virtual ~IGameBackend() = default;

  // Logs in with a device id, creating the account when asked and none exists.
  virtual void LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                                 ResultCallback<LoginResult> result, ErrorCallback error) = 0;
  virtual void GetTitleData(const std::vector<std::string>& keys,
                            ResultCallback<TitleDataResult> result, ErrorCallback error) = 0;
  // The user data of `playerId` (only the logged-in player's own), all keys when `keys` is empty.
  virtual void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                           ResultCallback<UserDataResult> result, ErrorCallback error) = 0;
  virtual void UpdateUserData(const std::map<std::string, std::string>& data,
                              ResultCallback<EmptyResult> result, ErrorCallback error) = 0;
  // Runs a server function. Its refusal of a request is a result key "error"; bad arguments are a
  // script error in the result; an unknown function is an error (FunctionNotFound).
  virtual void ExecuteFunction(const FunctionRequest& request,
                               ResultCallback<FunctionResult> result, ErrorCallback error) = 0;
  virtual void GetInventory(ResultCallback<InventoryResult> result, ErrorCallback error) = 0;
  virtual void GetCatalogItems(const std::string& catalogVersion,
                               ResultCallback<CatalogResult> result, ErrorCallback error) = 0;
  virtual void GetStoreItems(const std::string& catalogVersion, const std::string& storeId,
                             ResultCallback<StoreResult> result, ErrorCallback error) = 0;
  // Buys a catalogue item; `price` must be the item's price in `currency`.
  virtual void PurchaseItem(const std::string& itemId, int price, const std::string& currency,
                            ResultCallback<PurchaseResult> result, ErrorCallback error) = 0;
  virtual void ConsumeItem(const std::string& itemInstanceId, int count,
                           ResultCallback<ConsumeResult> result, ErrorCallback error) = 0;
  // The download address of a content file ("JSON/Animals_v3.json").
  virtual void GetContentDownloadUrl(const std::string& key,
                                     ResultCallback<ContentUrlResult> result,
                                     ErrorCallback error) = 0;
  virtual void GetTime(ResultCallback<ServerTimeResult> result, ErrorCallback error) = 0;
  virtual void WritePlayerEvent(const std::string& eventName,
                                const std::optional<nlohmann::json>& body,
                                ResultCallback<EmptyResult> result, ErrorCallback error) = 0;
  // Registers the device's push token; the backend may send `confirmationMessage` as a push.
  virtual void RegisterAndroidPush(const std::string& deviceToken,
                                   const std::string& confirmationMessage,
                                   ResultCallback<EmptyResult> result, ErrorCallback error) = 0;
};

}  // namespace engine::services

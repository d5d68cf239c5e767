// The local game backend: an in-process stand-in for the game-backend service. Accounts, user
// data, currencies, inventory, claims, player events and push tokens persist in an SQLite file
// under the data folder; title data, the catalogue, the stores, the server's settings and the
// content files come from the content folder. Server functions enforce what a real server would
// (ServerFunctions). Answers arrive on the main thread on a later frame, in request order; the
// work of a call is done when its answer is delivered, so a scripted failure changes nothing.
//
// Test mode: Calls() records every call, Script() sets answer delays (frames) and failures per
// call name ("LoginWithDeviceId", "GetTitleData", "ExecuteFunction" or
// "ExecuteFunction/<name>", ...). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/clocks.h"
#include "engine/runtime/ed25519.h"
#include "engine/services/backend/backend_content.h"
#include "engine/services/backend/backend_store.h"
#include "engine/services/backend/game_backend.h"
#include "engine/services/service_calls.h"

namespace engine::services {

class ServerFunctions;

struct LocalBackendOptions {
  std::filesystem::path stateFile;      // empty: PersistentDataPath()/backend/state.db
  std::filesystem::path contentFolder;  // empty: DataPath()/backend
  // The public key of the store whose receipts "ValidateStorePurchase" accepts; none: every
  // receipt is refused.
  std::optional<Ed25519::PublicKey> storeReceiptKey;
  // Each commit of the state is synced to the disk; when false, only at the close.
  bool syncEachCommit = true;
  // The server's own clock; empty: the engine's wall clock (on a desktop the device's clock, the
  // only one there is). A test gives one it moves apart from the device's.
  std::shared_ptr<WallClock> clock;
};

class LocalGameBackend final : public IGameBackend {
 public:
  LocalGameBackend();
  explicit LocalGameBackend(LocalBackendOptions options);
  ~LocalGameBackend() override;

  // False when the state file could not be opened (in use by another process, unwritable); every
  // call then fails with ServiceUnavailable and this reason.
  bool IsAvailable() const { return store_->IsOpen(); }
  const std::string& UnavailableReason() const { return store_->OpenError(); }

  // Shifts the server clock by `ticks` of 100 ns.
  void SetServerTimeOffset(std::int64_t ticks) { timeOffset_ = ticks; }
  std::int64_t ServerNowTicks() const;

  // The player of the last successful login; empty before one.
  const std::string& PlayerId() const { return playerId_; }

  CallScript& Script() { return calls_.Script(); }
  const std::vector<CallRecord>& Calls() const { return calls_.Calls(); }
  std::vector<CallRecord> CallsOf(std::string_view call) const { return calls_.CallsOf(call); }
  BackendStore& State() { return *store_; }
  const BackendContent& Content() const { return *content_; }

  void LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                         ResultCallback<LoginResult> result, ErrorCallback error) override;
  void GetTitleData(const std::vector<std::string>& keys, ResultCallback<TitleDataResult> result,
                    ErrorCallback error) override;
  void GetUserData(const std::string& playerId, const std::vector<std::string>& keys,
                   ResultCallback<UserDataResult> result, ErrorCallback error) override;
  void UpdateUserData(const std::map<std::string, std::string>& data,
                      ResultCallback<EmptyResult> result, ErrorCallback error) override;
  void ExecuteFunction(const FunctionRequest& request, ResultCallback<FunctionResult> result,
                       ErrorCallback error) override;
  void GetInventory(ResultCallback<InventoryResult> result, ErrorCallback error) override;
  void GetCatalogItems(const std::string& catalogVersion, ResultCallback<CatalogResult> result,
                       ErrorCallback error) override;
  void GetStoreItems(const std::string& catalogVersion, const std::string& storeId,
                     ResultCallback<StoreResult> result, ErrorCallback error) override;
  void PurchaseItem(const std::string& itemId, int price, const std::string& currency,
                    ResultCallback<PurchaseResult> result, ErrorCallback error) override;
  void ConsumeItem(const std::string& itemInstanceId, int count,
                   ResultCallback<ConsumeResult> result, ErrorCallback error) override;
  void GetContentDownloadUrl(const std::string& key, ResultCallback<ContentUrlResult> result,
                             ErrorCallback error) override;
  void GetTime(ResultCallback<ServerTimeResult> result, ErrorCallback error) override;
  void WritePlayerEvent(const std::string& eventName, const std::optional<nlohmann::json>& body,
                        ResultCallback<EmptyResult> result, ErrorCallback error) override;
  void RegisterAndroidPush(const std::string& deviceToken, const std::string& confirmationMessage,
                           ResultCallback<EmptyResult> result, ErrorCallback error) override;

 private:
  template <class T>
  using Outcome = std::variant<T, BackendError>;

  // Records the call and queues its answer: `work` runs at delivery, then one callback.
  template <class T>
  void Answer(std::string call, nlohmann::json args, std::function<Outcome<T>()> work,
              ResultCallback<T> result, ErrorCallback error, bool needsPlayer = true);

  // Answers a call whose JSON nests too deeply with an error, on a later frame like every answer.
  void RefuseTooDeep(std::string call, ErrorCallback error);

  std::unique_ptr<BackendStore> store_;
  std::unique_ptr<BackendContent> content_;
  std::unique_ptr<ServerFunctions> functions_;
  std::int64_t timeOffset_ = 0;
  std::shared_ptr<WallClock> clock_;
  std::string playerId_;
  ServiceCalls calls_;
};

}  // namespace engine::services

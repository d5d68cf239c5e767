/*
 * Serves the game's backend calls from the local store, the content files and the server
 * functions. A public method packs its parameters into a JSON record and a work closure and hands
 * both to Answer, which passes them to calls_; when the call runs, Answer checks the store and the
 * login, runs the work and gives its outcome to one callback. The calls share playerId_, which a
 * successful login sets and a function that deletes the player clears. Work that writes does so
 * inside a store transaction, so an exception undoes its writes.
 */
#include "engine/services/backend/local_game_backend.h"

#include <exception>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/clocks.h"
#include "engine/services/backend/bounded_json.h"
#include "engine/services/backend/server_functions.h"

namespace engine::services {
namespace {

using nlohmann::json;

// Fills in only the paths left empty, so a caller can redirect the state file and keep the default
// content folder, or the reverse.
LocalBackendOptions WithDefaults(LocalBackendOptions options) {
  if (options.stateFile.empty()) {
    options.stateFile =
        std::filesystem::path(Application::PersistentDataPath()) / "backend" / "state.db";
  }
  if (options.contentFolder.empty()) {
    options.contentFolder = std::filesystem::path(Application::DataPath()) / "backend";
  }
  return options;
}

// A file URL with every byte outside the unreserved set and "/" percent-encoded.
std::string FileUrl(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // The bytes are taken as unsigned so that c >> 4 stays between 0 and 15; a negative signed char
  // would index before kHex.
  for (unsigned char c : file.generic_string()) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      // High half first: a space (0x20) becomes %20 and the byte 0xC3 becomes %C3, so a multi-byte
      // character turns into several escapes.
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace

LocalGameBackend::LocalGameBackend() : LocalGameBackend(LocalBackendOptions{}) {}

LocalGameBackend::LocalGameBackend(LocalBackendOptions options) {
  options = WithDefaults(std::move(options));
  clock_ = std::move(options.clock);
  // A store that fails to open does not stop construction; Answer reports OpenError() when a call
  // runs.
  store_ = std::make_unique<BackendStore>(options.stateFile, options.syncEachCommit);
  content_ = std::make_unique<BackendContent>(options.contentFolder);
  // The store and the content are dereferenced here, so both must have been made first. The
  // closure asks ServerNowTicks afresh when called, so a later change of timeOffset_ reaches the
  // server functions too.
  functions_ =
      std::make_unique<ServerFunctions>(*store_, *content_, [this] { return ServerNowTicks(); });
  functions_->SetStoreReceiptKey(options.storeReceiptKey);
}

LocalGameBackend::~LocalGameBackend() = default;

// The offset is in 100-ns ticks and applies to a supplied clock and the wall clock alike:
// 36,000,000,000 puts server time one hour ahead.
std::int64_t LocalGameBackend::ServerNowTicks() const {
  return (clock_ ? clock_->UtcNowTicks() : Clocks::Wall().UtcNowTicks()) + timeOffset_;
}

// Common path of the backend calls. `work` must own copies of what it needs, because it runs after
// the public method has returned and the caller's references may be gone. `args` is only the
// record of the call; the work does not read it. Pass needsPlayer as false for a call that must
// work before a login.
template <class T>
void LocalGameBackend::Answer(std::string call, json args, std::function<Outcome<T>()> work,
                              ResultCallback<T> result, ErrorCallback error, bool needsPlayer) {
  // Both continuations below may have to report an error, so each holds its own copy of this
  // closure and with it of the callback. The success callback is needed by the first alone and is
  // moved there.
  auto fail = [error](const BackendError& e) {
    if (error) error(e);
  };
  calls_.Call(
      std::move(call), std::move(args),
      [this, work = std::move(work), result = std::move(result), fail, needsPlayer] {
        // A starting value that every branch below replaces; using the error alternative means T
        // need not be built before the work has run.
        Outcome<T> outcome = BackendError::Make(BackendErrorCode::Success, "");
        // Both checks are made when the call runs, not when it is requested, so a call made right
        // after a login can use the player that login has set by then. The store comes first, so
        // even GetTime fails with ServiceUnavailable while the file is not open.
        if (!store_->IsOpen()) {
          outcome = BackendError::Make(BackendErrorCode::ServiceUnavailable, store_->OpenError());
        } else if (needsPlayer && playerId_.empty()) {
          outcome = BackendError::Make(BackendErrorCode::NotLoggedIn, "no player is logged in");
        } else {
          // An SQLite failure arrives here as an exception, after Transaction has rolled back. The
          // callbacks are run outside this block on purpose: an exception thrown by the game's own
          // success handler must not be caught here and lead to the error callback as well.
          try {
            outcome = work();
          } catch (const std::exception& e) {
            outcome = BackendError::Make(BackendErrorCode::ServiceUnavailable, e.what());
          }
        }
        if (auto* value = std::get_if<T>(&outcome)) {
          if (result) result(*value);
        } else {
          fail(std::get<BackendError>(outcome));
        }
      },
      [fail](const ScriptedFailure& f) {
        // A scripted code need not be one of the enumerators; it keeps its number and gets the
        // name "Unknown".
        BackendError e = BackendError::Make(static_cast<BackendErrorCode>(f.code), f.message);
        fail(e);
      });
}

void LocalGameBackend::LoginWithDeviceId(const std::string& deviceId, bool createAccount,
                                         ResultCallback<LoginResult> result, ErrorCallback error) {
  Answer<LoginResult>(
      "LoginWithDeviceId", {{"deviceId", deviceId}, {"createAccount", createAccount}},
      [this, deviceId, createAccount]() -> Outcome<LoginResult> {
        if (deviceId.empty()) {
          return BackendError::Make(BackendErrorCode::InvalidParams, "the device id is empty");
        }
        std::optional<BackendStore::Account> account;
        // The lookup, the new account and its OnAccountCreated setup share one transaction, so a
        // failure in the setup also removes the account, and the next login starts over instead of
        // finding a half-prepared player.
        store_->Transaction([&] {
          account = store_->FindAccount(deviceId);
          if (!account && createAccount) {
            account = store_->CreateAccount(deviceId, ServerNowTicks());
            functions_->OnAccountCreated(account->playerId);
          }
        });
        if (!account) {
          return BackendError::Make(BackendErrorCode::AccountNotFound,
                                    "no account for this device");
        }
        // Set only after the transaction has returned. A login that fails on an empty id, an
        // unknown device or a store error leaves the previous player logged in.
        playerId_ = account->playerId;
        return LoginResult{account->playerId, account->newlyCreated};
      },
      std::move(result), std::move(error), false);
}

void LocalGameBackend::GetTitleData(const std::vector<std::string>& keys,
                                    ResultCallback<TitleDataResult> result, ErrorCallback error) {
  Answer<TitleDataResult>(
      "GetTitleData", {{"keys", keys}},
      [this, keys]() -> Outcome<TitleDataResult> {
        TitleDataResult data;
        for (const std::string& key : keys) {
          // Unknown keys are skipped and a key asked for twice fills the same entry.
          if (auto value = content_->TitleValue(key)) data.data[key] = std::move(*value);
        }
        return data;
      },
      std::move(result), std::move(error), false);
}

void LocalGameBackend::GetUserData(const std::string& playerId,
                                   const std::vector<std::string>& keys,
                                   ResultCallback<UserDataResult> result, ErrorCallback error) {
  Answer<UserDataResult>(
      "GetUserData", {{"playerId", playerId}, {"keys", keys}},
      [this, playerId, keys]() -> Outcome<UserDataResult> {
        // Compared when the call runs, so a login as another player in between makes the request
        // fail with NotAuthorized.
        if (playerId != playerId_) {
          return BackendError::Make(BackendErrorCode::NotAuthorized,
                                    "only the logged-in player's own data can be read");
        }
        UserDataResult data{store_->UserData(playerId)};
        // With a and b stored, the keys {b, b, z} give just b: a repeated key is inserted once and
        // a missing one is left out.
        if (!keys.empty()) {
          std::map<std::string, std::string> filtered;
          for (const std::string& key : keys) {
            if (auto it = data.data.find(key); it != data.data.end()) filtered.insert(*it);
          }
          data.data = std::move(filtered);
        }
        return data;
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::UpdateUserData(const std::map<std::string, std::string>& data,
                                      ResultCallback<EmptyResult> result, ErrorCallback error) {
  Answer<EmptyResult>(
      "UpdateUserData", {{"data", data}},
      [this, data]() -> Outcome<EmptyResult> {
        // One transaction around the loop makes the update all or nothing. Stored keys that are
        // not in `data` are not touched.
        store_->Transaction([&] {
          for (const auto& [key, value] : data) store_->SetUserData(playerId_, key, value);
        });
        return EmptyResult{};
      },
      std::move(result), std::move(error));
}

// Sends the refusal through Answer so that it arrives by the same route as other errors instead of
// from inside the caller's own call. The record holds a short note in place of the deep value,
// which must not be copied or dumped. No player is required, so the depth error is reported even
// before a login.
void LocalGameBackend::RefuseTooDeep(std::string call, ErrorCallback error) {
  Answer<EmptyResult>(
      std::move(call), json{{"refused", "nested too deeply"}},
      []() -> Outcome<EmptyResult> {
        return BackendError::Make(BackendErrorCode::InvalidParams,
                                  JsonTooDeep(kMaxJsonDepth).what());
      },
      nullptr, std::move(error), false);
}

void LocalGameBackend::ExecuteFunction(const FunctionRequest& request,
                                       ResultCallback<FunctionResult> result, ErrorCallback error) {
  // Checked before anything copies the arguments: a copy of a deep value recurses as deep.
  if (request.args && !JsonWithinDepth(*request.args)) {
    RefuseTooDeep("ExecuteFunction/" + request.name, std::move(error));
    return;
  }
  // Missing arguments are recorded as JSON null, so the record shows them the same way as an
  // explicit null. The work uses the copied request, where the two remain distinct.
  json args = {{"name", request.name},
               {"args", request.args ? *request.args : json()},
               {"generatePlayerEvent", request.generatePlayerEvent},
               {"latestRevision", request.latestRevision}};
  Answer<FunctionResult>(
      "ExecuteFunction/" + request.name, std::move(args),
      [this, request]() -> Outcome<FunctionResult> {
        // Stays empty when Run knows no function of that name, which becomes FunctionNotFound
        // after the transaction.
        std::optional<FunctionResult> outcome;
        // The function's writes and its event are committed together. A script error that Run
        // returns inside its result is an ordinary outcome here and does not roll back; only an
        // exception leaving this closure does.
        store_->Transaction([&] {
          outcome = functions_->Run(playerId_, request);
          // Asked after Run, since the function itself may have removed the player, and before the
          // event, which would otherwise be written for an account that no longer exists.
          if (!store_->PlayerExists(playerId_)) {
            // The account is gone ("DeletePlayer"): so is the session.
            playerId_.clear();
          } else if (outcome && request.generatePlayerEvent) {
            store_->AddEvent(playerId_,
                             {"function_executed",
                              json{{"FunctionName", request.name},
                                   {"FunctionArgument", request.args ? *request.args : json()}}
                                  .dump(),
                              ServerNowTicks()});
          }
        });
        if (!outcome) {
          return BackendError::Make(BackendErrorCode::FunctionNotFound,
                                    "no server function named '" + request.name + "'");
        }
        return std::move(*outcome);
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::GetInventory(ResultCallback<InventoryResult> result, ErrorCallback error) {
  Answer<InventoryResult>(
      "GetInventory", nullptr,
      [this]() -> Outcome<InventoryResult> {
        return InventoryResult{store_->Inventory(playerId_), store_->Balances(playerId_)};
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::GetCatalogItems(const std::string& catalogVersion,
                                       ResultCallback<CatalogResult> result, ErrorCallback error) {
  Answer<CatalogResult>(
      "GetCatalogItems", {{"catalogVersion", catalogVersion}},
      [this, catalogVersion]() -> Outcome<CatalogResult> {
        // The version is checked before anything else, and only an exact match with the loaded
        // content is served.
        if (catalogVersion != content_->CatalogVersion()) {
          return BackendError::Make(BackendErrorCode::CatalogNotFound,
                                    "no catalogue '" + catalogVersion + "'");
        }
        return CatalogResult{content_->Catalog()};
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::GetStoreItems(const std::string& catalogVersion, const std::string& storeId,
                                     ResultCallback<StoreResult> result, ErrorCallback error) {
  Answer<StoreResult>(
      "GetStoreItems", {{"catalogVersion", catalogVersion}, {"storeId", storeId}},
      [this, catalogVersion, storeId]() -> Outcome<StoreResult> {
        if (catalogVersion != content_->CatalogVersion()) {
          return BackendError::Make(BackendErrorCode::CatalogNotFound,
                                    "no catalogue '" + catalogVersion + "'");
        }
        // The pointer refers to the content's own list; the result below takes a copy, so what the
        // callback does with it cannot alter the content.
        const std::vector<StoreItem>* store = content_->Store(storeId);
        if (store == nullptr) {
          return BackendError::Make(BackendErrorCode::StoreNotFound, "no store '" + storeId + "'");
        }
        return StoreResult{storeId, catalogVersion, *store};
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::PurchaseItem(const std::string& itemId, int price,
                                    const std::string& currency,
                                    ResultCallback<PurchaseResult> result, ErrorCallback error) {
  Answer<PurchaseResult>(
      "PurchaseItem", {{"itemId", itemId}, {"price", price}, {"currency", currency}},
      [this, itemId, price, currency]() -> Outcome<PurchaseResult> {
        // Declared outside because Transaction takes a function without a return value. A refusal
        // comes back as a BackendError value, which does not roll back by itself; the transaction
        // undoes writes only when Purchase throws.
        Outcome<PurchaseResult> outcome = PurchaseResult{};
        store_->Transaction(
            [&] { outcome = functions_->Purchase(playerId_, itemId, price, currency); });
        return outcome;
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::ConsumeItem(const std::string& itemInstanceId, int count,
                                   ResultCallback<ConsumeResult> result, ErrorCallback error) {
  Answer<ConsumeResult>(
      "ConsumeItem", {{"itemInstanceId", itemInstanceId}, {"count", count}},
      [this, itemInstanceId, count]() -> Outcome<ConsumeResult> {
        Outcome<ConsumeResult> outcome = ConsumeResult{};
        // Whether the instance belongs to the player and whether `count` is acceptable is not
        // checked here; both go to Consume as given, and its verdict is handed on unchanged.
        store_->Transaction(
            [&] { outcome = functions_->Consume(playerId_, itemInstanceId, count); });
        return outcome;
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::GetContentDownloadUrl(const std::string& key,
                                             ResultCallback<ContentUrlResult> result,
                                             ErrorCallback error) {
  Answer<ContentUrlResult>(
      "GetContentDownloadUrl", {{"key", key}},
      [this, key]() -> Outcome<ContentUrlResult> {
        // No path means the key leads outside the content folder, and the call is refused before
        // an address is built.
        const std::optional<std::filesystem::path> file = content_->ContentFile(key);
        if (!file) {
          return BackendError::Make(BackendErrorCode::InvalidParams,
                                    "the content key '" + key + "' is not inside the content");
        }
        // Like a real content service the address is given whether or not the file exists; the
        // download reports a missing file.
        return ContentUrlResult{FileUrl(*file)};
      },
      std::move(result), std::move(error), false);
}

// The time is read when the call runs, not when it was requested.
void LocalGameBackend::GetTime(ResultCallback<ServerTimeResult> result, ErrorCallback error) {
  Answer<ServerTimeResult>(
      "GetTime", nullptr,
      [this]() -> Outcome<ServerTimeResult> { return ServerTimeResult{ServerNowTicks()}; },
      std::move(result), std::move(error), false);
}

void LocalGameBackend::WritePlayerEvent(const std::string& eventName,
                                        const std::optional<json>& body,
                                        ResultCallback<EmptyResult> result, ErrorCallback error) {
  // Must come before the body is copied into the record and the closure and later dumped, since
  // those steps recurse as deep as the value nests.
  if (body && !JsonWithinDepth(*body)) {
    RefuseTooDeep("WritePlayerEvent", std::move(error));
    return;
  }
  Answer<EmptyResult>(
      "WritePlayerEvent", {{"eventName", eventName}, {"body", body ? *body : json()}},
      [this, eventName, body]() -> Outcome<EmptyResult> {
        if (eventName.empty()) {
          return BackendError::Make(BackendErrorCode::InvalidParams, "the event name is empty");
        }
        // A missing body is stored as none, while a body that is JSON null is stored as the text
        // "null".
        store_->Transaction([&] {
          store_->AddEvent(
              playerId_, {eventName, body ? std::optional<std::string>(body->dump()) : std::nullopt,
                          ServerNowTicks()});
        });
        return EmptyResult{};
      },
      std::move(result), std::move(error));
}

void LocalGameBackend::RegisterAndroidPush(const std::string& deviceToken,
                                           const std::string& confirmationMessage,
                                           ResultCallback<EmptyResult> result,
                                           ErrorCallback error) {
  // The token is a credential of the device: it is stored, never recorded in the call log.
  Answer<EmptyResult>(
      "RegisterAndroidPush", {{"confirmationMessage", confirmationMessage}},
      [this, deviceToken]() -> Outcome<EmptyResult> {
        // Answer has already checked the login, so an empty token sent without a player is
        // reported as NotLoggedIn, not InvalidParams.
        if (deviceToken.empty()) {
          return BackendError::Make(BackendErrorCode::InvalidParams, "the device token is empty");
        }
        store_->Transaction(
            [&] { store_->SetPushToken(playerId_, deviceToken, ServerNowTicks()); });
        return EmptyResult{};
      },
      std::move(result), std::move(error));
}

}  // namespace engine::services

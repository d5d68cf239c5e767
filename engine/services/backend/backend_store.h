// The local backend's persistent state in one SQLite file: accounts, user data, currencies,
// inventory, recorded claims and reward rights, the player event log, push tokens, the daily
// offers and the tree-upgrade state the server prices from.
//
// The file is held with an exclusive lock for as long as the store is open, so a second process
// on the same data folder gets a clear error instead of writing into the same account. It is
// opened as engine::SqliteFile says: a file two opens find damaged is moved aside as
// "<file>.corrupt-N" (logged as an error) and a fresh one is started; a journal without its
// database is kept aside; a file that is locked, unreadable for now or another program's is
// never moved or altered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/backend/backend_types.h"
#include "engine/settings/sqlite_file.h"

namespace engine::services {

class BackendStore {
 public:
  // Opens (or creates) the file. Check IsOpen(); OpenError() tells why it is not.
  // `syncEachCommit`: see SqliteFileOptions.
  explicit BackendStore(std::filesystem::path file, bool syncEachCommit = true);
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  const std::string& OpenError() const { return file_.Error(); }
  const std::filesystem::path& File() const { return file_.Path(); }

  // Runs `work` in one transaction: committed when it returns, rolled back when it throws (the
  // exception goes on); nested inside another it is a savepoint of its own. Every store operation
  // below throws std::runtime_error on an SQLite error.
  void Transaction(const std::function<void()>& work);

  struct Account {
    std::string playerId;
    bool newlyCreated = false;
  };
  std::optional<Account> FindAccount(const std::string& deviceId);
  Account CreateAccount(const std::string& deviceId, std::int64_t nowTicks);
  bool PlayerExists(const std::string& playerId);
  void DeletePlayer(const std::string& playerId);

  std::map<std::string, std::string> UserData(const std::string& playerId);
  void SetUserData(const std::string& playerId, const std::string& key, const std::string& value);

  std::map<std::string, std::int64_t> Balances(const std::string& playerId);
  std::int64_t Balance(const std::string& playerId, const std::string& code);
  void AddBalance(const std::string& playerId, const std::string& code, std::int64_t delta);

  std::vector<ItemInstance> Inventory(const std::string& playerId);
  std::optional<ItemInstance> Instance(const std::string& playerId, const std::string& instanceId);
  // Adds `uses` to the player's instance of `itemId` (one instance per item id; made when
  // missing) and returns it.
  ItemInstance AddItem(const std::string& playerId, const std::string& itemId,
                       std::optional<int> uses);
  // Sets the remaining uses; an instance at 0 uses is removed.
  void SetUses(const std::string& instanceId, int uses);

  bool HasClaim(const std::string& playerId, const std::string& kind, const std::string& key);
  void AddClaim(const std::string& playerId, const std::string& kind, const std::string& key,
                std::int64_t nowTicks);
  // Reward items the player may take at price 0, granted by recorded claims.
  int Entitlement(const std::string& playerId, const std::string& itemId);
  void AddEntitlement(const std::string& playerId, const std::string& itemId, int count);

  // The player who redeemed a store transaction; none for a transaction never redeemed. Store
  // transactions are kept for every player (a receipt is worth its product once, whoever sends
  // it) and are not removed with an account.
  std::optional<std::string> RedeemedBy(const std::string& transactionId);
  void AddRedeemed(const std::string& transactionId, const std::string& playerId,
                   const std::string& productId, std::int64_t nowTicks);

  struct PlayerEvent {
    std::string name;
    std::optional<std::string> body;  // JSON text
    std::int64_t atTicks = 0;
  };
  void AddEvent(const std::string& playerId, const PlayerEvent& event);
  std::vector<PlayerEvent> Events(const std::string& playerId);

  void SetPushToken(const std::string& playerId, const std::string& token, std::int64_t nowTicks);
  std::optional<std::string> PushToken(const std::string& playerId);

  // A named JSON document per player (the daily offers, the tree-upgrade state).
  std::optional<std::string> Document(const std::string& playerId, const std::string& name);
  void SetDocument(const std::string& playerId, const std::string& name, const std::string& json);

 private:
  SqliteFile file_;
  sqlite3* db_ = nullptr;  // the open file's connection
  bool inTransaction_ = false;
};

}  // namespace engine::services

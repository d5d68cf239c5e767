/*
 * Keeps the backend's per-player state in one SQLite file. The methods run their SQL through
 * Query, which binds the arguments, steps the statement and turns SQLite errors into exceptions.
 * Work that spans several calls belongs inside Transaction, which commits it as one or rolls it
 * back when something throws; outside it each statement commits by itself. Rules such as one
 * redemption per transaction id rest on the tables' primary keys.
 */
#include "engine/services/backend/backend_store.h"

#include <sqlite3.h>

#include <cctype>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/runtime/guid.h"

namespace engine::services {
namespace {

// Tables are created only where absent, so the script can run on an existing file. The upserts in
// AddBalance and AddEntitlement name the two-column primary keys as their conflict targets, so
// those keys must stay in step with the SQL there.
constexpr const char* kSchemaSql =
    "PRAGMA synchronous = FULL;"
    "CREATE TABLE IF NOT EXISTS accounts (device_id TEXT PRIMARY KEY NOT NULL,"
    "  player_id TEXT NOT NULL UNIQUE, created INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS user_data (player_id TEXT NOT NULL, key TEXT NOT NULL,"
    "  value TEXT NOT NULL, PRIMARY KEY (player_id, key));"
    "CREATE TABLE IF NOT EXISTS currency (player_id TEXT NOT NULL, code TEXT NOT NULL,"
    "  amount INTEGER NOT NULL, PRIMARY KEY (player_id, code));"
    "CREATE TABLE IF NOT EXISTS inventory (instance_id TEXT PRIMARY KEY NOT NULL,"
    "  player_id TEXT NOT NULL, item_id TEXT NOT NULL, uses INTEGER);"
    "CREATE TABLE IF NOT EXISTS claims (player_id TEXT NOT NULL, kind TEXT NOT NULL,"
    "  claim_key TEXT NOT NULL, at INTEGER NOT NULL, PRIMARY KEY (player_id, kind, claim_key));"
    "CREATE TABLE IF NOT EXISTS entitlements (player_id TEXT NOT NULL, item_id TEXT NOT NULL,"
    "  count INTEGER NOT NULL, PRIMARY KEY (player_id, item_id));"
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  player_id TEXT NOT NULL, name TEXT NOT NULL, body TEXT, at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS push_tokens (player_id TEXT PRIMARY KEY NOT NULL,"
    "  token TEXT NOT NULL, at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS documents (player_id TEXT NOT NULL, name TEXT NOT NULL,"
    "  json TEXT NOT NULL, PRIMARY KEY (player_id, name));"
    "CREATE TABLE IF NOT EXISTS store_transactions (transaction_id TEXT PRIMARY KEY NOT NULL,"
    "  player_id TEXT NOT NULL, product_id TEXT NOT NULL, at INTEGER NOT NULL);";

// Sixteen upper-case hexadecimal digits, as player and instance ids of such services look.
std::string NewId() {
  std::string id;
  for (char c : Guid::NewGuid().ToString()) {
    // Drops the hyphens, keeps the first 16 digits and upper-cases them: 3c9d12ab-7e40-4f6b-...
    // gives 3C9D12AB7E404F6B. toupper needs the cast because negative char values are undefined
    // for it.
    if (c != '-' && id.size() < 16)
      id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return id;
}

// One prepared statement that binds its arguments in order and throws on any SQLite error.
class Query {
 public:
  // The file's kept statement for `sql`: the backend's statements are prepared once.
  template <class... Args>
  Query(SqliteFile& file, const char* sql, const Args&... args) : db_(file.Db()), stmt_(file, sql) {
    if (!stmt_.Ok()) Fail();
    // SQLite numbers parameters from 1, and the fold over the comma operator runs left to right,
    // so the first argument goes to the first question mark.
    int index = 0;
    (Bind(++index, args), ...);
  }

  // True while a row is there.
  bool Next() {
    // A result other than a row or the end is an error and throws, so false means that the rows
    // ran out and not that something failed.
    const int rc = stmt_.Step();
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) Fail();
    return false;
  }
  // Stepping is what executes a statement, so an INSERT, UPDATE or DELETE has no effect until Run
  // is called.
  void Run() {
    while (Next()) {
    }
  }

  std::string Text(int column) const { return stmt_.Bytes(column); }
  std::optional<std::string> OptionalText(int column) const {
    if (stmt_.IsNull(column)) return std::nullopt;
    return Text(column);
  }
  std::int64_t Int(int column) const { return stmt_.Int(column); }
  std::optional<int> OptionalInt(int column) const {
    if (stmt_.IsNull(column)) return std::nullopt;
    return static_cast<int>(Int(column));
  }

 private:
  [[noreturn]] void Fail() const {
    throw std::runtime_error("backend state: " + SqliteErrorText(db_));
  }
  void Check(int rc) const {
    if (rc != SQLITE_OK) Fail();
  }
  void Bind(int index, const std::string& value) { Check(stmt_.BindText(index, value)); }
  void Bind(int index, std::int64_t value) { Check(stmt_.BindInt(index, value)); }
  void Bind(int index, int value) { Check(stmt_.BindInt(index, value)); }
  template <class T>
  void Bind(int index, const std::optional<T>& value) {
    // An empty optional is stored as NULL, which OptionalText and OptionalInt turn back into an
    // empty optional.
    if (value) {
      Bind(index, *value);
    } else {
      Check(stmt_.BindNull(index));
    }
  }

  sqlite3* db_;
  SqliteStatement stmt_;
};

SqliteFileOptions StoreOptions(bool syncEachCommit) {
  SqliteFileOptions options;
  options.syncEachCommit = syncEachCommit;
  options.owner = "Backend";
  options.markerTable = "accounts";
  options.schemaSql = kSchemaSql;
  // One process owns the state; with the lock the write-ahead journal needs no shared memory.
  options.exclusive = true;
  return options;
}

// One statement without results (kept by the file, as every query's).
void Exec(SqliteFile& file, const char* sql) {
  Query(file, sql).Run();
}

}  // namespace

BackendStore::BackendStore(std::filesystem::path file, bool syncEachCommit)
    : file_(std::move(file), StoreOptions(syncEachCommit)), db_(file_.Db()) {
  // A failed open is logged and not thrown: the object exists with db_ null, and Transaction then
  // throws when it is called.
  if (db_ == nullptr) {
    Debug::LogError("Backend: cannot open its state '" + file_.Path().string() +
                    "': " + file_.Error());
  }
}

BackendStore::~BackendStore() = default;

// Runs `work` as one unit and passes its exception on after the rollback. Calls may be nested,
// since inTransaction_ tells an inner call to use a savepoint; what an inner call wrote is still
// lost if the outermost one rolls back.
void BackendStore::Transaction(const std::function<void()>& work) {
  if (db_ == nullptr) throw std::runtime_error("backend state is not open: " + file_.Error());
  if (inTransaction_) {
    // A nested unit of work rolls back alone.
    Exec(file_, "SAVEPOINT nested");
    try {
      work();
    } catch (...) {
      // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE must follow.
      // Deeper levels can share the name because SQLite picks the most recent one. Exec could
      // throw here and replace the original exception, which sqlite3_exec cannot.
      sqlite3_exec(db_, "ROLLBACK TO nested; RELEASE nested", nullptr, nullptr, nullptr);
      throw;
    }
    Exec(file_, "RELEASE nested");
    return;
  }
  // IMMEDIATE takes the write lock at the start, so a lock conflict shows before `work` has run
  // and not halfway through it.
  Exec(file_, "BEGIN IMMEDIATE");
  // Set only once BEGIN has succeeded; if it throws, the next call still counts as an outermost
  // one.
  inTransaction_ = true;
  try {
    work();
    // Stands inside the try because COMMIT can fail too and must then be rolled back.
    Exec(file_, "COMMIT");
    inTransaction_ = false;
  } catch (...) {
    // Cleared before the rethrow; otherwise the next call would take itself for a nested one.
    inTransaction_ = false;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

std::optional<BackendStore::Account> BackendStore::FindAccount(const std::string& deviceId) {
  Query q(file_, "SELECT player_id FROM accounts WHERE device_id = ?", deviceId);
  if (!q.Next()) return std::nullopt;
  return Account{q.Text(0), false};
}

// The device id is the primary key, so a second account for the same device throws; FindAccount
// tells beforehand whether there is one.
BackendStore::Account BackendStore::CreateAccount(const std::string& deviceId,
                                                  std::int64_t nowTicks) {
  const std::string id = NewId();
  Query(file_, "INSERT INTO accounts (device_id, player_id, created) VALUES (?, ?, ?)", deviceId,
        id, nowTicks)
      .Run();
  return Account{id, true};
}

bool BackendStore::PlayerExists(const std::string& playerId) {
  Query q(file_, "SELECT 1 FROM accounts WHERE player_id = ?", playerId);
  return q.Next();
}

// Runs one statement per table, so it is all or nothing only inside Transaction. Rows in
// store_transactions stay, so RedeemedBy still finds a transaction id that a deleted player
// redeemed.
void BackendStore::DeletePlayer(const std::string& playerId) {
  for (const char* sql :
       {"DELETE FROM accounts WHERE player_id = ?", "DELETE FROM user_data WHERE player_id = ?",
        "DELETE FROM currency WHERE player_id = ?", "DELETE FROM inventory WHERE player_id = ?",
        "DELETE FROM claims WHERE player_id = ?", "DELETE FROM entitlements WHERE player_id = ?",
        "DELETE FROM events WHERE player_id = ?", "DELETE FROM push_tokens WHERE player_id = ?",
        "DELETE FROM documents WHERE player_id = ?"}) {
    Query(file_, sql, playerId).Run();
  }
}

std::map<std::string, std::string> BackendStore::UserData(const std::string& playerId) {
  std::map<std::string, std::string> data;
  Query q(file_, "SELECT key, value FROM user_data WHERE player_id = ?", playerId);
  while (q.Next()) data[q.Text(0)] = q.Text(1);
  return data;
}

void BackendStore::SetUserData(const std::string& playerId, const std::string& key,
                               const std::string& value) {
  Query(file_, "INSERT OR REPLACE INTO user_data (player_id, key, value) VALUES (?, ?, ?)",
        playerId, key, value)
      .Run();
}

std::map<std::string, std::int64_t> BackendStore::Balances(const std::string& playerId) {
  std::map<std::string, std::int64_t> balances;
  Query q(file_, "SELECT code, amount FROM currency WHERE player_id = ?", playerId);
  while (q.Next()) balances[q.Text(0)] = q.Int(1);
  return balances;
}

std::int64_t BackendStore::Balance(const std::string& playerId, const std::string& code) {
  Query q(file_, "SELECT amount FROM currency WHERE player_id = ? AND code = ?", playerId, code);
  // No row counts as zero, as before the first AddBalance for this code.
  return q.Next() ? q.Int(0) : 0;
}

// The first change for a code inserts `delta` as the amount and later ones are added to it, so 100
// and then -30 leave 70. The amount may go below zero here: a caller that must not overspend
// compares with Balance first, in the same Transaction.
void BackendStore::AddBalance(const std::string& playerId, const std::string& code,
                              std::int64_t delta) {
  Query(file_,
        "INSERT INTO currency (player_id, code, amount) VALUES (?, ?, ?) "
        "ON CONFLICT (player_id, code) DO UPDATE SET amount = amount + excluded.amount",
        playerId, code, delta)
      .Run();
}

std::vector<ItemInstance> BackendStore::Inventory(const std::string& playerId) {
  std::vector<ItemInstance> items;
  Query q(file_,
          "SELECT item_id, instance_id, uses FROM inventory WHERE player_id = ? ORDER BY rowid",
          playerId);
  while (q.Next()) items.push_back({q.Text(0), q.Text(1), q.OptionalInt(2)});
  return items;
}

// The player id is part of the condition, so an instance that belongs to another player gives
// none.
std::optional<ItemInstance> BackendStore::Instance(const std::string& playerId,
                                                   const std::string& instanceId) {
  Query q(file_,
          "SELECT item_id, instance_id, uses FROM inventory WHERE player_id = ? AND "
          "instance_id = ?",
          playerId, instanceId);
  if (!q.Next()) return std::nullopt;
  return ItemInstance{q.Text(0), q.Text(1), q.OptionalInt(2)};
}

// Adds to the row the player already has for the item instead of creating a second instance. Uses
// are summed when both sides have a count: 3 left plus 5 gives 8 under the same instance id. If
// the row or the call has no count, the row is returned unchanged.
ItemInstance BackendStore::AddItem(const std::string& playerId, const std::string& itemId,
                                   std::optional<int> uses) {
  {
    Query q(file_, "SELECT instance_id, uses FROM inventory WHERE player_id = ? AND item_id = ?",
            playerId, itemId);
    if (q.Next()) {
      ItemInstance found{itemId, q.Text(0), q.OptionalInt(1)};
      if (found.remainingUses && uses) {
        found.remainingUses = *found.remainingUses + *uses;
        Query(file_, "UPDATE inventory SET uses = ? WHERE instance_id = ?", found.remainingUses,
              found.itemInstanceId)
            .Run();
      }
      return found;
    }
  }
  const std::string instanceId = NewId();
  Query(file_, "INSERT INTO inventory (instance_id, player_id, item_id, uses) VALUES (?, ?, ?, ?)",
        instanceId, playerId, itemId, uses)
      .Run();
  return ItemInstance{itemId, instanceId, uses};
}

// Sets the count outright instead of adding to it; zero or less removes the instance, so no
// used-up row stays in the inventory.
void BackendStore::SetUses(const std::string& instanceId, int uses) {
  if (uses <= 0) {
    Query(file_, "DELETE FROM inventory WHERE instance_id = ?", instanceId).Run();
  } else {
    Query(file_, "UPDATE inventory SET uses = ? WHERE instance_id = ?", uses, instanceId).Run();
  }
}

bool BackendStore::HasClaim(const std::string& playerId, const std::string& kind,
                            const std::string& key) {
  Query q(file_, "SELECT 1 FROM claims WHERE player_id = ? AND kind = ? AND claim_key = ?",
          playerId, kind, key);
  return q.Next();
}

// A plain INSERT, so a repeated claim violates the primary key and throws, which inside
// Transaction also undoes whatever was written with it.
void BackendStore::AddClaim(const std::string& playerId, const std::string& kind,
                            const std::string& key, std::int64_t nowTicks) {
  Query(file_, "INSERT INTO claims (player_id, kind, claim_key, at) VALUES (?, ?, ?, ?)", playerId,
        kind, key, nowTicks)
      .Run();
}

std::optional<std::string> BackendStore::RedeemedBy(const std::string& transactionId) {
  Query q(file_, "SELECT player_id FROM store_transactions WHERE transaction_id = ?",
          transactionId);
  if (!q.Next()) return std::nullopt;
  return q.Text(0);
}

// The transaction id alone is the key, so redeeming it again throws even for another player.
// RedeemedBy tells beforehand who holds it.
void BackendStore::AddRedeemed(const std::string& transactionId, const std::string& playerId,
                               const std::string& productId, std::int64_t nowTicks) {
  Query(file_,
        "INSERT INTO store_transactions (transaction_id, player_id, product_id, at) "
        "VALUES (?, ?, ?, ?)",
        transactionId, playerId, productId, nowTicks)
      .Run();
}

int BackendStore::Entitlement(const std::string& playerId, const std::string& itemId) {
  Query q(file_, "SELECT count FROM entitlements WHERE player_id = ? AND item_id = ?", playerId,
          itemId);
  return q.Next() ? static_cast<int>(q.Int(0)) : 0;
}

void BackendStore::AddEntitlement(const std::string& playerId, const std::string& itemId,
                                  int count) {
  Query(file_,
        "INSERT INTO entitlements (player_id, item_id, count) VALUES (?, ?, ?) "
        "ON CONFLICT (player_id, item_id) DO UPDATE SET count = count + excluded.count",
        playerId, itemId, count)
      .Run();
  // Removes rows that fell to zero or below, so no debt is kept: 1 and then -3 leaves no row,
  // Entitlement reads 0, and a later grant of 2 gives 2.
  Query(file_, "DELETE FROM entitlements WHERE count <= 0").Run();
}

void BackendStore::AddEvent(const std::string& playerId, const PlayerEvent& event) {
  Query(file_, "INSERT INTO events (player_id, name, body, at) VALUES (?, ?, ?, ?)", playerId,
        event.name, event.body, event.atTicks)
      .Run();
}

std::vector<BackendStore::PlayerEvent> BackendStore::Events(const std::string& playerId) {
  std::vector<PlayerEvent> events;
  // Sorted by id, which is the order of insertion, and not by the event's own time.
  Query q(file_, "SELECT name, body, at FROM events WHERE player_id = ? ORDER BY id", playerId);
  while (q.Next()) events.push_back({q.Text(0), q.OptionalText(1), q.Int(2)});
  return events;
}

// The player id alone is the key, so a player has one token, and a new one replaces it together
// with its time.
void BackendStore::SetPushToken(const std::string& playerId, const std::string& token,
                                std::int64_t nowTicks) {
  Query(file_, "INSERT OR REPLACE INTO push_tokens (player_id, token, at) VALUES (?, ?, ?)",
        playerId, token, nowTicks)
      .Run();
}

std::optional<std::string> BackendStore::PushToken(const std::string& playerId) {
  Query q(file_, "SELECT token FROM push_tokens WHERE player_id = ?", playerId);
  if (!q.Next()) return std::nullopt;
  return q.Text(0);
}

std::optional<std::string> BackendStore::Document(const std::string& playerId,
                                                  const std::string& name) {
  Query q(file_, "SELECT json FROM documents WHERE player_id = ? AND name = ?", playerId, name);
  if (!q.Next()) return std::nullopt;
  return q.Text(0);
}

// Replaces the whole text; nothing is merged with the document stored before.
void BackendStore::SetDocument(const std::string& playerId, const std::string& name,
                               const std::string& json) {
  Query(file_, "INSERT OR REPLACE INTO documents (player_id, name, json) VALUES (?, ?, ?)",
        playerId, name, json)
      .Run();
}

}  // namespace engine::services

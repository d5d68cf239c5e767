#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/settings/sqlite_file.h"

namespace engine {
namespace {

// How a value's kind is recorded in the file.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// WAL journal, fsync on every commit (unless the store syncs only at its close): a commit is
// atomic in any case (a killed process leaves the last complete save), and with FULL a written
// commit also survives a power cut, which NORMAL does not promise. The writer thread pays for the
// sync, not the caller.
constexpr const char* kSetupSql =
    "PRAGMA synchronous = FULL;"
    "CREATE TABLE IF NOT EXISTS settings ("
    "  key BLOB PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  value);";

// Waits this long for a lock held by another connection to the same file.
constexpr int kBusyTimeoutMs = 1000;

// Equal in kind and value; floats bit for bit (-0 is not 0, a NaN is itself).
template <typename V>
bool SameValue(const V& a, const V& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(std::filesystem::path file, Durability durability)
    : file_(std::move(file)) {
  SqliteFileOptions options;
  options.syncEachCommit = durability == Durability::EachSave;
  options.owner = "SettingsStore";
  options.markerTable = "settings";
  options.schemaSql = kSetupSql;
  options.busyTimeoutMs = kBusyTimeoutMs;
  options.load = [this](sqlite3* db) { return LoadAll(db); };
  sqlite_ = std::make_unique<SqliteFile>(*file_, std::move(options));
  if (!sqlite_->IsOpen()) {
    values_.clear();
    Debug::LogError("SettingsStore: cannot open " + Quoted(*file_) +
                    "; settings are kept in memory only and will not be saved");
  }
}

SettingsStore::~SettingsStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The writer writes what was asked for before it stops.
  if (writer_.joinable()) writer_.join();
}

bool SettingsStore::LoadAll(sqlite3* db) {
  values_.clear();
  SqliteStatement stmt(db, "SELECT key, kind, value FROM settings");
  if (!stmt.Ok()) return false;
  int skipped = 0;
  int rc;
  while ((rc = stmt.Step()) == SQLITE_ROW) {
    std::string key = stmt.Bytes(0);
    const std::int64_t kind = stmt.Int(1);
    const int type = stmt.Type(2);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
      const std::int64_t v = stmt.Int(2);
      if (v >= INT_MIN && v <= INT_MAX) {
        values_.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
        continue;
      }
    } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_FLOAT) {
      values_.insert_or_assign(std::move(key), Value(static_cast<float>(stmt.Double(2))));
      continue;
    } else if (kind == static_cast<int>(Kind::String) &&
               (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
      values_.insert_or_assign(std::move(key), Value(stmt.Bytes(2)));
      continue;
    }
    ++skipped;
  }
  if (skipped > 0) {
    Debug::LogWarning("SettingsStore: skipped " + std::to_string(skipped) +
                      " unreadable entries in " + Quoted(*file_));
  }
  return rc == SQLITE_DONE;
}

std::optional<std::string> SettingsStore::Write(const Batch& batch) {
  sqlite3* db = sqlite_->Db();
  // The file's kept statements: a commit prepares nothing.
  const auto run = [this](const char* sql) {
    SqliteStatement statement(*sqlite_, sql);
    return statement.Step() == SQLITE_DONE;
  };
  bool ok = run("BEGIN IMMEDIATE");
  if (ok && batch.deleteAll) ok = run("DELETE FROM settings");
  if (ok) {
    SqliteStatement put(*sqlite_,
                        "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
    SqliteStatement erase(*sqlite_, "DELETE FROM settings WHERE key = ?1");
    ok = put.Ok() && erase.Ok();
    for (auto it = batch.changes.begin(); ok && it != batch.changes.end(); ++it) {
      SqliteStatement& stmt = it->second ? put : erase;
      stmt.Reset();
      ok = stmt.BindBlob(1, it->first) == SQLITE_OK;
      if (ok && it->second) {
        const Value& value = *it->second;
        if (const int* i = std::get_if<int>(&value)) {
          ok = stmt.BindInt(2, static_cast<int>(Kind::Int)) == SQLITE_OK &&
               stmt.BindInt(3, *i) == SQLITE_OK;
        } else if (const float* f = std::get_if<float>(&value)) {
          ok = stmt.BindInt(2, static_cast<int>(Kind::Float)) == SQLITE_OK &&
               stmt.BindDouble(3, *f) == SQLITE_OK;
        } else {
          ok = stmt.BindInt(2, static_cast<int>(Kind::String)) == SQLITE_OK &&
               stmt.BindBlob(3, std::get<std::string>(value)) == SQLITE_OK;
        }
      }
      ok = ok && stmt.Step() == SQLITE_DONE;
    }
  }
  ok = ok && run("COMMIT");
  if (ok) return std::nullopt;

  std::string error = SqliteErrorText(db);
  // "A readonly database" may be the database or one of its journals: name the file to fix.
  if ((sqlite3_extended_errcode(db) & 0xFF) == SQLITE_READONLY) {
    if (const std::string unwritable = UnwritableStoreFiles(*file_); !unwritable.empty())
      error += "; not writable: " + unwritable;
  }
  if (sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return "SettingsStore: cannot save settings to " + Quoted(*file_) + ": " + error +
         "; the changes stay pending";
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  const int* value = it != values_.end() ? std::get_if<int>(&it->second) : nullptr;
  return value != nullptr ? *value : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  const float* value = it != values_.end() ? std::get_if<float>(&it->second) : nullptr;
  return value != nullptr ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  const std::string* value = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
  return value != nullptr ? *value : std::string(defaultValue);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  SetValue(key, Value(value));
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  SetValue(key, Value(value));
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  std::string* held = it != values_.end() ? std::get_if<std::string>(&it->second) : nullptr;
  // Record sets are set again at every autosave: an unchanged text is compared, not copied.
  if (held && *held == value) return;
  if (file_) pending_.changes.insert_or_assign(std::string(key), Value(std::string(value)));
  if (held)
    held->assign(value);  // its storage is reused
  else if (it != values_.end())
    it->second = std::string(value);
  else
    values_.emplace(std::string(key), std::string(value));
}

void SettingsStore::SetValue(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  const auto it = values_.find(key);
  // The same value again changes nothing: the file holds it already, or a change pending holds
  // it. Autosaves that set every record set unchanged then write nothing.
  if (it != values_.end() && SameValue(it->second, value)) return;
  if (file_) pending_.changes.insert_or_assign(std::string(key), value);
  if (it != values_.end())
    it->second = std::move(value);
  else
    values_.emplace(std::string(key), std::move(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
  if (file_) pending_.changes.insert_or_assign(std::string(key), std::nullopt);
}

void SettingsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  pending_.changes.clear();
  pending_.deleteAll = file_.has_value();
}

void SettingsStore::Merge(Batch& earlier, Batch later) {
  if (later.deleteAll) {
    earlier = std::move(later);
    return;
  }
  for (auto& [key, change] : later.changes)
    earlier.changes.insert_or_assign(key, std::move(change));
}

bool SettingsStore::QueueLocked() {
  if (!sqlite_ || !sqlite_->IsOpen()) return false;
  if (pending_.changes.empty() && !pending_.deleteAll) return true;
  if (queued_) {
    Merge(*queued_, std::move(pending_));
  } else {
    queued_ = std::move(pending_);
  }
  pending_ = Batch{};
  if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
  wake_.notify_one();
  return true;
}

bool SettingsStore::SaveInBackground() {
  if (!file_) return true;
  {
    std::lock_guard lock(mutex_);
    if (QueueLocked()) return true;
  }
  Debug::LogError("SettingsStore: settings not saved: " + Quoted(*file_) +
                  " could not be opened; they are kept in memory only");
  return false;
}

bool SettingsStore::WaitUntilWritten() {
  std::unique_lock lock(mutex_);
  written_.wait(lock, [this] { return !queued_ && !writing_; });
  return lastWriteOk_;
}

bool SettingsStore::Save() {
  return SaveInBackground() && WaitUntilWritten();
}

std::uint64_t SettingsStore::Commits() const {
  std::lock_guard lock(mutex_);
  return commits_;
}

void SettingsStore::WriterLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return queued_ || stopping_; });
    if (!queued_) return;  // stopping, with nothing left to write
    Batch batch = std::move(*queued_);
    queued_.reset();
    writing_ = true;
    lock.unlock();
    std::optional<std::string> error = Write(batch);
    lock.lock();
    if (error) {
      // Pending again, under whatever changed since: the next commit holds this one's changes.
      if (queued_) {
        Merge(batch, std::move(*queued_));
        queued_ = std::move(batch);
      } else {
        Merge(batch, std::move(pending_));
        pending_ = std::move(batch);
      }
      // Logged outside the lock, so that a log listener may use the store; a Save() waiting for
      // this commit returns after the log.
      lock.unlock();
      Debug::LogError(*error);
      lock.lock();
    } else {
      ++commits_;
    }
    writing_ = false;
    lastWriteOk_ = !error;
    written_.notify_all();
  }
}

namespace {

std::mutex& DefaultMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<SettingsStore>& DefaultSlot() {
  static std::shared_ptr<SettingsStore> store;
  return store;
}

}  // namespace

std::shared_ptr<SettingsStore> SettingsStore::Default() {
  std::lock_guard lock(DefaultMutex());
  std::shared_ptr<SettingsStore>& slot = DefaultSlot();
  if (!slot) {
    Debug::LogWarning("SettingsStore: no settings file was set; settings will not persist");
    slot = std::make_shared<SettingsStore>();
  }
  return slot;
}

void SettingsStore::SetDefault(std::shared_ptr<SettingsStore> store) {
  std::lock_guard lock(DefaultMutex());
  DefaultSlot() = std::move(store);
}

}  // namespace engine

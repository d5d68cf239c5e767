#include "engine/settings/settings_store.h"

#include <sqlite3.h>

#include <climits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

// How a value's kind is recorded in the file.
enum class Kind : int { Int = 0, Float = 1, String = 2 };

// WAL journal, fsync on every commit: a commit is atomic in any case (a killed process leaves the
// last complete save), and with FULL a Save() that reported success also survives a power cut,
// which NORMAL does not promise. Saves are few, so the extra sync per save costs little.
constexpr const char* kSetupSql =
    "PRAGMA synchronous = FULL;"
    "CREATE TABLE IF NOT EXISTS settings ("
    "  key BLOB PRIMARY KEY NOT NULL,"
    "  kind INTEGER NOT NULL,"
    "  value);";

// Waits this long for a lock held by another connection to the same file.
constexpr int kBusyTimeoutMs = 1000;

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

std::string ErrorText(sqlite3* db) {
  if (db == nullptr) return "out of memory";
  return std::string(sqlite3_errmsg(db)) + " (code " +
         std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// Only a file SQLite finds damaged is moved aside; any other failure (locked, out of file
// descriptors, disk full, an I/O error) may pass and leaves the file as it is.
bool IsDamaged(sqlite3* db) {
  const int code = db != nullptr ? sqlite3_errcode(db) & 0xFF : SQLITE_NOMEM;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Whether the open file is a settings store (or still empty): another program's database (tables,
// but no `settings` table) is never altered. Nothing when the schema cannot be read.
std::optional<bool> IsOurs(sqlite3* db) {
  constexpr const char* kSql =
      "SELECT count(*), count(CASE WHEN name = 'settings' THEN 1 END) FROM sqlite_master "
      "WHERE type = 'table'";
  Statement stmt(db, kSql);
  if (!stmt.Ok() || sqlite3_step(stmt.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int(stmt.get(), 0) == 0 || sqlite3_column_int(stmt.get(), 1) == 1;
}

// Runs a pragma and returns its first rows joined by "; ", or none when the pragma failed.
std::optional<std::string> PragmaAnswer(sqlite3* db, const char* sql) {
  constexpr int kMaxRows = 4;
  Statement stmt(db, sql);
  if (!stmt.Ok()) return std::nullopt;
  std::string answer;
  int rc = SQLITE_ROW;
  for (int row = 0; row < kMaxRows && (rc = sqlite3_step(stmt.get())) == SQLITE_ROW; ++row) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
    if (row > 0) answer += "; ";
    answer += text != nullptr ? text : "";
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
  return answer;
}

std::string Quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

// The first "<file>.corrupt-N" not in use; with `journalToo`, "<file>.corrupt-N-wal" neither.
std::filesystem::path FreeAsideName(const std::filesystem::path& file, bool journalToo) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    const std::filesystem::path aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
    if (!std::filesystem::exists(aside, ec) &&
        !(journalToo && std::filesystem::exists(WithSuffix(aside, "-wal"), ec)))
      return aside;
  }
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  const std::filesystem::path parent = file_->parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    Debug::LogError("SettingsStore: cannot create the folder " + Quoted(parent) + " (" +
                    ec.message() + "); settings are kept in memory only and will not be saved");
    return;
  }

  if (!KeepOrphanJournal()) {
    Debug::LogError("SettingsStore: settings are kept in memory only and will not be saved");
    return;
  }
  OpenResult result = OpenFile();
  if (result == OpenResult::Broken && std::filesystem::is_regular_file(*file_, ec) &&
      MoveFileAside()) {
    result = OpenFile();
  }
  if (result != OpenResult::Ok) {
    Debug::LogError("SettingsStore: cannot open " + Quoted(*file_) +
                    "; settings are kept in memory only and will not be saved");
  }
}

SettingsStore::~SettingsStore() {
  CloseFile();
}

SettingsStore::OpenResult SettingsStore::OpenFile() {
  const std::string path = file_->string();
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  std::string problem;
  bool damaged = false;  // only a damaged file is moved aside
  bool ok = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    const std::optional<bool> ours = IsOurs(db_);
    ok = ours == true;
    if (ours == false) problem = "it is another program's database (no settings table)";
  }
  if (ok) {
    const std::optional<std::string> mode = PragmaAnswer(db_, "PRAGMA journal_mode = WAL");
    ok = mode == "wal";
    if (mode && !ok) problem = "cannot use a write-ahead journal (mode " + *mode + ")";
  }
  ok = ok && sqlite3_exec(db_, kSetupSql, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) {
    const std::optional<std::string> check = PragmaAnswer(db_, "PRAGMA quick_check");
    ok = check == "ok";
    if (check && !ok) {
      problem = "integrity check failed: " + *check;
      damaged = true;
    }
  }
  ok = ok && LoadAll();
  if (ok) return OpenResult::Ok;

  damaged = damaged || (problem.empty() && IsDamaged(db_));
  if (problem.empty()) problem = ErrorText(db_);
  Debug::LogError("SettingsStore: cannot read " + Quoted(*file_) + ": " + problem);
  CloseFile();
  values_.clear();
  return damaged ? OpenResult::Broken : OpenResult::Unusable;
}

bool SettingsStore::KeepOrphanJournal() {
  // SQLite drops a write-ahead journal whose database is missing or empty; it may hold the only
  // copy of saved settings, so it is kept aside instead.
  std::error_code ec;
  const std::filesystem::path wal = WithSuffix(*file_, "-wal");
  const bool noDatabase =
      !std::filesystem::exists(*file_, ec) || std::filesystem::file_size(*file_, ec) == 0;
  if (!noDatabase || !std::filesystem::exists(wal, ec) || std::filesystem::file_size(wal, ec) == 0)
    return true;
  const std::filesystem::path aside = WithSuffix(FreeAsideName(*file_, true), "-wal");
  std::filesystem::rename(wal, aside, ec);
  if (ec) {
    Debug::LogError("SettingsStore: cannot move the journal " + Quoted(wal) +
                    " without its database aside (" + ec.message() + ")");
    return false;
  }
  std::filesystem::remove(WithSuffix(*file_, "-shm"), ec);
  Debug::LogError("SettingsStore: the journal " + Quoted(wal) + " has no database; kept it as " +
                  Quoted(aside) + " and started a fresh store");
  return true;
}

void SettingsStore::CloseFile() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool SettingsStore::MoveFileAside() {
  std::error_code ec;
  const std::filesystem::path aside = FreeAsideName(*file_, false);

  std::filesystem::rename(*file_, aside, ec);
  if (ec) {
    Debug::LogError("SettingsStore: cannot move " + Quoted(*file_) + " aside (" + ec.message() +
                    ")");
    return false;
  }
  // A journal left beside the bad file belongs to it and must not be replayed into the fresh one.
  for (const char* journal : {"-wal", "-journal"}) {
    if (std::filesystem::exists(WithSuffix(*file_, journal), ec)) {
      std::filesystem::rename(WithSuffix(*file_, journal), WithSuffix(aside, journal), ec);
    }
  }
  std::filesystem::remove(WithSuffix(*file_, "-shm"), ec);
  Debug::LogError("SettingsStore: " + Quoted(*file_) + " is corrupt or unreadable; kept it as " +
                  Quoted(aside) + " and started a fresh store");
  return true;
}

bool SettingsStore::LoadAll() {
  Statement stmt(db_, "SELECT key, kind, value FROM settings");
  if (!stmt.Ok()) return false;
  int skipped = 0;
  int rc;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = stmt.get();
    const auto* keyBytes = static_cast<const char*>(sqlite3_column_blob(row, 0));
    std::string key(keyBytes != nullptr ? keyBytes : "",
                    static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
    const int kind = sqlite3_column_int(row, 1);
    const int type = sqlite3_column_type(row, 2);
    if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(row, 2);
      if (v >= INT_MIN && v <= INT_MAX) {
        values_.insert_or_assign(std::move(key), Value(static_cast<int>(v)));
        continue;
      }
    } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_FLOAT) {
      values_.insert_or_assign(std::move(key),
                               Value(static_cast<float>(sqlite3_column_double(row, 2))));
      continue;
    } else if (kind == static_cast<int>(Kind::String) &&
               (type == SQLITE_BLOB || type == SQLITE_TEXT)) {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, 2));
      values_.insert_or_assign(
          std::move(key),
          Value(std::string(bytes != nullptr ? bytes : "",
                            static_cast<std::size_t>(sqlite3_column_bytes(row, 2)))));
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

std::optional<std::string> SettingsStore::WritePending() {
  bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && pendingDeleteAll_) {
    ok = sqlite3_exec(db_, "DELETE FROM settings", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  if (ok) {
    Statement put(db_, "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)");
    Statement erase(db_, "DELETE FROM settings WHERE key = ?1");
    ok = put.Ok() && erase.Ok();
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
      const std::string& key = it->first;
      sqlite3_stmt* stmt = it->second ? put.get() : erase.get();
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      ok = sqlite3_bind_blob64(stmt, 1, key.data(), key.size(), SQLITE_STATIC) == SQLITE_OK;
      if (ok && it->second) {
        const Value& value = *it->second;
        if (const int* i = std::get_if<int>(&value)) {
          ok = sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Int)) == SQLITE_OK &&
               sqlite3_bind_int(stmt, 3, *i) == SQLITE_OK;
        } else if (const float* f = std::get_if<float>(&value)) {
          ok = sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::Float)) == SQLITE_OK &&
               sqlite3_bind_double(stmt, 3, *f) == SQLITE_OK;
        } else {
          const std::string& s = std::get<std::string>(value);
          ok = sqlite3_bind_int(stmt, 2, static_cast<int>(Kind::String)) == SQLITE_OK &&
               sqlite3_bind_blob64(stmt, 3, s.data(), s.size(), SQLITE_STATIC) == SQLITE_OK;
        }
      }
      ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
    }
  }
  ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok) return std::nullopt;

  const std::string error = ErrorText(db_);
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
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
  SetValue(key, Value(std::string(value)));
}

void SettingsStore::SetValue(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  if (file_) pending_.insert_or_assign(std::string(key), value);
  values_.insert_or_assign(std::string(key), std::move(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
  if (file_) pending_.insert_or_assign(std::string(key), std::nullopt);
}

void SettingsStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  values_.clear();
  pending_.clear();
  pendingDeleteAll_ = file_.has_value();
}

bool SettingsStore::Save() {
  std::optional<std::string> error;
  {
    std::lock_guard lock(mutex_);
    if (!file_ || (pending_.empty() && !pendingDeleteAll_ && db_ != nullptr)) return true;
    if (db_ == nullptr) {
      error = "SettingsStore: settings not saved: " + Quoted(*file_) +
              " could not be opened; they are kept in memory only";
    } else {
      error = WritePending();
    }
    if (!error) {
      pending_.clear();
      pendingDeleteAll_ = false;
      return true;
    }
  }
  // Logged outside the lock, so that a log listener may use the store.
  Debug::LogError(*error);
  return false;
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

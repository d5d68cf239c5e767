#include "engine/settings/sqlite_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace fs = std::filesystem;

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

SqliteStatement::SqliteStatement(SqliteFile& file, const char* sql) {
  stmt_ = file.BorrowStatement(sql);
  if (stmt_ != nullptr) {
    lender_ = &file;
  } else if (file.Db() != nullptr &&
             sqlite3_prepare_v2(file.Db(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

SqliteStatement::~SqliteStatement() {
  if (lender_ != nullptr) {
    lender_->ReturnStatement(stmt_);
  } else {
    sqlite3_finalize(stmt_);
  }
}

int SqliteStatement::BindText(int index, std::string_view text) {
  return sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::BindBlob(int index, std::string_view bytes) {
  return sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

int SqliteStatement::BindInt(int index, std::int64_t value) {
  return sqlite3_bind_int64(stmt_, index, value);
}

int SqliteStatement::BindDouble(int index, double value) {
  return sqlite3_bind_double(stmt_, index, value);
}

int SqliteStatement::BindNull(int index) {
  return sqlite3_bind_null(stmt_, index);
}

int SqliteStatement::Step() {
  return stmt_ != nullptr ? sqlite3_step(stmt_) : SQLITE_MISUSE;
}

void SqliteStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int SqliteStatement::Type(int column) const {
  return sqlite3_column_type(stmt_, column);
}

bool SqliteStatement::IsNull(int column) const {
  return Type(column) == SQLITE_NULL;
}

std::string SqliteStatement::Bytes(int column) const {
  const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
  return bytes != nullptr
             ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
             : std::string();
}

std::int64_t SqliteStatement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::Double(int column) const {
  return sqlite3_column_double(stmt_, column);
}

std::string SqliteErrorText(sqlite3* db) {
  if (db == nullptr) return "out of memory";
  std::string text = std::string(sqlite3_errmsg(db)) + " (code " +
                     std::to_string(sqlite3_extended_errcode(db)) + ")";
  if (const int error = sqlite3_system_errno(db); error != 0)
    text += ": " + std::generic_category().message(error);
  return text;
}

namespace {

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

// The first "<file>.corrupt-N" not in use; with `journalToo`, "<file>.corrupt-N-wal" neither.
fs::path FreeAsideName(const fs::path& file, bool journalToo) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    const fs::path aside = WithSuffix(file, ".corrupt-" + std::to_string(n));
    if (!fs::exists(aside, ec) && !(journalToo && fs::exists(WithSuffix(aside, "-wal"), ec)))
      return aside;
  }
}

// Damage is what SQLite calls corrupt or not a database; a lock is another user's; anything
// else (I/O errors, a full disk, no descriptors, no memory, no permission) may pass.
bool IsDamageCode(int code) {
  return (code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB;
}
bool IsLockCode(int code) {
  return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

// A quick-check line such as "Page 3: unable to get the page. error code=266" names the error
// that kept a page from being read; a read that failed says nothing about the file.
bool ReportsFailedRead(const std::string& answer) {
  constexpr std::string_view kMarker = "error code=";
  for (std::size_t at = answer.find(kMarker); at != std::string::npos;
       at = answer.find(kMarker, at + 1)) {
    const int code = std::atoi(answer.c_str() + at + kMarker.size());
    if (!IsDamageCode(code)) return true;
  }
  return false;
}

// Runs a pragma and returns its first rows joined by "; "; none when it failed.
std::optional<std::string> PragmaAnswer(sqlite3* db, const char* sql) {
  constexpr int kMaxRows = 4;
  SqliteStatement stmt(db, sql);
  if (!stmt.Ok()) return std::nullopt;
  std::string answer;
  int rc = SQLITE_ROW;
  for (int row = 0; row < kMaxRows && (rc = stmt.Step()) == SQLITE_ROW; ++row) {
    if (row > 0) answer += "; ";
    answer += stmt.Bytes(0);
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
  return answer;
}

}  // namespace

std::string UnwritableStoreFiles(const fs::path& file) {
  std::string names;
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    const fs::path path = WithSuffix(file, suffix);
    if (!fs::exists(path, ec) || ::access(path.c_str(), W_OK) == 0) continue;
    names += (names.empty() ? "" : ", ") + Quoted(path);
  }
  return names;
}

void SqliteFile::MendReadOnlyJournals() {
  // SQLite makes its journals with the database's permissions: a connection made while the
  // database was read-only leaves read-only journals, and every later write fails on them (as
  // "a readonly database") though the database is writable again.
  std::error_code ec;
  if (!fs::exists(file_, ec) || ::access(file_.c_str(), W_OK) != 0) return;
  const fs::perms perms = fs::status(file_, ec).permissions();
  if (ec) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path journal = WithSuffix(file_, suffix);
    if (!fs::exists(journal, ec) || ::access(journal.c_str(), W_OK) == 0) continue;
    fs::permissions(journal, perms, fs::perm_options::replace, ec);
    if (!ec && ::access(journal.c_str(), W_OK) == 0) {
      Debug::LogWarning(options_.owner + ": the journal " + Quoted(journal) +
                        " was read-only; made it writable like the database");
    } else {
      Debug::LogError(options_.owner + ": the journal " + Quoted(journal) +
                      " is read-only and cannot be made writable" +
                      (ec ? " (" + ec.message() + ")" : std::string()) +
                      "; saves will fail until it is writable");
    }
  }
}

SqliteFile::SqliteFile(fs::path file, SqliteFileOptions options)
    : file_(std::move(file)), options_(std::move(options)) {
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  if (ec) {
    error_ = "cannot create the folder " + Quoted(file_.parent_path()) + " (" + ec.message() + ")";
    Debug::LogError(options_.owner + ": " + error_);
    return;
  }
  if (!KeepOrphanJournal()) return;
  MendReadOnlyJournals();

  Verdict first = TryOpen();
  if (first == Verdict::Ok || first == Verdict::Refused) return;
  // Once more: a failed read or a passing shortage gives a clean open now, and a damage verdict
  // counts only when a second open reaches it too.
  const Verdict second = TryOpen();
  if (second == Verdict::Ok) return;
  if (first == Verdict::Damaged && second == Verdict::Damaged && fs::is_regular_file(file_, ec) &&
      MoveAside()) {
    TryOpen();
  }
}

SqliteFile::~SqliteFile() {
  Close();
}

sqlite3_stmt* SqliteFile::BorrowStatement(const char* sql) {
  if (db_ == nullptr) return nullptr;
  KeptStatement& kept = statements_[sql];
  if (kept.inUse) return nullptr;
  if (kept.stmt == nullptr && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT,
                                                 &kept.stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(kept.stmt);
    kept.stmt = nullptr;
    return nullptr;
  }
  kept.inUse = true;
  return kept.stmt;
}

void SqliteFile::ReturnStatement(sqlite3_stmt* stmt) {
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (auto& [sql, kept] : statements_)
    if (kept.stmt == stmt) kept.inUse = false;
}

void SqliteFile::Close() {
  for (auto& [sql, kept] : statements_) sqlite3_finalize(kept.stmt);
  statements_.clear();
  if (db_ != nullptr && !options_.syncEachCommit) {
    // The one sync of a file whose commits were not synced: the journal, then the copy of it
    // into the file, each reach the disk before the close.
    if (sqlite3_exec(db_, "PRAGMA synchronous = FULL; PRAGMA wal_checkpoint(TRUNCATE)", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
      Debug::LogError(options_.owner + ": cannot sync " + Quoted(file_) +
                      " at its close: " + SqliteErrorText(db_));
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

SqliteFile::Verdict SqliteFile::Fail(Verdict verdict, std::string problem) {
  error_ = std::move(problem);
  Debug::LogError(options_.owner + ": cannot read " + Quoted(file_) + ": " + error_);
  Close();
  return verdict;
}

SqliteFile::Verdict SqliteFile::TryOpen() {
  const auto failure = [this](const std::string& context) {
    const int code = db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_NOMEM;
    const Verdict verdict = IsDamageCode(code) ? Verdict::Damaged
                            : IsLockCode(code) ? Verdict::Refused
                                               : Verdict::Passing;
    if (verdict == Verdict::Refused && options_.exclusive) {
      return Fail(verdict, "the file is in use by another process (only one may use it)");
    }
    return Fail(verdict, context + SqliteErrorText(db_));
  };

  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) return failure("");
  sqlite3_busy_timeout(db_, options_.busyTimeoutMs);
  if (options_.exclusive) {
    // Takes the lock now, not at the first write, and keeps it until the close.
    if (sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
      return failure("");
  }
  {
    // Another program's database (tables, but not ours) is never altered.
    SqliteStatement tables(db_,
                           "SELECT count(*), count(CASE WHEN name = ?1 THEN 1 END) "
                           "FROM sqlite_master WHERE type = 'table'");
    if (!tables.Ok() || tables.BindText(1, options_.markerTable) != SQLITE_OK ||
        tables.Step() != SQLITE_ROW)
      return failure("");
    if (tables.Int(0) != 0 && tables.Int(1) == 0) {
      return Fail(Verdict::Refused,
                  "it is another program's database (no " + options_.markerTable + " table)");
    }
  }
  const std::optional<std::string> mode = PragmaAnswer(db_, "PRAGMA journal_mode = WAL");
  if (!mode) return failure("");
  if (*mode != "wal")
    return Fail(Verdict::Refused, "cannot use a write-ahead journal (mode " + *mode + ")");
  if (sqlite3_exec(db_, options_.schemaSql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    return failure("");
  if (!options_.syncEachCommit &&
      sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr) != SQLITE_OK)
    return failure("");
  const std::optional<std::string> check = PragmaAnswer(db_, "PRAGMA quick_check");
  if (!check) return failure("integrity check could not run: ");
  if (*check != "ok") {
    return Fail(ReportsFailedRead(*check) ? Verdict::Passing : Verdict::Damaged,
                "integrity check failed: " + *check);
  }
  if (options_.load && !options_.load(db_)) return failure("");
  error_.clear();
  return Verdict::Ok;
}

bool SqliteFile::KeepOrphanJournal() {
  // SQLite drops a write-ahead journal whose database is missing or empty; it may hold the only
  // copy of the saved data, so it is kept aside instead.
  std::error_code ec;
  const fs::path wal = WithSuffix(file_, "-wal");
  const bool noDatabase = !fs::exists(file_, ec) || fs::file_size(file_, ec) == 0;
  if (!noDatabase || !fs::exists(wal, ec) || fs::file_size(wal, ec) == 0) return true;
  const fs::path aside = WithSuffix(FreeAsideName(file_, true), "-wal");
  fs::rename(wal, aside, ec);
  if (ec) {
    error_ = "cannot move the journal " + Quoted(wal) + " without its database aside (" +
             ec.message() + ")";
    Debug::LogError(options_.owner + ": " + error_);
    return false;
  }
  fs::remove(WithSuffix(file_, "-shm"), ec);
  Debug::LogError(options_.owner + ": the journal " + Quoted(wal) +
                  " has no database; kept it as " + Quoted(aside) + " and started afresh");
  return true;
}

bool SqliteFile::MoveAside() {
  std::error_code ec;
  const fs::path aside = FreeAsideName(file_, false);
  fs::rename(file_, aside, ec);
  if (ec) {
    error_ += "; cannot move it aside (" + ec.message() + ")";
    Debug::LogError(options_.owner + ": " + Quoted(file_) + " is damaged: " + error_);
    return false;
  }
  // A journal left beside the bad file belongs to it and must not be replayed into the fresh one.
  for (const char* journal : {"-wal", "-journal"}) {
    if (fs::exists(WithSuffix(file_, journal), ec))
      fs::rename(WithSuffix(file_, journal), WithSuffix(aside, journal), ec);
  }
  fs::remove(WithSuffix(file_, "-shm"), ec);
  Debug::LogError(options_.owner + ": " + Quoted(file_) + " is damaged (corrupt: " + error_ +
                  "); kept it as " + Quoted(aside) + " and started afresh");
  return true;
}

}  // namespace engine

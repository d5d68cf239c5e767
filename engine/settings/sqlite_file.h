// What the SQLite stores of the engine share: a prepared statement, and the careful opening of
// a store's file (a journal without its database kept aside, another program's file refused, a
// passing failure told from damage, a damaged file moved aside only when a second open agrees).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// One prepared statement, finalized on destruction. Binds copy their value (SQLITE_TRANSIENT)
// unless said otherwise, so temporaries may be bound.
class SqliteFile;

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  // The file's kept statement for `sql` (prepared on first use), reset and cleared on
  // destruction instead of finalized; a fresh one when that statement is in use already.
  SqliteStatement(SqliteFile& file, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  // Whether the statement was prepared.
  bool Ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  // Each returns the SQLite result code (SQLITE_OK on success); indexes start at 1.
  int BindText(int index, std::string_view text);
  int BindBlob(int index, std::string_view bytes);
  int BindInt(int index, std::int64_t value);
  int BindDouble(int index, double value);
  int BindNull(int index);
  // SQLITE_ROW while a row is there, SQLITE_DONE at the end, else an error code.
  int Step();
  // Ready to run again, with no values bound.
  void Reset();

  int Type(int column) const;  // SQLITE_INTEGER, SQLITE_TEXT, ..., SQLITE_NULL
  bool IsNull(int column) const;
  // The column's bytes (text or blob), empty for NULL.
  std::string Bytes(int column) const;
  std::int64_t Int(int column) const;
  double Double(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
  SqliteFile* lender_ = nullptr;  // the file the statement is borrowed from, if it is
};

// The connection's last error as "<message> (code N)".
std::string SqliteErrorText(sqlite3* db);

// The store's files (the database and its "-wal" and "-shm" journals) that this process
// cannot write, quoted and joined by ", "; empty when every one there can be written.
std::string UnwritableStoreFiles(const std::filesystem::path& file);

struct SqliteFileOptions {
  // Names the store in log lines ("SettingsStore", "Backend").
  std::string owner;
  // A file with tables but without this one is another program's database: refused unaltered.
  std::string markerTable;
  // SQL run on every open after the checks (pragmas, CREATE TABLE IF NOT EXISTS ...).
  std::string schemaSql;
  // Keeps an exclusive lock from the open until the close: a second user fails at once.
  bool exclusive = false;
  // Waits this long for a lock held by another connection (0: fails at once).
  int busyTimeoutMs = 0;
  // Every commit is synced to the disk before it counts as done. When false, commits reach only
  // the operating system's cache (still whole after the process is killed: only a power cut can
  // lose the last ones) and the file is synced once, when it is closed.
  bool syncEachCommit = true;
  // Reads what the store keeps in memory after a sound open; false fails this open (the
  // connection's error tells why). May run more than once: it must start from nothing.
  std::function<bool(sqlite3*)> load;
};

// A store's SQLite file in write-ahead-journal mode.
//
// Opening: journals left read-only beside a writable database (by a connection that ran while
// the database itself was read-only) are made writable again, as the database is; one that
// cannot be is named in an error. A journal "<file>-wal" without its database is moved to
// "<file>.corrupt-N-wal" (SQLite would drop it, and it may hold the only copy of saved data). Then
// the file is opened and checked (lock, marker table, journal mode, schema, quick check, load). A
// failure that may pass (an I/O error, a failed read, a full disk, out of descriptors or memory) or
// a damage verdict is tried once more; the file is moved aside to "<file>.corrupt-N" (with its
// journals) only when both opens found it damaged, and a fresh store is started. A file in use by
// another process or belonging to another program is left as it is. Every failure is logged as an
// error.
class SqliteFile {
 public:
  SqliteFile(std::filesystem::path file, SqliteFileOptions options);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  bool IsOpen() const { return db_ != nullptr; }
  // The connection while open, else null.
  sqlite3* Db() const { return db_; }
  // Why the file is not open; empty while it is.
  const std::string& Error() const { return error_; }
  const std::filesystem::path& Path() const { return file_; }

 private:
  friend class SqliteStatement;
  // A store's statements are few and run over and over: each is prepared once and kept until
  // the close. Null when `sql` does not prepare or its statement is in use.
  sqlite3_stmt* BorrowStatement(const char* sql);
  void ReturnStatement(sqlite3_stmt* stmt);
  struct KeptStatement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
  };

  // Passing: may succeed when tried again. Refused: in use or not ours; left alone.
  enum class Verdict { Ok, Passing, Refused, Damaged };

  Verdict TryOpen();
  Verdict Fail(Verdict verdict, std::string problem);
  bool KeepOrphanJournal();
  void MendReadOnlyJournals();
  bool MoveAside();
  void Close();

  std::filesystem::path file_;
  SqliteFileOptions options_;
  sqlite3* db_ = nullptr;
  std::string error_;
  std::unordered_map<std::string, KeptStatement> statements_;
};

}  // namespace engine

// The persistent key-value settings store: ints, floats and strings by key, kept in memory and
// written to an SQLite file when asked.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

struct sqlite3;

namespace engine {

class SqliteFile;

// Each key holds one value of one kind. Reading a key as another kind gives the default; setting
// a key with another kind replaces its value. Writes are visible to readers at once. A save takes
// every change made since the previous one, at that moment, as one commit, and the store's writer
// thread writes it in one transaction: the file always holds exactly one complete save, also when
// the process is killed in the middle of one. Changes not saved are lost when the store is
// destroyed; saves already asked for are written first.
//
// Keys and string values may hold any bytes; they are only ever bound as parameters.
// All members are safe to call from any thread. A setter or a save waits at most for another
// thread's short turn at the values, never for the disk.
class SettingsStore {
 public:
  // A store with no file: values live for the life of the object and Save() always succeeds.
  SettingsStore();

  // How a commit reaches the disk. EachSave: synced before it counts as written (a save that
  // was written survives a power cut). AtClose: left to the operating system and synced once when
  // the store is closed, for runs that only simulate time; a killed process keeps its last
  // complete save in both.
  enum class Durability { EachSave, AtClose };

  // A store kept in `file` (missing parent folders are created), opened as SqliteFile says: a
  // file that two opens find damaged is moved aside to "<file>.corrupt-N" and a fresh store is
  // started; so is a journal "<file>-wal" without its database (to "<file>.corrupt-N-wal"). On
  // any other failure (locked, another program's database, out of descriptors, disk full, I/O
  // errors that persist) the file is left untouched and the store works in memory: every Save()
  // reports the failure. All of these are logged as errors.
  explicit SettingsStore(std::filesystem::path file, Durability durability = Durability::EachSave);

  ~SettingsStore();

  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  // Removes every key; like any other change it reaches the file at the next Save().
  void DeleteAll();

  // Takes the changes made since the last save as one commit for the writer thread and returns at
  // once; commits asked for while the writer is busy are written as one. A commit that cannot be
  // written is logged as an error and its changes stay pending for the next save. False when the
  // store's file could not be opened (logged; nothing will be written).
  bool SaveInBackground();
  // Waits until the writer has written every commit asked for (asking for none); false when the
  // last of them could not be written.
  bool WaitUntilWritten();
  // SaveInBackground, then WaitUntilWritten: false (and an error logged) when the changes could
  // not be written.
  bool Save();
  // Commits written to the file since the store was opened.
  std::uint64_t Commits() const;

  // The process-wide store. Until one is set, a store without a file is made on first use (a
  // warning says the settings will not persist).
  static std::shared_ptr<SettingsStore> Default();
  // Replaces the process-wide store; nullptr drops it (the next Default() makes a fresh one).
  static void SetDefault(std::shared_ptr<SettingsStore> store);

 private:
  using Value = std::variant<int, float, std::string>;
  // Changes by key: a value to write, or none for a deleted key.
  using Changes = std::map<std::string, std::optional<Value>, std::less<>>;
  // One commit: what changed since the previous one, after emptying the file when `deleteAll`.
  struct Batch {
    Changes changes;
    bool deleteAll = false;
  };

  // Reads every entry of the open file into values_ (which it clears first).
  bool LoadAll(sqlite3* db);
  // Writes one commit on the writer thread; nothing on success, else the error to log.
  std::optional<std::string> Write(const Batch& batch);
  void SetValue(std::string_view key, Value value);
  // With mutex_ held: moves the pending changes into the commit waiting for the writer (a later
  // change replaces an earlier one); false when the file is not open.
  bool QueueLocked();
  void WriterLoop();
  // `later` applied on top of `earlier`.
  static void Merge(Batch& earlier, Batch later);

  std::optional<std::filesystem::path> file_;  // none for a store without a file
  std::unique_ptr<SqliteFile> sqlite_;         // open while the file is usable

  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;
  Batch pending_;                // changes since the last save
  std::optional<Batch> queued_;  // the commit waiting for the writer
  bool writing_ = false;         // the writer is writing a commit
  bool lastWriteOk_ = true;
  bool stopping_ = false;
  std::uint64_t commits_ = 0;
  std::condition_variable wake_;     // the writer: a commit is queued, or stop
  std::condition_variable written_;  // Save(): the writer finished a commit
  // Started at the first save; the only user of the file's connection after the open.
  std::thread writer_;
};

}  // namespace engine

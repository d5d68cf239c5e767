// The persistent key-value settings store: ints, floats and strings by key, kept in memory and
// written to an SQLite file when asked.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class SqliteFile;

// Each key holds one value of one kind. Reading a key as another kind gives the default; setting
// a key with another kind replaces its value. Writes are visible to readers at once; Save()
// commits every change made since the previous save in one transaction, so the file always holds
// exactly one complete save. Changes not saved are lost when the store is destroyed.
//
// Keys and string values may hold any bytes; they are only ever bound as parameters.
// All members are safe to call from any thread (one mutex guards the store).
class SettingsStore {
 public:
  // A store with no file: values live for the life of the object and Save() always succeeds.
  SettingsStore();

  // A store kept in `file` (missing parent folders are created), opened as SqliteFile says: a
  // file that two opens find damaged is moved aside to "<file>.corrupt-N" and a fresh store is
  // started; so is a journal "<file>-wal" without its database (to "<file>.corrupt-N-wal"). On
  // any other failure (locked, another program's database, out of descriptors, disk full, I/O
  // errors that persist) the file is left untouched and the store works in memory: every Save()
  // reports the failure. All of these are logged as errors.
  explicit SettingsStore(std::filesystem::path file);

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

  // Writes the changes made since the last save; false (and an error logged) when they could not
  // be written, in which case they stay pending for the next Save().
  bool Save();

  // The process-wide store. Until one is set, a store without a file is made on first use (a
  // warning says the settings will not persist).
  static std::shared_ptr<SettingsStore> Default();
  // Replaces the process-wide store; nullptr drops it (the next Default() makes a fresh one).
  static void SetDefault(std::shared_ptr<SettingsStore> store);

 private:
  using Value = std::variant<int, float, std::string>;

  // Reads every entry of the open file into values_ (which it clears first).
  bool LoadAll(sqlite3* db);
  // Nothing on success, else the error to log.
  std::optional<std::string> WritePending();
  void SetValue(std::string_view key, Value value);

  std::optional<std::filesystem::path> file_;  // none for a store without a file
  std::unique_ptr<SqliteFile> sqlite_;         // open while the file is usable

  mutable std::mutex mutex_;
  std::map<std::string, Value, std::less<>> values_;
  // Changes since the last save: a value to write, or none for a deleted key.
  std::map<std::string, std::optional<Value>, std::less<>> pending_;
  bool pendingDeleteAll_ = false;
};

}  // namespace engine

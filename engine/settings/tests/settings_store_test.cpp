/*
 * Checks SettingsStore from the outside: typed reads and writes, what a reopened file holds, and
 * what happens when an open, a read or a commit goes wrong. Most file tests work in blocks: one
 * store writes and is destroyed, then a second store on the same path is checked, so the answer
 * comes from disk and not from memory. Failures come from a second SQLite connection, damaged
 * bytes, file permissions, SqliteFaultVfs or a killed child process, and LogCapture tells which
 * diagnosis the store made. Files live in a TempDir per test, so no test sees the files of
 * another.
 */
#include "engine/settings/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/sqlite_fault_vfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X's inside the buffer, so the pattern has to be a writable string,
    // and path_ is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "settings-store-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    // The error_code overload reports filesystem errors here instead of throwing out of the
    // destructor; a directory that cannot be removed is left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Returns the bytes unchanged; a file that cannot be opened reads as an empty string, so tests
// check existence separately where the difference matters.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes have left its buffer
  // before a store opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A linear congruential generator with wrapping unsigned arithmetic: the same seed gives the same
// bytes, so a failure can be repeated. Bits 16 to 23 of the state are used because the low bits
// have short periods. With seed 3 the first state is 3310558080, which shifted is 50515, and its
// low byte is 83.
std::string Garbage(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// The behaviour seen through the API is the same with and without a file.
class SettingsStoreApiTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    store_ = GetParam() ? std::make_unique<SettingsStore>(dir_.path() / "settings.db")
                        : std::make_unique<SettingsStore>();
  }
  // Declared before store_ and so destroyed after it: the store has closed its file by the time
  // the directory is removed.
  TempDir dir_;
  std::unique_ptr<SettingsStore> store_;
};

TEST_P(SettingsStoreApiTest, TypedValuesDefaultsAndMismatches) {
  SettingsStore& s = *store_;
  EXPECT_EQ(s.GetInt("absent"), 0);
  EXPECT_EQ(s.GetInt("absent", 7), 7);
  EXPECT_EQ(s.GetFloat("absent"), 0.f);
  EXPECT_EQ(s.GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(s.GetString("absent"), "");
  EXPECT_EQ(s.GetString("absent", "d"), "d");
  // Comes after the reads above, so a getter that stored its default would be caught here.
  EXPECT_FALSE(s.HasKey("absent"));

  s.SetInt("i", -42);
  s.SetFloat("f", 2.25f);
  s.SetString("s", "text");
  EXPECT_EQ(s.GetInt("i", 1), -42);
  EXPECT_EQ(s.GetFloat("f", 1.f), 2.25f);
  EXPECT_EQ(s.GetString("s", "d"), "text");

  // Another kind than the stored one reads as the default.
  EXPECT_EQ(s.GetFloat("i", 9.f), 9.f);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", 9), 9);
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("s", 9), 9);
  EXPECT_EQ(s.GetFloat("s", 9.f), 9.f);

  // Setting another kind replaces the value.
  s.SetString("i", "now text");
  EXPECT_EQ(s.GetInt("i", 5), 5);
  EXPECT_EQ(s.GetString("i"), "now text");
  s.SetInt("i", 3);
  EXPECT_EQ(s.GetInt("i"), 3);
  EXPECT_EQ(s.GetString("i", "d"), "d");
}

TEST_P(SettingsStoreApiTest, DeleteKeyAndDeleteAll) {
  SettingsStore& s = *store_;
  s.SetInt("a", 1);
  s.SetFloat("b", 2.f);
  s.SetString("c", "3");
  ASSERT_TRUE(s.HasKey("a"));

  s.DeleteKey("a");
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_EQ(s.GetInt("a", -1), -1);
  EXPECT_TRUE(s.HasKey("b"));
  // Deleting an absent key has to pass quietly.
  s.DeleteKey("never there");

  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_FALSE(s.HasKey("c"));
  // A set that follows DeleteAll must survive it, both while pending and after the save. Save also
  // has to return true for the store without a file.
  s.SetInt("after", 4);
  EXPECT_EQ(s.GetInt("after"), 4);
  EXPECT_TRUE(s.Save());
  EXPECT_EQ(s.GetInt("after"), 4);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFile, SettingsStoreApiTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "File" : "Memory"; });

class SettingsStoreFileTest : public ::testing::Test {
 protected:
  // The two folders do not exist at first, so a store opened here must create them; tests that put
  // something at this path beforehand create them themselves.
  fs::path File() const { return dir_.path() / "data" / "nested" / "settings.db"; }
  TempDir dir_;
};

TEST_F(SettingsStoreFileTest, ValuesSurviveReopenOnlyAfterSave) {
  {
    SettingsStore s(File());
    s.SetInt("saved", 1);
    s.SetString("kind", "string first");
    s.SetInt("deleted", 2);
    ASSERT_TRUE(s.Save());
    // The row on file holds text by now, so this save has to change its kind as well as its value.
    s.SetInt("kind", 10);
    s.DeleteKey("deleted");
    ASSERT_TRUE(s.Save());
    // Destroying the store does not save: these two sets are lost, and the next block reads 1 for
    // "saved", not 99.
    s.SetInt("unsaved", 3);
    s.SetInt("saved", 99);
  }
  {
    SettingsStore s(File());
    EXPECT_EQ(s.GetInt("saved"), 1);
    EXPECT_EQ(s.GetInt("kind"), 10);
    EXPECT_EQ(s.GetString("kind", "d"), "d");
    EXPECT_FALSE(s.HasKey("deleted"));
    EXPECT_FALSE(s.HasKey("unsaved"));

    // DeleteAll is only a pending change until saved.
    s.DeleteAll();
  }
  {
    SettingsStore s(File());
    EXPECT_EQ(s.GetInt("saved"), 1);
    // Both changes go into one save, where the clearing must be applied before the set; the other
    // way round, "only" would vanish as well.
    s.DeleteAll();
    s.SetString("only", "this");
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(File());
  EXPECT_FALSE(s.HasKey("saved"));
  EXPECT_FALSE(s.HasKey("kind"));
  EXPECT_EQ(s.GetString("only"), "this");
}

// Setting what a key holds already is no change: a save of only such sets writes no commit, and
// a value of another kind, a float's other zero or a changed text is a change.
TEST_F(SettingsStoreFileTest, SettingTheSameValueAgainWritesNothing) {
  {
    SettingsStore s(File());
    s.SetInt("n", 1);
    s.SetFloat("f", 0.0f);
    s.SetString("t", "record set");
    ASSERT_TRUE(s.Save());
    ASSERT_EQ(s.Commits(), 1u);
    s.SetInt("n", 1);
    s.SetFloat("f", 0.0f);
    s.SetString("t", "record set");
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(s.Commits(), 1u) << "nothing changed, nothing written";
    s.SetInt("t", 1);  // another kind
    // -0.0f == 0.0f is true, so a plain comparison would take this for no change; the signbit
    // check after the reopen tells the two apart.
    s.SetFloat("f", -0.0f);
    s.SetString("n", "1");
    s.DeleteKey("t");
    // If this set were skipped because the file already holds the text, the pending delete would
    // still be saved and the key would be lost.
    s.SetString("t", "record set");  // back to the value on file, after a pending delete
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(s.Commits(), 2u);
  }
  SettingsStore s(File());
  EXPECT_EQ(s.GetString("n"), "1");
  EXPECT_TRUE(std::signbit(s.GetFloat("f", 1.0f)));
  EXPECT_EQ(s.GetString("t"), "record set");
}

TEST_F(SettingsStoreFileTest, OddKeysAndLargeValuesRoundTrip) {
  std::string large(500 * 1024, '\0');
  // i * 7 alone repeats every 256 bytes, so a block read from the wrong place could go unnoticed.
  // The i / 251 term shifts the pattern: byte 0 is 0, while byte 256 is 1792 + 1, low byte 1. The
  // text also holds nul bytes.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
  // Quotes, SQL text, parameter markers, control characters, bytes that are not UTF-8 and the
  // empty key must all be taken literally. "plain" and "plain " differ only in the trailing space
  // and must stay two keys.
  const std::string keys[] = {"plain",
                              "it's",
                              "\"double\"",
                              "'; DROP TABLE settings; --",
                              "?1 :a @b $c",
                              "a\nb\tc",
                              "\xff\xfe\x80 not utf-8",
                              "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87",
                              "",
                              "plain "};
  // Values that suffer when stored as short decimal text or flushed to zero: an inexact fraction,
  // negative zero, the largest float and the smallest denormal.
  const float floats[] = {0.1f, -0.f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(), -123456.789f};
  {
    SettingsStore s(File());
    // Each value contains its own key, so two keys folded into one show up: "plain" would read
    // back as "value plain ".
    for (std::size_t i = 0; i < std::size(keys); ++i) s.SetString(keys[i], "value " + keys[i]);
    for (std::size_t i = 0; i < std::size(floats); ++i) {
      s.SetFloat("f" + std::to_string(i), floats[i]);
    }
    s.SetInt("min", std::numeric_limits<int>::min());
    s.SetInt("max", std::numeric_limits<int>::max());
    s.SetString("large", large);
    // The explicit length 3 keeps the nul and the b; built from the bare literal, the string would
    // end after the a.
    s.SetString("with nul", std::string("a\0b", 3));
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(File());
  for (const std::string& key : keys) EXPECT_EQ(s.GetString(key), "value " + key) << key;
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    // The default 1.f is none of the stored numbers, so a missing key cannot pass for a stored
    // zero.
    EXPECT_EQ(s.GetFloat("f" + std::to_string(i), 1.f), floats[i]) << i;
  }
  // "f1" is -0.f, which the equality above would also accept as +0.f, so its sign is checked
  // separately.
  EXPECT_TRUE(std::signbit(s.GetFloat("f1")));
  EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
  // Compared inside EXPECT_TRUE so that a failure does not print two texts of 512000 bytes.
  EXPECT_TRUE(s.GetString("large") == large);
  EXPECT_EQ(s.GetString("with nul"), std::string("a\0b", 3));
}

TEST_F(SettingsStoreFileTest, FailedSaveReportsFalseAndKeepsChangesPending) {
  SettingsStore s(File());
  s.SetInt("early", 1);
  ASSERT_TRUE(s.Save());

  // Another connection holding the write lock makes the save fail.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait until the first
  // write and block nobody.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  s.SetInt("late", 2);
  s.DeleteKey("early");
  {
    LogCapture log;
    EXPECT_FALSE(s.Save());
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot save settings"));
  }
  // The failed save must not undo what the caller set: reads still answer from the pending state.
  EXPECT_EQ(s.GetInt("late"), 2);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  // Nothing is set again before this save, so both the new key and the deletion can only come from
  // the changes kept after the failure.
  EXPECT_TRUE(s.Save());
  SettingsStore reopened(File());
  EXPECT_EQ(reopened.GetInt("late"), 2);
  EXPECT_FALSE(reopened.HasKey("early"));
}

// A run while the database was read-only leaves its journals read-only; once the database is
// writable again the next store writes as before, and a save refused meanwhile names the file
// that is read-only. Runs in a child without root's right to write anything (as a player runs).
TEST_F(SettingsStoreFileTest, AReadOnlySpellLeavesNoJournalThatStopsLaterSaves) {
  const fs::path folder = File().parent_path();
  fs::create_directories(folder);
  // The child reports by exit code, because a failed assertion would be recorded only in its own
  // copy of the test. Each step has its own code, so the status the parent prints names the step:
  // 12 is the first save, 16 the one after the file is writable again. _exit also skips the
  // destructors, so the child does not remove the directory that the parent still uses.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // Root may write to read-only files, which would make the test pointless. The folders change
    // owner while the process still has the right to do so, and the group goes before the user,
    // since setresgid to a new group needs the privilege that setresuid gives up.
    if (geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      for (const fs::path& p : {dir_.path(), dir_.path() / "data", folder})
        if (chown(p.c_str(), kNobody, kNobody) != 0) _exit(10);
      if (setresgid(kNobody, kNobody, kNobody) != 0 || setresuid(kNobody, kNobody, kNobody) != 0)
        _exit(11);
    }
    {
      SettingsStore s(File());
      s.SetInt("before", 1);
      if (!s.Save()) _exit(12);
    }
    // Only the database becomes read-only; the folder stays writable, so journal files can still
    // be created next to it.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
      LogCapture log;
      SettingsStore s(File());
      s.SetInt("during", 2);
      if (s.Save()) _exit(13);
      if (!log.Contains(LogType::Error, "not writable: '" + File().string() + "'")) _exit(14);
    }
    std::error_code ec;
    // Without this leftover the next block would not meet the situation under test, so its absence
    // counts as a failure.
    if (!fs::exists(File().string() + "-shm", ec)) _exit(15);  // what the spell leaves
    // Write permission returns to the database alone. The journals keep the mode they have, and
    // the next store has to deal with that.
    fs::permissions(File(), fs::perms::owner_write, fs::perm_options::add);
    {
      LogCapture log;
      SettingsStore s(File());
      s.SetInt("after", 3);
      if (!s.Save()) _exit(16);
      if (!log.Contains(LogType::Warning, "was read-only; made it writable")) _exit(17);
    }
    SettingsStore reopened(File());
    _exit(reopened.GetInt("before") == 1 && reopened.GetInt("after") == 3 ? 0 : 18);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SettingsStoreFileTest, UnopenableFileKeepsValuesInMemoryAndSaveFails) {
  // A regular file stands where a folder is needed, so the path cannot be created whatever rights
  // the process has.
  const fs::path blocker = dir_.path() / "not a folder";
  WriteFile(blocker, "x");
  // Starts before the store is built, because the error is logged during construction.
  LogCapture log;
  SettingsStore s(blocker / "settings.db");
  EXPECT_TRUE(log.Contains(LogType::Error, "not a folder"));
  s.SetString("k", "v");
  EXPECT_EQ(s.GetString("k"), "v");
  EXPECT_FALSE(s.Save());
  // The file in the way must not be replaced by a folder.
  EXPECT_EQ(ReadFile(blocker), "x");
}

struct CorruptCase {
  const char* name;
  bool damagedStore;  // a real store with pages overwritten, rather than plain garbage
  // How many ".corrupt-N" files exist before the open. The store has to take the next number: with
  // 2 present, the bad file becomes ".corrupt-3".
  int filesAlreadyAside;
};

class SettingsStoreCorruptTest : public ::testing::TestWithParam<CorruptCase> {
 protected:
  TempDir dir_;
};

TEST_P(SettingsStoreCorruptTest, CorruptFileIsMovedAsideAndAFreshStoreStarts) {
  const CorruptCase& c = GetParam();
  const fs::path file = dir_.path() / "settings.db";
  if (c.damagedStore) {
    {
      SettingsStore s(file);
      // 500 values of 100 bytes make at least 50000 bytes, so the file reaches well beyond the
      // range overwritten below.
      for (int i = 0; i < 500; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
      ASSERT_TRUE(s.Save());
    }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 16384u);
    // Overwrites bytes 4096 to 12287. The start of the file with the SQLite header stays whole, so
    // the damage shows only when the pages behind it are read.
    bytes.replace(4096, 8192, Garbage(8192, 7));
    WriteFile(file, bytes);
  } else {
    WriteFile(file, Garbage(10000, 3));
  }
  for (int i = 1; i <= c.filesAlreadyAside; ++i) {
    WriteFile(file.string() + ".corrupt-" + std::to_string(i), "older");
  }
  // Taken before the open, which moves the file away; the copy set aside must match it byte for
  // byte.
  const std::string badBytes = ReadFile(file);
  const fs::path aside = file.string() + ".corrupt-" + std::to_string(c.filesAlreadyAside + 1);

  {
    LogCapture log;
    SettingsStore s(file);
    EXPECT_TRUE(log.Contains(LogType::Error, "corrupt"));
    EXPECT_FALSE(s.HasKey("key0"));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_TRUE(ReadFile(aside) == badBytes);
    s.SetInt("fresh", 1);
    EXPECT_TRUE(s.Save());
  }
  LogCapture log;
  SettingsStore s(file);
  EXPECT_EQ(s.GetInt("fresh"), 1);
  // The second open finds a sound file, so the error must not come back on every start.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  // Files set aside earlier keep their content; none is overwritten by the later one.
  for (int i = 1; i <= c.filesAlreadyAside; ++i) {
    EXPECT_EQ(ReadFile(file.string() + ".corrupt-" + std::to_string(i)), "older");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreCorruptTest,
                         ::testing::Values(CorruptCase{"Garbage", false, 0},
                                           CorruptCase{"DamagedPages", true, 0},
                                           CorruptCase{"GarbageWithOlderAside", false, 2}),
                         [](const auto& param) { return param.param.name; });

// In each case below one of the two codes is 0, which is SQLITE_OK, so either opening or reading
// fails, not both.
struct PassingFailure {
  const char* name;
  int openError;
  int readError;
};

class SettingsStorePassingFailureTest : public ::testing::TestWithParam<PassingFailure> {
 protected:
  TempDir dir_;
};

TEST_P(SettingsStorePassingFailureTest, SoundFileIsLeftAloneAndSavesFailLoudly) {
  const fs::path file = dir_.path() / "settings.db";
  {
    SettingsStore s(file);
    s.SetInt("kept", 7);
    ASSERT_TRUE(s.Save());
  }
  const std::string before = ReadFile(file);
  {
    LogCapture log;
    // Held in an optional so that the faults can end while the store made under them lives on.
    std::optional<testing::SqliteFaultVfs> vfs(std::in_place);
    vfs->FailOpens(GetParam().openError);
    vfs->FailReads(GetParam().readError);
    SettingsStore s(file);
    vfs.reset();
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot read"));
    // Calling this corrupt would move a sound file aside and lose the saved values over a passing
    // fault.
    EXPECT_FALSE(log.Contains(LogType::Error, "corrupt"));
    EXPECT_FALSE(s.HasKey("kept"));
    s.SetInt("new", 1);
    EXPECT_EQ(s.GetInt("new"), 1);
    // The store never saw what the file holds, so it must refuse to write even though the fault
    // object is gone; in-memory use goes on as usual.
    EXPECT_FALSE(s.Save());
  }
  EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
  EXPECT_TRUE(ReadFile(file) == before);
  SettingsStore s(file);
  EXPECT_EQ(s.GetInt("kept"), 7);
  EXPECT_FALSE(s.HasKey("new"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStorePassingFailureTest,
                         ::testing::Values(PassingFailure{"OutOfDescriptors", SQLITE_CANTOPEN, 0},
                                           PassingFailure{"DiskFull", 0, SQLITE_FULL},
                                           PassingFailure{"ReadError", 0, SQLITE_IOERR_READ}),
                         [](const auto& param) { return param.param.name; });

// A read that fails once, at any point of the open, is a passing failure: the open is tried
// again, the saved values are there and nothing is moved aside.
TEST_F(SettingsStoreFileTest, OneFailedReadAtOpenLosesNothing) {
  {
    SettingsStore s(File());
    for (int i = 0; i < 300; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(s.Save());
  }
  // A first open without faults counts the reads; the loop below then repeats the open once per
  // read and lets a different one fail each time.
  int readsOfAnOpen = 0;
  {
    testing::SqliteFaultVfs vfs;
    SettingsStore s(File());
    readsOfAnOpen = vfs.Reads();
  }
  // Guards the loop: with next to no reads counted it would pass without testing anything.
  ASSERT_GT(readsOfAnOpen, 3);
  for (int n = 1; n <= readsOfAnOpen; ++n) {
    testing::SqliteFaultVfs vfs;
    vfs.FailNthRead(n, SQLITE_IOERR_READ);
    // Declared after the fault object, so the store closes before that object is destroyed.
    SettingsStore s(File());
    EXPECT_EQ(s.GetString("key299"), std::string(100, 'v')) << "read " << n;
    EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1")) << "read " << n;
  }
}

TEST_F(SettingsStoreFileTest, JournalWithoutItsDatabaseIsKeptAside) {
  fs::create_directories(File().parent_path());
  const fs::path wal = File().string() + "-wal";
  const std::string journal = Garbage(4096, 11);
  // Only the "-wal" file exists. Such a journal can hold commits that never reached the database,
  // so it must be kept and not discarded when a new database is created.
  WriteFile(wal, journal);
  {
    LogCapture log;
    SettingsStore s(File());
    EXPECT_TRUE(log.Contains(LogType::Error, "has no database"));
    s.SetInt("fresh", 1);
    EXPECT_TRUE(s.Save());
  }
  // SQLite looks for a journal under the database's name plus "-wal", so this name goes with a
  // database called ".corrupt-1".
  const fs::path aside = File().string() + ".corrupt-1-wal";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_TRUE(ReadFile(aside) == journal);
  EXPECT_EQ(SettingsStore(File()).GetInt("fresh"), 1);
}

TEST_F(SettingsStoreFileTest, AnotherProgramsDatabaseIsRefusedUntouched) {
  fs::create_directories(File().parent_path());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE photos (id INTEGER); INSERT INTO photos VALUES (1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Closed before the snapshot, so the bytes compared later are those the other connection left
  // behind.
  sqlite3_close(other);
  const std::string before = ReadFile(File());
  LogCapture log;
  {
    SettingsStore s(File());
    EXPECT_TRUE(log.Contains(LogType::Error, "another program's database"));
    s.SetInt("k", 1);
    EXPECT_FALSE(s.Save());
  }
  // The file is sound SQLite but not a settings store, so neither repair nor moving aside applies.
  // Even switching it to write-ahead logging would change its header and fail this comparison.
  EXPECT_TRUE(ReadFile(File()) == before);
  EXPECT_FALSE(fs::exists(File().string() + ".corrupt-1"));
  EXPECT_FALSE(fs::exists(File().string() + "-wal"));
}

struct KillCase {
  int save;   // the save that is interrupted
  // Counted from 1. With a header and a page per frame, odd numbers are headers and even ones
  // pages: 38 is the page of the 19th frame, and 45 lies beyond the frames.
  int write;  // the file write within that save at which the process is killed
  SettingsStore::Durability durability = SettingsStore::Durability::EachSave;
};

// A child process saves the same keys over and over, each save stamping them with its sequence
// number and reporting it when done, and is killed in the middle of one save; the file must then
// hold one whole save: the one before, or the interrupted one when its commit was already written.
class SettingsStoreKillTest : public ::testing::TestWithParam<KillCase> {
 protected:
  // A hundred keys and a 64 KiB text spread one save over many file writes, so a kill can fall
  // between them and a mixture of two saves would show.
  static constexpr int kKeys = 100;
  static constexpr std::size_t kBlobSize = 64 * 1024;

  // Runs in the child and leaves only through _exit or the parent's kill: code 2 is a failed save,
  // 3 a failed report or a kill point that was not reached, 4 a failed report from inside the
  // write.
  [[noreturn]] static void SaveForever(const fs::path& file, int reportFd, KillCase at) {
    // Stops the process inside the chosen file write, after telling the parent where it stopped;
    // the parent then kills it there, so the kill lands in the middle of a save.
    testing::SqliteFaultVfs vfs;
    SettingsStore s(file, at.durability);
    for (int seq = 1;; ++seq) {
      for (int k = 0; k < kKeys; ++k) s.SetInt("key" + std::to_string(k), seq);
      std::string blob = std::to_string(seq) + ":";
      // The filler letter changes with the sequence number, so successive saves differ along the
      // whole text: save 2 is "2:" followed by c's.
      blob.resize(kBlobSize, static_cast<char>('a' + seq % 26));
      s.SetString("text", blob);
      if (seq == at.save) {
        // Installed after the earlier saves have finished, so the writes are counted from the
        // start of this one.
        vfs.OnNthWrite(at.write, [reportFd, seq] {
          const int report = -seq;
          if (write(reportFd, &report, sizeof report) != sizeof report) _exit(4);
          // pause returns after a handled signal, so the loop keeps the process inside this write
          // until SIGKILL arrives.
          for (;;) pause();
        });
      }
      if (!s.Save()) _exit(2);
      const int report =
          vfs.NthWritePending() ? 0 : seq;  // 0: the save ended before the kill point
      if (write(reportFd, &report, sizeof report) != sizeof report || report == 0) _exit(3);
    }
  }

  TempDir dir_;
};

TEST_P(SettingsStoreKillTest, KillDuringASaveLeavesExactlyOneCompleteSave) {
  const KillCase at = GetParam();
  const fs::path file = dir_.path() / "settings.db";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    SaveForever(file, fds[1], at);
  }
  // While the parent holds a write end of its own, read would block for good after the child's
  // death instead of returning 0.
  close(fds[1]);
  // An ASSERT leaves the test early; the destructor then still kills and reaps the child. Setting
  // pid to 0 makes a second Kill do nothing, and the guard matters because kill with pid 0 signals
  // the whole process group.
  struct Reaper {
    pid_t pid;
    int status = 0;
    void Kill() {
      if (pid <= 0) return;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      pid = 0;
    }
    ~Reaper() { Kill(); }
  } reaper{child};

  // Completed saves are reported as their number, the interrupted one as its number negated.
  int completed = 0;
  int interrupted = 0;
  while (interrupted == 0) {
    int report = 0;
    ASSERT_EQ(read(fds[0], &report, sizeof report), static_cast<ssize_t>(sizeof report))
        << "the child stopped saving";
    ASSERT_NE(report, 0) << "save " << at.save << " wrote fewer than " << at.write << " times";
    if (report > 0) completed = report;
    if (report < 0) interrupted = -report;
  }
  reaper.Kill();
  close(fds[0]);
  // Shows that the child died from the signal and did not leave through one of its exit codes.
  ASSERT_TRUE(WIFSIGNALED(reaper.status));
  ASSERT_EQ(completed, at.save - 1);

  LogCapture log;
  SettingsStore s(file);
  // Recovering from the kill is ordinary work for the store and must not be logged as an error.
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  // The first key fixes which save is on file, and the other keys and the text must agree with it.
  // After a kill in save 9 that is 8 or 9; a missing key gives -1 and fails.
  const int seq = s.GetInt("key0", -1);
  EXPECT_TRUE(seq == completed || seq == interrupted) << seq << " after " << completed;
  for (int k = 1; k < kKeys; ++k) ASSERT_EQ(s.GetInt("key" + std::to_string(k), -1), seq) << k;
  const std::string blob = s.GetString("text");
  EXPECT_EQ(blob.size(), kBlobSize);
  EXPECT_EQ(blob.substr(0, blob.find(':')), std::to_string(seq));
}

// A save here writes 38 times (19 journal frames, header and page each); the 53rd also copies the
// journal back into the file (a checkpoint) after its commit.
INSTANTIATE_TEST_SUITE_P(Points, SettingsStoreKillTest,
                         ::testing::Values(KillCase{2, 1},    // before anything is written
                                           KillCase{2, 20},   // amid the frames
                                           KillCase{9, 38},   // the commit frame half written
                                           KillCase{53, 45},  // during the checkpoint
                                           // Commits left to the system's cache: a killed
                                           // process loses no more than with a sync each.
                                           KillCase{9, 38, SettingsStore::Durability::AtClose},
                                           KillCase{53, 45, SettingsStore::Durability::AtClose}),
                         [](const auto& param) {
                           // Test names must be unique within the suite. The last two cases repeat
                           // the numbers of earlier ones, so the suffix separates Save9Write38
                           // from Save9Write38SyncedAtClose.
                           return "Save" + std::to_string(param.param.save) + "Write" +
                                  std::to_string(param.param.write) +
                                  (param.param.durability == SettingsStore::Durability::AtClose
                                       ? "SyncedAtClose"
                                       : "");
                         });

// The writer is held inside a commit: the store's other users go on, and what they save meanwhile
// is written as one further commit.
TEST(SettingsStoreWriter, SavesNeverWaitForTheDiskAndCommitsAskedMeanwhileAreWrittenAsOne) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  for (const auto durability :
       {SettingsStore::Durability::EachSave, SettingsStore::Durability::AtClose}) {
    SCOPED_TRACE(durability == SettingsStore::Durability::EachSave ? "synced each save"
                                                                   : "synced at close");
    // The second round starts without the values that the first one saved.
    fs::remove_all(dir.path() / "settings.db");
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false, released = false, heldTooLong = false;
    {
      testing::SqliteFaultVfs vfs;
      SettingsStore s(file, durability);
      s.SetInt("a", 1);
      // Runs on the store's writer. wait_for gives up the mutex while it waits, so the test can
      // take the lock to see `inside` and to set `released`.
      vfs.OnNthWrite(1, [&] {
        std::unique_lock lock(mutex);
        inside = true;
        changed.notify_all();
        // Released by the test; the bound only turns a caller that waits into a failure.
        heldTooLong = !changed.wait_for(lock, std::chrono::seconds(30), [&] { return released; });
      });
      ASSERT_TRUE(s.SaveInBackground());
      {
        std::unique_lock lock(mutex);
        // Without this wait the sets below could still get into the first commit, and the count of
        // two would depend on timing.
        changed.wait(lock, [&] { return inside; });
      }
      // All of this while the writer is inside the first commit.
      s.SetInt("a", 2);
      s.SetString("b", "two");
      EXPECT_TRUE(s.SaveInBackground());
      s.SetInt("a", 3);
      s.DeleteKey("b");
      s.SetInt("c", 3);
      EXPECT_TRUE(s.SaveInBackground());
      EXPECT_EQ(s.GetInt("a"), 3);
      // Still zero: two further saves have been accepted while the first commit has not finished.
      EXPECT_EQ(s.Commits(), 0u);
      {
        std::lock_guard lock(mutex);
        released = true;
      }
      changed.notify_all();
      // Returns once everything asked for is written. The first commit holds a = 1; the second
      // holds the net result of both later requests, a = 3 and c = 3 without b.
      EXPECT_TRUE(s.Save());
      EXPECT_FALSE(heldTooLong) << "a caller waited for the writer";
      EXPECT_EQ(s.Commits(), 2u);
      // Takes the hook out before the store closes, since closing may write to the file too.
      vfs.OnNthWrite(0, nullptr);
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("a"), 3);
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_EQ(reopened.GetInt("c"), 3);
  }
}

TEST(SettingsStoreThreads, SavesFromAnotherThreadLoseNothing) {
  TempDir dir;
  const fs::path file = dir.path() / "settings.db";
  {
    SettingsStore s(file);
    // The saves run while keys are still being added, so each catches an arbitrary part of them. A
    // key set during a commit must stay pending and not be marked as saved with it.
    std::thread saver([&s] {
      for (int i = 0; i < 50; ++i) EXPECT_TRUE(s.Save());
    });
    for (int i = 0; i < 2000; ++i) s.SetInt("k" + std::to_string(i), i);
    saver.join();
    // Picks up whatever was set after the thread's last save; a key lost on the way is then
    // missing from the reopened file.
    ASSERT_TRUE(s.Save());
  }
  SettingsStore s(file);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(s.GetInt("k" + std::to_string(i), -1), i);
}

TEST(SettingsStoreDefault, DefaultIsSharedAndReplaceable) {
  // Drops any default left by earlier code in this process, so the next call has to make one.
  SettingsStore::SetDefault(nullptr);
  LogCapture log;
  const std::shared_ptr<SettingsStore> made = SettingsStore::Default();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(log.Contains(LogType::Warning, "will not persist"));
  EXPECT_EQ(SettingsStore::Default(), made);
  made->SetInt("k", 1);
  EXPECT_EQ(SettingsStore::Default()->GetInt("k"), 1);

  auto mine = std::make_shared<SettingsStore>();
  SettingsStore::SetDefault(mine);
  EXPECT_EQ(SettingsStore::Default(), mine);
  // Replacing the default carries no values over from the previous store.
  EXPECT_FALSE(SettingsStore::Default()->HasKey("k"));

  SettingsStore::SetDefault(nullptr);
  // `mine` is still alive here, so a new store cannot have its address and the comparison means
  // something.
  EXPECT_NE(SettingsStore::Default(), mine);
  // Leaves no default behind for later tests.
  SettingsStore::SetDefault(nullptr);
}

}  // namespace
}  // namespace engine

/*
 * Checks what the state file keeps when something goes wrong: an exception in a transaction, a
 * failed read during the open, a journal without its database, a file that belongs to another
 * program. The tests that tamper with the file close the fixture's backend first, because a state
 * file takes one backend at a time. They then open it again and look at whether the backend is
 * available, what was moved aside under a ".corrupt-1" name and which bytes are still there.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/services/backend/tests/backend_fixture.h"
#include "engine/testing/sqlite_fault_vfs.h"

namespace engine::services::testing {
namespace {

TEST_F(BackendTest, TransactionsRollBackWholeAndNestedOnesAlone) {
  BackendStore& store = backend_->State();
  EXPECT_THROW(store.Transaction([&] {
    store.SetUserData("P", "outer", "1");
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_TRUE(store.UserData("P").empty());

  store.Transaction([&] {
    store.SetUserData("P", "kept", "1");
    // The inner exception is caught inside the outer callback, so the outer transaction ends
    // normally and commits "kept". Only the inner one's write is undone.
    try {
      store.Transaction([&] {
        store.SetUserData("P", "dropped", "1");
        throw std::runtime_error("inner");
      });
    } catch (const std::runtime_error&) {
    }
  });
  EXPECT_EQ(store.UserData("P"), (std::map<std::string, std::string>{{"kept", "1"}}));
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A read that fails once at any point of the open loses nothing and moves nothing aside.
TEST_F(BackendTest, OneFailedReadAtOpenKeepsTheAccount) {
  const std::string player = Login();
  // About 20 KB of values, so the database spans several pages and holds content whose loss would
  // matter.
  backend_->State().Transaction([&] {
    for (int i = 0; i < 200; ++i)
      backend_->State().SetUserData(player, "key" + std::to_string(i), std::string(100, 'v'));
  });
  backend_.reset();
  int readsOfAnOpen = 0;
  {
    // A first open without a fault counts the reads, which gives the loop below its upper bound.
    engine::testing::SqliteFaultVfs vfs;
    Open();
    readsOfAnOpen = vfs.Reads();
    backend_.reset();
  }
  // Guards against an empty loop, which would pass without having tested a single failure.
  ASSERT_GT(readsOfAnOpen, 3);
  for (int n = 1; n <= readsOfAnOpen; ++n) {
    {
      // Each round fails a different read, from the first to the last one counted. The scope
      // limits the fault to the open, and the login after it has to find the same account.
      engine::testing::SqliteFaultVfs vfs;
      vfs.FailNthRead(n, SQLITE_IOERR_READ);
      Open();
    }
    ASSERT_TRUE(backend_->IsAvailable()) << "read " << n;
    EXPECT_FALSE(std::filesystem::exists(StateFile().string() + ".corrupt-1")) << "read " << n;
    EXPECT_EQ(Login(), player) << "read " << n;
    backend_.reset();
  }
}

TEST_F(BackendTest, AJournalWithoutItsDatabaseIsKeptAside) {
  Login();
  backend_.reset();
  const std::string journal(8192, 'j');
  // Leaves a "-wal" file with recognisable bytes and no database beside it, so the test can tell
  // that the journal was moved and not rewritten.
  std::filesystem::remove(StateFile());
  std::ofstream(StateFile().string() + "-wal", std::ios::binary) << journal;
  Open();
  EXPECT_TRUE(backend_->IsAvailable());
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "has no database"));
  EXPECT_EQ(ReadBytes(StateFile().string() + ".corrupt-1-wal"), journal);
}

TEST_F(BackendTest, AnotherProgramsDatabaseIsRefusedUnaltered) {
  backend_.reset();
  std::filesystem::remove(StateFile());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StateFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE photos (id INTEGER); INSERT INTO photos VALUES (1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  // Read after sqlite3_close, when the other program's writes are complete. The second reading
  // comes after the backend is gone, so a change made while closing would show as well.
  const std::string before = ReadBytes(StateFile());
  Open();
  EXPECT_FALSE(backend_->IsAvailable());
  EXPECT_NE(backend_->UnavailableReason().find("another program's database"), std::string::npos);
  backend_.reset();
  EXPECT_EQ(ReadBytes(StateFile()), before);
  EXPECT_FALSE(std::filesystem::exists(StateFile().string() + ".corrupt-1"));
  EXPECT_FALSE(std::filesystem::exists(StateFile().string() + "-wal"));
}

}  // namespace
}  // namespace engine::services::testing

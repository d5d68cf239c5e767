/*
 * Takes a lock file in a fresh temporary folder and checks that a second holder is refused, in
 * this process and in a forked one, until the first lets go. A path in a missing folder must give
 * Failed, not Busy.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/file_system.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file-lock-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the real folder name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    path_ = (dir_ / "data.lock").string();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(FileLockTest, OneHolderAtATimeUntilReleased) {
  FileLock first;
  ASSERT_EQ(first.TryLock(path_), FileLock::Status::Locked) << first.Error();
  EXPECT_TRUE(first.Held());
  {
    FileLock second;
    EXPECT_EQ(second.TryLock(path_), FileLock::Status::Busy);
    EXPECT_FALSE(second.Held());
    EXPECT_NE(second.Error().find("locked by another"), std::string::npos);
  }
  // Another process is refused too.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileLock other;
    // The child reports through its exit code. _exit leaves without running destructors or exit
    // handlers, so the child's copy of first is not destroyed.
    _exit(other.TryLock(path_) == FileLock::Status::Busy ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // The lock moves along with the object, so unlocking moved is what frees the path for after.
  FileLock moved = std::move(first);
  EXPECT_FALSE(first.Held());
  EXPECT_TRUE(moved.Held());
  moved.Unlock();
  FileLock after;
  EXPECT_EQ(after.TryLock(path_), FileLock::Status::Locked);
}

TEST_F(FileLockTest, MissingFolderFails) {
  FileLock lock;
  EXPECT_EQ(lock.TryLock((dir_ / "no-such-folder" / "x.lock").string()), FileLock::Status::Failed);
  EXPECT_NE(lock.Error().find("cannot open the lock file"), std::string::npos);
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace engine

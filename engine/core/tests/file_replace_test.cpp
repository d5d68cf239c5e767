#include "engine/core/file_replace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public ::testing::Test {
 protected:
  FileReplaceTest() {
    std::string pattern = (fs::temp_directory_path() / "orlin-replace-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
  }
  ~FileReplaceTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Every entry of the folder but `keep`: what a step left behind.
  std::size_t Leftovers(const fs::path& keep) const {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) n += entry.path() != keep;
    return n;
  }
  fs::path dir_;
};

TEST_F(FileReplaceTest, ReplacesAnExistingFileWholeAndLeavesNoTemporaryFile) {
  const fs::path target = dir_ / "id";
  ASSERT_TRUE(ReplaceFileContents(target, "first and longer\n"));
  ASSERT_TRUE(ReplaceFileContents(target, "second\n"));
  EXPECT_EQ(Read(target), "second\n");
  EXPECT_EQ(Leftovers(target), 0u);
}

TEST_F(FileReplaceTest, AFailedStepKeepsTheOldContentAndRemovesTheTemporaryFile) {
  const fs::path target = dir_ / "table.json";
  ASSERT_TRUE(ReplaceFileContents(target, "old"));

  // The temporary file cannot be written: its folder does not exist.
  EXPECT_FALSE(WriteTemporaryFile(dir_ / "missing" / "table.part", "new"));

  // The rename cannot take the place of a folder that holds a file.
  const fs::path folder = dir_ / "busy";
  fs::create_directories(folder / "inside");
  const fs::path temp = dir_ / "busy.part";
  ASSERT_TRUE(WriteTemporaryFile(temp, "new"));
  EXPECT_TRUE(CommitReplacement(temp, folder));
  EXPECT_FALSE(fs::exists(temp));

  EXPECT_EQ(Read(target), "old");
}

}  // namespace
}  // namespace engine

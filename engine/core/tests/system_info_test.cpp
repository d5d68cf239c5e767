/*
 * Checks what the engine reports about its host: a device id kept in a file in the data folder,
 * the language derived from a locale name, network reachability and the opening of URLs. Each
 * device id test works in a temporary folder of its own and resets the cached id before a lookup,
 * so that the disk decides the answer. The values are process-wide, so the tests restore them or
 * rely on a new headless app starting from the defaults.
 */
#include "engine/core/system_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/application.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DeviceIdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the tests apart. The seed is 0 unless tests are shuffled, so a later run
    // can get the same folder name; the removal below clears what an aborted run left there.
    root_ = fs::temp_directory_path() /
            ("orlin-device-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // app_ is built with the fixture before SetUp and destroyed after TearDown, so the path is
    // both saved and restored while the app exists.
    saved_ = Application::PersistentDataPath();
  }
  void TearDown() override {
    Application::SetPersistentDataPath(saved_);
    SystemInfo::Reset();
    fs::remove_all(root_);
  }
  // The id a fresh start on `folder` sees.
  std::string IdIn(const fs::path& folder) {
    // Without the reset the id held in memory would be returned again, and the folder would not be
    // consulted.
    SystemInfo::Reset();
    Application::SetPersistentDataPath(folder.string());
    return SystemInfo::DeviceUniqueIdentifier();
  }

  fs::path root_;
  std::string saved_;
  HeadlessApp app_;
};

TEST_F(DeviceIdTest, IsMadeOnceAndKeptInTheDataFolder) {
  const std::string first = IdIn(root_ / "a");
  // The text form of a GUID has 32 hex digits and 4 dashes, 36 characters, and its first group of
  // 8 digits puts a dash at index 8.
  ASSERT_EQ(first.size(), 36u);
  EXPECT_EQ(first[8], '-');
  EXPECT_TRUE(fs::exists(root_ / "a" / "device_id"));
  EXPECT_EQ(IdIn(root_ / "a"), first);
  EXPECT_NE(IdIn(root_ / "b"), first);
  // Going back to the first folder shows that making an id for "b" left the file in "a" as it was.
  EXPECT_EQ(IdIn(root_ / "a"), first);
}

TEST_F(DeviceIdTest, ADamagedFileIsReplacedByANewId) {
  fs::create_directories(root_);
  std::ofstream(root_ / "device_id") << "not-a-guid\n";
  const std::string id = IdIn(root_);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_NE(id, "not-a-guid");
  EXPECT_TRUE(app_.Log().Contains(LogType::Warning, "damaged"));
  // A second start finds the same id, so the replacement was written to disk and not just
  // returned.
  EXPECT_EQ(IdIn(root_), id);
}

// A file that exists but cannot be read (here: a folder in its place, which fails every read)
// may hold the player's id: it is neither replaced nor taken for damaged.
TEST_F(DeviceIdTest, AnUnreadableFileStopsTheRunAndIsLeftAlone) {
  // The inner folder makes this one non-empty, so its survival shows below that nothing was
  // cleared away to make room for a new file.
  fs::create_directories(root_ / "device_id" / "inside");
  SystemInfo::Reset();
  Application::SetPersistentDataPath(root_.string());
  EXPECT_THROW(SystemInfo::DeviceUniqueIdentifier(), DeviceIdError);
  EXPECT_TRUE(fs::is_directory(root_ / "device_id" / "inside"));
  EXPECT_FALSE(app_.Log().Contains(LogType::Warning, "damaged"));
}

TEST_F(DeviceIdTest, AnUnwritableFolderGivesAnIdForThisRunOnly) {
  fs::create_directories(root_);
  std::ofstream(root_ / "file") << "x";  // a file where the folder should be
  // No folder can be created below a regular file, so the id cannot be stored. Unlike the
  // unreadable file, this is logged as an error and does not throw.
  const std::string id = IdIn(root_ / "file" / "data");
  EXPECT_EQ(id.size(), 36u);
  // Asked without a reset in between, so the id must come from memory.
  EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
  EXPECT_TRUE(app_.Log().Contains(LogType::Error, "device id"));
}

TEST(SystemLanguageTest, LocaleNamesMapToTheirLanguage) {
  // Case, separator and encoding suffix do not matter. The region decides between the two Chinese
  // entries, "C" and "POSIX" count as English, and unknown or empty names give Unknown.
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"de_DE.UTF-8", SystemLanguage::German},
      {"fr-FR", SystemLanguage::French},
      {"it", SystemLanguage::Italian},
      {"EN_us", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},
      {"nb_NO", SystemLanguage::Norwegian},
      {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh_CN", SystemLanguage::ChineseSimplified},
      {"xx_YY", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const auto& [locale, language] : cases)
    EXPECT_EQ(SystemLanguageFromLocale(locale), language) << locale;
  EXPECT_EQ(SystemLanguageName(SystemLanguage::German), "German");
  EXPECT_EQ(SystemLanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(SystemLanguageTest, APinnedLanguageHoldsUntilTheEngineIsReset) {
  SystemInfo::Reset();
  const SystemLanguage detected = SystemInfo::Language();
  // The pinned language must differ from the detected one, or the last check could not tell a
  // reset from a pin that stayed.
  const SystemLanguage pinned =
      detected == SystemLanguage::Japanese ? SystemLanguage::French : SystemLanguage::Japanese;
  {
    HeadlessApp app;
    SystemInfo::SetLanguage(pinned);
    EXPECT_EQ(SystemInfo::Language(), pinned);
  }
  // The first app is destroyed at the end of the block above, so this is a fresh start in the same
  // process.
  HeadlessApp app;
  EXPECT_EQ(SystemInfo::Language(), detected);
}

TEST(ApplicationInfoTest, ReachabilityIsSettableAndResetsToTheLocalNetwork) {
  {
    HeadlessApp app;
    EXPECT_EQ(Application::InternetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::NotReachable);
  }
  HeadlessApp app;
  EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

TEST(ApplicationInfoTest, OpenUrlIsLoggedOnTheDesktop) {
  HeadlessApp app;
  Application::OpenURL("https://example.org/privacy");
  Application::OpenURL("");
  EXPECT_TRUE(app.Log().Contains(LogType::Log, "Open URL: https://example.org/privacy"));
  // The count stays at 1 because the empty URL adds no entry.
  EXPECT_EQ(app.Log().Count(LogType::Log), 1u);
}

}  // namespace
}  // namespace engine

/*
 * Exercises how a versioned JSON table reaches memory, from text stored under settings keys, from
 * a local file or from a download, and what is stored or deleted afterwards. A typical test seeds
 * the settings, local files or served answers, runs a load through the module, then compares rows,
 * keys, files and log lines. The version entry keeps the version and text in use while the module
 * keeps the parsed rows, so the tests check both. Loads are expected to finish inside the call,
 * except against the loopback server, where frames must be stepped.
 */
#include <gtest/gtest.h>

#include <thread>

#include "backend/gamedata/backend_json_downloader.h"
#include "backend/gamedata/config_versions.h"
#include "backend/gamedata/game_data_module.h"
#include "backend/gamedata/table_files.h"
#include "backend/gamedata/tests/game_data_fixture.h"
#include "engine/testing/loopback_http_server.h"
#include "foundation/serialization/stash_manager.h"

namespace {

using namespace Orlin::GameData;
using Quarn::StashManager;

// The two texts differ only in the name, so "Oak" or "Oak8" in row 0 tells which one was parsed.
constexpr const char* kTrees7 = R"([{"ID":1,"Name":"Oak","Active":true}])";
constexpr const char* kTrees8 = R"([{"ID":1,"Name":"Oak8","Active":true}])";

// gtest builds a new fixture for each test, so the module is fresh per test but keeps its rows
// across several loads within one.
class TableCache : public gamedata_test::GameDataBench {
 protected:
  // Tests that seed settings do so before they call this, so the seeded values count whether Init
  // or a later getter reads them.
  std::shared_ptr<ConfigVersionData> Entry(const std::string& prefix) {
    auto entry = std::make_shared<ConfigVersionData>();
    entry->Init(prefix);
    return entry;
  }
  // Loads Trees through the module; true when the load completed.
  bool LoadTrees(const std::shared_ptr<ConfigVersionData>& entry, int version) {
    // The callback writes to this local, so the helper fits loads that answer before the call
    // returns. One that answers on a later frame needs a waiting loop, as in the loopback server
    // test.
    bool done = false;
    module.GetTreeData(
        entry, version, [&] { done = true; }, nullptr);
    return done;
  }
  GameDataModule module;
};

// The prefix forms both keys: "Trees" gives "TreesVersionData" for the number and "TreesJSONData"
// for the text.
TEST_F(TableCache, EntriesReadTheirTwoSettingsKeys) {
  StashManager::SetInt("TreesVersionData", 7);
  StashManager::SetString("TreesJSONData", kTrees7);
  ConfigVersions versions;
  versions.CreateVersionDatas();
  EXPECT_EQ(versions.TreesVersionData()->Version(), 7);
  EXPECT_EQ(versions.TreesVersionData()->LoadedJson(), kTrees7);
  // Nothing is stored for Animals, so its version reads as 0 and version 1 counts as an update,
  // while 7 against a stored 7 does not.
  EXPECT_EQ(versions.AnimalsVersionData()->Version(), 0);
  EXPECT_EQ(versions.MythicalsVersionData()->Prefix(), "Mythicals");
  EXPECT_TRUE(versions.AnimalsVersionData()->VersionUpdatet(1));
  EXPECT_FALSE(versions.TreesVersionData()->VersionUpdatet(7));

  // UpdateData writes through to the settings, so version and text are both there for the next
  // start.
  versions.ItemsVersionData()->UpdateData(3, "[]");
  EXPECT_EQ(StashManager::GetInt("ItemsVersionData"), 3);
  EXPECT_EQ(StashManager::GetString("ItemsJSONData"), "[]");
}

TEST_F(TableCache, StoredVersionInUseSendsNoRequest) {
  StashManager::SetInt("TreesVersionData", 7);
  StashManager::SetString("TreesJSONData", kTrees7);
  auto entry = Entry("Trees");
  for (int configured : {7, 5}) {  // a lower configured version keeps the stored one
    ASSERT_TRUE(LoadTrees(entry, configured));
    EXPECT_EQ(module.Trees().at(0)->Name, "Oak");
    EXPECT_EQ(entry->Version(), 7);
  }
  // Neither a request nor a local file: the stored text alone is enough, and using it does not
  // write it out as a file.
  EXPECT_EQ(NetworkRequests(), 0u);
  EXPECT_TRUE(LocalFiles().empty());
}

TEST_F(TableCache, FileOnTheDeviceIsUsedWithoutDownloadAndStored) {
  StashManager::SetInt("TreesVersionData", 7);
  StashManager::SetString("TreesJSONData", kTrees7);
  // Version 8 is newer than the stored 7, so the stored text is passed over. The file name carries
  // the wanted version, which spares the download, and its text then replaces both settings.
  PutLocal("Trees_v8.json", kTrees8);
  auto entry = Entry("Trees");
  ASSERT_TRUE(LoadTrees(entry, 8));
  EXPECT_EQ(NetworkRequests(), 0u);
  EXPECT_EQ(module.Trees().at(0)->Name, "Oak8");
  EXPECT_EQ(StashManager::GetInt("TreesVersionData"), 8);
  EXPECT_EQ(StashManager::GetString("TreesJSONData"), kTrees8);
}

TEST_F(TableCache, DownloadIsStoredAndOlderVersionsOfThatTableOnlyAreDeleted) {
  // Each name tests one rule of the clean-up after version 9 arrives. Items_v8 and Items_v2 are
  // older and go. Items_v10 stays, which needs a comparison by number, since "10" sorts before "9"
  // as text. Items_vx parses as version 0 and goes too. Mole_v3 and MoleRewards_v1 have lower
  // numbers but belong to other tables, and readme has no version part.
  for (const char* name : {"Items_v8.json", "Items_v2.json", "Items_v10.json", "Items_vx.json",
                           "Mole_v3.json", "MoleRewards_v1.json", "readme"})
    PutLocal(name, "[]");
  Serve("Items_v9.json", R"([{"Name":"Moss","Active":true,"Sort":102}])");
  auto entry = Entry("Items");
  bool done = false;
  module.GetItemData(
      entry, 9, [&] { done = true; }, nullptr);
  ASSERT_TRUE(done);
  // The content key is the file name behind a "JSON/" prefix, while the local file is saved
  // without it.
  EXPECT_EQ(urlRequests, std::vector<std::string>{"JSON/Items_v9.json"});
  EXPECT_EQ(LocalFiles(), (std::set<std::string>{"Items_v9.json", "Items_v10.json", "Mole_v3.json",
                                                 "MoleRewards_v1.json", "readme"}));
  EXPECT_EQ(entry->Version(), 9);
  // The row holds the number 102, which must arrive as the enum value Moss.
  EXPECT_EQ(module.Items().at(0)->Sort, Orlin::GameData::ItemEnum::ItemSort::Moss);
}

TEST_F(TableCache, FailedOrDamagedDownloadWritesAndDeletesNothing) {
  PutLocal("Trees_v2.json", kTrees7);
  StashManager::SetInt("TreesVersionData", 2);
  StashManager::SetString("TreesJSONData", kTrees7);
  auto entry = Entry("Trees");
  // Puts version 2 in use first, so the later steps have something to fall back on and something
  // they could wrongly overwrite.
  ASSERT_TRUE(LoadTrees(entry, 2));

  // A fetch that fails leaves the load uncompleted even though version 2 is stored. The cases
  // further down differ: there the text arrives but does not read, and the load completes with the
  // stored version.
  failDownloads = true;
  Serve("Trees_v3.json", kTrees8);
  EXPECT_FALSE(LoadTrees(entry, 3));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "File doesn't exist: Trees_v3"));

  EXPECT_EQ(module.LoadFailure(), "Table Trees: version 3 could not be fetched");

  // A new version that does not read is refused, logged, and the stored older one stays in use:
  // start-up goes on.
  failDownloads = false;
  // The JSON is well formed but Level holds a string, so the log must give the path down to the
  // nested key, not just the row.
  Serve("Trees_v4.json", R"([{"ID":1,"Name":"Oak","TreeUpdateSteps":[{"Level":"two"}]}])");
  EXPECT_TRUE(LoadTrees(entry, 4));
  EXPECT_TRUE(app_.Log().Contains(
      engine::LogType::Error, "table Trees version 4, row 0, key \"TreeUpdateSteps[0].Level\""));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning,
                                  "Table Trees: version 4 was refused; the stored version 2"));

  Serve("Trees_v5.json", R"([{"ID":1,"Name":"Oak")");  // truncated
  EXPECT_TRUE(LoadTrees(entry, 5));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "table Trees version 5: damaged JSON"));

  // A good download would have removed Trees_v2.json as older. Its survival, with no file for 3, 4
  // or 5, shows that saving and deleting wait until the text has been read.
  EXPECT_EQ(LocalFiles(), std::set<std::string>{"Trees_v2.json"});
  EXPECT_EQ(entry->Version(), 2);
  EXPECT_EQ(StashManager::GetString("TreesJSONData"), kTrees7);
  EXPECT_EQ(module.Trees().at(0)->Name, "Oak");
}

// Without a stored older text a table that does not read fails the load, named for start-up.
TEST_F(TableCache, ATableThatDoesNotReadAndNothingStoredIsTheLoadFailure) {
  Serve("Trees_v3.json", R"([{"ID":1,"Name":"Oak")");
  std::vector<std::string> failures;
  // Added before the load, because the failure is reported while LoadTrees is still running.
  module.OnLoadFailed().Add([&](std::string what) { failures.push_back(what); });
  EXPECT_FALSE(LoadTrees(Entry("Trees"), 3));
  ASSERT_EQ(failures.size(), 1u);
  // rfind with start 0 can match only at the beginning, so this is a prefix test that leaves room
  // for parser details after it.
  EXPECT_EQ(failures[0].rfind("table Trees version 3: damaged JSON", 0), 0u) << failures[0];
  EXPECT_EQ(module.LoadFailure(), failures[0]);
  EXPECT_EQ(module.LeftDataToLoadAmount(), 0);  // nothing counted
  EXPECT_TRUE(LocalFiles().empty());
}

// A file address is read under the same cap as a download: a device or a huge file is refused
// after the cap, not read whole.
TEST_F(TableCache, FileAddressesAreCappedLikeDownloads) {
  auto services = GameDataServices::Current();
  // Current() is copied and two members are changed, so the remaining services stay as the bench
  // set them. Without httpGet the module has to read the address itself.
  services.httpGet = nullptr;
  services.getContentDownloadUrl = [](const std::string&, auto onUrl, auto) {
    // This device never reports an end, so a read without a cap would hang the test. The cap in
    // the message, 16777216 bytes, is 16 * 1024 * 1024.
    onUrl("file:///dev/zero");
  };
  GameDataServices::Set(services);
  EXPECT_FALSE(LoadTrees(Entry("Trees"), 3));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "larger than 16777216 bytes"));
  EXPECT_TRUE(LocalFiles().empty());
}

// Nothing is served for version 12, so the load ends at the address step and the log names the
// missing key. With failDownloads the address is found and the fetch itself fails.
TEST_F(TableCache, ContentTheServerDoesNotHaveIsALoggedFailure) {
  auto entry = Entry("Trees");
  EXPECT_FALSE(LoadTrees(entry, 12));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "No download address for Trees_v12"));
  EXPECT_TRUE(LocalFiles().empty());
}

// A stored text that no longer reads is dropped and the table loaded again, so that no later
// start stops at it.
TEST_F(TableCache, StoredTextThatNoLongerReadsIsDroppedAndLoadedAgain) {
  // Stored and configured version are both 6, so the version comparison alone would not cause a
  // download. The text is valid JSON, but its Name is a number, and that is what forces the
  // reload.
  StashManager::SetInt("TreesVersionData", 6);
  StashManager::SetString("TreesJSONData", R"([{"Name": 5}])");
  Serve("Trees_v6.json", kTrees8);
  auto entry = Entry("Trees");
  ASSERT_TRUE(LoadTrees(entry, 6));
  EXPECT_EQ(StashManager::GetString("TreesJSONData"), kTrees8);
  EXPECT_TRUE(
      app_.Log().Contains(engine::LogType::Warning, "dropped the stored text of version 6"));
  // The next start reads the new text.
  ASSERT_TRUE(LoadTrees(Entry("Trees"), 6));
}

TEST_F(TableCache, StoredVersionWithoutTextIsDownloadedAgain) {
  // The version is seeded without its text. An equal version number is not enough to skip the
  // download when there is no text to parse.
  StashManager::SetInt("TreesVersionData", 6);
  Serve("Trees_v6.json", kTrees8);
  auto entry = Entry("Trees");
  ASSERT_TRUE(LoadTrees(entry, 6));
  EXPECT_EQ(StashManager::GetString("TreesJSONData"), kTrees8);
  EXPECT_EQ(LocalFiles(), std::set<std::string>{"Trees_v6.json"});

  // Nothing stored and no version configured: nothing to load, said so.
  auto fresh = Entry("Sockets");
  bool done = false;
  module.GetSocketData(
      fresh, 0, [&] { done = true; }, nullptr);
  EXPECT_FALSE(done);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Table Sockets"));
}

TEST_F(TableCache, DownloaderDeliversLocalFilesAtOnceAndReplacesEmptyOnes) {
  PutLocal("Animals_v3.json", "[1]");
  std::optional<std::string> got;
  double bytes = 0;
  // The size handed to the callback is that of the text: "[1]" has 3 bytes.
  BackendJsonDownloader::GetFile("Animals_v3", [&](const std::optional<std::string>& t, double b) {
    got = t;
    bytes = b;
    return true;
  });
  EXPECT_EQ(got, "[1]");
  EXPECT_EQ(bytes, 3);
  EXPECT_EQ(NetworkRequests(), 0u);

  // An empty file counts as missing: it is fetched again and overwritten, not delivered as an
  // empty table.
  PutLocal("Animals_v4.json", "");
  Serve("Animals_v4.json", "[22]");
  BackendJsonDownloader::GetFile("Animals_v4", [&](const std::optional<std::string>& t, double) {
    got = t;
    return true;
  });
  EXPECT_EQ(got, "[22]");
  EXPECT_EQ(LocalText("Animals_v4.json"), "[22]");

  // A file that appeared meanwhile is kept, and nothing is deleted for it.
  Serve("Animals_v5.json", "[5]");
  // The callback runs before the downloaded text is saved, so writing the file here plays the part
  // of another writer. The downloader must then leave "[other]" alone and skip the clean-up that
  // would have removed version 4.
  BackendJsonDownloader::GetFile("Animals_v5", [&](const std::optional<std::string>&, double) {
    PutLocal("Animals_v5.json", "[other]");
    return true;
  });
  EXPECT_EQ(LocalText("Animals_v5.json"), "[other]");
  EXPECT_TRUE(LocalText("Animals_v4.json"));
}

// The table name may itself contain an underscore, as Daily_Login does. A version that is not a
// whole number, such as "9.5" or "x", gives 0 and so ranks below real versions, while a name
// without a version part gives no result.
TEST(TableFileNames, TablePartAndVersion) {
  struct Case {
    const char* name;
    const char* table;
    int version;
  };
  for (const Case c :
       {Case{"Animals_v12.json", "Animals", 12}, Case{"MoleRewards_v5.json", "MoleRewards", 5},
        Case{"Daily_Login_v3.json", "Daily_Login", 3}, Case{"Items_v9.5.json", "Items", 0},
        Case{"Items_vx.json", "Items", 0}}) {
    const auto parts = TableFiles::Parse(c.name);
    ASSERT_TRUE(parts) << c.name;
    EXPECT_EQ(parts->table, c.table);
    EXPECT_EQ(parts->version, c.version) << c.name;
  }
  EXPECT_FALSE(TableFiles::Parse("readme.json"));
}

}  // namespace

namespace {

using namespace Orlin::GameData;

// The backend hands out percent-encoded file addresses; a content folder whose path holds a
// space is read all the same.
TEST_F(TableCache, PercentEncodedFileAddressesAreDecoded) {
  const std::filesystem::path folder = Root() / "content with space";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Tasks_v2.json") << R"([{"ID":7}])";
  auto services = GameDataServices::Current();
  services.httpGet = nullptr;
  services.getContentDownloadUrl = [&folder](const std::string& key, auto onUrl, auto) {
    // substr(5) drops the five characters of "JSON/", so "JSON/Tasks_v2.json" becomes
    // "Tasks_v2.json" inside the folder.
    std::string url = "file://" + (folder / key.substr(5)).string();
    // Encodes one space per pass. The loop ends because the replacement "%20" contains no space
    // itself.
    for (std::size_t at; (at = url.find(' ')) != std::string::npos;) url.replace(at, 1, "%20");
    onUrl(url);
  };
  GameDataServices::Set(services);
  bool done = false;
  module.GetTasksData(
      Entry("Tasks"), 2, [&] { done = true; }, nullptr);
  EXPECT_TRUE(done);
  ASSERT_NE(module.GetTaskDataById(7), nullptr);
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

// Without a scripted web client the engine's web requests fetch http addresses; the answer
// comes on a later frame, and a body cut off in transit is neither used nor stored.
TEST_F(TableCache, DownloadsThroughTheEngineWebRequestsByDefault) {
  engine::LoopbackHttpServer server;
  server.Serve("/Tasks_v2.json", 200, R"([{"ID":7}])");
  server.ServeCutOff("/Tasks_v3.json", R"([{"ID":8},)", 400);
  auto services = GameDataServices::Current();
  services.httpGet = nullptr;
  services.getContentDownloadUrl = [&server](const std::string& key, auto onUrl, auto) {
    onUrl(server.Url("/" + key.substr(5)));
  };
  GameDataServices::Set(services);

  const auto load = [&](int version) {
    bool done = false;
    module.GetTasksData(
        Entry("Tasks"), version, [&] { done = true; }, nullptr);
    // The answer must not arrive inside the call, since the engine delivers it while a frame is
    // stepped.
    EXPECT_FALSE(done);
    // Waits for the request to reach the server without stepping frames. The limit keeps a lost
    // request from hanging the test.
    for (int i = 0; i < 200000 && !done &&
                    server.RequestCount("/Tasks_v" + std::to_string(version) + ".json") == 0;
         ++i)
      std::this_thread::yield();
    // Steps frames until the answer is delivered or an error is logged. The error count covers the
    // whole log, so a load that is expected to fail has to be the last one here.
    for (int i = 0; i < 200000 && !done && app_.Log().Count(engine::LogType::Error) == 0; ++i) {
      app_.Step();
      std::this_thread::yield();
    }
    return done;
  };
  ASSERT_TRUE(load(2));
  EXPECT_EQ(module.GetTaskDataById(7)->ID, 7);
  EXPECT_FALSE(load(3));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "File doesn't exist: Tasks_v3"));
  // The cut-off version 3 leaves no file, does not remove version 2, and the single row from
  // version 2 stays loaded.
  EXPECT_EQ(LocalFiles(), std::set<std::string>{"Tasks_v2.json"});
  EXPECT_EQ(module.TaskDatas().size(), 1u);
}

}  // namespace

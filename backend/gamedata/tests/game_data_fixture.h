// A game-data test bench: an in-memory settings store, a temporary persistent data folder, a
// scripted backend (title data by key, content files served from a "server" folder as
// file:// addresses) that records every request, and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backend/gamedata/game_data_services.h"
#include "engine/core/application.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"

namespace gamedata_test {

namespace fs = std::filesystem;

// Base class for tests that need game-data services without a network. A test fills titleData or
// calls Serve and PutLocal, runs the code, and then reads the recorded requests, the local files
// or the log. The scripted services call back before they return, so a test can check results on
// the next line.
class GameDataBench : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep runs that happen side by side out of each other's folders.
    root_ = fs::temp_directory_path() /
            ("orlin_gamedata_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id and test name may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    fs::create_directories(root_ / "server");
    // Kept so that TearDown can put the process-wide path back.
    previousPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath((root_ / "data").string());
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());

    Orlin::GameData::GameDataServices services;
    services.getTitleData = [this](const std::string& key, auto onResult, auto onError) {
      titleRequests.push_back(key);
      // The request is recorded before this check, so failed requests count too. A key in both
      // titleErrors and titleData fails.
      if (titleErrors.count(key)) return onError("scripted failure");
      const auto found = titleData.find(key);
      // A key that is not scripted is a successful answer without a value, not an error.
      onResult(found == titleData.end() ? std::nullopt : std::optional<std::string>(found->second));
    };
    services.getContentDownloadUrl = [this](const std::string& key, auto onUrl, auto onError) {
      urlRequests.push_back(key);
      // The key is a path below the server folder, such as "JSON/Animals_v3.json", which is where
      // Serve puts its files.
      const fs::path file = root_ / "server" / key;
      if (!fs::exists(file)) return onError("content key not found: " + key);
      onUrl("file://" + file.string());
    };
    services.httpGet = [this](const std::string& url, auto onDone) {
      httpRequests.push_back(url);
      Orlin::GameData::WebResponse response;
      std::ifstream in(url.substr(7), std::ios::binary);
      // failDownloads makes the download fail although the address was handed out, so the two
      // steps can fail separately.
      if (!in || failDownloads) {
        response.error = "HTTP/1.1 404 Not Found";
      } else {
        std::ostringstream text;
        text << in.rdbuf();
        response.ok = true;
        response.body = text.str();
      }
      onDone(response);
    };
    Orlin::GameData::GameDataServices::Set(std::move(services));
  }

  void TearDown() override {
    // The scripted services capture this fixture, so they are replaced before it is destroyed.
    Orlin::GameData::GameDataServices::Set({});
    engine::SettingsStore::SetDefault(nullptr);
    engine::Application::SetPersistentDataPath(previousPath_);
    fs::remove_all(root_);
  }

  // A content file on the server ("JSON/Animals_v3.json").
  void Serve(const std::string& name, const std::string& text) {
    const fs::path file = root_ / "server" / "JSON" / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // A file in the device's table folder.
  void PutLocal(const std::string& name, const std::string& text) {
    const fs::path file = root_ / "data" / "JSON" / name;
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // The set is sorted by name, so comparisons do not depend on directory order. It is empty when
  // the folder was never created.
  std::set<std::string> LocalFiles() const {
    std::set<std::string> names;
    if (!fs::exists(root_ / "data" / "JSON")) return names;
    for (const auto& entry : fs::directory_iterator(root_ / "data" / "JSON"))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::optional<std::string> LocalText(const std::string& name) const {
    std::ifstream in(root_ / "data" / "JSON" / name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The bench's own temporary folder (removed after the test).
  const fs::path& Root() const { return root_; }
  // Counts address lookups and downloads, one each for a normal content file; title-data requests
  // are left out.
  std::size_t NetworkRequests() const { return urlRequests.size() + httpRequests.size(); }

  // Gives the tests the captured log through app_.Log().
  engine::HeadlessApp app_;
  std::map<std::string, std::string> titleData;
  // Keys whose title-data request is answered with "scripted failure".
  std::set<std::string> titleErrors;
  bool failDownloads = false;
  std::vector<std::string> titleRequests, urlRequests, httpRequests;

 private:
  fs::path root_;
  std::string previousPath_;
};

}  // namespace gamedata_test

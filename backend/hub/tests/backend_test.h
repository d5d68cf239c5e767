// The base of the backend tests: a headless engine, a temporary data folder, a fresh in-memory
// settings store, the en-US culture and the local services on the fixture content.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/hub/tests/scripted_services.h"
#include "engine/core/application.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"

namespace Orlin::Backend::Testing {

class BackendTest : public ::testing::Test {
 protected:
  BackendTest() {
    std::filesystem::create_directories(dataDir_);
    engine::Application::SetPersistentDataPath(dataDir_.string());
    engine::Application::SetVersion("0.1.0");
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
    engine::CultureInfo::SetCurrentCulture("en-US");
  }
  ~BackendTest() override {
    engine::SettingsStore::SetDefault(nullptr);
    engine::CultureInfo::SetCurrentCulture("en-US");
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  // Logs the fixture device in directly, for tests of modules that act for a player.
  std::string LogIn() {
    std::string player;
    services_.backend->LoginWithDeviceId(
        "device-A", true, [&](const services::LoginResult& r) { player = r.playerId; }, nullptr);
    app_.Step();
    return player;
  }

  // The logged-in player's user data as the backend keeps it.
  std::map<std::string, std::string> StoredUserData() {
    std::map<std::string, std::string> data;
    services_.backend->GetUserData(
        services_.backend->Local().PlayerId(), {},
        [&](const services::UserDataResult& r) { data = r.data; }, nullptr);
    app_.Step();
    return data;
  }

  // Each analytics event's parameters as "name=value" texts, ints marked with '#'.
  static std::vector<std::string> Describe(const std::vector<services::AnalyticsParameter>& ps) {
    std::vector<std::string> out;
    for (const auto& p : ps) {
      if (const auto* i = std::get_if<std::int64_t>(&p.value))
        out.push_back(p.name + "=#" + std::to_string(*i));
      else if (const auto* d = std::get_if<double>(&p.value))
        out.push_back(p.name + "=" + std::to_string(*d));
      else
        out.push_back(p.name + "=" + std::get<std::string>(p.value));
    }
    return out;
  }

  // Each analytics event of the name, its parameters described and joined by spaces.
  std::vector<std::string> Events(const std::string& name) const {
    std::vector<std::string> found;
    for (const auto& e : services_.analytics->Events()) {
      if (e.name != name) continue;
      std::string joined;
      for (const auto& p : Describe(e.parameters)) joined += (joined.empty() ? "" : " ") + p;
      found.push_back(joined);
    }
    return found;
  }

  engine::HeadlessApp app_;
  std::filesystem::path dataDir_ =
      std::filesystem::temp_directory_path() / ("orlin-data-" + engine::Guid::NewGuid().ToString());
  ScriptedServices services_;
};

}  // namespace Orlin::Backend::Testing

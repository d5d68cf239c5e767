// The backend hub against the scripted services, with the title data and tables of the fixture
// folder beside this file, a fresh in-memory settings store and a temporary data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "backend/hub/backend_startup.h"
#include "backend/hub/tests/scripted_services.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/guid.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"

namespace Orlin::Backend::Testing {

class HubTest : public ::testing::Test {
 protected:
  HubTest()
      : dataDir_(std::filesystem::temp_directory_path() /
                 ("orlin-hub-" + engine::Guid::NewGuid().ToString())) {
    std::filesystem::create_directories(dataDir_);
    engine::Application::SetPersistentDataPath(dataDir_.string());
    engine::Application::SetVersion("0.1.0");
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
    engine::CultureInfo::SetCurrentCulture("en-US");
    const auto fixture = std::filesystem::path(__FILE__).parent_path() / "fixture";
    services_.backend->contentDir = fixture;
    std::ifstream title(fixture / "title_data.json");
    services_.backend->titleData = nlohmann::json::parse(title);

    progress_ = BackendManager::OnFilesLoaded.Add(
        [this](int left, int total) { progress_log_.emplace_back(left, total); });
    ready_ = BackendManager::OnReady.Add([this] { ++readyCount_; });
    fixedHook_ = engine::Engine::AddPhaseHook(engine::FramePhase::Physics, [this] {
      if (hub_ != nullptr && readyCount_ == 0) ++fixedSteps_;
    });
  }
  ~HubTest() override {
    BackendManager::OnFilesLoaded.Remove(progress_);
    BackendManager::OnReady.Remove(ready_);
    engine::Engine::RemovePhaseHook(fixedHook_);
    DestroyHub();
    engine::SettingsStore::SetDefault(nullptr);
    engine::CultureInfo::SetCurrentCulture("en-US");
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  BackendManager& StartHub() {
    hub_ = CreateBackendHub({"TITLE", true, "0a1b2c3d", ""});
    hub_->Init();
    return *hub_;
  }
  void DestroyHub() {
    if (hub_ == nullptr) return;
    engine::Object::DestroyImmediate(hub_->Node());
    hub_ = nullptr;
  }
  // Steps frames until the hub is ready or `frames` have passed.
  void RunUntilReady(int frames = 600) {
    for (int i = 0; i < frames && readyCount_ == 0; ++i) app_.Step();
  }

  engine::HeadlessApp app_;
  std::filesystem::path dataDir_;
  ScriptedServices services_;
  BackendManager* hub_ = nullptr;
  std::vector<std::pair<int, int>> progress_log_;
  int readyCount_ = 0;
  int fixedSteps_ = 0;
  engine::EventHandle progress_;
  engine::EventHandle ready_;
  engine::Engine::HookId fixedHook_{};
};

}  // namespace Orlin::Backend::Testing

// The backend hub on the local services and the fixture's title data and tables, with its
// progress, ready events and fixed steps recorded.
#pragma once

#include <utility>
#include <vector>

#include "backend/hub/backend_startup.h"
#include "backend/hub/tests/backend_test.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"

namespace Orlin::Backend::Testing {

class HubTest : public BackendTest {
 protected:
  HubTest() {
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
  }

  BackendManager& CreateHub() {
    hub_ = CreateBackendHub({"TITLE", true, "0a1b2c3d", ""});
    return *hub_;
  }
  BackendManager& StartHub() {
    CreateHub().Init();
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

  BackendManager* hub_ = nullptr;
  std::vector<std::pair<int, int>> progress_log_;
  int readyCount_ = 0;
  int fixedSteps_ = 0;
  engine::EventHandle progress_;
  engine::EventHandle ready_;
  engine::Engine::HookId fixedHook_{};
};

}  // namespace Orlin::Backend::Testing

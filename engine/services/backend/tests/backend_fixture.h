// A local backend on a temporary state folder and the fixture content, on a headless engine.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime/guid.h"
#include "engine/services/backend/local_game_backend.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/source_dirs.h"

namespace engine::services::testing {

// Built from the test source folder, not the working directory, so the tests find the files
// wherever they are started.
inline std::filesystem::path FixtureContent() {
  return engine::testing::TestSourceDir() / "fixtures" / "backend";
}

// Catches one call's answer.
template <class T>
struct Answer {
  // At most one of the two is expected to be set. Both stay empty until the backend answers, which
  // is how Done tells a pending call from a finished one.
  std::optional<T> value;
  std::optional<BackendError> error;
  bool Done() const { return value || error; }
  // The callback keeps a pointer to this Answer, so the object has to stay alive and in place
  // until the call is answered.
  ResultCallback<T> OnResult() {
    return [this](const T& v) { value = v; };
  }
  ErrorCallback OnError() {
    return [this](const BackendError& e) { error = e; };
  }
};

class BackendTest : public ::testing::Test {
 protected:
  // The new GUID gives each test a folder of its own, so no test sees another's state file.
  BackendTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("orlin-backend-" + Guid::NewGuid().ToString())) {
    Open();
  }
  ~BackendTest() override {
    // The backend closes the database before its folder is removed. The error_code overload keeps
    // a failed removal from throwing out of the destructor.
    backend_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path StateFile() const { return dir_ / "state.db"; }

  void Open() { backend_ = std::make_unique<LocalGameBackend>(Options()); }
  // Closes the state and opens it again, as a new run does.
  void Restart() {
    // Without the reset, Open would build the new backend while the old one still holds the state
    // file, and the new one would come up unavailable.
    backend_.reset();
    Open();
  }
  LocalBackendOptions Options() const { return {StateFile(), FixtureContent()}; }

  // Steps frames until the answer is there (at most `frames`).
  template <class T>
  void Wait(const Answer<T>& answer, int frames = 10) {
    // A failed ASSERT leaves only Wait, not the test, so the helpers below still return a fallback
    // value when no answer came.
    for (int i = 0; i < frames && !answer.Done(); ++i) app_.Step();
    ASSERT_TRUE(answer.Done()) << "no answer within " << frames << " frames";
  }

  std::string Login(const std::string& device = "A") {
    Answer<LoginResult> login;
    backend_->LoginWithDeviceId(device, true, login.OnResult(), login.OnError());
    Wait(login);
    EXPECT_TRUE(login.value.has_value());
    return login.value ? login.value->playerId : std::string();
  }

  FunctionResult Run(const std::string& name, std::optional<nlohmann::json> args = std::nullopt) {
    Answer<FunctionResult> answer;
    backend_->ExecuteFunction({name, std::move(args), true, false}, answer.OnResult(),
                              answer.OnError());
    Wait(answer);
    // Only a failed call counts as a failure here. An error raised by the function itself arrives
    // inside the FunctionResult, and the tests check it there.
    EXPECT_FALSE(answer.error) << answer.error->Report();
    return answer.value.value_or(FunctionResult{});
  }

  InventoryResult Inventory() {
    Answer<InventoryResult> answer;
    backend_->GetInventory(answer.OnResult(), answer.OnError());
    Wait(answer);
    return answer.value.value_or(InventoryResult{});
  }

  Answer<PurchaseResult> Buy(const std::string& item, int price) {
    Answer<PurchaseResult> answer;
    backend_->PurchaseItem(item, price, "HC", answer.OnResult(), answer.OnError());
    Wait(answer);
    return answer;
  }

  // Declared first and so destroyed last: the engine outlives the backend that runs on it.
  HeadlessApp app_;
  std::filesystem::path dir_;
  std::unique_ptr<LocalGameBackend> backend_;
};

}  // namespace engine::services::testing

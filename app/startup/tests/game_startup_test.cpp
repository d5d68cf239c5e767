/*
 * Runs the real start-up on the program's content and a throw-away data folder, stepping a
 * headless engine frame by frame until the game data is ready. The fixture owns the folder for one
 * test, while a run object owns the engine, the settings and the start-up, so two runs after each
 * other act like two launches on the same disk state. Loading is spread over frames, so results
 * are read after stepping, not straight after the start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "app/startup/game_startup.h"
#include "app/startup/startup_status_view.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "engine/runtime/guid.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"

namespace {

namespace fs = std::filesystem;
using Progress = std::vector<std::pair<int, int>>;

// One run of the program on a data folder: a fresh engine and the settings store of the folder,
// saved at the end as the program saves it.
class ProgramRun {
 public:
  explicit ProgramRun(const fs::path& data) : data_(data) {
    engine::Application::SetDataDirectory(data.string());
    engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
    engine::Application::SetVersion(ORLIN_VERSION);
    settings_ = std::make_shared<engine::SettingsStore>(data / "settings.db");
    engine::SettingsStore::SetDefault(settings_);
    // Built after the directories, the version and the default settings store are set, so that the
    // start-up finds them in place from its first line.
    startup_ = std::make_unique<orlin::GameStartup>(ORLIN_CONTENT_DIR, data);
    // Capturing this holds up because a run stays where it was built: its unique_ptr member rules
    // out copying and its declared destructor suppresses moving.
    startup_->onProgress = [this](int left, int total) { progress_.emplace_back(left, total); };
  }
  ~ProgramRun() {
    // The start-up goes first, so anything it still writes to the settings while shutting down is
    // in the store before the save; the default store is cleared last.
    startup_.reset();
    settings_->Save();
    engine::SettingsStore::SetDefault(nullptr);
  }

  // Starts and steps frames until the game data is ready (or a generous bound has passed).
  void StartUntilReady() {
    ASSERT_TRUE(startup_->Start()) << startup_->Error();
    // The bound turns a load that hangs into a test failure. A failed assertion here leaves this
    // helper but not the test, so callers check Ready() again.
    for (int frame = 0; frame < 3000 && !startup_->Ready(); ++frame) app_.Step();
  }

  // Every error the start-up logged, one per line.
  std::string Errors() {
    std::string text;
    for (const engine::LogEntry& entry : app_.Log().Entries())
      if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
        text += entry.message + "\n";
    return text;
  }

  // Declared first, so the engine exists before the constructor body runs and outlives the
  // start-up and the settings, members being destroyed in reverse order.
  engine::HeadlessApp app_;
  fs::path data_;
  std::shared_ptr<engine::SettingsStore> settings_;
  std::unique_ptr<orlin::GameStartup> startup_;
  Progress progress_;
};

class GameStartupTest : public testing::Test {
 protected:
  GameStartupTest()
      : data_(fs::temp_directory_path() / ("orlin-startup-" + engine::Guid::NewGuid().ToString())) {
    fs::create_directories(data_);
  }
  ~GameStartupTest() override {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal, which from a destructor would
    // end the test program.
    fs::remove_all(data_, ec);
  }

  fs::path data_;
};

TEST_F(GameStartupTest, FreshStartLoadsEveryTableAndTheNextStartTakesThemFromTheCache) {
  {
    // The inner scope ends the first run, saving its settings and letting go of the folder, before
    // the second one opens the same folder.
    ProgramRun first(data_);
    first.StartUntilReady();
    ASSERT_TRUE(first.startup_->Ready());
    ASSERT_FALSE(first.progress_.empty());
    // Pairs are (left, total): loading reports 19 of 19 left first and 0 of 19 last.
    EXPECT_EQ(first.progress_.front(), std::make_pair(19, 19));
    EXPECT_EQ(first.progress_.back(), std::make_pair(0, 19));
    EXPECT_EQ(first.startup_->ContentDownloads(), 14u);
    EXPECT_EQ(first.Errors(), "");
    auto& data = Orlin::Backend::BackendManager::Instance()->GameData();
    EXPECT_EQ(data.Trees().size(), 1u);
    EXPECT_EQ(data.Animals().size(), 15u);
    EXPECT_EQ(data.MoleDatas().size(), data.Trees().front()->TreeUpdateSteps.size());
  }
  ProgramRun second(data_);
  second.StartUntilReady();
  ASSERT_TRUE(second.startup_->Ready());
  EXPECT_EQ(second.progress_.back(), std::make_pair(0, 19));
  // Same 19 tables, yet nothing downloaded: the 14 fetched by the first run are found in the data
  // folder.
  EXPECT_EQ(second.startup_->ContentDownloads(), 0u);
  EXPECT_EQ(second.Errors(), "");
  EXPECT_EQ(Orlin::Backend::BackendManager::Instance()->GameData().Items().size(), 10u);
}

TEST_F(GameStartupTest, BackendStateHeldByAnotherRunIsReported) {
  // Stays alive to the end of the test, so its hold on the folder is still there when the second
  // start-up tries.
  ProgramRun holder(data_);
  holder.StartUntilReady();
  orlin::GameStartup other(ORLIN_CONTENT_DIR, data_);
  EXPECT_FALSE(other.Start());
  EXPECT_NE(other.Error().find("cannot be used"), std::string::npos) << other.Error();
}

TEST_F(GameStartupTest, TheStatusViewFollowsTheLoadingWhileNothingElseDraws) {
  ProgramRun run(data_);
  orlin::StartupStatusView* view = orlin::StartupStatusView::Create(*run.startup_);
  engine::SceneNode* content = view->Node()->FindChild("Content");
  ASSERT_NE(content, nullptr);
  auto* fill = content->FindChild("Bar/Fill")->GetComponent<engine::Image>();
  auto* status = content->FindChild("Status")->GetComponent<engine::Text>();
  // The view takes its state over in its per-frame update, so a frame has to pass before the
  // widgets can be read.
  run.app_.Step();
  EXPECT_TRUE(view->Showing());
  EXPECT_EQ(status->GetText(), "game data not started");
  EXPECT_EQ(fill->FillAmount(), 0.0f);

  ASSERT_TRUE(run.startup_->Start()) << run.startup_->Error();
  bool sawPart = false;
  for (int frame = 0; frame < 3000 && !run.startup_->Ready(); ++frame) {
    run.app_.Step();
    // Strictly between the ends, so the empty bar before the first table and the full one at the
    // end do not count as partial progress.
    if (fill->FillAmount() > 0.0f && fill->FillAmount() < 1.0f) {
      sawPart = true;
      EXPECT_NE(status->GetText().find("game data loading ("), std::string::npos)
          << status->GetText();
    }
  }
  // The loop stops in the very frame that made the data ready, in which the view may have updated
  // earlier; one more frame lets it show the final state.
  run.app_.Step();
  EXPECT_TRUE(sawPart) << "the bar fills as the tables load";
  EXPECT_EQ(fill->FillAmount(), 1.0f);
  EXPECT_EQ(status->GetText(), "game data ready (14 tables downloaded)");

  // A scene that draws takes the screen.
  engine::SceneNode* camera = engine::SceneNode::Create("Camera");
  camera->AddComponent<engine::Camera>();
  run.app_.Step();
  EXPECT_FALSE(view->Showing());
  // Destroyed at once rather than at the end of a frame, so the next step already runs without a
  // live camera.
  engine::SceneNode::DestroyImmediate(camera);
  run.app_.Step();
  EXPECT_TRUE(view->Showing());
}

}  // namespace

// The shipped authoring sample, a UI document written without code: its sliced frame comes
// from a bundle sprite by path, its texts from a font by path with the alignment by name, its
// list rows from one archetype with overridden labels, and its button's click is bound in data.
// To make the picture again: ORLIN_UPDATE_GOLDEN=1 content_tests
// --gtest_filter='AuthoringSample*Golden*' (and look at it before committing it).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/archetype.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "engine/render/gl/tests/offscreen_fixture.h"
#include "engine/render/sprite.h"
#include "engine/testing/golden_image.h"
#include "engine/testing/source_dirs.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSide = 160;

class AuthoringSample : public engine::OffscreenFixture<kSide, kSide> {
 protected:
  // The offscreen renderer is only for the picture: without one the rest still runs.
  void SetUp() override {
    engine::Screen::SetResolution(kSide, kSide);
    std::string error;
    renderer_ =
        engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
    engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
    engine::ArchetypeLibrary::Main().SetFolder(fs::path(ORLIN_CONTENT_DIR) / "archetypes");
    ui_ = std::make_unique<engine::testing_ui::UiScene>(kSide, kSide);
    auto archetype = engine::ArchetypeLibrary::Main().Load("UI/AuthoringSample");
    ASSERT_TRUE(archetype) << app_.Log().Entries().back().message;
    root_ = archetype->Instantiate(ui_->canvas);
    ASSERT_TRUE(root_);
    app_.Step();
    engine::CanvasUpdateRegistry::PerformUpdate();
  }
  void TearDown() override {
    ui_.reset();
    renderer_.reset();
    engine::Screen::Reset();
  }
  template <class T>
  T* Find(const std::string& path) {
    engine::SceneNode* node = engine::UiDriver::Find("Canvas/AuthoringSample/" + path);
    return node ? node->GetComponent<T>() : nullptr;
  }
  // The texts on screen, top to bottom.
  static std::string Screen() {
    std::string shown;
    for (const auto& t : engine::UiDriver::ReadScreen()) shown += t.text + ";";
    return shown;
  }

  std::unique_ptr<engine::testing_ui::UiScene> ui_;
  engine::SceneNode* root_ = nullptr;
};

TEST_F(AuthoringSample, AuthoredValuesReachTheComponents) {
  auto* frame = Find<engine::Image>("Frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->GetType(), engine::Image::Type::Sliced);
  ASSERT_TRUE(frame->GetSprite());
  EXPECT_EQ(frame->GetSprite()->Border(), glm::vec4(4, 4, 4, 4));

  auto* title = Find<engine::Text>("Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(fs::path(title->GetFont()->Path()).filename(), "DejaVuSans-Bold.ttf");
  EXPECT_EQ(fs::path(title->GetFont()->Path()).parent_path().filename(), "Fonts");
  EXPECT_EQ(title->Alignment(), engine::TextAnchor::MiddleCenter);
  EXPECT_EQ(Find<engine::Text>("Status")->Alignment(), engine::TextAnchor::MiddleRight);

  // Three instances of one row, each with its own label.
  EXPECT_EQ(Screen(), "Orlin;Not tapped;Tap;Oak;Birch;Maple;");
}

TEST_F(AuthoringSample, ATapRunsTheListenerBoundInData) {
  engine::UiDriver driver(app_);
  ASSERT_TRUE(driver.Tap("Canvas/AuthoringSample/Button"));
  EXPECT_EQ(Find<engine::Text>("Status")->GetText(), "Tapped");
  // A tap beside the button reaches no listener.
  Find<engine::Text>("Status")->SetText("Again");
  driver.TapAt({4, 4});
  EXPECT_EQ(Find<engine::Text>("Status")->GetText(), "Again");
}

TEST_F(AuthoringSample, DrawsAsTheStoredGolden) {
  if (!renderer_) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here";
  renderer_->RenderFrame();
  const engine::GoldenResult r = engine::GoldenImage::CompareFrame(
      engine::testing::TestSourceDir() / "golden" / "authoring_sample.png");
  EXPECT_TRUE(r.matches) << r.message;
}

}  // namespace

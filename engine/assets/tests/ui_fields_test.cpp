// UI components take their authored fields from scene data.
#include <gtest/gtest.h>

#include "engine/assets/scene_data.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/fitters.h"

namespace {

TEST(UiFieldsTest, RawImageAndFitterFieldsAreReadFromSceneData) {
  engine::HeadlessApp app;
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [
    {"name": "Picture", "rectTransform": {},
     "components": [
       {"class": "Engine.UI.RawImage", "fields": {"m_UVRect": [0.25, 0.5, 0.5, 0.25]}},
       {"class": "Engine.UI.ContentSizeFitter",
        "fields": {"m_HorizontalFit": 2, "m_VerticalFit": 1}}]}]})");
  // A failed parse ends the test here, before Instantiate is given the data.
  ASSERT_TRUE(data.Ok());
  engine::SceneInstance made = data.Instantiate(nullptr);
  ASSERT_TRUE(made.Ok());
  engine::SceneNode* node = made.roots.at(0);
  const engine::Rect uv = node->GetComponent<engine::RawImage>()->UvRect();
  // The four array numbers land in the order of Rect's constructor arguments, so exchanging the
  // first two would fail this check.
  EXPECT_EQ(uv, engine::Rect(0.25f, 0.5f, 0.5f, 0.25f));
  auto* fitter = node->GetComponent<engine::ContentSizeFitter>();
  // Fit modes are written as numbers in the data: 2 arrives as PreferredSize and 1 as MinSize. A
  // different mode on each axis makes a swap of the two fields visible.
  EXPECT_EQ(fitter->HorizontalFit(), engine::ContentSizeFitter::FitMode::PreferredSize);
  EXPECT_EQ(fitter->VerticalFit(), engine::ContentSizeFitter::FitMode::MinSize);
}

}  // namespace

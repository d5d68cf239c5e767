/*
 * Drives the motion blur effect against a backend that records calls instead of drawing.
 * Activating the node starts the effect, OnRenderImage runs one frame, and the recorded steps then
 * show the order of passes, their target widths and their tap offsets. Matrices are read from the
 * mover's material, because the recorder also raises the per-object callbacks that a real camera
 * render would.
 */
#include "platform/rendering/motion_blur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/testing/headless_app.h"

namespace Quarn::Rendering {
namespace {

// Records the effect's steps; renders of the velocity camera tell its objects, as the
// renderer would.
struct Recorder : engine::RenderBackend {
  struct Step {
    std::string what;
    std::vector<glm::vec2> offsets;
    int width = 0;
  };
  // A blit without a material is recorded as a copy, and a null destination as width 0, so tests
  // can pass nullptr as the target.
  void Blit(const std::shared_ptr<engine::RenderTexture>&,
            const std::shared_ptr<engine::RenderTexture>& d, const engine::Material* m) override {
    steps.push_back({m ? "blit " + m->ShaderName() : "copy", {}, d ? d->Width() : 0});
  }
  void BlitMultiTap(const std::shared_ptr<engine::RenderTexture>&,
                    const std::shared_ptr<engine::RenderTexture>& d, const engine::Material& m,
                    std::span<const glm::vec2> offsets) override {
    // The offsets are copied because a span only views the caller's storage, which may be gone
    // when the test reads the step.
    steps.push_back({"taps " + m.ShaderName(), {offsets.begin(), offsets.end()}, d->Width()});
  }
  void RenderCamera(engine::Camera& c) override {
    steps.push_back({"render " + c.Node()->Name(), {}, c.TargetTexture()->Width()});
    // These callbacks let per-object scripts set their matrices; without them the matrix checks
    // would have nothing to read.
    for (engine::Renderer* r : engine::Renderer::LiveRenderers())
      engine::RenderObjectListener::NotifyWillRender(r->Node(), c);
  }
  std::vector<Step> steps;
};

// The destructor body uninstalls the recorder before the members are destroyed, so Graphics does
// not keep a pointer to a dead backend.
class MotionBlurTest : public ::testing::Test {
 protected:
  MotionBlurTest() { engine::Graphics::Install(&recorder_); }
  ~MotionBlurTest() override { engine::Graphics::Uninstall(&recorder_); }
  engine::HeadlessApp app_;
  Recorder recorder_;
};

TEST_F(MotionBlurTest, VelocityBufferBlurredAtAQuarterThenUsed) {
  engine::SceneNode* mover = engine::SceneNode::Create("Mover");
  mover->AddComponent<engine::MeshRenderer>();
  engine::SceneNode* node = engine::SceneNode::Create("Main");
  node->AddComponent<engine::Camera>();
  // The node is inactive while the effect is added, so that iterations is already set when the
  // effect is enabled.
  node->SetActive(false);
  auto* fx = node->AddComponent<SSVBMotionBlurEffect>();
  fx->iterations = 2;
  node->SetActive(true);
  // The test never adds this component itself: enabling the effect puts it on the mover that
  // already had a renderer.
  ASSERT_NE(mover->GetComponent<SSVBMotionBlurTransform>(), nullptr);
  ASSERT_EQ(fx->motionVectorCamera->Node()->Name(), "MotionVectorCamera");
  EXPECT_EQ(fx->motionVectorCamera->GetTransform()->Parent(), node->GetTransform());
  // The camera stays disabled because the effect renders it explicitly; enabled, it would also
  // render on its own.
  EXPECT_FALSE(fx->motionVectorCamera->Enabled());

  auto source = engine::RenderTexture::GetTemporary(64, 32);
  auto destination = engine::RenderTexture::GetTemporary(64, 32);
  fx->OnRenderImage(source, destination);
  const auto& s = recorder_.steps;
  // One velocity render, one downsample, two blur iterations, one copy back and the final blit
  // make six.
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].what, "render MotionVectorCamera");
  EXPECT_EQ(s[1].what, "taps Hidden/BlurEffectConeTap");  // down to a quarter
  EXPECT_EQ(s[1].width, 16);
  EXPECT_EQ(s[1].offsets, (std::vector<glm::vec2>{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));
  EXPECT_EQ(s[2].offsets,
            (std::vector<glm::vec2>{{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}}));
  // The tap distance grows with each iteration, from 0.5 in the first to 1.1 in the second.
  EXPECT_FLOAT_EQ(s[3].offsets[0].x, 1.1f);
  EXPECT_EQ(s[4].what, "copy");  // back into the velocity buffer
  EXPECT_EQ(s[4].width, 64);
  EXPECT_EQ(s[5].what, "blit Hidden/MotionBlur/SSVBMotionBlur");
  EXPECT_FLOAT_EQ(fx->motionBlurMaterial->GetFloat("MaxVelocity"), 10.0f);
  EXPECT_EQ(fx->motionBlurMaterial->GetInt("NumberOfSamples"), 8);
  // The first velocity render hands the identity as the previous matrix.
  const auto& m = mover->GetComponent<engine::MeshRenderer>()->SharedMaterial();
  EXPECT_EQ(m->GetMatrix("_Previous_MV"), glm::mat4(1.0f));
  // Taken by value, since the next frame overwrites the matrix in the same material.
  const glm::mat4 first = m->GetMatrix("ModelViewProjection");
  // The move makes the second frame's matrix differ from the first, so the old one must turn up as
  // the previous matrix and not as the current one.
  mover->GetTransform()->SetPosition({1, 0, 0});
  fx->OnRenderImage(source, destination);
  EXPECT_EQ(m->GetMatrix("_Previous_MV"), first);
  EXPECT_NE(m->GetMatrix("ModelViewProjection"), first);
  EXPECT_EQ(engine::RenderTexture::TemporariesInUse(), 2u);  // only the caller's two
}

// Without iterations the four steps are the velocity render, the downsample, the copy back and the
// final blit. The copy directly after the downsample shows that no blur pass ran.
TEST_F(MotionBlurTest, NoIterationsOnlyDownsamplesAndCopiesBack) {
  engine::SceneNode* node = engine::SceneNode::Create("Main");
  node->AddComponent<engine::Camera>();
  node->SetActive(false);
  node->AddComponent<SSVBMotionBlurEffect>()->iterations = 0;
  node->SetActive(true);
  auto src = engine::RenderTexture::GetTemporary(32, 32);
  node->GetComponent<SSVBMotionBlurEffect>()->OnRenderImage(src, nullptr);
  ASSERT_EQ(recorder_.steps.size(), 4u);
  EXPECT_EQ(recorder_.steps[1].what, "taps Hidden/BlurEffectConeTap");
  EXPECT_EQ(recorder_.steps[2].what, "copy");
}

// The parent's (2, 1, 1) times the child's uniform 3 gives (6, 3, 3). Once the child's scale is
// uneven it drops out and only the parent's (2, 1, 1) remains, although that is uneven too.
TEST_F(MotionBlurTest, ScaleOfTheChain) {
  engine::SceneNode* parent = engine::SceneNode::Create("Parent");
  parent->GetTransform()->SetLocalScale({2, 1, 1});
  engine::SceneNode* child = engine::SceneNode::Create("Child", parent);
  child->GetTransform()->SetLocalScale(glm::vec3(3));
  auto* t = child->AddComponent<SSVBMotionBlurTransform>();
  glm::mat4 m = t->ModelMatrix();
  EXPECT_EQ(glm::vec3(m[0][0], m[1][1], m[2][2]), glm::vec3(6, 3, 3));
  child->GetTransform()->SetLocalScale({3, 1, 1});  // not uniform: contributes nothing
  m = t->ModelMatrix();
  EXPECT_EQ(glm::vec3(m[0][0], m[1][1], m[2][2]), glm::vec3(2, 1, 1));
}

}  // namespace
}  // namespace Quarn::Rendering

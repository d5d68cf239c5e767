/*
 * Checks that a refracting object gives each camera about to render it one screen-grab command
 * buffer, and drops them when it is disabled, with the will-render notices sent by hand instead of
 * by a renderer.
 */
#include "platform/rendering/refraction.h"

#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/render/renderer.h"
#include "engine/testing/headless_app.h"

namespace Quarn::Rendering {
namespace {

TEST(RefractionTest, OneGrabBufferPerCameraRemovedWhenDisabled) {
  engine::HeadlessApp app;
  auto* a = engine::SceneNode::Create("A")->AddComponent<engine::Camera>();
  auto* b = engine::SceneNode::Create("B")->AddComponent<engine::Camera>();
  engine::SceneNode* glass = engine::SceneNode::Create("Glass");
  glass->AddComponent<engine::MeshRenderer>();
  auto* r = glass->AddComponent<Refraction>();
  // Two frames and two cameras make four notices but must leave two entries: a camera that is
  // already known gets no second buffer, or the grab would pile up with every frame.
  for (int frame = 0; frame < 2; ++frame)
    for (engine::Camera* c : {a, b}) engine::RenderObjectListener::NotifyWillRender(glass, *c);
  EXPECT_EQ(r->CameraCount(), 2u);
  for (engine::Camera* c : {a, b}) {
    const auto buffers = c->GetCommandBuffers(engine::CameraEvent::AfterSkybox);
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0]->Name(), "Grab screen");
    ASSERT_EQ(buffers[0]->Commands().size(), 3u);
    EXPECT_EQ(buffers[0]->Commands()[2].name, "_GrabTexture");
  }
  r->SetEnabled(false);
  EXPECT_EQ(r->CameraCount(), 0u);
  EXPECT_TRUE(a->GetCommandBuffers(engine::CameraEvent::AfterSkybox).empty());
  // Disabled, it is no longer told.
  engine::RenderObjectListener::NotifyWillRender(glass, *a);
  EXPECT_EQ(r->CameraCount(), 0u);
}

}  // namespace
}  // namespace Quarn::Rendering

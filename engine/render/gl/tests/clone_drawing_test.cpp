// A clone of a world object (as the pools make them) draws exactly like its original: its mesh,
// material, sprite, colours and sorting come along.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/clone.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/gl/tests/offscreen_fixture.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

namespace engine {
namespace {

class CloneDrawingTest : public OffscreenFixture<48, 48> {};

TEST_F(CloneDrawingTest, APooledCloneDrawsPixelIdenticalToItsOriginal) {
  SceneNode* cameraNode = SceneNode::Create("Camera");
  Camera* camera = cameraNode->AddComponent<Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(1.0f);
  camera->SetClearFlags(CameraClearFlags::SolidColor);
  camera->SetBackgroundColor({0, 0, 0, 1});

  // The object: a textured quad with a tinted sprite in front of it.
  SceneNode* object = SceneNode::Create("Bush");
  object->GetTransform()->SetPosition({0.2f, -0.1f, 5});
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-0.6f, -0.6f, 0}, {0.6f, -0.6f, 0}, {0.6f, 0.6f, 0}, {-0.6f, 0.6f, 0}});
  mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  mesh->SetTriangles({0, 3, 2, 0, 2, 1});
  object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  auto texture = std::make_shared<Texture2D>(2, 2, glm::u8vec4(40, 200, 60, 255));
  texture->SetPixel(1, 1, {250, 250, 20, 255});
  auto material = std::make_shared<Material>("Unlit/Texture");
  material->SetMainTexture(texture);
  material->SetColor({1, 0.8f, 0.9f, 1});
  object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  SceneNode* badge = SceneNode::Create("Badge");
  badge->SetParent(object, false);
  badge->GetTransform()->SetLocalPosition({-0.3f, 0.3f, -1});
  std::string error;
  auto sprite = Sprite::Create(std::make_shared<Texture2D>(4, 4, glm::u8vec4(255, 255, 255, 255)),
                               Rect(0, 0, 4, 4), {0.5f, 0.5f}, 8.0f, glm::vec4(0), error);
  ASSERT_TRUE(sprite) << error;
  SpriteRenderer* sr = badge->AddComponent<SpriteRenderer>();
  sr->SetSprite(sprite);
  sr->SetColor({0.9f, 0.2f, 0.3f, 1});
  sr->SetFlipY(true);

  renderer_->RenderFrame();
  const std::vector<std::uint8_t> original = FrameBuffer::Pixels();
  EXPECT_EQ(renderer_->LastFrame().drawCalls, 2);

  SceneNode* clone = Instantiate(object);
  object->SetActive(false);
  renderer_->RenderFrame();
  EXPECT_EQ(renderer_->LastFrame().drawCalls, 2);
  EXPECT_TRUE(FrameBuffer::Pixels() == original) << "the clone draws differently";

  // And the original is what the frame showed (not a blank frame twice).
  clone->SetActive(false);
  renderer_->RenderFrame();
  EXPECT_FALSE(FrameBuffer::Pixels() == original);
}

}  // namespace
}  // namespace engine

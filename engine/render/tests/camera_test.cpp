/*
 * Checks camera projection, the list of enabled cameras, renderer bounds and the PNG capture
 * against values worked out by hand. The fixture runs a headless engine with an 800 x 400 screen,
 * which the expected pixel positions rely on. Tests build their nodes through the scene API and
 * read the results back from the components.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// Compares by distance, so the tolerance covers the three components together, and prints the
// actual point on failure.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(glm::distance(a, b), 0.0f, eps) << a.x << "," << a.y << "," << a.z;
}

class CameraTest : public ::testing::Test {
 protected:
  // The app member is constructed before this body runs, so the resolution is set once the
  // headless engine is up; the destructor puts the defaults back before the app goes away.
  CameraTest() { Screen::SetResolution(800, 400); }
  ~CameraTest() override { Screen::Reset(); }
  Camera* MakeCamera(const char* name, const glm::vec3& position) {
    SceneNode* node = SceneNode::Create(name);
    node->GetTransform()->SetPosition(position);
    return node->AddComponent<Camera>();
  }
  HeadlessApp app;
};

TEST_F(CameraTest, ConversionsRoundTripInBothProjections) {
  Camera* cam = MakeCamera("cam", {1, 2, -10});
  cam->GetTransform()->SetRotation(glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)));
  for (bool ortho : {false, true}) {
    cam->SetOrthographic(ortho);
    const glm::vec3 ahead = cam->GetTransform()->Position() + cam->GetTransform()->Forward() * 7.0f;
    // A point 7 units straight ahead falls in the middle of the view in both projections, and the
    // third component is its distance along the view direction. On the 800 x 400 screen the middle
    // is (400, 200).
    ExpectNear(cam->WorldToViewportPoint(ahead), {0.5f, 0.5f, 7.0f});
    ExpectNear(cam->WorldToScreenPoint(ahead), {400, 200, 7.0f});
    for (const glm::vec3 p : {glm::vec3(3, -1, 4), glm::vec3(-2, 5, 20)}) {
      const glm::vec3 screen = cam->WorldToScreenPoint(p);
      ExpectNear(cam->ScreenToWorldPoint(screen), p);
      const Ray ray = cam->ScreenPointToRay(screen);
      // With a unit direction, the length of this cross product is the distance from the point to
      // the ray's line, so zero means the ray hits it.
      const float along = glm::length(glm::cross(ray.direction, p - ray.origin));
      EXPECT_NEAR(along, 0.0f, 1e-3f) << "the ray passes through the point";
    }
  }
  // Screen-space right and up follow the camera's right and up.
  cam->SetOrthographic(false);
  // With no rotation the camera at (1, 2, -10) looks along +z, so (2, 2, 0) is one unit to its
  // right at the same height.
  cam->GetTransform()->SetRotation(glm::quat(1, 0, 0, 0));
  const glm::vec3 right = cam->WorldToViewportPoint({2, 2, 0});
  EXPECT_GT(right.x, 0.5f);
  EXPECT_NEAR(right.y, 0.5f, 1e-4f);
  // An orthographic view spans twice its size in height.
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5);
  // The size is half the visible height: 5 units above the camera is the top edge, viewport y 1.
  // The depth is 0 - (-10) = 10.
  ExpectNear(cam->WorldToViewportPoint({1, 2 + 5, 0}), {0.5f, 1.0f, 10.0f});
}

TEST_F(CameraTest, ViewportRectangleMapsToItsPixels) {
  Camera* cam = MakeCamera("cam", {0, 0, -10});
  cam->SetViewportRect(Rect(0.5f, 0, 0.5f, 1));
  // The right half of an 800 x 400 screen starts at x 400 and is 400 x 400, hence the aspect of 1.
  // Its centre is at 400 + 0.5 * 400 = 600 across and 200 up.
  EXPECT_EQ(cam->PixelRect(), Rect(400, 0, 400, 400));
  EXPECT_FLOAT_EQ(cam->Aspect(), 1.0f);
  ExpectNear(cam->ViewportToScreenPoint({0.5f, 0.5f, 3}), {600, 200, 3});
  ExpectNear(cam->ScreenToViewportPoint({600, 200, 3}), {0.5f, 0.5f, 3});
}

TEST_F(CameraTest, EnabledCamerasAndTheMainCamera) {
  Camera* a = MakeCamera("a", {0, 0, 0});
  Camera* b = MakeCamera("b", {0, 0, 0});
  EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{a, b}));
  // Enabled cameras alone do not make a main one; it takes the tag, and the tagged camera must
  // also be enabled.
  EXPECT_EQ(Camera::Main(), nullptr);
  b->Node()->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // Camera b is still disabled here, so deactivating a's node leaves none in the list.
  a->Node()->SetActive(false);
  EXPECT_EQ(Camera::AllCamerasCount(), 0u);
  b->SetEnabled(true);
  // Camera b was enabled again first, so the empty list shows that destroying its node removes it.
  Object::DestroyImmediate(b->Node());
  EXPECT_TRUE(Camera::AllCameras().empty());
}

TEST_F(CameraTest, RendererBoundsFollowTheMeshAndTheTransform) {
  SceneNode* node = SceneNode::Create("mesh");
  node->GetTransform()->SetPosition({10, 0, 0});
  node->GetTransform()->SetLocalScale({2, 1, 1});
  auto* renderer = node->AddComponent<MeshRenderer>();
  // Without a mesh the bounds shrink to a point at the node's position.
  ExpectNear(renderer->WorldBounds().center, {10, 0, 0});
  EXPECT_EQ(renderer->WorldBounds().Size(), glm::vec3(0.0f));
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices({{-1, 0, 0}, {1, 3, 0.5f}});
  node->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
  // The x scale of 2 and the move by 10 turn -1..1 into 8..12; y and z are neither scaled nor
  // moved.
  ExpectNear(renderer->WorldBounds().Min(), {8, 0, 0});
  ExpectNear(renderer->WorldBounds().Max(), {12, 3, 0.5f});
}

TEST_F(CameraTest, CaptureWritesAPngOfTheFrameBuffer) {
  const auto path = std::filesystem::temp_directory_path() / "orlin_capture_test.png";
  FrameBuffer::Clear(10, 20, 30);
  ASSERT_TRUE(ScreenCapture::CaptureScreenshot(path.string(), 2));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // A PNG opens with an 8-byte signature, then the header chunk's length and type, 4 bytes each.
  // The width therefore starts at byte 16 and the height at byte 20, and 24 bytes hold them both.
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  auto be32 = [&](std::size_t at) {
    // PNG stores numbers with the high byte first: 1600 is 00 00 06 40 in hex. The casts keep
    // bytes above 127 from turning negative where char is signed.
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  EXPECT_EQ(be32(16), 1600u) << "width, super-sized";
  EXPECT_EQ(be32(20), 800u);
  std::filesystem::remove(path);

  LogCapture& log = app.Log();
  // The folder does not exist, so opening the file fails and the capture returns false after
  // logging.
  EXPECT_FALSE(ScreenCapture::CaptureScreenshot("/nonexistent-dir/x/shot.png"));
  EXPECT_TRUE(log.Contains(LogType::Error, "Could not write the screenshot"));
}

}  // namespace
}  // namespace engine

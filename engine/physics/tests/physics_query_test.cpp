// Ray and point queries against the collider shapes, under node scale and rotation, with the
// layer mask, triggers and disabled colliders, and degenerate rays.
#include <functional>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/testing/headless_app.h"

namespace engine {
namespace {

// Sets the pose before adding the collider, and returns the collider so that a test can shape it
// and reach the node through it.
template <class C>
C* Place(const char* name, const glm::vec3& position, const glm::vec3& scale = glm::vec3(1.0f),
         float degreesAboutZ = 0.0f) {
  SceneNode* n = SceneNode::Create(name);
  Transform* t = n->GetTransform();
  t->SetPosition(position);
  t->SetLocalScale(scale);
  t->SetLocalRotation(glm::angleAxis(glm::radians(degreesAboutZ), glm::vec3(0, 0, 1)));
  return n->AddComponent<C>();
}

// The tolerance absorbs float rounding, such as the tiny leftovers of a 90 degree rotation.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(PhysicsQueryTest, RaysHitBoxesAndSpheresWhereTheirScaledShapesBegin) {
  HeadlessApp app;
  auto* box = Place<BoxCollider>("box", {0, 0, 10});
  // Spans z 9 to 11, so a ray from the origin and one from z 20 both travel 9, meeting faces with
  // opposite normals.
  box->SetSize({2, 2, 2});
  // Scale applies before rotation, so the doubled x side ends up along world y. The box covers x
  // -20.5 to -19.5 and y -1 to 1, which gives the distances 9.5 from x -30 and 9 from y -10.
  auto* wide = Place<BoxCollider>("wide", {-20, 0, 0}, {2, 1, 1}, 90.0f);  // long along y
  wide->SetSize({1, 1, 1});
  // The centre lands at y 5 + 0.5 * 2 = 6 and the radius becomes 1 * 2 = 2, so the lowest point is
  // at y 4, 14 away from a ray starting at y -10.
  auto* ball = Place<SphereCollider>("ball", {0, 5, 0}, {1, 2, 1});
  ball->SetRadius(1.0f);
  ball->SetCenter({0, 0.5f, 0});  // local: 1 up in the world by the scale

  struct Case {
    const char* name;
    Ray ray;
    float maxDistance;
    const char* node;  // null: no hit
    float distance;
    glm::vec3 normal;
  };
  // The misses sit close to the limits: a reach of 8.5 against a face at 9, and x 1.5 against a
  // side at 1.
  const Case cases[] = {
      {"box front face", {{0, 0, 0}, {0, 0, 1}}, INFINITY, "box", 9, {0, 0, -1}},
      {"box from behind", {{0.5f, 0.5f, 20}, {0, 0, -1}}, INFINITY, "box", 9, {0, 0, 1}},
      {"box out of reach", {{0, 0, 0}, {0, 0, 1}}, 8.5f, nullptr, 0, {}},
      {"beside the box", {{1.5f, 0, 0}, {0, 0, 1}}, INFINITY, nullptr, 0, {}},
      {"rotated box along its long side",
       {{-20, -10, 0}, {0, 1, 0}},
       INFINITY,
       "wide",
       9,
       {0, -1, 0}},
      {"rotated box across", {{-30, 0, 0}, {1, 0, 0}}, INFINITY, "wide", 9.5f, {-1, 0, 0}},
      {"sphere scaled by its largest axis",
       {{0, -10, 0}, {0, 1, 0}},
       INFINITY,
       "ball",
       14,
       {0, -1, 0}},
      {"an unnormalised direction", {{0, 0, 0}, {0, 0, 5}}, INFINITY, "box", 9, {0, 0, -1}},
      {"starting inside", {{0, 0, 10}, {0, 0, 1}}, INFINITY, nullptr, 0, {}},
      {"zero direction", {{0, 0, 0}, {0, 0, 0}}, INFINITY, nullptr, 0, {}},
      {"NaN origin", {{NAN, 0, 0}, {0, 0, 1}}, INFINITY, nullptr, 0, {}},
      {"negative reach", {{0, 0, 0}, {0, 0, 1}}, -1, nullptr, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hit = Physics::Raycast(c.ray, c.maxDistance);
    // An ASSERT leaves the test at once, so the checks below never read an empty optional.
    ASSERT_EQ(hit.has_value(), c.node != nullptr);
    if (!hit) continue;
    EXPECT_EQ(hit->collider->Node()->Name(), c.node);
    EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    ExpectNear(hit->normal, c.normal);
    // Distance is in world units whatever the direction's length: for (0, 0, 5) the point is at z
    // 9, not 45.
    ExpectNear(hit->point, c.ray.origin + glm::normalize(c.ray.direction) * c.distance);
  }
}

TEST(PhysicsQueryTest, AllHitsComeNearestFirstAndTheFiltersDropColliders) {
  HeadlessApp app;
  // Created farthest first, so the expected order can only come from sorting by distance. With the
  // default sizes the hits lie at 9.5, 19.5 and 29.5.
  auto* far = Place<SphereCollider>("far", {0, 0, 30});
  auto* near = Place<BoxCollider>("near", {0, 0, 10});
  auto* trigger = Place<BoxCollider>("trigger", {0, 0, 20});
  trigger->SetIsTrigger(true);
  far->Node()->SetLayer(3);
  (void)near;
  const Ray ray{{0, 0, 0}, {0, 0, 1}};
  auto names = [&](int mask, bool triggers) {
    std::vector<std::string> out;
    for (const RaycastHit& h : Physics::RaycastAll(ray, INFINITY, mask, triggers))
      out.push_back(h.collider->Node()->Name());
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(kAllLayers, true), (Names{"near", "trigger", "far"}));
  EXPECT_EQ(names(kAllLayers, false), (Names{"near", "far"}));
  // Bit 3 alone selects layer 3, where only "far" was put.
  EXPECT_EQ(names(1 << 3, true), (Names{"far"}));
  // Covers two ways out of the live list: switching off the component and deactivating its node.
  near->SetEnabled(false);
  far->Node()->SetActive(false);
  EXPECT_EQ(names(kAllLayers, true), (Names{"trigger"}));
  // The check waits for a Step after Destroy, so the test claims nothing about queries made in
  // between.
  SceneNode::Destroy(trigger->Node());
  app.Step();
  EXPECT_TRUE(names(kAllLayers, true).empty()) << "a destroyed collider leaves the queries";
}

TEST(PhysicsQueryTest, PointsAndRaysFindTwoDimensionalShapes) {
  HeadlessApp app;
  // Turned by 45 degrees, the square of half side 1 reaches √2, about 1.41, up and sideways, so
  // (3, 1.35) is inside. The point (4, 0.9) lies 1.9 / √2, about 1.34, along a local axis and is
  // outside.
  auto* diamond = Place<BoxCollider2D>("diamond", {3, 0, 0}, glm::vec3(1.0f), 45.0f);
  diamond->SetSize({2, 2});
  // The radius grows to 3, which takes in x -2.5 but stays clear of the diamond's test points: (3,
  // 1.35) is about 3.29 from the centre.
  auto* circle = Place<CircleCollider2D>("circle", {0, 0, 5}, {3, 1, 1});
  circle->SetRadius(1.0f);
  // The default size of 1 around the offset covers y 3.5 to 4.5, so the node's own position is
  // outside.
  auto* shifted = Place<BoxCollider2D>("shifted", {-10, 0, 0});
  shifted->SetOffset({0, 4});

  struct Case {
    const char* name;
    glm::vec2 point;
    const char* node;  // null: none
  };
  const Case cases[] = {
      {"a diamond's top corner", {3, 1.35f}, "diamond"},
      {"inside the unrotated square, outside the diamond", {4, 0.9f}, nullptr},
      {"a circle scaled by its largest axis", {-2.5f, 0}, "circle"},
      {"an offset box at its offset", {-10, 4.2f}, "shifted"},
      {"an offset box at its node", {-10, 0}, nullptr},
      {"NaN", {NAN, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Collider2D*> found = Physics2D::OverlapPointAll(c.point);
    // An exact count also shows that no other shape claims the point.
    ASSERT_EQ(found.size(), c.node ? 1u : 0u);
    if (c.node) {
      EXPECT_EQ(found[0]->Node()->Name(), c.node);
    }
  }

  // A ray along z meets each shape on its own plane, nearest first.
  const auto hits = Physics2D::GetRayIntersectionAll({{2.8f, 0, -10}, {0, 0, 1}});
  // At x 2.8 the ray passes through both the diamond and the circle; their planes at z 0 and z 5
  // are 10 and 15 away from z -10.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].collider->Node()->Name(), "diamond");
  EXPECT_FLOAT_EQ(hits[0].distance, 10.0f);
  EXPECT_EQ(hits[1].collider->Node()->Name(), "circle");
  EXPECT_FLOAT_EQ(hits[1].distance, 15.0f);
  // A reach of 12 keeps the diamond at 10 and drops the circle at 15.
  EXPECT_EQ(Physics2D::GetRayIntersectionAll({{2.8f, 0, -10}, {0, 0, 1}}, 12.0f).size(), 1u);
  EXPECT_TRUE(Physics2D::GetRayIntersectionAll({{2.8f, 0, -10}, {1, 0, 0}}).empty())
      << "a ray in no plane's direction meets none";
}

}  // namespace
}  // namespace engine

// The fireflies' places on the shipped trees, seen from where the camera rests: every place is
// on screen and nothing of the tree (trunk, crown, sockets) stands between it and the camera, so
// each firefly that comes out there can be seen and tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/playthrough/tests/game_run.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/geometry.h"
#include "world/fireflies/fireflies_manager.h"

namespace orlin::testing {
namespace {

using Orlin::GameLogic::TreeManager;

bool IsFirefly(const engine::SceneNode* node) {
  const auto& out = Orlin::GameLogic::FirefliesManager::Instance().ActiveFireflies();
  return std::any_of(out.begin(), out.end(), [&](const engine::SceneNode* firefly) {
    return node == firefly || node->IsChildOf(firefly);
  });
}

TEST(FireflyPlacesTest, EveryPlaceIsOnScreenAndInFrontOfTheTreeAtEachLevelFromFive) {
  DataFolder data;
  GameRun run(data.Path(), std::nullopt, /*consent=*/true);
  ASSERT_TRUE(run.RunToPlayable()) << run.Errors();
  for (const int level : {5, 8, 11, 15, 20}) {
    SCOPED_TRACE("level " + std::to_string(level));
    TreeManager::Instance().CurrentTree()->SetTreeLevel(level);
    const auto before = TreeControllerId();
    TreeManager::Instance().HandleTreeLevelUpgradedEvent(level);
    for (int i = 0; i < 900 && !(TreeControllerId() != before && GameRun::Playable()); ++i)
      run.app_.Step();
    ASSERT_TRUE(GameRun::Playable()) << run.Errors();
    // The camera glides to its resting place.
    run.app_.AdvanceSeconds(4);
    const engine::Camera* camera = engine::Camera::Main();
    const glm::vec3 eye = camera->Node()->GetTransform()->Position();
    const auto& places = TreeManager::Instance().CurrentTreeController()->FireflyTransforms();
    ASSERT_EQ(places.size(), 3u);
    for (std::size_t i = 0; i < places.size(); ++i) {
      const glm::vec3 at = places[i]->Position();
      const glm::vec3 screen = camera->WorldToScreenPoint(at);
      EXPECT_GT(screen.z, 0.0f) << "place " << i;
      EXPECT_TRUE(screen.x > 0 && screen.x < engine::Screen::Width() && screen.y > 0 &&
                  screen.y < engine::Screen::Height())
          << "place " << i << " at " << screen.x << ", " << screen.y;
      const glm::vec3 towards = at - eye;
      const float distance = glm::length(towards);
      const engine::Ray ray{eye, towards / distance};
      for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, distance)) {
        if (IsFirefly(hit.collider->Node())) continue;
        ADD_FAILURE() << "place " << i << " is behind " << hit.collider->Node()->Name() << " ("
                      << hit.distance << " of " << distance << " from the camera)";
      }
    }
  }
  EXPECT_EQ(run.Errors(), "");
}

}  // namespace
}  // namespace orlin::testing

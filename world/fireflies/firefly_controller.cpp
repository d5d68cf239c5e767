/*
 * Chooses which of a firefly's looks is visible and turns a tap into a collection. The look
 * follows the tree level at the moment the object is enabled or UpdateVisualization is called; a
 * level change in between does not reach it by itself. A tap first has to pass the HUD gate, then
 * goes to the fireflies manager, the pool and the audio, in that order.
 */
#include "world/fireflies/firefly_controller.h"

#include <algorithm>

#include "engine/core/scene_node.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/hud_gate.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::FireflyVisualization, engine::NoBase,
                  "Orlin.GameLogic.FireflyVisualization")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::FireflyController,
                  Orlin::GameLogic::AbstractClickableSceneBehaviour,
                  "Orlin.GameLogic.FireflyController")

namespace Orlin::GameLogic {

void FireflyVisualization::Reflect(engine::ClassBuilder<FireflyVisualization>& b) {
  ORLIN_FIELDS(b, treeLevel, visualizationObjects)
}

void FireflyController::Reflect(engine::ClassBuilder<FireflyController>& b) {
  ORLIN_PRIVATE_FIELDS(b, visualizationsForTreeLevels)
}

void FireflyController::OnCachedEnable() {
  UpdateVisualization();
}

void FireflyController::UpdateVisualization() {
  if (visualizationsForTreeLevels.empty()) return;
  const auto& tree = TreeManager::Instance().CurrentTree();
  const int current = tree ? tree->TreeLevel() : 0;
  // Starting at 0 and keeping the maximum makes the order of the looks irrelevant: with looks at 0
  // and 5, a tree at 4 gives 0 and a tree at 12 gives 5.
  int chosenLevel = 0;
  for (const auto& look : visualizationsForTreeLevels) {
    for (const auto& node : look.visualizationObjects)
      if (node) node->SetActive(false);
    if (look.treeLevel <= current) chosenLevel = std::max(chosenLevel, look.treeLevel);
  }
  auto chosen = std::find_if(visualizationsForTreeLevels.begin(), visualizationsForTreeLevels.end(),
                             [&](const auto& look) { return look.treeLevel == chosenLevel; });
  // With looks at 3 and 8 and a tree at 1, the chosen level stays 0, which no look carries, so the
  // first in the list is shown.
  if (chosen == visualizationsForTreeLevels.end()) chosen = visualizationsForTreeLevels.begin();
  for (const auto& node : chosen->visualizationObjects)
    if (node) node->SetActive(true);
}

void FireflyController::HandleClickEvent(const engine::PointerEventData&) {
  if (!HudGate::Instance().AllInteractionsEnabled()) return;
  // The manager gets the transform while the firefly is still out in the world; after the return
  // it would be that of a pooled object.
  FirefliesManager::Instance().CollectFirefly(cachedTransform());
  Quarn::SceneNodePool::ReturnToPool(cachedSceneNode());
  if (auto* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(Audio::SoundEffect::COLLECT_FIREFLY);
}

}  // namespace Orlin::GameLogic

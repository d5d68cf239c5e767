// The HUD's firefly progress: "collected/needed" and the bonus that many fireflies pay, popped
// up by its animator's "Achievement" trigger at every collection below the bonus; a zen-mode
// change sets it back ("Reset"). It registers itself with the firefly manager while it exists.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/fireflies/firefly_screens.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace Orlin::UI {

class FireflyProgressDisplay : public Quarn::CachedSceneBehaviour,
                               public GameLogic::IFireflyProgressDisplay {
 public:
  ORLIN_REFLECT(FireflyProgressDisplay);

  static constexpr const char* kShowTrigger = "Achievement";
  static constexpr const char* kResetTrigger = "Reset";

  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::Text> rewardAmountText;

  void Show(int collectedAmound, int maxAmount, double reward) override;

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void HandleZenModeToggled(bool active);
  void Trigger(const char* trigger);

  bool isInitialized = false;
  engine::Subscription zenModeToggled_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::FireflyProgressDisplay)

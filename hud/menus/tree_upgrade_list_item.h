// The rows of the tree-upgrade list, one per tree level: the level number, its eco points per
// second, a background and a progress bar telling passed, current, next and later levels apart;
// the two fill animations of an upgrade (to the lock of a timed upgrade, to full on the level-up)
// and a chain of effect animations played once when the level is reached. Four kinds by what the
// level unlocks; the two item kinds also show the unlocked item and its animals' category icons.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Animator;
class Image;
class SceneNode;
class Sprite;
class Text;
}  // namespace engine
namespace Orlin::GameData {
class ItemData;
}

namespace Orlin::UI {

enum class UpgradeState : int {
  Active = 0,
  Inactive = 1,
  Current = 2,
  NextUpgrade = 3,
  UpgradeInProgress = 4,
  UpgradeReady = 5,
};

class AbstractTreeUpgradeListItem : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(AbstractTreeUpgradeListItem);
  using Callback = std::function<void()>;

  // The fill of each state and the step of the fill routines (one per frame).
  static constexpr float kNextUpgradeFill = 0.02f;
  static constexpr float kLockFill = 0.65f;
  static constexpr float kFillStep = 0.02f;

  engine::Ref<engine::Text> levelLabel;
  engine::Ref<engine::Text> ecoGenLabel;
  engine::AssetRef<engine::Sprite> activeBG, inactiveBG, nextUpgradeBG;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Image> progressFillImage;
  engine::Ref<engine::SceneNode> currentLevelMarker;
  engine::Ref<engine::SceneNode> lockIcon;
  engine::AssetRef<engine::Sprite> lockClosed, lockOpen;
  std::vector<engine::Ref<engine::Animator>> upgradeEffectAnimators;
  float delayForUpgradeAnimations = 0.2f;

  void SetData(const std::string& ecoProductionString, int level);
  virtual void SetState(UpgradeState value);
  UpgradeState GetState() const { return state; }

  void FillProgressToLock(Callback onComplete);
  void FillProgress(Callback onComplete);
  // One fill step per frame to the lock (then UpgradeInProgress) or to full (then Current).
  engine::Routine FillRoutineToLock(Callback onComplete);
  engine::Routine FillRoutine(Callback onComplete);
  // Triggers "CountUp" on each animator in turn, `delayForUpgradeAnimations` apart; every
  // animator plays once, so a second call completes at once.
  void PlayUpgradeAnimations(Callback onComplete);
  engine::Routine PlayAllAnimationsAsync(std::vector<engine::Ref<engine::Animator>>* animations,
                                         Callback onComplete);

 protected:
  float Fill() const;
  void SetFill(float value);
  UpgradeState state = UpgradeState::Inactive;
};

class BasicTreeUpgradeListItem : public AbstractTreeUpgradeListItem {
 public:
  ORLIN_REFLECT(BasicTreeUpgradeListItem);
};

class UnlockSocketTreeUpgradeListItem : public AbstractTreeUpgradeListItem {
 public:
  ORLIN_REFLECT(UnlockSocketTreeUpgradeListItem);
};

// A level that unlocks a habitat item sort: the item's icon (dark until the level is reached)
// and the category icons of the animals it attracts.
class UnlockHabitatTreeUpgradeListItem : public AbstractTreeUpgradeListItem {
 public:
  ORLIN_REFLECT(UnlockHabitatTreeUpgradeListItem);

  std::vector<engine::Ref<engine::Image>> animalTypeImages;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Image> listItemBackground;
  engine::Ref<engine::SceneNode> activeItemFrame;
  engine::Ref<engine::SceneNode> inactiveItemFrame;

  const std::shared_ptr<GameData::ItemData>& Data() const { return data; }
  void SetItemData(std::shared_ptr<GameData::ItemData> value) { data = std::move(value); }
  // The base data, then the item and one shown category icon per animal type; images beyond
  // the template's are left out (logged).
  void SetData(const std::string& ecoGenString, int level,
               std::shared_ptr<GameData::ItemData> itemData,
               const std::vector<std::shared_ptr<engine::Sprite>>& unlockedAnimalTypes);
  void SetState(UpgradeState value) override;

 private:
  void LoadIcon(bool dark);
  std::shared_ptr<GameData::ItemData> data;
};

// A level that adds a socket and unlocks an item sort.
class CompleteTreeUpgradeListItem : public UnlockHabitatTreeUpgradeListItem {
 public:
  ORLIN_REFLECT(CompleteTreeUpgradeListItem);
};

}  // namespace Orlin::UI

ORLIN_ENUM(Orlin::UI::UpgradeState, "Orlin.UI.UpgradeState")
ORLIN_DECLARE_TYPE(Orlin::UI::AbstractTreeUpgradeListItem)
ORLIN_DECLARE_TYPE(Orlin::UI::BasicTreeUpgradeListItem)
ORLIN_DECLARE_TYPE(Orlin::UI::UnlockSocketTreeUpgradeListItem)
ORLIN_DECLARE_TYPE(Orlin::UI::UnlockHabitatTreeUpgradeListItem)
ORLIN_DECLARE_TYPE(Orlin::UI::CompleteTreeUpgradeListItem)

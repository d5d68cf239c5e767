// The HUD's list of running boosts: one small tile for every running global booster, mole reward
// and mythical creature, its fill growing as its time runs out. Tiles are made once, at the
// list's first enable, and are only shown and hidden after that.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/art/art_lists.h"
#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/mythical_data.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/events/reset_pointer.h"

namespace engine {
class Image;
class SceneNode;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameLogic {
class BoosterRecord;
}

namespace Orlin::UI {

// What the list asks of the mole's rewards: the mole's manager joins by setting
// BoosterDisplayContainer::moleSource; without one no mole reward runs.
class IMoleBoosterSource {
 public:
  virtual ~IMoleBoosterSource() = default;
  virtual bool IsMoleBoosterOfTypeActive(GameData::MoleRewardsType type) const = 0;
  virtual int GetRemainingMoleBoosterDurationInSeconds(int rewardId) const = 0;
  // Raised on every second of a running mole reward.
  engine::Event<> OnMoleBoosterTick;
};

// One mythical creature as the list shows it.
struct MythicalRecord {
  std::shared_ptr<GameData::MythicalData> data;
  int RemainingDurationInSeconds = 0;
};

// What the list asks of the mythical creatures: the mythical manager joins by setting
// BoosterDisplayContainer::mythicalSource; without one no creature runs.
class IMythicalBoosterSource {
 public:
  virtual ~IMythicalBoosterSource() = default;
  virtual std::vector<std::shared_ptr<MythicalRecord>> Records() const = 0;
  virtual std::shared_ptr<MythicalRecord> CurrentMythicalRecord() const = 0;
  engine::Event<> OnMythicalTick;
};

// What the three tiles share: the icon, the fill and the tap.
class DurationDisplayTile : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(DurationDisplayTile);

  engine::Ref<engine::Image> boosterIcon;
  engine::Ref<engine::Image> currentDurationFillImage;

  // Whether the tile's subject runs now.
  virtual bool IsSubjectActive() const { return false; }
  // The fill (0 at the start, 1 at the end) and any text.
  virtual void UpdateView() {}
  // The tap: opens the menu of the subject.
  virtual void HandleClick() {}

 protected:
  void ListenForTaps();
  void SetFill(float fill);
  // Loads the icon on the art object and sets it when it arrives.
  void LoadIcon(engine::Routine (*load)(Art::SpriteCallback, std::string, std::string),
                std::string id, std::string path);

 private:
  bool listening = false;
};

class BoosterDurationDisplay : public DurationDisplayTile {
 public:
  ORLIN_REFLECT(BoosterDurationDisplay);
  static constexpr const char* kIconBundle = "AssetBundles/boosteroffericons";

  void Initialize(std::shared_ptr<GameLogic::BoosterRecord> record);
  const std::shared_ptr<GameLogic::BoosterRecord>& DisplayedBooster() const {
    return displayedBooster;
  }
  bool IsSubjectActive() const override;
  void UpdateView() override;
  // Opens the shop on its booster page.
  void HandleClick() override;

 private:
  std::shared_ptr<GameLogic::BoosterRecord> displayedBooster;
};

class MoleBoosterDurationDisplay : public DurationDisplayTile {
 public:
  ORLIN_REFLECT(MoleBoosterDurationDisplay);
  static constexpr const char* kIconBundle = "AssetBundles/moleboosteroffericons";

  void Initialize(std::shared_ptr<GameData::MoleRewardsData> row);
  bool IsSubjectActive() const override;
  void UpdateView() override;
  void HandleClick() override;

 private:
  std::shared_ptr<GameData::MoleRewardsData> displayedMoleBooster;
};

class MythicalBoosterDurationDisplay : public DurationDisplayTile {
 public:
  ORLIN_REFLECT(MythicalBoosterDurationDisplay);

  engine::Ref<Quarn::AdvancedText> timeDisplay;

  void Initialize(std::shared_ptr<MythicalRecord> mythical);
  bool IsSubjectActive() const override;
  void UpdateView() override;
  // Opens the gallery.
  void HandleClick() override;

 private:
  std::shared_ptr<MythicalRecord> record;
};

class BoosterDisplayContainer : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(BoosterDisplayContainer);

  // The mole's and the mythical creatures' managers, once they exist; an engine reset clears
  // both, so a list of the next run never reaches the last run's managers.
  static inline Quarn::ResetPointer<IMoleBoosterSource> moleSource;
  static inline Quarn::ResetPointer<IMythicalBoosterSource> mythicalSource;

  engine::Ref<engine::SceneNode> boosterDurationDisplayBlueprint;
  engine::Ref<engine::SceneNode> boosterContainer;
  engine::Ref<engine::SceneNode> moleBoosterDurationDisplayBlueprint;
  engine::Ref<engine::SceneNode> moleBoosterContainer;
  engine::Ref<engine::SceneNode> mythicalBoosterDurationDisplayBlueprint;
  engine::Ref<engine::SceneNode> mythicalBoosterContainer;

  const std::vector<BoosterDurationDisplay*>& BoosterTiles() const {
    return instantiatedDurationDisplays;
  }
  const std::vector<MoleBoosterDurationDisplay*>& MoleTiles() const {
    return instantiatedMoleDurationDisplays;
  }
  const std::vector<MythicalBoosterDurationDisplay*>& MythicalTiles() const {
    return instantiatedMythicalDurationDisplays;
  }
  // Layout refreshes started since creation.
  int LayoutRefreshes() const { return layoutRefreshes; }

  // Shows each tile of the kind exactly while its subject runs, then updates the shown fills.
  void HandleBoosterTick();
  void HandleMoleBoosterTick();
  void HandleMythicalTick();

 protected:
  void OnCachedEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Takes up the ticks of a mole or mythical source that appeared since.
  void FollowSources();
  template <class Tile>
  bool VisibilityPass(const std::vector<Tile*>& tiles);
  template <class Tile>
  static void UpdateViews(const std::vector<Tile*>& tiles);
  template <class Tile>
  Tile* MakeTile(engine::SceneNode* blueprint, engine::SceneNode* parent);
  void Initialize();
  void StartLayoutRefresh();
  engine::Routine LayoutRefresh();

  std::vector<BoosterDurationDisplay*> instantiatedDurationDisplays;
  std::vector<MoleBoosterDurationDisplay*> instantiatedMoleDurationDisplays;
  std::vector<MythicalBoosterDurationDisplay*> instantiatedMythicalDurationDisplays;
  bool isInitialized = false;
  // The booster ticks from the initialisation on; the mole's and the creatures' from when their
  // sources exist (a source of a reset engine leaves its token inactive).
  engine::Subscriptions ticks_;
  engine::Subscription moleTick_;
  engine::Subscription mythicalTick_;
  // Which sources the two tokens are on (only compared with the current ones).
  const IMoleBoosterSource* subscribedMole_ = nullptr;
  const IMythicalBoosterSource* subscribedMythical_ = nullptr;
  int layoutRefreshes = 0;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::DurationDisplayTile)
ORLIN_DECLARE_TYPE(Orlin::UI::BoosterDurationDisplay)
ORLIN_DECLARE_TYPE(Orlin::UI::MoleBoosterDurationDisplay)
ORLIN_DECLARE_TYPE(Orlin::UI::MythicalBoosterDurationDisplay)
ORLIN_DECLARE_TYPE(Orlin::UI::BoosterDisplayContainer)

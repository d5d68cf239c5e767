/*
 * Registers the tutorial step types with the engine and keeps each step's done flag in the
 * settings store. IsDone and SetIsDone both build their key from the step's name, so renaming a
 * step loses its stored progress, and two steps with the same name share one flag.
 */
#include "tutorial/tutorial_step.h"

#include <algorithm>
#include <array>

#include "foundation/serialization/stash_manager.h"
#include "platform/audio/data_asset_loader.h"

ORLIN_DEFINE_TYPE(Orlin::Tutorial::TutorialStepCondition, engine::NoBase,
                  "Orlin.Tutorial.TutorialStepCondition")
ORLIN_CLASS(Orlin::Tutorial::TutorialStep, "Orlin.Tutorial.TutorialStep")

namespace Orlin::Tutorial {

namespace {
// Steps referenced from scene data load through the resources, one shared asset per path.
[[maybe_unused]] const bool g_resolver = [] {
  // Registration happens as a side effect of initializing the constant, whose value is not used.
  engine::AssetLoaders::Register<TutorialStep>(&Quarn::LoadDataAsset<TutorialStep>);
  return true;
}();
}  // namespace

void TutorialStepCondition::Reflect(engine::ClassBuilder<TutorialStepCondition>& b) {
  ORLIN_FIELDS(b, ConditionType, ConditionTargetValue)
}

void TutorialStep::Reflect(engine::ClassBuilder<TutorialStep>& b){
    ORLIN_FIELDS(b, stepName, headlineLocakey, conditions, locaKeys)}

std::string TutorialStep::DoneKey(std::string_view name) {
  // A step named "intro" is stored under "tutorial_step_done.intro".
  return "tutorial_step_done." + std::string(name);
}

bool TutorialStep::IsReservedName(std::string_view name) {
  // The record sets and flags the game keeps in the settings store.
  static constexpr std::array<std::string_view, 20> kStoreKeys{
      "PlayerRecord",
      "TreeRDB",
      "ItemRDB",
      "AnimalRDB",
      "BoosterRDB",
      "MoleRDB",
      "MythicalRDB",
      "NotifierRDB",
      "TaskRDB",
      "AchievementRDB",
      "NotificationRDB",
      "globalTimers",
      "privacy_policy_agreed",
      "settings_music_toggle_state",
      "settings_sfx_toggle_state",
      "settings_notifications_toggle_state",
      "ZenModeUsed",
      "FireFliesCollected",
      "ItemSwapped",
      "last_daily_shop_visit_notifier_registered"};
  if (name.empty()) return true;
  // The match is exact and case-sensitive: "PlayerRecord" is reserved, "playerrecord" is not.
  return std::find(kStoreKeys.begin(), kStoreKeys.end(), name) != kStoreKeys.end();
}

bool TutorialStep::IsDone() const {
  const std::string key = DoneKey(stepName);
  // A stored value, true or false, is returned without a write; just a missing key reaches the
  // SetBool below.
  if (Quarn::StashManager::HasKey(key)) return Quarn::StashManager::GetBool(key);
  Quarn::StashManager::SetBool(key, false);
  return false;
}

// Can be const because the flag lives in the store and not in the asset.
void TutorialStep::SetIsDone(bool value) const {
  Quarn::StashManager::SetBool(DoneKey(stepName), value);
}

}  // namespace Orlin::Tutorial

// One tutorial step as authored: its name, headline and pages of text (localization keys), and
// conditions that are kept as data only (the step kinds code their own gates). Whether the player
// has paged through it is a flag in the settings store that survives restarts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/type_registry.h"

namespace Orlin::Tutorial {

enum class TutorialStepConditionType : int {
  None = 0,
  TreeLevel = 1,
  FirstTimeVisit = 2,
  NoTap = 3,
  Other = 50
};

class TutorialStepCondition {
 public:
  ORLIN_REFLECT(TutorialStepCondition);

  TutorialStepConditionType ConditionType = TutorialStepConditionType::None;
  int ConditionTargetValue = 0;
};

class TutorialStep : public engine::DataAsset {
 public:
  TutorialStep() = default;
  ORLIN_REFLECT(TutorialStep);

  std::string stepName;
  std::string headlineLocakey;
  std::vector<TutorialStepCondition> conditions;
  std::vector<std::string> locaKeys;

  const std::string& StepName() const { return stepName; }
  const std::string& HeadlineLocakey() const { return headlineLocakey; }
  const std::vector<std::string>& LocaKeys() const { return locaKeys; }

  // Reading the flag of a step never seen stores false for it.
  bool IsDone() const;
  void SetIsDone(bool value) const;

  // The settings-store key of a step's done flag. The flags live beside the game's record sets,
  // so they carry a prefix of their own: no step name can overwrite a record set.
  static std::string DoneKey(std::string_view stepName);
  // Whether a step name is unusable: empty, or one of the settings store's own keys (a record
  // set or a flag of the game), which would make texts, events and saves ambiguous.
  static bool IsReservedName(std::string_view stepName);
};

}  // namespace Orlin::Tutorial

ORLIN_ENUM(Orlin::Tutorial::TutorialStepConditionType, "Orlin.Tutorial.TutorialStepConditionType")
ORLIN_DECLARE_TYPE(Orlin::Tutorial::TutorialStepCondition)
ORLIN_DECLARE_TYPE(Orlin::Tutorial::TutorialStep)

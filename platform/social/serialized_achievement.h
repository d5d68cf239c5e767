// A game's achievement definition and a leaderboard, both edited in scene data. An
// achievement's progress and pending-report flag live in the persistent settings store under
// "AchievementProgress" + id and "AchievementReported" + id.
#pragma once

#include <string>

#include "engine/assets/asset_types.h"
#include "engine/core/type_registry.h"
#include "platform/social/social_interfaces.h"

namespace Quarn {

class SerializedAchievement : public engine::DataAsset, public IAchievement {
 public:
  static constexpr const char* kProgressKey = "AchievementProgress";
  static constexpr const char* kReportedKey = "AchievementReported";
  static constexpr const char* kPlatformKey = "Achievement";

  std::string id;
  std::string title;
  std::string description;
  bool localize = true;
  std::string gameServicesId;

  std::string AchievementsId() const override { return id; }
  std::string AchievementsReportId() const override { return id; }
  bool IsReportPending() const override;
  void SetIsReportPending(bool pending) override;
  float Progress() const override;
  void SetProgress(float progress) override;
  std::string Title() const override { return title; }
  std::string Description() const override { return description; }
  bool Localize() const { return localize; }
  // Deletes the progress, pending and platform keys, without a change notification.
  void Reset() override;

  ORLIN_REFLECT(SerializedAchievement);
};

struct Leaderboard {
  std::string id;
  std::string gameCenterId;
  std::string gameCircleId;
  std::string gameServicesId;

  const std::string& Id() const { return id; }
  // The platform's own id, else `id` with a warning.
  std::string GameCenterId() const;
  std::string GameCircleId() const;
  std::string GameServicesId() const;

  ORLIN_REFLECT(Leaderboard);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::SerializedAchievement)
ORLIN_DECLARE_TYPE(Quarn::Leaderboard)

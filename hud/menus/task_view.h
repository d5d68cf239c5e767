// The tasks tab of the quests menu: one row per running daily and weekly task under its
// container, the countdowns to the end of the day and of the week, and rows reused for the tasks
// drawn when others expire. Built once the first item is placed; kept current by the task
// manager's events and the game clock's one-second tick, which it leaves when destroyed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class SceneNode;
class Transform;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::GameLogic {
class TaskRecord;
class TaskManager;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class ProgressBar;

// One task row: name, description, golden-acorn reward, progress bar or checkmarks, and the
// collect button that claims the reward once.
class TaskEntry : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(TaskEntry);

  engine::Ref<engine::Button> collectButton;
  engine::Ref<Quarn::AdvancedText> taskName, taskDescription, taskRewardValue;
  engine::Ref<ProgressBar> taskProgressBar;
  engine::Ref<engine::SceneNode> whiteCheckmark, greenCheckmark, claimRewardVisualization,
      activeRewardPanel;
  std::vector<engine::Ref<engine::SceneNode>> claimedTaskVisualisations;
  engine::Ref<engine::SceneNode> claimRewardVFX;
  std::string taskNameLocaKeyStart = "TASK_NAME_";
  std::string taskDescriptionLocaKeyStart = "TASK_DESCRIPTION_";

  const std::shared_ptr<GameLogic::TaskRecord>& Task() const { return task; }
  void Initialize(std::shared_ptr<GameLogic::TaskRecord> record);
  void UpdateInformation();
  // Claims a completed, unclaimed task; the button stays off until the manager reports it.
  void HandleCollectReward();
  void PlayCompletionEffect();
  void ResetCollectRewardEffect();
  void Shutdown();
  // The golden acorns of the reward tier in the shop catalogue (0 when it has none).
  static int RewardOfTier(int rewardTier);

 protected:
  void OnCachedEnable() override { ResetCollectRewardEffect(); }
  void OnDestroy() override { Shutdown(); }

 private:
  std::shared_ptr<GameLogic::TaskRecord> task;
  engine::Subscriptions clicks;
};

class TaskView : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(TaskView);
  // Activated once the task list is built.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;

  static constexpr const char* kMissingRowError =
      "Trying to update task UI which is nonexistent in the task view.";

  Audio::SoundEffect tabSwitchSound = Audio::SoundEffect::TOGGLE;
  engine::Ref<engine::SceneNode> entryBlueprint;
  engine::Ref<engine::SceneNode> dailyTaskContainer, weeklyTaskContainer;
  engine::Ref<Quarn::AdvancedText> dailyTaskTimer, weeklyTaskTimer;

  void Initialize();
  void SortTasks();
  void UpdateTimers();
  void UpdateTaskEntry(int id);
  void HandleTaskTimeTypeExpired(const std::vector<int>& expiredIds);
  void HandleTaskCompleted(int id);

  bool IsInitialized() const { return isInitialized; }
  const std::map<int, TaskEntry*>& Entries() const { return taskEntires; }
  // "5h 3m 2s" and "2d 5h 3m 2s": whole components without leading zeros.
  static std::string FormatDay(long long totalSeconds);
  static std::string FormatWeek(long long totalSeconds);

 protected:
  void OnCachedAwake() override { Initialize(); }
  void OnCachedEnable() override;
  void OnDestroy() override;

 private:
  engine::SceneNode* ContainerFor(const GameLogic::TaskRecord& task) const;
  TaskEntry* NewRow(const std::shared_ptr<GameLogic::TaskRecord>& task);
  void Place(TaskEntry* row, const std::shared_ptr<GameLogic::TaskRecord>& task);

  bool isInitialized = false;
  std::map<int, TaskEntry*> taskEntires;
  // Rows of expired tasks no new task took: kept hidden for the next draw.
  std::vector<TaskEntry*> spareRows;
  // Rows in the order they were made (the dictionary's order the sort walks).
  std::vector<int> rowOrder;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::TaskEntry)
ORLIN_DECLARE_TYPE(Orlin::UI::TaskView)

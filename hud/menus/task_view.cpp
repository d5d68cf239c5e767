/*
 * Fills the tasks tab and keeps its rows matched to the running tasks. The view makes a row per
 * task from a blueprint, files it by task id and puts it into the daily or weekly container; the
 * row draws its task's state and sends the claim. Claims go to the task manager, and the result
 * returns through its events, which the view routes to the right row by id. When tasks expire,
 * their rows are set aside and handed to the new tasks. taskEntires and rowOrder must hold the
 * same ids, as sorting looks up each ordered id in the map.
 */
#include "hud/menus/task_view.h"

#include <string>

#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "foundation/jobs/time_tracker.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/widgets/progress_bar.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/tasks/task_manager.h"
#include "progression/tasks/task_record.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/text/advanced_text.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/localization/localization_manager.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::UI::TaskEntry, "Orlin.UI.TaskEntry")
ORLIN_CLASS(Orlin::UI::TaskView, "Orlin.UI.TaskView")

namespace Orlin::UI {

namespace {

using TimeType = GameData::TaskEnum::TaskTimeType;

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetText(const engine::Ref<Quarn::AdvancedText>& label, const std::string& value) {
  if (label) label->SetText(value);
}

// The search resumes behind the inserted value, so a value that contains the token is not replaced
// again without end. The token must not be empty, as an empty one matches at every position.
std::string ReplaceAll(std::string text, const std::string& token, const std::string& value) {
  for (auto at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

}  // namespace

// ---- one row ------------------------------------------------------------------------------

void TaskEntry::Reflect(engine::ClassBuilder<TaskEntry>& b) {
  ORLIN_FIELDS(b, collectButton, taskName, taskDescription, taskRewardValue, taskProgressBar,
               whiteCheckmark, greenCheckmark, claimRewardVisualization, activeRewardPanel,
               claimedTaskVisualisations, claimRewardVFX, taskNameLocaKeyStart,
               taskDescriptionLocaKeyStart)
  b.Method<&TaskEntry::HandleCollectReward>("HandleCollectReward");
}

// Looks the amount up in the shop catalogue, where tier 3 is the item "reward_tier_3". A missing
// hub, item, bundle or "HC" entry gives 0, and the row then shows "0".
int TaskEntry::RewardOfTier(int rewardTier) {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  if (!hub) return 0;
  const auto* item = hub->Shop().GetCatalogItem("reward_tier_" + std::to_string(rewardTier));
  if (!item || !item->bundle) return 0;
  const auto hc = item->bundle->bundledVirtualCurrencies.find("HC");
  return hc == item->bundle->bundledVirtualCurrencies.end() ? 0 : static_cast<int>(hc->second);
}

// Also used to give an existing row a new task, so whatever depends on the task is set again here.
// A record without data leaves the texts and the click handler as they were.
void TaskEntry::Initialize(std::shared_ptr<GameLogic::TaskRecord> record) {
  task = std::move(record);
  if (!task || !task->Data()) return;
  const auto& texts = GameLogic::LocalizationManager::Instance();
  const std::string id = std::to_string(task->Data()->ID);
  SetText(taskName, texts.GetLocalization(taskNameLocaKeyStart + id));
  SetText(taskDescription,
          ReplaceAll(texts.GetLocalization(taskDescriptionLocaKeyStart + id), "{0}",
                     CurrencyUtilities::CurrencyToString(task->NeededAmount())));
  SetText(taskRewardValue, std::to_string(RewardOfTier(task->Data()->RewardTier)));
  if (taskProgressBar) {
    taskProgressBar->SetMaxValue(task->NeededAmount());
    taskProgressBar->SetCurrentValue(task->Progress());
  }
  // A row that is bound a second time would otherwise keep its old handler and react twice to one
  // tap.
  clicks.Clear();
  if (collectButton)
    clicks.Add(collectButton->onClick.Subscribe(this, &TaskEntry::HandleCollectReward));
  UpdateInformation();
}

// Draws one of three states. An unfinished task shows its progress bar and white checkmark; a
// completed one shows the green checkmark, the claim visuals and an active button; a claimed one
// swaps the reward panel for the claimed visuals. It also sets the button anew after
// HandleCollectReward has switched it off.
void TaskEntry::UpdateInformation() {
  if (!task) return;
  const bool claimed = task->IsRewardClaimed();
  const bool completed = task->IsCompleted();
  for (const auto& node : claimedTaskVisualisations) SetShown(node, claimed);
  SetShown(activeRewardPanel, !claimed);
  SetShown(claimRewardVisualization, completed && !claimed);
  SetShown(greenCheckmark, completed && !claimed);
  if (collectButton) collectButton->SetInteractable(completed && !claimed);
  if (taskProgressBar) {
    taskProgressBar->Node()->SetActive(!completed);
    if (!completed) taskProgressBar->SetCurrentValue(task->Progress());
  }
  SetShown(whiteCheckmark, !completed);
}

void TaskEntry::HandleCollectReward() {
  // The state is checked here as well as on the button, because collectButton may be unset and the
  // method is also registered by name.
  if (!task || !task->IsCompleted() || task->IsRewardClaimed()) return;
  // Off at once: a second tap before the manager's answer sends nothing.
  if (collectButton) {
    if (!collectButton->Interactable()) return;
    collectButton->SetInteractable(false);
  }
  GameLogic::TaskManager::Instance().TryClaimReward(task);
}

void TaskEntry::PlayCompletionEffect() {
  SetShown(claimRewardVFX, true);
}

void TaskEntry::ResetCollectRewardEffect() {
  SetShown(claimRewardVFX, false);
  for (const auto& node : claimedTaskVisualisations)
    if (node) node->GetTransform()->SetLocalScale(glm::vec3(1.0f));
}

// Cuts the row off from its button. The view calls this before a row is reused, hidden or
// destroyed with the tab.
void TaskEntry::Shutdown() {
  clicks.Clear();
}

// ---- the tab ------------------------------------------------------------------------------

void TaskView::Reflect(engine::ClassBuilder<TaskView>& b){
    ORLIN_FIELDS(b, tutorialStep, tabSwitchSound, entryBlueprint, dailyTaskContainer,
                 weeklyTaskContainer, dailyTaskTimer, weeklyTaskTimer)}

// Hours wrap at 24, as FormatWeek puts the days in front: 90061 seconds give "1h 1m 1s" here and
// "1d 1h 1m 1s" there. A negative time counts as zero.
std::string TaskView::FormatDay(long long totalSeconds) {
  if (totalSeconds < 0) totalSeconds = 0;
  const long long hours = totalSeconds / 3600 % 24, minutes = totalSeconds / 60 % 60,
                  seconds = totalSeconds % 60;
  return std::to_string(hours) + "h " + std::to_string(minutes) + "m " + std::to_string(seconds) +
         "s";
}

std::string TaskView::FormatWeek(long long totalSeconds) {
  if (totalSeconds < 0) totalSeconds = 0;
  return std::to_string(totalSeconds / 86400) + "d " + FormatDay(totalSeconds);
}

void TaskView::OnCachedEnable() {
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(tabSwitchSound);
  // Tried at each opening, because Initialize does nothing while the feature is locked. Once it
  // has succeeded, only the sorting below is repeated.
  Initialize();
  SortTasks();
}

void TaskView::OnDestroy() {
  // The manager and the clock outlive a rebuilt game scene: nothing of theirs may call a freed
  // view.
  subscriptions_.Clear();
  // Rows in spareRows need no call, as they were shut down when they were set aside.
  for (auto& [id, row] : taskEntires) row->Shutdown();
}

void TaskView::Initialize() {
  if (isInitialized) return;
  // Leaves isInitialized false, so the next opening of the tab tries again. Nothing has been
  // subscribed by this point, so the retry adds no second handler.
  if (!GameLogic::FeatureLockerManager::Instance().IsFeatureUnlocked(
          GameLogic::FeatureLockType::ITEM_PLACED))
    return;
  auto& manager = GameLogic::TaskManager::Instance();
  subscriptions_.Add(manager.OnTaskInformationChanged.Subscribe(this, &TaskView::UpdateTaskEntry));
  subscriptions_.Add(manager.OnTasksExpired.Subscribe(this, &TaskView::HandleTaskTimeTypeExpired));
  subscriptions_.Add(manager.OnTaskRewardClaimed.Subscribe(this, &TaskView::HandleTaskCompleted));
  for (const auto& task : manager.GetAllRunningTasks()) {
    if (TaskEntry* row = NewRow(task)) Place(row, task);
  }
  SortTasks();
  if (GameLogic::OrlinTimeManager::Exists())
    if (auto* tracker = GameLogic::OrlinTimeManager::Instance().GlobalTimeTracker())
      subscriptions_.Add(tracker->OnTimerInterval.Subscribe([this] { UpdateTimers(); }));
  // Fills both labels at once instead of leaving them unset until the clock's first interval.
  UpdateTimers();
  isInitialized = true;
  if (tutorialStep) tutorialStep->Activate();
}

engine::SceneNode* TaskView::ContainerFor(const GameLogic::TaskRecord& task) const {
  // Anything not marked daily, including a task without data, goes to the weekly container.
  const bool daily = task.Data() && task.Data()->TimeType == TimeType::Daily;
  return (daily ? dailyTaskContainer : weeklyTaskContainer).Get();
}

TaskEntry* TaskView::NewRow(const std::shared_ptr<GameLogic::TaskRecord>& task) {
  if (!entryBlueprint) return nullptr;
  engine::SceneNode* node =
      Quarn::SceneNodePool::Instantiate(entryBlueprint.Get(), ContainerFor(*task));
  if (!node) return nullptr;
  node->SetActive(true);
  return node->GetComponent<TaskEntry>();
}

void TaskView::Place(TaskEntry* row, const std::shared_ptr<GameLogic::TaskRecord>& task) {
  // A reused row may come from the other container, for example when a daily row takes on a weekly
  // task.
  if (engine::SceneNode* container = ContainerFor(*task))
    row->cachedTransform()->SetParent(container->GetTransform(), false);
  // Wakes a spare row that was hidden after an earlier expiry.
  row->Node()->SetActive(true);
  row->Initialize(task);
  const int id = task->Data()->ID;
  taskEntires[id] = row;
  // Removed before it is appended, so an id stands in the order once and a newly placed task comes
  // last.
  std::erase(rowOrder, id);
  rowOrder.push_back(id);
}

// Each move to the front overtakes the earlier ones, so the later pass decides. Take A untouched,
// B started, C completed and D claimed, in one container. The first pass gives D, C, B, A, and the
// second lifts C to the front and sends D to the end, leaving C, B, A, D. Among equal started or
// completed rows, the one placed last stands first.
void TaskView::SortTasks() {
  if (taskEntires.empty()) return;
  for (const int id : rowOrder)
    if (auto* row = taskEntires.at(id); row->Task() && row->Task()->Progress() > 0)
      row->cachedTransform()->SetAsFirstSibling();
  for (const int id : rowOrder) {
    TaskEntry* row = taskEntires.at(id);
    if (!row->Task()) continue;
    if (row->Task()->IsCompleted()) row->cachedTransform()->SetAsFirstSibling();
    // Comes after the completed check, so that a claimed task, even if it also counts as
    // completed, ends up last.
    if (row->Task()->IsRewardClaimed()) row->cachedTransform()->SetAsLastSibling();
  }
}

void TaskView::UpdateTimers() {
  if (!GameLogic::OrlinTimeManager::Exists()) return;
  const auto& time = GameLogic::OrlinTimeManager::Instance();
  const auto left = [&](TimeType type) {
    return static_cast<long long>(
        time.GetRemainingTimeForTask(time.GetStartTime(type), type).TotalSeconds());
  };
  SetText(dailyTaskTimer, FormatDay(left(TimeType::Daily)));
  SetText(weeklyTaskTimer, FormatWeek(left(TimeType::Weekly)));
}

void TaskView::UpdateTaskEntry(int id) {
  const auto it = taskEntires.find(id);
  if (it == taskEntires.end()) {
    engine::Debug::LogError(kMissingRowError);
    return;
  }
  // The row is redrawn but keeps its place; the order changes at the next opening of the tab or
  // after an expiry.
  it->second->UpdateInformation();
}

// Bound to OnTaskRewardClaimed, so the effect plays when a reward has been claimed and not when
// the task reaches its goal.
void TaskView::HandleTaskCompleted(int id) {
  const auto it = taskEntires.find(id);
  if (it == taskEntires.end()) {
    engine::Debug::LogError(kMissingRowError);
    return;
  }
  it->second->PlayCompletionEffect();
}

// Works in three steps: free the rows of the expired ids, give rows to running tasks that have
// none, then hide what is left. With three rows freed and two new tasks, the first two are reused
// and the third is hidden but kept for a later expiry.
void TaskView::HandleTaskTimeTypeExpired(const std::vector<int>& expiredIds) {
  for (const int id : expiredIds) {
    const auto it = taskEntires.find(id);
    // An expired task may have no row here; there is then nothing to free.
    if (it == taskEntires.end()) continue;
    spareRows.push_back(it->second);
    taskEntires.erase(it);
    std::erase(rowOrder, id);
  }
  std::size_t next = 0;
  for (const auto& task : GameLogic::TaskManager::Instance().GetAllRunningTasks()) {
    // Tasks that did not expire still have their row and keep it.
    if (!task->Data() || taskEntires.contains(task->Data()->ID)) continue;
    // Freed rows first, in order; a new task beyond them gets a row of its own.
    TaskEntry* row = next < spareRows.size() ? spareRows[next++] : NewRow(task);
    if (!row) continue;
    // A reused row still listens for its old task's click until this call; for a new row it
    // changes nothing.
    row->Shutdown();
    Place(row, task);
  }
  // Drops just the rows handed out above. They now belong to taskEntires, and keeping them here
  // would hide them in the loop below and offer them again later.
  spareRows.erase(spareRows.begin(), spareRows.begin() + static_cast<long>(next));
  // Rows no new task took leave the view instead of showing a finished task.
  for (TaskEntry* row : spareRows) {
    row->Shutdown();
    row->Node()->SetActive(false);
  }
  SortTasks();
}

}  // namespace Orlin::UI

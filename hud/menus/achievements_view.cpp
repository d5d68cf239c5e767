/*
 * Fills the achievements tab with pooled rows, one for each record, and keeps each row in step
 * with its record. Enabling the tab clears the old list and starts a routine that sorts the
 * records and adds a row per frame. A row draws text, progress and reward from its record; the
 * progress bar's event then decides which of bar, claim button and done text is visible. A claim
 * click goes to the AchievementManager, whose events come back by achievement id and make the
 * matching row redraw itself.
 */
#include "hud/menus/achievements_view.h"

#include <algorithm>
#include <string>

#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/row_names.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"
#include "engine/ui/layout/layout_group.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/menus/achievement_reward_view.h"
#include "hud/menus/task_view.h"
#include "hud/widgets/progress_bar.h"
#include "progression/achievements/achievement_manager.h"
#include "progression/achievements/achievement_record.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/localization/localization_manager.h"

ORLIN_CLASS(Orlin::UI::AchievementView, "Orlin.UI.AchievementView")
ORLIN_CLASS(Orlin::UI::AchievementsView, "Orlin.UI.AchievementsView")

namespace Orlin::UI {

namespace {

using GameData::AchievementType;
using GameLogic::AchievementManager;
using GameLogic::AchievementRecord;

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

std::string Localized(const std::string& key) {
  return GameLogic::LocalizationManager::Instance().GetLocalization(key);
}

// The search goes on behind the inserted value, so a value that itself contains the token is not
// replaced again. The token must not be empty, since an empty one would match without end.
std::string ReplaceAll(std::string text, const std::string& token, const std::string& value) {
  for (auto at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size()))
    text.replace(at, token.size(), value);
  return text;
}

std::string Placeholder(std::size_t index) {
  return "{" + std::to_string(index) + "}";
}

// The pointer is borrowed from the backend hub and is null while there is no hub, so callers test
// it before each lookup.
const GameData::IGameDataModule* GameDataModule() {
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  return hub ? &hub->GameData() : nullptr;
}

// "ANIMAL_NAME_" [+ "PLURAL_"] + "FOX_V1"; empty, with `error` + the species logged, for a
// species without data.
std::string AnimalName(int target, bool plural, const std::string& error) {
  const auto species = static_cast<GameData::AnimalEnum::AnimalSpecies>(target);
  const auto* gameData = GameDataModule();
  const auto animal = gameData ? gameData->GetSettingsForAnimalSpecies(species) : nullptr;
  // A missing hub ends here too, handled like a species without settings.
  if (!animal) {
    engine::Debug::LogError(error + GameData::NameOf(species));
    return {};
  }
  return Localized(std::string("ANIMAL_NAME_") + (plural ? "PLURAL_" : "") +
                   GameData::UpperName(animal->CleanName()) + "_" + animal->Version());
}

}  // namespace

// ---- one row ------------------------------------------------------------------------------

void AchievementView::Reflect(engine::ClassBuilder<AchievementView>& b) {
  ORLIN_FIELDS(b, rewardView, arrow, header, contentText, doneText, progressBar, claimButton,
               claimButtonVisualization, goldenAcornRewardUiVfx)
}

void AchievementView::OnCachedEnable() {
  // Dropping the old subscriptions first keeps a repeated enable from handling the same event
  // twice.
  subscriptions_.Clear();
  // Subscribed ahead of the Refresh below, so that changes it makes to the bar can reach
  // OnProgressChanged.
  if (progressBar)
    subscriptions_.Add(
        progressBar->OnProgressChanged.Subscribe(this, &AchievementView::OnProgressChanged));
  auto& manager = AchievementManager::Instance();
  subscriptions_.Add(manager.OnRewardClaimed.Subscribe(this, &AchievementView::OnRewardClaimed));
  subscriptions_.Add(
      manager.OnAchievementUpdated.Subscribe(this, &AchievementView::OnAchievementUpdated));
  BindClaim();
  // Updates sent while the row was disabled were not heard, so a row that already has a record
  // redraws from it. A new row has none until SetRecord.
  if (record) Refresh(false);
}

void AchievementView::OnDisable() {
  // The manager outlives the game scene: nothing of it may reach a row that is gone.
  subscriptions_.Clear();
  // The click is held apart from the other subscriptions because a claim has to drop it alone
  // while the row keeps listening for the answer.
  claimClick.Reset();
}

void AchievementView::BindClaim() {
  // Releasing first makes the call repeatable: however often it runs, a single click handler stays
  // bound.
  claimClick.Reset();
  if (auto* listener = Quarn::WidgetEventListener::Get(claimButton.Get()))
    claimClick = listener->onPointerClick.Subscribe(this, &AchievementView::OnClaimClicked);
}

// Hands the row another record and redraws without a claim effect, as nothing was claimed by the
// switch. An inactive row is not bound here; OnCachedEnable does that once it is shown.
void AchievementView::SetRecord(std::shared_ptr<AchievementRecord> value) {
  record = std::move(value);
  // A pooled row may come back from a claim that never got its answer.
  if (Node()->ActiveInHierarchy() && !claimClick.Active()) BindClaim();
  Refresh(false);
}

void AchievementView::Refresh(bool tryPlayClaimEffect) {
  UpdateText();
  UpdateProgressBar();
  UpdateRewardView(tryPlayClaimEffect);
}

void AchievementView::UpdateText() {
  if (!record || !record->Data()) return;
  if (header)
    header->SetText(Localized("ACHIEVEMENT_HEADER_" + std::to_string(record->Data()->ID)));
  // Without level data the description stays as it was; only the header has changed.
  if (const GameData::LevelData* level = record->ShownLevelData()) Localize(*level);
}

// Builds the description in two steps: the first switch fills the placeholders of the counting
// types and looks up a name for the others, the second inserts amount and name for those others.
void AchievementView::Localize(const GameData::LevelData& level) {
  if (!record || !record->Data() || !contentText) return;
  const GameData::AchievementData& row = *record->Data();
  std::string text = Localized("ACHIEVEMENT_DESCRIPTION_" + std::to_string(row.ID));
  // Amount and target come from the level's first entry and are 0 when it has none.
  const double amount = level.Data.empty() ? 0 : level.Data.front().Amount;
  const std::string a = engine::FormatNumber(amount, "G", engine::CultureInfo::CurrentCulture());
  const int target = level.Data.empty() ? 0 : level.Data.front().Target;
  const auto* gameData = GameDataModule();
  std::string name;
  switch (row.Type) {
    case AchievementType::AnimalVisit:
    case AchievementType::DifferentAnimalVisits:
      text = ReplaceAll(text, "{0}", a);
      // Placeholder 0 is the amount, so animals start at 1: with two entries, {1} becomes the
      // first animal's name and {2} the second's. Each species that can't be found is logged and
      // leaves an empty name.
      for (std::size_t i = 0; i < level.Data.size(); ++i)
        text = ReplaceAll(text, Placeholder(i + 1),
                          AnimalName(level.Data[i].Target, amount > 0, "animal visits error : "));
      break;
    case AchievementType::Collect:
    case AchievementType::WatchVideos:
    case AchievementType::Watering:
      text = ReplaceAll(text, "{0}", a);
      break;
    case AchievementType::ReachTreeLevel:
      name = Localized("SEED_TREE_NAME_" + std::to_string(target));
      break;
    case AchievementType::ReachAnimalLevel:
      name = AnimalName(target, false, "ReachAnimalLevel error : ");
      break;
    case AchievementType::ReachItemLevel: {
      const auto sort = static_cast<GameData::ItemEnum::ItemSort>(target);
      const auto item = gameData ? gameData->GetItemdataBySort(sort) : nullptr;
      if (item)
        name = Localized("ITEM_NAME_" + GameData::UpperName(item->Name));
      else
        engine::Debug::LogError("ReachItemLevel error : " + GameData::NameOf(sort) +
                                " / active: " + (row.Active ? "True" : "False"));
      break;
    }
    case AchievementType::ReachBoosterLevel:
      // With no data for the id the name stays empty, and {1} is then replaced by nothing instead
      // of staying visible.
      if (gameData && gameData->GetBoosterDataById(target))
        name = Localized("MENU_SHOP_BOOSTER_" + std::to_string(target) + "_NAME");
      break;
    case AchievementType::UseConsumable:
      if (gameData && gameData->GetConsumableDataById(target))
        name = Localized("MENU_SHOP_OFFER_CONSUMABLE_" + std::to_string(target) + "_NAME");
      break;
    default:
      // Types without a description of their own keep the text they show.
      return;
  }
  // Only the types that looked up a name are filled here; the visit and counting types were
  // completed above.
  switch (row.Type) {
    case AchievementType::ReachTreeLevel:
    case AchievementType::ReachAnimalLevel:
    case AchievementType::ReachItemLevel:
    case AchievementType::ReachBoosterLevel:
    case AchievementType::UseConsumable:
      text = ReplaceAll(ReplaceAll(text, "{0}", a), "{1}", name);
      break;
    default:
      break;
  }
  contentText->SetText(text);
}

bool AchievementView::IsMultiTargetAchievement() const {
  return record && record->IsMultiTargetAchievement();
}

void AchievementView::UpdateProgressBar() {
  if (!record) return;
  // A finished record needs no bar values: the done text replaces bar, claim button and arrow, and
  // the method ends here.
  if (record->IsFinished()) {
    if (progressBar) progressBar->Node()->SetActive(false);
    SetShown(claimButtonVisualization, false);
    if (arrow) arrow->Node()->SetActive(false);
    SetShown(doneText, true);
    return;
  }
  SetShown(doneText, false);
  if (arrow) arrow->Node()->SetActive(true);
  const GameData::LevelData* level = record->ShownLevelData();
  // Showing the bar or the claim button of an unfinished record is left to OnProgressChanged; this
  // method only supplies the numbers.
  if (!progressBar || !level || level->Data.empty()) return;
  // Several targets share one bar, so the record supplies a combined value and maximum; otherwise
  // the first entry's amount is the maximum.
  if (IsMultiTargetAchievement()) {
    progressBar->SetMaxValue(record->MultiMaxForProgressBar());
    progressBar->SetCurrentValue(record->MultiCurrentValueForProgressBar());
  } else {
    progressBar->SetMaxValue(level->Data.front().Amount);
    progressBar->SetCurrentValue(record->CurrentAmount());
  }
}

// Chooses what the row shows. For an unfinished record, 3 of 5 shows the bar alone, while 5 of 5
// hides it, marks the arrow done and shows the claim button. If the record is finished, a full bar
// gives way to the done text.
void AchievementView::OnProgressChanged(double current, double max) {
  const bool reached = current >= max;
  const bool finished = record && record->IsFinished();
  if (arrow) arrow->SetDone(reached && !finished);
  SetShown(claimButtonVisualization, reached && !finished);
  if (progressBar) progressBar->Node()->SetActive(!reached);
  SetShown(doneText, reached && finished);
}

void AchievementView::UpdateRewardView(bool tryPlayClaimEffect) {
  if (!record || !rewardView) return;
  // A finished record keeps the old Reward value, which does no harm to the display because the
  // view hides the reward part past the last level.
  if (!record->IsFinished())
    if (const GameData::LevelData* level = record->ShownLevelData())
      rewardView->Reward = TaskEntry::RewardOfTier(level->RewardTier);
  // Order matters: the view compares the level with MaxLevel to pick its star holder, and
  // PlayClaimEffect then works on the holder and level chosen by SetCurrentLevel.
  rewardView->MaxLevel = record->MaxLevel();
  rewardView->SetCurrentLevel(record->CurrentLevel());
  if (tryPlayClaimEffect) rewardView->PlayClaimEffect();
}

// Recomputes from the record whether the shown level can be claimed, so a click does not depend on
// which widgets happen to be visible.
bool AchievementView::Reached() const {
  const GameData::LevelData* level = record ? record->ShownLevelData() : nullptr;
  // A level can only come from an existing record, so testing it first also guards the record
  // access at the end of the condition.
  if (!level || level->Data.empty() || record->IsFinished()) return false;
  if (IsMultiTargetAchievement())
    return record->MultiCurrentValueForProgressBar() >= record->MultiMaxForProgressBar();
  return record->CurrentAmount() >= level->Data.front().Amount;
}

void AchievementView::OnClaimClicked(engine::SceneNode*) {
  if (!Reached()) return;
  // No second claim while this one waits for the server.
  claimClick.Reset();
  // The click is bound again by OnRewardClaimed, by SetRecord on an active row or by the next
  // enable. The acorn effect below starts with the click and does not wait for the answer.
  AchievementManager::Instance().ClaimReward(record->Data()->ID, record->CurrentLevel());
  if (goldenAcornRewardUiVfx && claimButtonVisualization)
    if (auto* menus = Quarn::MenuManager::Instance())
      menus->PlayUiVfx(goldenAcornRewardUiVfx.Get(),
                       claimButtonVisualization->GetTransform()->Position());
}

void AchievementView::OnRewardClaimed(int id) {
  // The manager's event reaches each subscribed row, so the id picks out the one it concerns.
  if (!record || !record->Data() || record->Data()->ID != id) return;
  BindClaim();
  // The redraw comes with the claim effect, and BindClaim before it lets the next level be claimed
  // from the same row.
  Refresh(true);
}

void AchievementView::OnAchievementUpdated(int id) {
  if (!record || !record->Data() || record->Data()->ID != id) return;
  Refresh(false);
}

// ---- the tab ------------------------------------------------------------------------------

void AchievementsView::Reflect(engine::ClassBuilder<AchievementsView>& b){
    ORLIN_FIELDS(b, tutorialStep, content, achievementHeader, achievementView, buttonSfx)}

// Returns the records in display order: claimable ones first, then larger progress, then finished
// before unfinished. Null entries are left out, and without a database the list is empty.
std::vector<std::shared_ptr<AchievementRecord>> AchievementsView::GetSortedAchievements() {
  const auto& database = AchievementManager::Instance().AchievementRDB();
  std::vector<std::shared_ptr<AchievementRecord>> records;
  if (!database) return records;
  for (const auto& record : database->ToArray())
    if (record) records.push_back(record);
  // Progress is the plain amount, not a share of the goal: 40 of 100 is listed before 12 of 12 if
  // neither can be claimed, yet a claimable 5 of 5 precedes both.
  const auto progress = [](const AchievementRecord& r) {
    return r.IsMultiTargetAchievement() ? r.MultiCurrentValueForProgressBar() : r.CurrentAmount();
  };
  // The stable sort leaves records that tie on all three tests in database order, so equal rows
  // don't change places between builds.
  std::stable_sort(records.begin(), records.end(), [&](const auto& a, const auto& b) {
    if (a->CanBeClaimed() != b->CanBeClaimed()) return a->CanBeClaimed();
    if (progress(*a) != progress(*b)) return progress(*a) > progress(*b);
    return a->IsFinished() && !b->IsFinished();
  });
  return records;
}

void AchievementsView::OnCachedEnable() {
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(buttonSfx);
  if (tutorialStep) tutorialStep->Activate();
  // The old list has to be gone before the routine starts, because the routine only appends.
  Clear();
  StartRoutine(CreateAchievementSlots());
}

void AchievementsView::Clear() {
  built = false;
  // Rows and header go back to the pool (their handlers leave with their disable) and come
  // back from it at the next build: as many as there are records, never a stale one.
  for (const auto& row : achievementEntries)
    if (row) Quarn::SceneNodePool::ReturnToPool(row->Node());
  achievementEntries.clear();
  if (headerNode) Quarn::SceneNodePool::ReturnToPool(headerNode.Get());
  headerNode = nullptr;
  if (!content) return;
  // Anything else under the list was not made here: it goes.
  engine::Transform* list = content->GetTransform();
  // Runs after the rows and header were returned, since whatever is still a child by now is
  // destroyed. Counting down keeps the remaining indices valid even if a child leaves the list at
  // once.
  for (std::size_t i = list->ChildCount(); i-- > 0;)
    engine::Object::Destroy(list->GetChild(i)->Node());
}

void AchievementsView::RefreshLayout() {
  if (!content) return;
  if (auto* group = content->GetComponent<engine::LayoutGroup>()) {
    group->SetEnabled(false);
    group->SetEnabled(true);
  }
}

// Builds the list over several frames, one row in each, so a long list doesn't fall into a single
// frame. A missing prefab, node or row component ends the loop early, but the layout is still
// refreshed and built is set.
engine::Routine AchievementsView::CreateAchievementSlots() {
  co_await engine::NextFrame{};
  // A copy of the order taken once: the shared pointers keep the records alive across the waits,
  // and later progress does not reorder the rows being added.
  const auto records = GetSortedAchievements();
  if (achievementHeader && content) {
    headerNode = Quarn::SceneNodePool::Instantiate(achievementHeader.Get(), content.Get());
    if (headerNode) headerNode->SetActive(true);
  }
  co_await engine::NextFrame{};
  RefreshLayout();
  for (const auto& record : records) {
    if (!achievementView || !content) break;
    engine::SceneNode* node =
        Quarn::SceneNodePool::Instantiate(achievementView->Node(), content.Get());
    if (!node) break;
    // A node from the pool may not sit at the end of the list, so it is moved there to keep the
    // rows in sorted order.
    node->GetTransform()->SetAsLastSibling();
    // Activated before SetRecord, so the enable may still redraw a reused row's former record;
    // SetRecord then replaces it within the same frame.
    node->SetActive(true);
    auto* row = node->GetComponent<AchievementView>();
    if (!row) break;
    row->SetRecord(record);
    achievementEntries.emplace_back(row);
    co_await engine::NextFrame{};
  }
  // The earlier refresh saw no rows yet, so the finished list needs a second one.
  RefreshLayout();
  built = true;
}

}  // namespace Orlin::UI

#include "world/player/local_player.h"

#include <cmath>

#include "backend/hub/backend_manager.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "foundation/extensions/object_extension.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/dialogs/rate_me_dialogue.h"
#include "platform/lifecycle/detect_application_quit.h"
#include "progression/dialogs/offline_score_dialogue.h"
#include "progression/progression_seams.h"
#include "world/boosters/booster_manager.h"
#include "world/managers/progress_managers.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

void AbstractPlayer::SetRecord(std::shared_ptr<PlayerRecord> record) {
  if (playerRecord) playerRecord->SetPlayer(nullptr);
  playerRecord = std::move(record);
  if (playerRecord) playerRecord->SetPlayer(this);
}

LocalPlayer::LocalPlayer() = default;

LocalPlayer::~LocalPlayer() {
  Unsubscribe();
  if (OrlinTimeManager::Exists()) OrlinTimeManager::Instance().RemoveSavable(this);
}

void LocalPlayer::OnCreated() {
  // Until Load, eco points land in a fresh record (the backend may set the balance first).
  SetRecord(PlayerRecord::Create());
  OrlinTimeManager::Instance().AddSavable(this);
}

void LocalPlayer::Load() {
  if (isInitialized) Shutdown();
  // The feature level must be known before the world is built: its visitors test it.
  FeatureLockerManager::Instance().Initialize();
  NotifierManager::Instance().Initialize();
  AchievementManager::Instance().Initialize();
  AnimalManager::Instance().Initialize();
  ItemManager::Instance().Initialize();
  // Made before the screens start: the HUD's list of running rewards asks it.
  MoleManager::Instance();
  Initialize(LoadRecord());
}

std::shared_ptr<PlayerRecord> LocalPlayer::LoadRecord() {
  // A balance no game could reach (not a number, infinite, negative, huge) is refused and kept
  // aside like an unreadable record: taken in, it would never change again or pay nonsense.
  return Quarn::StashManager::GetCheckedObject(
      kRecordKey, PlayerRecord::Create(),
      [](const PlayerRecord& r) { return r.StoredValueProblem(); });
}

void LocalPlayer::SaveRecord(const std::shared_ptr<PlayerRecord>& record) {
  Quarn::StashManager::SetObject(kRecordKey, record);
}

void LocalPlayer::Subscribe() {
  if (!lifecycle_.Empty()) return;
  lifecycle_.Add(Quarn::DetectApplicationQuit::OnApplicationPauseEvent().Subscribe(
      this, &LocalPlayer::HandleApplicationPauseEvent));
  lifecycle_.Add(Quarn::DetectApplicationQuit::OnApplicationQuitEvent().Subscribe(
      this, &LocalPlayer::HandleApplicationQuitEvent));
  lifecycle_.Add(Quarn::DetectApplicationQuit::OnApplicationFocusEvent().Subscribe(
      this, &LocalPlayer::HandleApplicationFocusEvent));
}

void LocalPlayer::Unsubscribe() {
  lifecycle_.Clear();
}

void LocalPlayer::Initialize(const std::shared_ptr<PlayerRecord>& record) {
  if (isInitialized) return;
  Subscribe();
  std::shared_ptr<PlayerRecord> copy = Quarn::ObjectExtension::Clone(record);
  SetRecord(copy ? copy : PlayerRecord::Create());
  BoosterManager::Instance().Initialize();
  TreeManager::Instance().Initialize();
  TaskManager::Instance().Initialize();
  InitializeWorld();
  if (record && record->ShouldShowRateMe())
    playerRecord->SetAppStartsSinceRateMeDialogue(playerRecord->AppStartsSinceRateMeDialogue() + 1);
  // The rate-me dialog lives in the game scene; without it there is nothing to try.
  RateMeDialogue* rateMe = RateMeDialogue::Instance();
  const OfflineScoreDialogue* offlineScore = OfflineScoreDialogue::Instance();
  if (!(offlineScore && offlineScore->CanBeShown()) && (!rateMe || !rateMe->TryShow()))
    DailyLoginMenu::ShowIfDue();
  isPaused = false;
  OnPauseStatusChanged();
  isInitialized = true;
}

void LocalPlayer::InitializeWorld() {
  engine::Application::SetTargetFrameRate(kTargetFrameRate);
  engine::Screen::SetSleepTimeout(kSleepTimeoutSeconds);
  OnInitialize.Invoke();
}

void LocalPlayer::Shutdown() {
  Unsubscribe();
  TreeManager::Instance().ShutDown();
  NotifierManager::Instance().Shutdown();
  BoosterManager::Instance().Shutdown();
  AnimalManager::Instance().Shutdown();
  ItemManager::Instance().Shutdown();
  isInitialized = false;
}

void LocalPlayer::Save() {
  SaveRecord(playerRecord);
}

double LocalPlayer::EcoPoints() const {
  return playerRecord->EcoPoints();
}

double LocalPlayer::HighScore() const {
  return playerRecord->EcoPointsHighScore();
}

void LocalPlayer::AddEcoPoints(double amount) {
  const double old = playerRecord->EcoPoints();
  if (!playerRecord->AddEcoPoints(amount)) return;
  TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::CollectEP, amount);
  AchievementManager::Instance().Track(GameData::AchievementType::Collect, 1, amount);
  OnEcoPointsChanged.Invoke(old, playerRecord->EcoPoints());
}

void LocalPlayer::ReduceEcoPoints(double amount) {
  const double old = playerRecord->EcoPoints();
  if (!playerRecord->ReduceEcoPoints(amount)) return;
  OnEcoPointsChanged.Invoke(old, playerRecord->EcoPoints());
}

void LocalPlayer::SetEcoPoints(double value) {
  const double old = playerRecord->EcoPoints();
  if (!playerRecord->SetEcoPoints(value)) return;
  OnEcoPointsChanged.Invoke(old, playerRecord->EcoPoints());
}

void LocalPlayer::HandleApplicationFocusEvent(bool focus) {
  // A focus report without a loss before it (a repeated "focus gained") changes nothing: the
  // return step would empty the water and refill the stores a second time.
  if (focus && !isPaused) return;
  isPaused = !focus;
  OnPauseStatusChanged();
}

void LocalPlayer::HandleApplicationPauseEvent(bool paused) {
  if (!paused && !isPaused) return;
  isPaused = paused;
  OnPauseStatusChanged();
}

void LocalPlayer::HandleApplicationQuitEvent() {
  playerRecord->RecordOfflineStart(OrlinTimeManager::Instance().CurrentTime());
  OrlinTimeManager::Instance().SaveEverything(true);
}

void LocalPlayer::OnPauseStatusChanged() {
  if (isPaused) {
    playerRecord->RecordOfflineStart(OrlinTimeManager::Instance().CurrentTime());
    OrlinTimeManager::Instance().SaveEverything(true);
    return;
  }
  // The dialog lives in the game scene; without it there is nothing to offer.
  OfflineScoreDialogue* offline = OfflineScoreDialogue::Instance();
  if (offline && offline->CanBeShown()) {
    offline->Offer(CalculateOfflineEcoPoints());
    offline->Show();
  }
  if (const auto& tree = TreeManager::Instance().CurrentTree()) {
    tree->CheckOfflineWaterLevel();
    tree->CheckSpawnItemsOfflineCapacity();
  }
}

double LocalPlayer::CalculateOfflineEcoPoints() const {
  const double away =
      (OrlinTimeManager::Instance().CurrentTime() - playerRecord->OfflineBonusStartTime())
          .TotalSeconds();
  double maxDuration = away;
  if (auto* hub = Backend::BackendManager::Instance(); hub && hub->GameData().Config())
    maxDuration = hub->GameData().Config()->SetupData->MaxOfflineBonusDuration;
  const double capped = std::min(away, maxDuration);
  const TreeRecord* tree = TreeManager::Instance().CurrentTree().get();
  const GameData::UpdateSteps* step = tree ? tree->GetCurrentTreeData() : nullptr;
  const double raw = capped * (step ? step->PointsPerSecond : 0.0) / 60.0;
  // Rounded up in double precision: a float would round large amounts below the raw value.
  return std::ceil(raw);
}

}  // namespace Orlin::GameLogic

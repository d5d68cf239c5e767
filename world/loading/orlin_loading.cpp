/*
 * Drives start-up as a chain of stages in which events and callbacks trigger the next step.
 * StartLoading reaches ContinueLoading directly or through the consent event, the hub's ready
 * event leads to OnBackendReady, and the clock's callback starts the LoadGame routine. EnterStage
 * records the stage and the moment it began; Update reads both to notice a wait that has failed or
 * gone quiet. Such a wait ends in Stall, from which Retry reloads the loading scene.
 */
#include "world/loading/orlin_loading.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "backend/gamedata/game_data_reader.h"
#include "backend/hub/backend_manager.h"
#include "engine/assets/asset_types.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/routine_async_operation.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/main_thread_dispatcher.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/privacy_dialogue.h"
#include "world/localization/localization_manager.h"
#include "world/localization/localize_default_text.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::GameLogic::OrlinLoading, "Orlin.GameLogic.OrlinLoading")

namespace Orlin::GameLogic {

using Backend::BackendManager;

void OrlinLoading::Reflect(engine::ClassBuilder<OrlinLoading>& b){
    ORLIN_PRIVATE_FIELDS(b, percentageText, loadingFill, privacyDialogue, errorPanel, retryButton,
                         errorText, errorDetail, stallTimeoutSeconds)}

OrlinLoading::~OrlinLoading() {
  Unsubscribe();
}

void OrlinLoading::Start() {
  StartLoading();
}

std::vector<std::shared_ptr<GameData::LocaData>> OrlinLoading::GetInitLocalization() {
  const auto text = engine::Resources::Load<engine::TextAsset>(kPreLocaResource);
  if (!text) {
    engine::Debug::LogError("Cannot load PreLoca File!");
    return {};
  }
  try {
    return GameData::GameDataReader("resource PreLoca").ReadList<GameData::LocaData>(text->Text());
  } catch (const std::exception& e) {
    // Damaged built-in texts must not stop the game: lookups show their keys.
    engine::Debug::LogError(std::string("Cannot read PreLoca File! ") + e.what());
    return {};
  }
}

void OrlinLoading::StartLoading() {
  // The save steps' flushes run on the dispatcher: make sure one is live from the start.
  Quarn::MainThreadDispatcher::CreateDispatcher();
  // Texts are installed first, because the consent dialogue and the error panel can be shown
  // before the backend has delivered any.
  LocalizationManager::Instance().SetLocaDatas(GetInitLocalization());
  UpdateLoadingView(0);
  if (errorPanel) errorPanel->SetActive(false);
  if (retryButton) retryButton->onClick.Add(this, &OrlinLoading::Retry);
  if (Quarn::StashManager::GetBool(PrivacyDialogue::kAgreedFlag, false)) {
    ContinueLoading();
    return;
  }
  if (!privacyDialogue) {
    engine::Debug::LogError("OrlinLoading: no privacy dialogue to ask for the consent");
    return;
  }
  EnterStage(Stage::WaitingForConsent);
  privacyDialogue->Node()->SetActive(true);
  privacyAgreed_ =
      privacyDialogue->PrivacyPolicyAgreedEvent.Subscribe([this] { ContinueLoading(); });
}

void OrlinLoading::UpdateLoadingView(float progress) {
  if (percentageText) {
    // Rounded up, so a started percent counts as a whole one: 0.375 gives 37.5 and shows as 38%,
    // while the fill takes the exact 0.375.
    const int percent = static_cast<int>(std::ceil(static_cast<double>(progress) * 100.0));
    percentageText->SetText(std::to_string(percent) + "%");
  }
  if (loadingFill) loadingFill->SetFillAmount(progress);
}

void OrlinLoading::ContinueLoading() {
  // The hub is started once, however often the consent is reported.
  if (continued_) return;
  continued_ = true;
  privacyAgreed_.Reset();
  BackendManager* hub = BackendManager::Instance();
  if (hub == nullptr) {
    engine::Debug::LogError("OrlinLoading: no backend hub in the scene");
    return;
  }
  // Both subscriptions and the stage change come before Init, so an event raised from inside Init
  // is heard, and the stage that a ready event sets is not overwritten afterwards.
  backendEvents_.Add(
      BackendManager::OnFilesLoaded.Subscribe(this, &OrlinLoading::OnProgressChanged));
  backendEvents_.Add(BackendManager::OnReady.Subscribe(this, &OrlinLoading::OnBackendReady));
  EnterStage(Stage::WaitingForBackend);
  hub->Init();
}

void OrlinLoading::OnProgressChanged(int leftFiles, int totalFiles) {
  // A total of zero would divide by zero below; such a report leaves the bar and the stall clock
  // as they are.
  if (totalFiles <= 0) return;
  // Each report restarts the stall clock: with a limit of 30 seconds, a report 25 seconds into the
  // wait moves the deadline to 55.
  stageSince_ = engine::Time::RealtimeSinceStartup();
  // With 5 of 20 files left this is (1 - 0.25) x 0.5 = 0.375. The upper half of the bar is left to
  // LoadGame.
  const double progress =
      (1.0 - static_cast<double>(leftFiles) / static_cast<double>(totalFiles)) * 0.5;
  UpdateLoadingView(static_cast<float>(progress));
}

void OrlinLoading::Unsubscribe() {
  backendEvents_.Clear();
}

void OrlinLoading::OnBackendReady() {
  Unsubscribe();
  EnterStage(Stage::WaitingForTime);
  // The answer can come after this object is destroyed, so the callback holds a Ref and tests it
  // instead of using `this`.
  engine::Ref<OrlinLoading> self(this);
  OrlinTimeManager::Instance().Initialize([self] {
    if (!self) return;
    self->EnterStage(Stage::LoadingGame);
    self->StartRoutine(self->LoadGame());
  });
}

engine::Routine OrlinLoading::LoadGame() {
  co_await engine::NextFrame{};
  operation_ = engine::SceneManager::LoadSceneAsync(kGameSceneBuildIndex);
  if (!operation_) {
    engine::Debug::LogError("OrlinLoading: the game scene cannot be loaded");
    co_return;
  }
  // Activation is held back so the scene cannot switch before the bar is full; the routine's last
  // line releases it.
  operation_->SetAllowSceneActivation(false);
  UpdateLoadingView(0.5f);
  while (true) {
    co_await engine::NextFrame{};
    const float p = operation_->Progress();
    if (p >= 0.9f) break;
    // The loop treats 0.9 as loaded, so progress is rescaled to that: p = 0.45 gives 0.5 x 0.5 +
    // 0.5 = 0.75 on the bar.
    UpdateLoadingView(std::clamp(p / 0.9f, 0.0f, 1.0f) * 0.5f + 0.5f);
  }
  UpdateLoadingView(1.0f);
  operation_->SetAllowSceneActivation(true);
}

void OrlinLoading::EnterStage(Stage stage) {
  stage_ = stage;
  stageSince_ = engine::Time::RealtimeSinceStartup();
}

void OrlinLoading::Update() {
  // Only the waits for an answer from the backend or the clock are timed; the player may take as
  // long as needed over the consent.
  if (stage_ != Stage::WaitingForBackend && stage_ != Stage::WaitingForTime) return;
  // Game data that failed to load will not arrive by waiting: said at once, with what failed.
  if (BackendManager* hub = BackendManager::Instance();
      hub && stage_ == Stage::WaitingForBackend && !hub->GameData().LoadFailure().empty()) {
    engine::Debug::LogError("OrlinLoading: the game data could not be loaded");
    Stall(kDataErrorText, hub->GameData().LoadFailure());
    return;
  }
  if (engine::Time::RealtimeSinceStartup() - stageSince_ < stallTimeoutSeconds) return;
  engine::Debug::LogError(stage_ == Stage::WaitingForBackend
                              ? "OrlinLoading: the backend did not answer in time"
                              : "OrlinLoading: the server time did not arrive in time");
  Stall(kNoAnswerText, {});
}

void OrlinLoading::Stall(const char* headline, const std::string& detail) {
  // Dropping the hub's events first keeps a late ready report from moving the stage on behind the
  // error panel.
  Unsubscribe();
  stage_ = Stage::Stalled;
  if (errorText) {
    errorText->locaKey = headline;
    errorText->Localize();
  }
  if (errorDetail) errorDetail->SetText(detail);
  if (errorPanel) errorPanel->SetActive(true);
}

void OrlinLoading::Retry() {
  // Retry leaves Stalled straight away, so a second press before the scene reloads does nothing.
  if (stage_ != Stage::Stalled) return;
  // The hub starts once per life: a new one comes with the loading scene.
  if (BackendManager* hub = BackendManager::Instance()) engine::Object::Destroy(hub->Node());
  stage_ = Stage::Idle;
  engine::SceneManager::LoadScene(0);
}

}  // namespace Orlin::GameLogic

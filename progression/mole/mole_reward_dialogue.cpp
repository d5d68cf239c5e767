/*
 * Offers two rewards of the current mole and starts the one whose video is watched to the end. A
 * tap on the mole, or its appearance, draws two reward ids and fills both offers; a watch button
 * then sends the stored id as the ad placement. The result handler hides the dialog and, on
 * success, restarts the mole's cooldown and activates the reward the placement names. watchingAd
 * marks the open request: it is set when a video is asked for, and both hide methods clear it
 * together with the handler in the ads module.
 */
#include "progression/mole/mole_reward_dialogue.h"

#include <utility>

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"
#include "engine/ui/graphics/image.h"
#include "hud/hud.h"
#include "progression/mole/mole_reward_amounts.h"
#include "progression/progression_seams.h"
#include "ui_framework/text/advanced_text.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/localization/localization_manager.h"
#include "world/mole/mole_controller.h"
#include "world/mole/mole_manager.h"
#include "world/zen/zen_mode_manager.h"

ORLIN_CLASS(Orlin::UI::MoleRewardDialogue, "Orlin.UI.MoleRewardDialogue")

namespace Orlin::UI {

using GameData::MoleRewardsType;
using GameLogic::MoleManager;

void MoleRewardDialogue::Reflect(engine::ClassBuilder<MoleRewardDialogue>& b) {
  ReflectGameDialog(b);
  ORLIN_FIELDS(b, hiddenMoleUiContainer, shownMoleUiContainer, firstBoosterAdButtons,
               secondBoosterAdButtons, firstBoosterTitleLabel, firstBoosterDescriptionLabel,
               firstBoosterDurationLabel, firstBoosterBonusLabel, firstBoosterBonusCurrencyIcon,
               firstBoosterIcon, secondBoosterTitleLabel, secondBoosterDescriptionLabel,
               secondBoosterDurationLabel, secondBoosterBonusLabel, secondBoosterBonusCurrencyIcon,
               secondBoosterIcon, ecoRewardUiVfx, goldenAcornRewardUiVfx, closeButtonSfx,
               noDurationLocaKey, autoCollectLocaKey)
}

namespace {
Backend::BackendManager* Hub() {
  return Backend::BackendManager::Instance();
}
void LogAdEvent(const char* key, const char* parameter, bool first) {
  if (Backend::BackendManager* hub = Hub())
    hub->Tracking().LogEvent(
        key, Backend::TrackingParameters{{parameter, first ? "mole one" : "mole two"}});
}
std::string Text(const std::string& key) {
  return GameLogic::LocalizationManager::Instance().GetLocalization(key);
}
}  // namespace

void MoleRewardDialogue::OnAwake() {
  AbstractDialog::OnAwake();
  // An offer can have several buttons, which share one handler; empty entries in the list are
  // skipped.
  for (const auto& button : firstBoosterAdButtons)
    if (button)
      Quarn::WidgetEventListener::Get(button.Get())
          ->onPointerClick.Add(
              [this](engine::SceneNode* n) { HandleWatchBoosterOneButtonClick(n); });
  for (const auto& button : secondBoosterAdButtons)
    if (button)
      Quarn::WidgetEventListener::Get(button.Get())
          ->onPointerClick.Add(
              [this](engine::SceneNode* n) { HandleWatchBoosterTwoButtonClick(n); });
  // Tokens: a destroyed dialog leaves the manager's and the mole's events.
  subscriptions_.Add(MoleManager::Instance().OnMoleAppeared.Subscribe(
      this, &MoleRewardDialogue::UpdateShownBoosters));
  subscriptions_.Add(GameLogic::MoleController::OnMoleTapped.Subscribe(
      this, &MoleRewardDialogue::HandleMoleTapped));
  // Zen mode ended on the mole's choice shows it again.
  GameLogic::ZenModeManager::Instance().showMoleRewardDialogue = [this] { Show(); };
}

void MoleRewardDialogue::OnDestroy() {
  subscriptions_.Clear();
  // The callback set in OnAwake holds a bare this, so it is emptied before the dialog goes. Exists
  // covers a manager that is already gone.
  if (GameLogic::ZenModeManager::Exists())
    GameLogic::ZenModeManager::Instance().showMoleRewardDialogue = nullptr;
  // The handler leaves the ads module first; dropping lifetime_ then covers a copy of it that is
  // still held elsewhere.
  LeaveAdResult();
  lifetime_.reset();
  AbstractDialog::OnDestroy();
}

bool MoleRewardDialogue::MoleIsInWorld() {
  const auto& mole = MoleManager::Instance().CurrentMole();
  return mole && mole->MoleIsActiveInWorld();
}

void MoleRewardDialogue::HandleMoleTapped() {
  if (HUD* hud = HUD::Instance()) {
    hud->SetForHalfScreen(false, true);
    // Closing from the HUD takes the same Hide as the dialog's other ways out, and Hide puts the
    // HUD back with SetToDefault.
    hud->AddCustomCloseButtonAction([this] { Hide(nullptr); });
  }
  Show();
}

void MoleRewardDialogue::Show() {
  // Showing comes before filling: when no two offers can be drawn, TryUpdateMoleRewards hides the
  // dialog again, and that has to come after the opening to undo it.
  ShowInternal(nullptr, nullptr);
  UpdateShownBoosters();
}

// Runs on each Show and each time a mole appears. With the mole out, each run draws new ids, so
// both offers may change.
void MoleRewardDialogue::UpdateShownBoosters() {
  const bool inWorld = MoleIsInWorld();
  if (inWorld) {
    // A failed draw leaves before the containers are switched; the earlier offers and texts stay
    // as they were.
    if (!TryUpdateMoleRewards()) return;
    // The icons' sprites arrive later from a routine. Switched off until then, they do not show
    // the last reward's picture beside the new text.
    if (firstBoosterIcon) firstBoosterIcon->SetEnabled(false);
    if (secondBoosterIcon) secondBoosterIcon->SetEnabled(false);
    UpdateBoosterEntry(firstMoleRewardOption, firstBoosterTitleLabel.Get(),
                       firstBoosterDescriptionLabel.Get(), firstBoosterDurationLabel.Get(),
                       firstBoosterBonusLabel.Get(), firstBoosterIcon.Get(),
                       firstBoosterBonusCurrencyIcon.Get());
    UpdateBoosterEntry(secondMoleRewardOption, secondBoosterTitleLabel.Get(),
                       secondBoosterDescriptionLabel.Get(), secondBoosterDurationLabel.Get(),
                       secondBoosterBonusLabel.Get(), secondBoosterIcon.Get(),
                       secondBoosterBonusCurrencyIcon.Get());
  }
  if (hiddenMoleUiContainer) hiddenMoleUiContainer->SetActive(!inWorld);
  if (shownMoleUiContainer) shownMoleUiContainer->SetActive(inWorld);
}

bool MoleRewardDialogue::TryUpdateMoleRewards() {
  const auto& mole = MoleManager::Instance().CurrentMole();
  // No mole, or a mole without data, gives an empty list and ends in the size check below.
  const std::vector<std::string> ids =
      mole && mole->Data() ? mole->Data()->GetRandomRewardIds() : std::vector<std::string>{};
  if (ids.size() < 2) {
    engine::Debug::LogError(
        "Tried to show mole dialogue but had no or only one reward. Need at least two.");
    if (!isHiding) Hide(nullptr);
    return false;
  }
  RewardPtr first = MoleManager::Instance().GetMoleRewardByRewardIdName(ids[0]);
  RewardPtr second = MoleManager::Instance().GetMoleRewardByRewardIdName(ids[1]);
  if (!first || !second) {
    // The manager logged the id that names no reward: nothing to offer for it.
    if (!isHiding) Hide(nullptr);
    return false;
  }
  // Stored only after both rows were found, so ids and options change together and the id used as
  // ad placement matches the offer on screen.
  firstRewardIdName = ids[0];
  secondRewardIdName = ids[1];
  firstMoleRewardOption = std::move(first);
  secondMoleRewardOption = std::move(second);
  return true;
}

// The row's ID picks the key: 3 gives "MOLE_BOOSTER_3_NAME".
std::string MoleRewardDialogue::GetBoosterName(int id) {
  return Text("MOLE_BOOSTER_" + std::to_string(id) + "_NAME");
}

std::string MoleRewardDialogue::GetBoosterDescription(int id) {
  return Text("MOLE_BOOSTER_" + std::to_string(id) + "_DESCRIPTION");
}

std::string MoleRewardDialogue::GetBoosterEffectPrefix(MoleRewardsType type) {
  switch (type) {
    case MoleRewardsType::InstantEco:
    case MoleRewardsType::InstantGoldenAcorns:
      return "+";
    case MoleRewardsType::EcoGen:
    case MoleRewardsType::Visits:
    case MoleRewardsType::Capacity:
      return "x ";
    default:
      return "";
  }
}

engine::AssetPtr<engine::Sprite> MoleRewardDialogue::GetBoosterCurrencyIcon(MoleRewardsType type) {
  const Utilities* art = Utilities::Instance();
  if (!art) return nullptr;
  // Every type but InstantEco gets the acorn icon; UpdateBoosterEntry asks only for the two
  // instant types.
  return art->GetCurrencyIconByType(type == MoleRewardsType::InstantEco ? 0 : 1);
}

// The type decides how RewardValue is read: a share of a level's price, a reward tier, not at all
// for AutoCollect, and otherwise a factor in percent.
std::string MoleRewardDialogue::BonusText(const GameData::MoleRewardsData& reward) const {
  const std::string prefix = GetBoosterEffectPrefix(reward.Type);
  switch (reward.Type) {
    case MoleRewardsType::InstantEco:
      return prefix + CurrencyUtilities::CurrencyToString(InstantEcoAmount(reward));
    case MoleRewardsType::InstantGoldenAcorns:
      return prefix + std::to_string(InstantGoldenAcornsAmount(reward));
    case MoleRewardsType::AutoCollect:
      return Text(autoCollectLocaKey);
    default:
      // 150 becomes "x 1.5" and 200 becomes "x 2". The decimal sign follows the current culture.
      return prefix + engine::FormatNumber(static_cast<double>(reward.RewardValue) / 100.0, "G",
                                           engine::CultureInfo::CurrentCulture());
  }
}

void MoleRewardDialogue::UpdateBoosterEntry(const RewardPtr& reward, Quarn::AdvancedText* title,
                                            Quarn::AdvancedText* description,
                                            Quarn::AdvancedText* duration,
                                            Quarn::AdvancedText* bonus, engine::Image* icon,
                                            engine::Image* currencyIcon) {
  // A null reward leaves the entry untouched. Each target may be null as well and is then skipped,
  // so a caller can fill a single label.
  if (!reward) return;
  if (title) title->SetText(GetBoosterName(reward->ID));
  if (description) description->SetText(GetBoosterDescription(reward->ID));
  // A negative Time means the reward has no duration and shows the localized text; 30 reads "30
  // s", and 0 would read "0 s".
  if (duration)
    duration->SetText(reward->Time < 0 ? Text(noDurationLocaKey)
                                       : std::to_string(reward->Time) + " s");
  if (bonus) bonus->SetText(BonusText(*reward));
  if (currencyIcon) {
    const bool instant = reward->Type == MoleRewardsType::InstantEco ||
                         reward->Type == MoleRewardsType::InstantGoldenAcorns;
    // Set in both directions because the entry is filled again at the next draw: an instant reward
    // may be followed by a factor, which has no currency to show.
    currencyIcon->Node()->SetActive(instant);
    if (instant) currencyIcon->SetSprite(GetBoosterCurrencyIcon(reward->Type));
  }
  Utilities* art = Utilities::Instance();
  if (!art || !icon) return;
  // The sprite arrives after this method has returned, so the callback holds a Ref instead of the
  // raw pointer. Without a sprite the icon stays disabled.
  engine::Ref<engine::Image> picture = icon;
  art->StartRoutine(Utilities::GetMoleBoosterOfferIconById(
      [picture](const engine::AssetPtr<engine::Sprite>& sprite) {
        if (!picture || !sprite) return;
        picture->SetSprite(sprite);
        picture->SetEnabled(true);
      },
      "MOLEBOOSTER_" + std::to_string(reward->ID) + "_Icon", "AssetBundles/moleboosteroffericons"));
}

void MoleRewardDialogue::HandleWatchBoosterOneButtonClick(engine::SceneNode*) {
  WatchVideo(true);
}

void MoleRewardDialogue::HandleWatchBoosterTwoButtonClick(engine::SceneNode*) {
  WatchVideo(false);
}

void MoleRewardDialogue::WatchVideo(bool first) {
  Backend::BackendManager* hub = Hub();
  // One video at a time: a second tap while one runs would start another.
  if (!hub || watchingAd || isHiding) return;
  const std::string& placement = first ? firstRewardIdName : secondRewardIdName;
  // The ids are empty until a draw has succeeded, so there is no placement to ask for yet.
  if (placement.empty()) return;
  // Registered before the video is started, so that even an immediate answer finds its handler.
  hub->Ads().SetOnWatchAdResult(Backend::WhileAlive(
      lifetime_, [this](Backend::WatchAdResult result,
                        const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
        OnWatchAdResult(result, data);
      }));
  rewardOneChoosed = first;
  // Also set before the routine starts: OnWatchAdResult drops a result that arrives while this is
  // false.
  watchingAd = true;
  LogAdEvent("ad_request", "ad_origin_requested", first);
  StartRoutine(RunVideo(placement));
}

// The id is taken by value on purpose. A coroutine keeps such a parameter in its own frame, while
// a reference to firstRewardIdName would follow a redraw of the offers during the video.
engine::Routine MoleRewardDialogue::RunVideo(std::string placementId) {
  // The answer comes later through the result handler; until then the close button and the
  // HUD's back button still close the dialog (and leave the handler).
  if (Backend::BackendManager* hub = Hub()) co_await hub->Ads().Show(placementId);
}

void MoleRewardDialogue::OnWatchAdResult(
    Backend::WatchAdResult result, const std::shared_ptr<Backend::AdvertisementVideoData>& data) {
  // Only the answer to the video this dialog asked for, once.
  if (!watchingAd) return;
  const bool first = rewardOneChoosed;
  // The placement asked for stands in when the result carries no placement data.
  const std::string placement =
      data ? data->PlacementId : (first ? firstRewardIdName : secondRewardIdName);
  // Any outcome closes the choice, so a skipped or failed video ends the visit too. The choice and
  // the placement were copied above because Hide clears the result handler, and data is not read
  // after this point.
  Hide(nullptr);
  if (result == Backend::WatchAdResult::SUCCESS) {
    MoleManager& mole = MoleManager::Instance();
    // Hide restarts the cooldown only while the mole is out and zen mode is off. This call does
    // not depend on either, so a completed video uses up the visit in zen mode too.
    mole.RestartCooldown();
    // An id that names no reward activates nothing; the task and the event below count the watched
    // video either way. Activating an instant reward opens the claim dialog, by then after this
    // one has begun to hide.
    if (RewardPtr reward = mole.GetMoleRewardByRewardIdName(placement))
      mole.ActivateBooster(reward);
    GameLogic::TaskManager::Instance().ProgressTask(GameData::TaskEnum::TaskType::WatchVideos, 1);
    LogAdEvent("ad_complete", "ad_origin", first);
  }
  rewardOneChoosed = false;
}

// Ends a request on both sides: the flag makes a late call of an old handler return at once, and
// emptying the module's slot keeps later results from being sent here.
void MoleRewardDialogue::LeaveAdResult() {
  watchingAd = false;
  if (Backend::BackendManager* hub = Hub()) hub->Ads().SetOnWatchAdResult(nullptr);
}

bool MoleRewardDialogue::Hide(Action onComplete) {
  // A call during a running hide returns false and does not run its onComplete.
  if (isHiding) return false;
  LeaveAdResult();
  if (HUD* hud = HUD::Instance()) hud->SetToDefault();
  // In zen mode the camera and the mole are left as they are, so the callback set in OnAwake can
  // show the choice again with the mole still out.
  if (!GameLogic::ZenModeManager::Instance().IsZenModeActive()) {
    if (auto* camera = GameLogic::AbstractCameraController::Instance())
      camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Free);
    // Closing the view for a hidden mole must not set a cooldown that is already running back to
    // its full length.
    if (MoleIsInWorld()) MoleManager::Instance().RestartCooldown();
  }
  return AbstractDialog::Hide(std::move(onComplete));
}

void MoleRewardDialogue::HideImmediately() {
  LeaveAdResult();
  // Repeats Hide's handling of the video and the mole, since this way out does not pass through
  // Hide. HUD and camera are not touched here.
  if (!GameLogic::ZenModeManager::Instance().IsZenModeActive() && MoleIsInWorld())
    MoleManager::Instance().RestartCooldown();
  AbstractDialog::HideImmediately();
}

void MoleRewardDialogue::HandleCloseButtonClickedEvent(engine::SceneNode* node) {
  AbstractDialog::HandleCloseButtonClickedEvent(node);
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->PlaySoundEffect(closeButtonSfx);
}

}  // namespace Orlin::UI

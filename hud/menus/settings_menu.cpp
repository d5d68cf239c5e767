/*
 * Connects the settings switches and link buttons to audio, the settings store, the backend and
 * the browser. Handlers are attached once at awake, and each opening then pushes the stored values
 * into the switches, which may raise those same handlers. Two flags tell the push handler whether
 * a change comes from the store or from taking back a refused change, and not from the player.
 * Music and sound changes are applied and stored directly, while a push change goes out with a
 * request number and is settled in HandlePushAnswer.
 */
#include "hud/menus/settings_menu.h"

#include "backend/hub/backend_manager.h"
#include "backend/modules/user/user_module.h"
#include "engine/core/application.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/dialogs/web_address.h"
#include "hud/hud.h"
#include "hud/widgets/switching_toggle.h"
#include "tutorial/tutorial_step_component.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/localization/localization_manager.h"

ORLIN_CLASS(Orlin::UI::SettingsMenu, "Orlin.UI.SettingsMenu")

namespace Orlin::UI {

namespace {

void SetCamera(GameLogic::AbstractCameraController::CameraState state) {
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(state);
}

// Replaces the first "{0}" only, so "Version: {0}" with "1.4" gives "Version: 1.4". The pattern
// must contain the token: without it find returns npos and replace throws.
std::string Format(const char* pattern, const std::string& value) {
  std::string text = pattern;
  text.replace(text.find("{0}"), 3, value);
  return text;
}

}  // namespace

void SettingsMenu::Reflect(engine::ClassBuilder<SettingsMenu>& b) {
  ORLIN_FIELDS(b, tutorialStep, musicToggle, sfxToggle, notificationsToggle, policyButton,
               supportButton, socialNetworkButton, versionText, playerIdText, privacyPolicyLocaKey,
               supportUrl, socialNetworkUrl, socialNetworkAppUrl, socialNetworkAppPackage)
}

// The subscriptions last as long as the menu object. OnDisable leaves them alone because
// OnCachedEnable does not subscribe again.
void SettingsMenu::OnCachedAwake() {
  if (musicToggle)
    subscriptions_.Add(
        musicToggle->OnToggleChanged.Subscribe(this, &SettingsMenu::HandleMusicToggleChanged));
  if (sfxToggle)
    subscriptions_.Add(
        sfxToggle->OnToggleChanged.Subscribe(this, &SettingsMenu::HandleSfxToggleChanged));
  if (notificationsToggle)
    subscriptions_.Add(notificationsToggle->OnToggleChanged.Subscribe(
        this, &SettingsMenu::HandleNotificationsToggleChanged));
  if (policyButton) policyButton->onClick.Add(this, &SettingsMenu::HandlePolicyClick);
  if (supportButton) supportButton->onClick.Add(this, &SettingsMenu::HandleSupportClick);
  if (socialNetworkButton)
    socialNetworkButton->onClick.Add(this, &SettingsMenu::HandleSocialNetworkClick);
  if (versionText) versionText->SetText(Format("Version: {0}", engine::Application::Version()));
  // The id the backend's login produced; empty before it (or without a backend hub).
  std::string playerId;
  if (auto* backend = Backend::BackendManager::Instance()) playerId = backend->Player().BackendId();
  if (playerIdText) playerIdText->SetText(Format("Player ID: {0}", playerId));
  if (tutorialStep) tutorialStep->Activate();
}

void SettingsMenu::OnCachedEnable() {
  if (auto* manager = Quarn::MenuManager::Instance()) manager->CloseAllDialogs();
  if (HUD* hud = HUD::Instance()) {
    hud->SetForFullScreen(false, true);
    hud->EnableBottomBar(false);
  }
  SetCamera(GameLogic::AbstractCameraController::CameraState::Locked);
  // Tells the push handler that the following changes come from the store. The music and sound
  // handlers ignore the flag, so a change raised here also brings the audio manager to the stored
  // state.
  applyingStoredStates = true;
  if (musicToggle) musicToggle->SetIsOn(Quarn::StashManager::GetBool(kMusicKey, true));
  if (sfxToggle) sfxToggle->SetIsOn(Quarn::StashManager::GetBool(kSfxKey, true));
  // While a change waits for the server the switch keeps showing what the player chose.
  if (notificationsToggle && !pushRequestPending)
    notificationsToggle->SetIsOn(Quarn::StashManager::GetBool(kNotificationsKey, true));
  // Must be cleared once the switches are set, or later taps on the push switch would be taken for
  // stored values.
  applyingStoredStates = false;
}

void SettingsMenu::OnDisable() {
  SetCamera(GameLogic::AbstractCameraController::CameraState::Free);
  if (HUD* hud = HUD::Instance()) hud->EnableBottomBar(true);
}

void SettingsMenu::StoreSwitch(const char* key, bool on) {
  // Compared before the write, since afterwards the stored value would match. A missing key counts
  // as a change, so even a first value equal to the default of true is saved.
  const bool changed = !Quarn::StashManager::HasKey(key) || Quarn::StashManager::GetBool(key) != on;
  Quarn::StashManager::SetBool(key, on);
  // A switch the player changed survives a crash or a killed app.
  if (changed) Quarn::StashManager::Save();
}

void SettingsMenu::HandleMusicToggleChanged(bool on) {
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->SetMusicState(on);
  StoreSwitch(kMusicKey, on);
}

void SettingsMenu::HandleSfxToggleChanged(bool on) {
  if (auto* audio = Audio::OrlinAudioManager::Instance()) audio->SetSfxState(on);
  StoreSwitch(kSfxKey, on);
}

void SettingsMenu::HandleNotificationsToggleChanged(bool on) {
  // Showing the old state again is not a new choice, so it neither sends anything nor uses up a
  // request number.
  if (revertingSwitch) return;
  // An opening sends the stored setting only while the backend never took one.
  if (applyingStoredStates && Quarn::StashManager::HasKey(kNotificationsKey)) return;
  auto* backend = Backend::BackendManager::Instance();
  if (!backend) {
    // Nothing can take the change: the switch goes back to what is stored.
    if (!applyingStoredStates)
      ShowNotificationsSwitch(Quarn::StashManager::GetBool(kNotificationsKey, true));
    return;
  }
  // The number ties an answer to its change. If the player taps off (request 1) and on again
  // (request 2), the answer to 1 no longer matches and is dropped, and only the answer to 2 ends
  // the wait.
  const std::uint64_t request = ++lastPushRequest;
  // Set before the call, so that an answer given during the call itself can still clear it.
  pushRequestPending = true;
  // The menu may be gone when the answer arrives, so the callback checks this reference before
  // using it.
  engine::Ref<SettingsMenu> self(this);
  backend->User().SetPushNotificationsEnabled(on, [self, request, on](bool succeeded) {
    if (self) self->HandlePushAnswer(request, on, succeeded);
  });
}

void SettingsMenu::HandlePushAnswer(std::uint64_t request, bool on, bool succeeded) {
  // Only the answer to the latest change counts: an earlier one was overtaken by the player.
  if (request != lastPushRequest) return;
  pushRequestPending = false;
  if (succeeded) {
    StoreSwitch(kNotificationsKey, on);
    return;
  }
  // A refused change was never stored, so the store still holds the state to go back to.
  ShowNotificationsSwitch(Quarn::StashManager::GetBool(kNotificationsKey, true));
}

void SettingsMenu::ShowNotificationsSwitch(bool on) {
  // A switch that already shows the wanted state is left untouched.
  if (!notificationsToggle || notificationsToggle->IsOn() == on) return;
  // Shown without sending: the state the backend already has (or never heard of).
  revertingSwitch = true;
  notificationsToggle->SetIsOn(on);
  revertingSwitch = false;
}

void SettingsMenu::HandlePolicyClick() {
  // The address itself is a localized text, so each language can lead to its own page.
  OpenWebAddress(GameLogic::LocalizationManager::Instance().GetLocalization(privacyPolicyLocaKey));
}

void SettingsMenu::HandleSupportClick() {
  OpenWebAddress(supportUrl);
}

std::string SettingsMenu::SocialNetworkAddress(
    const std::vector<std::string>& installedPackages) const {
  // The app link needs both a configured link and an installed package; if either is lacking, the
  // web address is used.
  if (!socialNetworkAppUrl.empty() && IsAppInstalled(installedPackages, socialNetworkAppPackage))
    return socialNetworkAppUrl;
  return socialNetworkUrl;
}

bool SettingsMenu::IsAppInstalled(const std::vector<std::string>& installedPackages,
                                  const std::string& packageName) {
  // An unconfigured package name must not match, even if the list held an empty entry.
  if (packageName.empty()) return false;
  for (const std::string& package : installedPackages)
    if (package == packageName) return true;
  return false;
}

void SettingsMenu::HandleSocialNetworkClick() {
  // InstalledPackages() lists nothing in this build, so the choice falls on the web address here.
  const std::string address = SocialNetworkAddress(InstalledPackages());
  // The app's own link has its own scheme; only the web page goes through the address check.
  if (address == socialNetworkUrl)
    OpenWebAddress(address);
  else
    engine::Application::OpenURL(address);
}

}  // namespace Orlin::UI

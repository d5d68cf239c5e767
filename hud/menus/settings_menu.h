// The full-screen menu "SettingsMenu" the HUD's settings button opens: switches for music, sound
// effects and push notifications kept in the settings store (on when never set), the privacy
// policy, the players' chat and the maker's social-network page, and the version and player id.
//
// The push switch is the backend's: a change is sent, and stored (and kept on screen) only once
// the server took it; an opening sends it only while it was never stored. Switches the player
// taps reach the disk at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Orlin::Tutorial {
class TutorialStepComponent;
}

namespace Orlin::UI {

class SwitchingToggle;

class SettingsMenu : public AbstractMenuSingleton<SettingsMenu> {
 public:
  ORLIN_REFLECT(SettingsMenu);
  // Activated when the menu is created.
  engine::Ref<Tutorial::TutorialStepComponent> tutorialStep;

  static constexpr const char* kMenuName = "SettingsMenu";
  static constexpr const char* kMusicKey = "settings_music_toggle_state";
  static constexpr const char* kSfxKey = "settings_sfx_toggle_state";
  static constexpr const char* kNotificationsKey = "settings_notifications_toggle_state";

  engine::Ref<SwitchingToggle> musicToggle;
  engine::Ref<SwitchingToggle> sfxToggle;
  engine::Ref<SwitchingToggle> notificationsToggle;
  engine::Ref<engine::Button> policyButton;
  engine::Ref<engine::Button> supportButton;
  engine::Ref<engine::Button> socialNetworkButton;
  engine::Ref<engine::Text> versionText;
  engine::Ref<engine::Text> playerIdText;
  std::string privacyPolicyLocaKey = "PRIVACY_POLICY_URL";
  // Configuration: the players' chat invitation, the maker's page on the social network (its
  // web address, the link its own app opens) and that app's package name.
  std::string supportUrl;
  std::string socialNetworkUrl;
  std::string socialNetworkAppUrl;
  std::string socialNetworkAppPackage;

  void HandleMusicToggleChanged(bool on);
  void HandleSfxToggleChanged(bool on);
  void HandleNotificationsToggleChanged(bool on);
  void HandlePolicyClick();
  void HandleSupportClick();
  void HandleSocialNetworkClick();

  // The maker's page: through the social app's link when the app is installed, else on the web.
  std::string SocialNetworkAddress(const std::vector<std::string>& installedPackages) const;
  // Whether a package of exactly that name (ordinal comparison) is installed.
  static bool IsAppInstalled(const std::vector<std::string>& installedPackages,
                             const std::string& packageName);
  // The device's installed packages; the desktop build has no package manager and lists none.
  static std::vector<std::string> InstalledPackages() { return {}; }

  // Whether a push setting sent to the backend still waits for its answer.
  bool IsPushRequestPending() const { return pushRequestPending; }

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  static void StoreSwitch(const char* key, bool on);
  void ShowNotificationsSwitch(bool on);
  void HandlePushAnswer(std::uint64_t request, bool on, bool succeeded);

  // True while the menu sets the switches from the store (an opening, a refused change).
  bool applyingStoredStates = false;
  // True while a refused change is taken back on screen.
  bool revertingSwitch = false;
  bool pushRequestPending = false;
  std::uint64_t lastPushRequest = 0;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::SettingsMenu)

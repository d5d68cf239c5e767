#include "hud/privacy_dialogue.h"

#include "engine/core/scene_node.h"
#include "engine/ui/controls/button.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/dialogs/web_address.h"
#include "world/localization/localization_manager.h"

ORLIN_CLASS(Orlin::GameLogic::PrivacyDialogue, "Orlin.GameLogic.PrivacyDialogue")

namespace Orlin::GameLogic {

void PrivacyDialogue::Reflect(engine::ClassBuilder<PrivacyDialogue>& b) {
  ORLIN_PRIVATE_FIELDS(b, agreeButton, termsOfUseButton, privacyPolicyButton, termsOfUseLocaKey,
                       privacyPolicyLocaKey)
  b.NotSaved<&PrivacyDialogue::PrivacyPolicyAgreedEvent>("PrivacyPolicyAgreedEvent");
}

void PrivacyDialogue::OnCachedAwake() {
  if (agreeButton) agreeButton->onClick.Add(this, &PrivacyDialogue::HandleAgreeClick);
  if (termsOfUseButton)
    termsOfUseButton->onClick.Add(this, &PrivacyDialogue::HandleTermsOfUseClick);
  if (privacyPolicyButton)
    privacyPolicyButton->onClick.Add(this, &PrivacyDialogue::HandlePrivacyPolicyClick);
}

void PrivacyDialogue::HandleAgreeClick() {
  // A second click (a double tap before the panel hid) must not start the game twice.
  if (agreed_) return;
  agreed_ = true;
  // Committed at once (the store's writer puts it on disk): a consent given must not be asked
  // again after a kill.
  Quarn::StashManager::SetBool(kAgreedFlag, true);
  Quarn::StashManager::Save();
  PrivacyPolicyAgreedEvent.Invoke();
  cachedSceneNode()->SetActive(false);
}

void PrivacyDialogue::HandleTermsOfUseClick() {
  UI::OpenWebAddress(LocalizationManager::Instance().GetLocalization(termsOfUseLocaKey));
}

void PrivacyDialogue::HandlePrivacyPolicyClick() {
  UI::OpenWebAddress(LocalizationManager::Instance().GetLocalization(privacyPolicyLocaKey));
}

}  // namespace Orlin::GameLogic

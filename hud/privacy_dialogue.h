// The privacy-consent panel of the loading scene: "Agree" stores the consent flag, raises
// PrivacyPolicyAgreedEvent and hides the panel; the two document buttons open the addresses
// that the game texts give for their keys in the system browser.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class Button;
}

namespace Orlin::GameLogic {

class PrivacyDialogue : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(PrivacyDialogue);

  static constexpr const char* kAgreedFlag = "privacy_policy_agreed";

  // Raised once, when the player agrees.
  engine::Event<> PrivacyPolicyAgreedEvent;

  void HandleAgreeClick();
  void HandleTermsOfUseClick();
  void HandlePrivacyPolicyClick();
  bool Agreed() const { return agreed_; }

  engine::Ref<engine::Button> agreeButton;
  engine::Ref<engine::Button> termsOfUseButton;
  engine::Ref<engine::Button> privacyPolicyButton;
  std::string termsOfUseLocaKey;
  std::string privacyPolicyLocaKey;

 protected:
  void OnCachedAwake() override;

 private:
  bool agreed_ = false;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::PrivacyDialogue)

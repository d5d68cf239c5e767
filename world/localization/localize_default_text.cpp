#include "world/localization/localize_default_text.h"

#include "engine/ui/text/text.h"
#include "world/localization/localization_manager.h"

ORLIN_CLASS(Orlin::GameLogic::LocalizeDefaultText, "Orlin.GameLogic.LocalizeDefaultText")

namespace Orlin::GameLogic {

void LocalizeDefaultText::Reflect(engine::ClassBuilder<LocalizeDefaultText>& b) {
  ORLIN_PRIVATE_FIELDS(b, locaKey)
}

void LocalizeDefaultText::OnCachedAwake() {
  languageChanged_ =
      LocalizationManager::OnLanguageChanged.Subscribe(this, &LocalizeDefaultText::Localize);
  Localize();
}

void LocalizeDefaultText::Start() {
  Localize();
}

// Unsubscribed when destroyed (also when a world is torn down without its hooks), so a later
// language change never reaches a dead script.
LocalizeDefaultText::~LocalizeDefaultText() = default;

void LocalizeDefaultText::Localize() {
  if (auto* text = GetComponent<engine::Text>())
    text->SetText(LocalizationManager::Instance().GetLocalization(locaKey));
}

}  // namespace Orlin::GameLogic

/*
 * Looks up a key, substitutes the parameters and writes the result to the node's text. Start makes
 * the first run and later enables repeat it; the language stored by each run lets OnLocalize skip
 * work when nothing changed.
 */
#include "ui_framework/text/localize_label.h"

#include "engine/ui/controls/input_field.h"
#include "foundation/extensions/string_extension.h"
#include "platform/localization/localizer.h"

namespace Quarn {

void LocalizeLabel::OnCachedAwake() {
  text = Node()->GetComponent<engine::Text>();
}

void LocalizeLabel::Start() {
  started = true;
  Localize();
}

void LocalizeLabel::OnCachedEnable() {
  if (started) Localize();
}

void LocalizeLabel::OnLocalize() {
  if (language != Localizer::CurrentLanguage()) Localize();
}

void LocalizeLabel::Localize() {
  if (!text) text = Node()->GetComponent<engine::Text>();
  engine::Text* element = text.Get();
  // language is empty until a run has stored one, so later runs do not mistake translated text for
  // a key.
  if (language.empty() && key.empty() && element) key = element->GetText();
  std::string value = key.empty() ? std::string() : Localizer::Get(key);
  // Each substitution works on the result of the one before, so the list order can matter.
  for (const auto& p : parameters) value = StringExtension::Substitute(value, p.key, p.value);
  if (element) {
    auto* field = Node()->GetComponent<engine::InputField>();
    // A text that belongs to an input field is set through the field.
    if (field && field->TextComponent() == element)
      field->SetText(value);
    else
      element->SetText(value);
  }
  language = Localizer::CurrentLanguage();
}

void UILocalizeLabelParameter::Reflect(engine::ClassBuilder<UILocalizeLabelParameter>& b) {
  b.Field<&UILocalizeLabelParameter::key>("key").Field<&UILocalizeLabelParameter::value>("value");
}

void LocalizeLabel::Reflect(engine::ClassBuilder<LocalizeLabel>& b) {
  b.Field<&LocalizeLabel::key>("key", engine::kNoFlags, engine::Access::Private)
      .Field<&LocalizeLabel::parameters>("parameters", engine::kNoFlags, engine::Access::Private)
      .Method<&LocalizeLabel::OnLocalize>("OnLocalize");
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::UILocalizeLabelParameter, engine::NoBase, "Quarn.UILocalizeLabelParameter")
ORLIN_CLASS(Quarn::LocalizeLabel, "Quarn.LocalizeLabel")

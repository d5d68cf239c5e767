/*
 * Keeps a stored string and the components that display it in step: new text, newly linked
 * components and enabling each end in UpdateLabel, which enables the placeholder only while the
 * string is empty.
 */
#include "engine/ui/controls/input_field.h"

#include "engine/core/scene_node.h"
#include "engine/ui/text/text.h"

ORLIN_DEFINE_TYPE(engine::InputField, engine::Selectable, "Engine.UI.InputField")

namespace engine {

void InputField::Reflect(ClassBuilder<InputField>& b) {
  b.Field<&InputField::text_>("m_Text")
      .Field<&InputField::textComponent_>("m_TextComponent")
      .Field<&InputField::placeholder_>("m_Placeholder");
}

void InputField::SetTextComponent(Text* t) {
  textComponent_ = t;
  UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g) {
  placeholder_ = g;
  UpdateLabel();
}

void InputField::Set(std::string text, bool notify) {
  // Equal text stops here, so a listener that writes the same text back does not loop.
  if (text == text_) return;
  text_ = std::move(text);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::UpdateLabel() {
  if (Text* t = textComponent_.Get()) t->SetText(text_);
  if (Graphic* p = placeholder_.Get()) p->SetEnabled(text_.empty());
}

}  // namespace engine

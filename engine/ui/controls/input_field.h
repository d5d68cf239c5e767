// A text entry box as far as the program uses one: it holds a text, shows it in its text
// component (the placeholder graphic instead while the text is empty) and reports changes.
// Typing into it (keyboard focus, caret, selection, the on-screen keyboard) is not built.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/ui/controls/selectable.h"

namespace engine {

class Text;

class InputField : public Selectable {
 public:
  const std::string& GetText() const { return text_; }
  // Shows the text and raises onValueChanged when it changed.
  void SetText(std::string text) { Set(std::move(text), true); }
  void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
  Text* TextComponent() const { return textComponent_.Get(); }
  void SetTextComponent(Text* t);
  Graphic* Placeholder() const { return placeholder_.Get(); }
  void SetPlaceholder(Graphic* g);

  Event<const std::string&> onValueChanged;

  ORLIN_REFLECT(InputField);

 protected:
  void OnEnable() override;
  void FieldsWritten() override { UpdateLabel(); }

 private:
  void Set(std::string text, bool notify);
  void UpdateLabel();

  std::string text_;
  Ref<Text> textComponent_;
  Ref<Graphic> placeholder_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::InputField)

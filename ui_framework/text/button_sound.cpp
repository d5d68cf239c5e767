/*
 * Connects one pointer event of the node's WidgetEventListener to a sound. Waking subscribes Play
 * to the event chosen by eventType, and returning to the pool or being destroyed removes it again
 * through the same Bind. The sound name and the enabled state are read when the event fires, so
 * both may change while bound.
 */
#include "ui_framework/text/button_sound.h"

#include "ui_framework/core/ui_audio.h"
#include "ui_framework/widgets/widget_event_listener.h"

namespace Quarn {

void ButtonSound::Play(engine::SceneNode*) {
  if (!sound.empty() && Enabled()) UiAudio::Play(sound);
}

// eventType must be the same when adding and removing, as it selects the delegate both times.
// Removal only looks up an existing listener; with none there is nothing to undo.
void ButtonSound::Bind(bool add) {
  WidgetEventListener* l =
      add ? WidgetEventListener::Get(Node()) : Node()->GetComponent<WidgetEventListener>();
  if (!l) return;
  WidgetEventListener::VoidDelegate* target = nullptr;
  switch (eventType) {
    case engine::EventTriggerType::PointerEnter:
      target = &l->onPointerEnter;
      break;
    case engine::EventTriggerType::PointerExit:
      target = &l->onPointerExit;
      break;
    case engine::EventTriggerType::PointerDown:
      target = &l->onPointerDown;
      break;
    case engine::EventTriggerType::PointerUp:
      target = &l->onPointerUp;
      break;
    case engine::EventTriggerType::PointerClick:
      target = &l->onPointerClick;
      break;
    default:
      return;
  }
  if (add)
    target->Add(this, &ButtonSound::Play);
  else
    target->Remove(this, &ButtonSound::Play);
}

void ButtonSound::OnCachedAwake() {
  Bind(true);
}

void ButtonSound::OnReturnedToPool() {
  Bind(false);
}

// The listener may outlive this component on the node; it must not call a destroyed one.
void ButtonSound::OnDestroy() {
  Bind(false);
}

void ButtonSound::Reflect(engine::ClassBuilder<ButtonSound>& b) {
  b.Field<&ButtonSound::eventType>("eventType")
      .Field<&ButtonSound::sound>("sound")
      .Method<&ButtonSound::OnReturnedToPool>("OnReturnedToPool");
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::ButtonSound, "Quarn.ButtonSound")

// Feedback tweens on buttons: a chosen pointer event of the node's listener plays one tween
// forward (a press shrinks the button, say) and the matching opposite event plays it back.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/tween/tween.h"
#include "engine/ui/events/event_handlers.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "ui_framework/text/button_sound.h"
#include "ui_framework/transitions/abstract_transition.h"

namespace Quarn {

class AbstractButtonTweener : public CachedSceneBehaviour {
 public:
  float time = 1.0f;
  float delay = 0.0f;
  engine::EaseType easeIn = engine::EaseType::Linear;
  engine::EaseType easeOut = engine::EaseType::Linear;
  engine::TweenUpdateMode updateMethod = engine::TweenUpdateMode::TimeScaleIndependentUpdate;

  // Forward from where the target is, towards the property's end value (the start value is
  // read anew from the target).
  virtual void StartTween();
  // Backwards from where it is, towards the start value.
  virtual void StopTween();
  virtual void OnReturnedToPool();

  engine::Tween& CurrentTween();

  ORLIN_REFLECT(AbstractButtonTweener);

 protected:
  AbstractButtonTweener() = default;
  virtual std::unique_ptr<engine::TweenProperty> CreateTweenProperty() = 0;
  virtual engine::Object* GetTweenTarget() = 0;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ResetToStart();

  std::shared_ptr<engine::Tween> tween_;
  engine::TweenProperty* tweenProperty = nullptr;
};

class AbstractButtonTween : public AbstractButtonTweener {
 public:
  engine::EventTriggerType trigger = engine::EventTriggerType::PointerDown;

  void HandlePress(bool pressed);
  void HandleHover(bool hovered);
  void HandlePointerDown(engine::SceneNode* node);
  void HandlePointerUp(engine::SceneNode* node);
  void HandlePointerEnter(engine::SceneNode* node);
  void HandlePointerExit(engine::SceneNode* node);
  void HandleClick(engine::SceneNode* node);
  void OnReturnedToPool() override;

  ORLIN_REFLECT(AbstractButtonTween);

 protected:
  AbstractButtonTween() = default;
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  void Unbind();
  void Play(bool forward);
};

class TweenButtonScale : public AbstractButtonTween {
 public:
  glm::vec3 scale{0.98f};
  engine::Ref<engine::Transform> tweenTarget;  // the component's own transform when not set
  ORLIN_REFLECT(TweenButtonScale);

 protected:
  std::unique_ptr<engine::TweenProperty> CreateTweenProperty() override;
  engine::Object* GetTweenTarget() override;
};

class TweenButtonColor : public AbstractButtonTween {
 public:
  engine::Color color{1.0f};
  engine::Ref<engine::Graphic> tweenTarget;  // the graphic on the node when not set
  ORLIN_REFLECT(TweenButtonColor);

 protected:
  std::unique_ptr<engine::TweenProperty> CreateTweenProperty() override;
  engine::Object* GetTweenTarget() override;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AbstractButtonTweener)
ORLIN_DECLARE_TYPE(Quarn::AbstractButtonTween)
ORLIN_DECLARE_TYPE(Quarn::TweenButtonScale)
ORLIN_DECLARE_TYPE(Quarn::TweenButtonColor)

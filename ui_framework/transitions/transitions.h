// The transition kinds: each animates one property of its node (or of a component on it)
// between the scene's value (shown) and the value its settings give (hidden).
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphics/image.h"
#include "ui_framework/transitions/abstract_transition.h"

namespace Quarn {

class AbstractTransformTransition : public AbstractTransition {
 public:
  bool islocal = true;
  bool isRelativ = true;
  float speed = -1.0f;
  ORLIN_REFLECT(AbstractTransformTransition);

 protected:
  AbstractTransformTransition() = default;
};

class PositionTransition : public AbstractTransformTransition {
 public:
  glm::vec3 position{0.0f};
  // The tween's duration: `time`, or the distance over `speed` (at least 1 ms) when `time` is
  // not above 0 and `speed` is.
  float Duration() const;
  ORLIN_REFLECT(PositionTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class RotationTransition : public AbstractTransformTransition {
 public:
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  ORLIN_REFLECT(RotationTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class ScaleTransition : public AbstractTransformTransition {
 public:
  glm::vec3 scale{1.0f};
  const glm::vec3& Scale() const { return scale; }
  void SetScale(const glm::vec3& value) { scale = value; }
  ORLIN_REFLECT(ScaleTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class TransformTransition : public AbstractTransformTransition {
 public:
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  ORLIN_REFLECT(TransformTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class AbstractRectTransformTransition : public AbstractTransition {
 public:
  bool isRelativ = true;
  float speed = -1.0f;
  ORLIN_REFLECT(AbstractRectTransformTransition);

 protected:
  AbstractRectTransformTransition() = default;
};

class AnchoredPositionTransition : public AbstractRectTransformTransition {
 public:
  glm::vec2 position{0.0f};
  float Duration() const;
  ORLIN_REFLECT(AnchoredPositionTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class CanvasGroupAlphaTransition : public AbstractTransition {
 public:
  float alpha = 0.0f;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // the group on the node when not set
  ORLIN_REFLECT(CanvasGroupAlphaTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class GraphicColorTransition : public AbstractTransition {
 public:
  bool onlyAlpha = false;
  engine::Color color{1.0f};
  float alpha = 0.0f;
  engine::Ref<engine::Graphic> graphic;  // the graphic on the node when not set
  ORLIN_REFLECT(GraphicColorTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

class ImageFillAmountTransition : public AbstractTransition {
 public:
  float fillAmount = 0.0f;
  engine::Ref<engine::Image> image;  // the image on the node when not set
  ORLIN_REFLECT(ImageFillAmountTransition);

 protected:
  std::shared_ptr<engine::Tween> CreateTween() override;
};

// A timer of `time` seconds that acts on an animator when it starts.
class AbstractAnimatorTransition : public AbstractTransition {
 public:
  engine::Ref<engine::Animator> target;  // the animator on the node when not set
  std::string parameterName;
  int parameterHash = 0;
  ORLIN_REFLECT(AbstractAnimatorTransition);

 protected:
  AbstractAnimatorTransition() = default;
  virtual void PerformAction() = 0;
  std::shared_ptr<engine::Tween> CreateTween() override;
  Callback WrapStart(Callback onStart) override;
  void OnCachedAwake() override;
};

class TriggerAnimatorTransition : public AbstractAnimatorTransition {
 public:
  ORLIN_REFLECT(TriggerAnimatorTransition);

 protected:
  void PerformAction() override;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AbstractTransformTransition)
ORLIN_DECLARE_TYPE(Quarn::PositionTransition)
ORLIN_DECLARE_TYPE(Quarn::RotationTransition)
ORLIN_DECLARE_TYPE(Quarn::ScaleTransition)
ORLIN_DECLARE_TYPE(Quarn::TransformTransition)
ORLIN_DECLARE_TYPE(Quarn::AbstractRectTransformTransition)
ORLIN_DECLARE_TYPE(Quarn::AnchoredPositionTransition)
ORLIN_DECLARE_TYPE(Quarn::CanvasGroupAlphaTransition)
ORLIN_DECLARE_TYPE(Quarn::GraphicColorTransition)
ORLIN_DECLARE_TYPE(Quarn::ImageFillAmountTransition)
ORLIN_DECLARE_TYPE(Quarn::AbstractAnimatorTransition)
ORLIN_DECLARE_TYPE(Quarn::TriggerAnimatorTransition)

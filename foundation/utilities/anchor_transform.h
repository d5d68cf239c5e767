// Glues a node's world position and/or rotation to another node, in the frame, fixed-step or
// after-frame pass.
#pragma once

#include "engine/core/transform.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class AnchorTransform : public CachedSceneBehaviour {
 public:
  enum class AnchorType { Rotation = 1, Position = 2, Scale = 4 };  // flags
  enum class UpdateType { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

  AnchorTransform() = default;

  engine::Ref<engine::Transform> target;
  AnchorType linkType = AnchorType::Position;
  UpdateType updateType = UpdateType::Update;

  // Copies the target's world position (Position) and then rotation (Rotation); nothing
  // without a live target.
  virtual void UpdateAnchor();

  ORLIN_REFLECT(AnchorTransform);

 protected:
  void OnDisable() override {}
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
};

constexpr bool HasFlag(AnchorTransform::AnchorType set, AnchorTransform::AnchorType flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

// Authored constraint data; read by nothing at run time.
class ConstrainTransform : public CachedSceneBehaviour {
 public:
  enum class TransformConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezeScaleX = 128,
    FreezeScaleY = 256,
    FreezeScaleZ = 512,
  };

  ConstrainTransform() = default;

  TransformConstraints constraints = TransformConstraints::None;
  glm::vec3 initialPosition{0.0f};
  glm::quat initialRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 initialScale{1.0f};

  ORLIN_REFLECT(ConstrainTransform);
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::AnchorTransform::AnchorType, "Quarn.AnchorTransform+AnchorType")
ORLIN_ENUM(Quarn::AnchorTransform::UpdateType, "Quarn.AnchorTransform+UpdateType")
ORLIN_ENUM(Quarn::ConstrainTransform::TransformConstraints,
           "Quarn.ConstrainTransform+TransformConstraints")
ORLIN_DECLARE_TYPE(Quarn::AnchorTransform)
ORLIN_DECLARE_TYPE(Quarn::ConstrainTransform)

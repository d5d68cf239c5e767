#include "engine/core/rect_transform.h"

ORLIN_DEFINE_TYPE(engine::RectTransform, engine::Transform, "Engine.RectTransform")

namespace engine {

void RectTransform::Reflect(ClassBuilder<RectTransform>& b) {
  b.Private<&RectTransform::anchorMin_>("anchorMin")
      .Private<&RectTransform::anchorMax_>("anchorMax")
      .Private<&RectTransform::pivot_>("pivot")
      .Private<&RectTransform::anchoredPosition_>("anchoredPosition")
      .Private<&RectTransform::sizeDelta_>("sizeDelta");
}

glm::vec3 RectTransform::AnchoredPosition3D() const {
  return glm::vec3(anchoredPosition_, LocalPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const glm::vec3& v) {
  anchoredPosition_ = glm::vec2(v);
  glm::vec3 local = LocalPosition();
  local.z = v.z;
  SetLocalPosition(local);
}

glm::vec2 RectTransform::OffsetMin() const {
  return anchoredPosition_ - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() const {
  return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(const glm::vec2& v) {
  glm::vec2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += offset * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
  glm::vec2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += offset * pivot_;
}

void RectTransform::CopyTo(Transform& other) const {
  Transform::CopyTo(other);
  if (auto* rect = dynamic_cast<RectTransform*>(&other)) {
    rect->anchorMin_ = anchorMin_;
    rect->anchorMax_ = anchorMax_;
    rect->pivot_ = pivot_;
    rect->anchoredPosition_ = anchoredPosition_;
    rect->sizeDelta_ = sizeDelta_;
  }
}

}  // namespace engine

// The transform of a UI element: besides the pose, a rectangle placed by anchors (fractions of
// the parent's rectangle), a pivot, an anchored position and a size delta. The offsets are
// another view of the same data: the rectangle's lower-left and upper-right corners relative to
// their anchors. Turning this into a laid-out rectangle is the UI toolkit's work.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  RectTransform() = default;

  const glm::vec2& AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const glm::vec2& v) { anchorMin_ = v; }
  const glm::vec2& AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const glm::vec2& v) { anchorMax_ = v; }
  const glm::vec2& Pivot() const { return pivot_; }
  void SetPivot(const glm::vec2& v) { pivot_ = v; }
  const glm::vec2& AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(const glm::vec2& v) { anchoredPosition_ = v; }
  // The anchored position with the local depth (z of the local position).
  glm::vec3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(const glm::vec3& v);
  const glm::vec2& SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const glm::vec2& v) { sizeDelta_ = v; }

  // offsetMin = anchoredPosition - sizeDelta * pivot;
  // offsetMax = anchoredPosition + sizeDelta * (1 - pivot). Setting one keeps the other.
  glm::vec2 OffsetMin() const;
  void SetOffsetMin(const glm::vec2& v);
  glm::vec2 OffsetMax() const;
  void SetOffsetMax(const glm::vec2& v);

  ORLIN_REFLECT(RectTransform);

 protected:
  void CopyTo(Transform& other) const override;

 private:
  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::RectTransform)

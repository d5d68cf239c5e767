// The transform of a UI element: besides the pose, a rectangle placed by anchors (fractions of
// the parent's rectangle), a pivot and a size delta. The local position is the one source of
// truth for where the element is; the anchored position is derived from it: the pivot's offset
// from the anchor reference point (the point of the parent's rectangle at the anchors,
// interpolated by the pivot where they are apart). Changing the anchors, pivot or size delta
// keeps the anchored position (the element moves with its anchors); a parent that changes size
// keeps its children's local positions. The offsets are another view of the same data: the
// rectangle's lower-left and upper-right corners relative to their anchors.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  RectTransform() { isRect_ = true; }

  const glm::vec2& AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(const glm::vec2& v);
  const glm::vec2& AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(const glm::vec2& v);
  const glm::vec2& Pivot() const { return pivot_; }
  void SetPivot(const glm::vec2& v);
  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(const glm::vec2& v);
  // The anchored position with the local depth (z of the local position).
  glm::vec3 AnchoredPosition3D() const;
  void SetAnchoredPosition3D(const glm::vec3& v);
  const glm::vec2& SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(const glm::vec2& v);

  // offsetMin = anchoredPosition - sizeDelta * pivot;
  // offsetMax = anchoredPosition + sizeDelta * (1 - pivot). Setting one keeps the other.
  glm::vec2 OffsetMin() const;
  void SetOffsetMin(const glm::vec2& v);
  glm::vec2 OffsetMax() const;
  void SetOffsetMax(const glm::vec2& v);

  // The rectangle's size: the size delta plus the anchors' span of the parent's rectangle (a
  // parent without a rectangle transform spans nothing).
  glm::vec2 RectSize() const;
  // The rectangle's lower-left corner in local space (the origin is at the pivot).
  glm::vec2 RectMin() const { return -pivot_ * RectSize(); }
  // Where the anchored position is measured from, in the parent's local space.
  glm::vec2 AnchorReferencePoint() const;

  ORLIN_REFLECT(RectTransform);

 protected:
  void CopyTo(Transform& other) const override;

 private:
  // Runs `change` and puts the anchored position back as it was.
  template <class F>
  void KeepingAnchoredPosition(F&& change) {
    const glm::vec2 anchored = AnchoredPosition();
    change();
    SetAnchoredPosition(anchored);
  }

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::RectTransform)

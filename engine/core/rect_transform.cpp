/*
 * Derives a rectangle's size and placement from its parent's rectangle; only the anchors, pivot,
 * size delta and the inherited local position are stored. RectSize asks the parent for its size in
 * turn, up the chain of rectangle parents. AnchorReferencePoint gives the point in the parent's
 * space from which the anchored position is measured, and the position and offset accessors
 * convert through it.
 */
#include "engine/core/rect_transform.h"

#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(engine::RectTransform, engine::Transform, "Engine.RectTransform")

namespace engine {

void RectTransform::Reflect(ClassBuilder<RectTransform>& b) {
  b.Private<&RectTransform::anchorMin_>("anchorMin")
      .Private<&RectTransform::anchorMax_>("anchorMax")
      .Private<&RectTransform::pivot_>("pivot")
      .Private<&RectTransform::sizeDelta_>("sizeDelta");
}

namespace {
// Null without a node, a parent or a rectangle on the parent; the callers then work with zero.
const RectTransform* ParentRect(const RectTransform& rt) {
  SceneNode* parent = rt.Node() ? rt.Node()->Parent() : nullptr;
  return parent ? parent->GetRectTransform() : nullptr;
}
}  // namespace

glm::vec2 RectTransform::RectSize() const {
  const RectTransform* parent = ParentRect(*this);
  const glm::vec2 parentSize = parent ? parent->RectSize() : glm::vec2(0.0f);
  // Anchors are fractions of the parent's size: from 0.25 to 0.75 of a width of 200 is 100, and a
  // size delta of 20 makes it 120. With equal anchors the size delta is the whole size.
  return sizeDelta_ + (anchorMax_ - anchorMin_) * parentSize;
}

glm::vec2 RectTransform::AnchorReferencePoint() const {
  const RectTransform* parent = ParentRect(*this);
  if (!parent) return glm::vec2(0.0f);
  const glm::vec2 size = parent->RectSize();
  // The parent's lower corner relative to its pivot: width 200 and pivot 0.5 give -100.
  const glm::vec2 min = -parent->pivot_ * size;
  // Continuing with -100 and 200, anchors 0.25 and 0.75 with an own pivot of 0.5 meet at fraction
  // 0.5, so the point is 0.
  return min + size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

glm::vec2 RectTransform::AnchoredPosition() const {
  return glm::vec2(LocalPosition()) - AnchorReferencePoint();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& v) {
  const glm::vec2 local = AnchorReferencePoint() + v;
  SetLocalPosition(glm::vec3(local, LocalPosition().z));
}

glm::vec3 RectTransform::AnchoredPosition3D() const {
  return glm::vec3(AnchoredPosition(), LocalPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const glm::vec3& v) {
  const glm::vec2 local = AnchorReferencePoint() + glm::vec2(v);
  SetLocalPosition(glm::vec3(local, v.z));
}

void RectTransform::SetAnchorMin(const glm::vec2& v) {
  KeepingAnchoredPosition([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(const glm::vec2& v) {
  KeepingAnchoredPosition([&] { anchorMax_ = v; });
}

void RectTransform::SetPivot(const glm::vec2& v) {
  KeepingAnchoredPosition([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(const glm::vec2& v) {
  if (v != sizeDelta_) SceneChanges::Mark();  // the pose is the same, the rectangle is not
  sizeDelta_ = v;  // the anchor reference point does not depend on the own size
}

glm::vec2 RectTransform::OffsetMin() const {
  // An anchored position of 10 with size delta 40 and pivot 0.5 gives -10 here and 30 in
  // OffsetMax.
  return AnchoredPosition() - sizeDelta_ * pivot_;
}

glm::vec2 RectTransform::OffsetMax() const {
  return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_);
}

void RectTransform::SetOffsetMin(const glm::vec2& v) {
  // Read before sizeDelta_ changes, because OffsetMin depends on it.
  const glm::vec2 offset = v - OffsetMin();
  // Shifting by the pivot's remainder holds the opposite edge still. Raising the minimum from -10
  // to 0 in the case above shrinks the size to 30 and moves the position to 15, so OffsetMax
  // remains 30.
  const glm::vec2 anchored = AnchoredPosition() + offset * (glm::vec2(1.0f) - pivot_);
  if (offset != glm::vec2(0.0f)) SceneChanges::Mark();
  sizeDelta_ -= offset;
  SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsetMax(const glm::vec2& v) {
  const glm::vec2 offset = v - OffsetMax();
  // The mirror case: raising the maximum from 30 to 50 grows the size to 60 and moves the position
  // to 20, so OffsetMin remains -10.
  const glm::vec2 anchored = AnchoredPosition() + offset * pivot_;
  if (offset != glm::vec2(0.0f)) SceneChanges::Mark();
  sizeDelta_ += offset;
  SetAnchoredPosition(anchored);
}

void RectTransform::CopyTo(Transform& other) const {
  // A target that is a plain Transform takes just the base part. The fields are written directly
  // so that no setter recomputes a position from a half-copied layout.
  if (auto* rect = dynamic_cast<RectTransform*>(&other)) {
    rect->anchorMin_ = anchorMin_;
    rect->anchorMax_ = anchorMax_;
    rect->pivot_ = pivot_;
    rect->sizeDelta_ = sizeDelta_;
  }
  Transform::CopyTo(other);
}

}  // namespace engine

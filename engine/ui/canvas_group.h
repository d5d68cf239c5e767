// Settings for a whole UI subtree: an alpha that multiplies into every graphic below, whether
// the elements below take input, and whether they block raycasts. A group that ignores parent
// groups ends the climb: the groups above it do not count for its subtree.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/ui/graphic.h"

namespace engine {

// Implemented by components that derive state from the canvas groups above them; told after a
// group at or above their node changed (a flag, its enabled state).
class CanvasGroupChangedHandler {
 public:
  virtual ~CanvasGroupChangedHandler() = default;
  virtual void OnCanvasGroupChanged() = 0;
};

class CanvasGroup final : public Behaviour, public CanvasRaycastFilter {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v);
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v);
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v);

  // The product of the live groups' alphas from `node` up (stopping after a group that ignores
  // its parents).
  static float AlphaAt(const SceneNode* node);
  // No live group from `node` up forbids interaction (same climb; within one node the groups
  // are read in component order).
  static bool AllowsInteraction(const SceneNode* node);
  // No live group from `node` up stops raycasts.
  static bool AllowsRaycasts(const SceneNode* node);

  // Raycasts pass the group only while it blocks them.
  bool IsRaycastLocationValid(const glm::vec2&, const Camera*) override { return blocksRaycasts_; }

  ORLIN_REFLECT(CanvasGroup);

 protected:
  void OnEnable() override { Notify(); }
  void OnDisable() override { Notify(); }
  void FieldsWritten() override;

 private:
  void Notify();

  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::CanvasGroup)

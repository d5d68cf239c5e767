// The UI's per-frame work, run in the frame's Layout phase: root canvases follow the screen (and
// their scalers), then the queued layout rebuilds run, then the queued graphics rebuild their
// meshes. Nothing is queued by an unchanged frame, so such a frame does no layout work: every
// change that moves or resizes an element queues what it affects.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/rect_transform.h"

namespace engine {

class Graphic;
class SceneNode;

// What the layout pass asks of a node's layout components (groups, fitters): sizes are computed
// children before parents, then positions and sizes are set parents before children, first for
// the horizontal axis, then for the vertical one.
class LayoutController {
 public:
  virtual ~LayoutController() = default;
  // The preferred sizes along `axis` (0 horizontal, 1 vertical), from the children's.
  virtual void CalculateLayoutInput(int axis) { (void)axis; }
  // Places and sizes the children (groups) or the node itself (fitters) along `axis`.
  virtual void SetLayout(int axis) { (void)axis; }
};

// A controller that sizes its own node (fitters); on a node, these run before the groups.
class LayoutSelfController : public LayoutController {};

// An element told when a Layout phase's rebuild touched the rectangle it watches (one at, above
// or below it): scroll views bring their bounds and scrollbars up to date with the new layout.
class LayoutCompleteHandler {
 public:
  virtual ~LayoutCompleteHandler() = default;
  virtual RectTransform* WatchedRect() const = 0;
  virtual void LayoutComplete() = 0;
};

class CanvasUpdateRegistry {
 public:
  // Handlers register while live; they are told after the layout rebuilds, before the meshes.
  static void AddLayoutCompleteHandler(LayoutCompleteHandler* handler);
  static void RemoveLayoutCompleteHandler(LayoutCompleteHandler* handler);
  // Queues a layout rebuild of the topmost chain of layout controllers above (and including)
  // `rt`; the whole chain is rebuilt in the next Layout phase.
  static void MarkLayoutForRebuild(RectTransform* rt);
  // Queues a mesh rebuild of `graphic` for the next Layout phase.
  static void MarkGraphicForRebuild(Graphic* graphic);
  // Queues the layout controllers and graphics of `node`'s whole subtree (a canvas that changed
  // size or scale).
  static void MarkSubtreeDirty(SceneNode* node);
  // Queues the graphics of `node` and its subtree (their rectangles changed size).
  static void MarkGraphicsDirtyBelow(SceneNode* node);
  // False only while a layout rebuild runs that a change of `node` did not reach: groups keep
  // the sizes they measured of such a child.
  static bool IsLayoutDirty(const SceneNode* node);
  // Runs the Layout phase's work at once (the frame calls it; tests may too).
  static void PerformUpdate();
  // Rebuilds the layout under `root` at once (the controllers of its subtree).
  static void ForceRebuildLayoutImmediate(RectTransform* root);

  // Work done so far (since the engine was reset): layout rebuilds of a root, controller calls,
  // mesh rebuilds. Tests and benchmarks read them to tell an idle frame from a busy one.
  struct Counters {
    std::uint64_t layoutRoots = 0;
    std::uint64_t controllerCalls = 0;
    std::uint64_t graphicRebuilds = 0;
  };
  static const Counters& Stats();

  // Makes sure the Layout phase runs the registry from the next frame on.
  static void Use();
  // Forgets what is queued (the engine's reset), unmarking the graphics still live.
  static void Reset();
};

}  // namespace engine

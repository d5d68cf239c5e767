#include "engine/ui/canvas_update_registry.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/frame_pump.h"
#include "engine/core/live_list.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

struct State {
  std::vector<Ref<RectTransform>> layoutQueue;
  std::unordered_set<const Object*> layoutQueued;
  std::vector<Ref<Graphic>> graphicQueue;
  std::unordered_set<const Object*> graphicQueued;
  CanvasUpdateRegistry::Counters counters;
};

State& S() {
  static State state;
  return state;
}

FramePump& Hook() {
  static FramePump hook(
      FramePhase::Layout, [] { CanvasUpdateRegistry::PerformUpdate(); }, [] { S() = State{}; });
  return hook;
}

LiveList<LayoutCompleteHandler>& CompleteHandlers() {
  static LiveList<LayoutCompleteHandler> list;
  return list;
}

// Tells the handlers whose watched rectangle is at, above or below a rebuilt root.
void NotifyLayoutComplete(const std::vector<Ref<RectTransform>>& rebuilt) {
  if (rebuilt.empty()) return;
  for (LayoutCompleteHandler* h : std::vector<LayoutCompleteHandler*>(CompleteHandlers().Items())) {
    const auto& live = CompleteHandlers().Items();
    if (std::find(live.begin(), live.end(), h) == live.end()) continue;  // gone meanwhile
    const RectTransform* watched = h->WatchedRect();
    if (!watched) continue;
    const SceneNode* w = watched->Node();
    const bool touched = std::any_of(rebuilt.begin(), rebuilt.end(), [w](const auto& r) {
      const RectTransform* rt = r.Get();
      return rt && (rt->Node() == w || rt->Node()->IsChildOf(w) || w->IsChildOf(rt->Node()));
    });
    if (touched) h->LayoutComplete();
  }
}

bool IsLive(const Component* c) {
  const auto* b = dynamic_cast<const Behaviour*>(c);
  return b ? b->IsActiveAndEnabled() : c->Node()->ActiveInHierarchy();
}

// The node's live layout controllers, self controllers first.
void Controllers(const SceneNode* node, std::vector<LayoutController*>& out) {
  out.clear();
  node->GetComponents(out);
  std::erase_if(out, [](LayoutController* c) {
    auto* comp = dynamic_cast<Component*>(c);
    return comp && !IsLive(comp);
  });
  std::stable_partition(out.begin(), out.end(), [](LayoutController* c) {
    return dynamic_cast<LayoutSelfController*>(c) != nullptr;
  });
}

bool HasGroup(const SceneNode* node) {
  std::vector<LayoutController*> list;
  Controllers(node, list);
  return std::any_of(list.begin(), list.end(), [](LayoutController* c) {
    return dynamic_cast<LayoutSelfController*>(c) == nullptr;
  });
}

bool HasController(const SceneNode* node) {
  std::vector<LayoutController*> list;
  Controllers(node, list);
  return !list.empty();
}

void CalculateInput(const SceneNode* node, int axis, std::vector<LayoutController*>& scratch) {
  for (std::size_t i = 0; i < node->ChildCount(); ++i)
    if (const SceneNode* child = node->Child(i); child->ActiveInHierarchy())
      CalculateInput(child, axis, scratch);
  Controllers(node, scratch);
  for (LayoutController* c : scratch) {
    c->CalculateLayoutInput(axis);
    ++S().counters.controllerCalls;
  }
}

void SetLayout(const SceneNode* node, int axis, std::vector<LayoutController*>& scratch) {
  Controllers(node, scratch);
  for (LayoutController* c : scratch) {
    c->SetLayout(axis);
    ++S().counters.controllerCalls;
  }
  for (std::size_t i = 0; i < node->ChildCount(); ++i)
    if (const SceneNode* child = node->Child(i); child->ActiveInHierarchy())
      SetLayout(child, axis, scratch);
}

void RebuildLayout(RectTransform* root) {
  ++S().counters.layoutRoots;
  std::vector<LayoutController*> scratch;
  for (int axis = 0; axis < 2; ++axis) {
    CalculateInput(root->Node(), axis, scratch);
    SetLayout(root->Node(), axis, scratch);
  }
}

}  // namespace

void CanvasUpdateRegistry::Use() {
  Hook().Use();
}

const CanvasUpdateRegistry::Counters& CanvasUpdateRegistry::Stats() {
  return S().counters;
}

void CanvasUpdateRegistry::MarkLayoutForRebuild(RectTransform* rt) {
  if (!rt || !rt->Node() || !rt->Node()->ActiveInHierarchy()) return;
  // The root is the topmost of the chain of layout groups above the element: a change of one
  // element's size can change every group's size up that chain.
  SceneNode* root = rt->Node();
  while (SceneNode* parent = root->Parent()) {
    if (!parent->GetRectTransform() || !HasGroup(parent)) break;
    root = parent;
  }
  if (root == rt->Node() && !HasController(root)) return;
  Use();
  RectTransform* rootRect = root->GetRectTransform();
  if (S().layoutQueued.insert(rootRect).second) S().layoutQueue.emplace_back(rootRect);
}

void CanvasUpdateRegistry::MarkGraphicForRebuild(Graphic* graphic) {
  if (!graphic) return;
  Use();
  if (S().graphicQueued.insert(graphic).second) S().graphicQueue.emplace_back(graphic);
}

namespace {
// Runs `visit` on `node` and on every active node below it, parents first.
template <class F>
void VisitActiveSubtree(SceneNode* node, const F& visit) {
  visit(node);
  for (std::size_t i = 0; i < node->ChildCount(); ++i)
    if (SceneNode* child = node->Child(i); child->ActiveInHierarchy())
      VisitActiveSubtree(child, visit);
}

void MarkOwnGraphics(SceneNode* node) {
  for (Graphic* g : node->GetComponents<Graphic>())
    if (g->IsActiveAndEnabled()) CanvasUpdateRegistry::MarkGraphicForRebuild(g);
}
}  // namespace

void CanvasUpdateRegistry::MarkSubtreeDirty(SceneNode* node) {
  VisitActiveSubtree(node, [](SceneNode* n) {
    if (HasController(n)) MarkLayoutForRebuild(n->GetRectTransform());
    MarkOwnGraphics(n);
  });
}

void CanvasUpdateRegistry::MarkGraphicsDirtyBelow(SceneNode* node) {
  VisitActiveSubtree(node, MarkOwnGraphics);
}

void CanvasUpdateRegistry::ForceRebuildLayoutImmediate(RectTransform* root) {
  if (!root || !root->Node() || !root->Node()->ActiveInHierarchy()) return;
  RebuildLayout(root);
  NotifyLayoutComplete({Ref<RectTransform>(root)});
}

void CanvasUpdateRegistry::AddLayoutCompleteHandler(LayoutCompleteHandler* handler) {
  CompleteHandlers().Add(handler);
}

void CanvasUpdateRegistry::RemoveLayoutCompleteHandler(LayoutCompleteHandler* handler) {
  CompleteHandlers().Remove(handler);
}

void CanvasUpdateRegistry::PerformUpdate() {
  State& s = S();
  std::vector<Ref<RectTransform>> rebuilt;
  for (Canvas* canvas : std::vector<Canvas*>(Canvas::LiveCanvases())) {
    if (!canvas->IsRootCanvas()) continue;
    if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
      scaler->Handle();
    canvas->UpdateRootRect();
  }
  // A rebuild may queue more (a fitter resizing a group's parent); a bounded number of rounds
  // keeps a pair of controllers that keep disturbing each other from looping for ever.
  for (int round = 0; round < 8 && !s.layoutQueue.empty(); ++round) {
    std::vector<Ref<RectTransform>> queue;
    queue.swap(s.layoutQueue);
    s.layoutQueued.clear();
    // Parents before their descendants: a parent's rebuild covers its subtree.
    std::vector<RectTransform*> roots;
    for (const Ref<RectTransform>& r : queue)
      if (RectTransform* rt = r.Get(); rt && rt->Node()->ActiveInHierarchy()) roots.push_back(rt);
    for (RectTransform* rt : roots) {
      const bool covered = std::any_of(roots.begin(), roots.end(), [&](RectTransform* other) {
        return other != rt && rt->Node()->IsChildOf(other->Node());
      });
      if (!covered) {
        RebuildLayout(rt);
        rebuilt.emplace_back(rt);
      }
    }
  }
  NotifyLayoutComplete(rebuilt);
  if (!s.layoutQueue.empty()) {
    Debug::LogWarning("UI layout did not settle; the rest is left for the next frame");
  }
  std::vector<Ref<Graphic>> graphics;
  graphics.swap(s.graphicQueue);
  s.graphicQueued.clear();
  for (const Ref<Graphic>& r : graphics)
    if (Graphic* g = r.Get(); g && g->IsActiveAndEnabled()) {
      g->Rebuild();
      ++s.counters.graphicRebuilds;
    }
}

}  // namespace engine

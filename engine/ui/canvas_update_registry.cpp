#include "engine/ui/canvas_update_registry.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/frame_pump.h"
#include "engine/core/live_list.h"
#include "engine/core/log.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

struct State {
  std::vector<Ref<RectTransform>> layoutQueue;
  std::unordered_set<const Object*> layoutQueued;
  // The nodes a change reached: each marked element and the layout parents above it, up to its
  // queued root. A rebuild lays out these and whatever their layout resizes, nothing else.
  std::unordered_set<const SceneNode*> layoutDirty;
  // While a rebuild measures or places: what it reaches (none: everything).
  const std::unordered_set<const SceneNode*>* passDirty = nullptr;
  std::vector<Ref<Graphic>> graphicQueue;  // each marked once (Graphic::rebuildQueued_)
  std::vector<Ref<Graphic>> graphicWork;   // the queue being rebuilt; its storage is kept
  CanvasUpdateRegistry::Counters counters;
};

State& S() {
  static State state;
  return state;
}

FramePump& Hook() {
  static FramePump hook(
      FramePhase::Layout, [] { CanvasUpdateRegistry::PerformUpdate(); },
      [] { CanvasUpdateRegistry::Reset(); });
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
  return c->IsBehaviour() ? static_cast<const Behaviour*>(c)->IsActiveAndEnabled()
                          : c->Node()->ActiveInHierarchy();
}

// Calls `f` with the node's live layout controllers and whether each controls only itself.
template <class F>
void ForEachController(const SceneNode* node, F&& f) {
  for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
    Component* comp = node->ComponentAt(i);
    if (!IsLive(comp)) continue;
    if (LayoutController* c = CachedCast<LayoutController>(comp))
      f(c, CachedCast<LayoutSelfController>(c) != nullptr);
  }
}

// The node's live layout controllers, self controllers first.
void Controllers(const SceneNode* node, std::vector<LayoutController*>& out) {
  out.clear();
  ForEachController(node, [&](LayoutController* c, bool self) {
    if (self) out.push_back(c);
  });
  ForEachController(node, [&](LayoutController* c, bool self) {
    if (!self) out.push_back(c);
  });
}

bool HasGroup(const SceneNode* node) {
  bool group = false;
  ForEachController(node, [&](LayoutController*, bool self) { group = group || !self; });
  return group;
}

bool HasController(const SceneNode* node) {
  bool any = false;
  ForEachController(node, [&](LayoutController*, bool) { any = true; });
  return any;
}

// One axis of a rebuild. With a dirty set only the nodes in it (and nodes their layout resized)
// are laid out; without one, everything below the root.
struct LayoutPass {
  const std::unordered_set<const SceneNode*>* dirty = nullptr;
  std::unordered_set<const SceneNode*> visited;
  std::vector<LayoutController*> scratch;
  std::vector<glm::vec2> sizes;  // a stack: each SetLayout's children's sizes before it
  bool Dirty(const SceneNode* node) const { return !dirty || dirty->contains(node); }
};

void CalculateInput(const SceneNode* node, int axis, LayoutPass& pass) {
  for (std::size_t i = 0; i < node->ChildCount(); ++i)
    if (const SceneNode* child = node->Child(i); child->ActiveInHierarchy() && pass.Dirty(child))
      CalculateInput(child, axis, pass);
  Controllers(node, pass.scratch);
  for (LayoutController* c : pass.scratch) {
    c->CalculateLayoutInput(axis);
    ++S().counters.controllerCalls;
  }
}

bool Stretches(const RectTransform& rt) {
  return rt.AnchorMin() != rt.AnchorMax();
}

// Lays out `node` and goes on to the children that are dirty or whose size changed: by the
// node's controllers, or with the node itself (`resized`) where their anchors stretch. A child
// that only moved keeps its layout: its own children are placed relative to it.
void SetLayout(const SceneNode* node, int axis, bool resized, LayoutPass& pass) {
  pass.visited.insert(node);
  const std::size_t base = pass.sizes.size(), count = node->ChildCount();
  for (std::size_t i = 0; i < count; ++i) {
    const RectTransform* rt = node->Child(i)->GetRectTransform();
    pass.sizes.push_back(rt ? rt->RectSize() : glm::vec2(0.0f));
  }
  Controllers(node, pass.scratch);
  for (LayoutController* c : pass.scratch) {
    c->SetLayout(axis);
    ++S().counters.controllerCalls;
  }
  for (std::size_t i = 0; i < node->ChildCount() && i < count; ++i) {
    const SceneNode* child = node->Child(i);
    if (!child->ActiveInHierarchy()) continue;
    const RectTransform* rt = child->GetRectTransform();
    const bool childResized =
        rt && (rt->RectSize() != pass.sizes[base + i] || (resized && Stretches(*rt)));
    if (childResized || pass.Dirty(child)) SetLayout(child, axis, childResized, pass);
  }
  pass.sizes.resize(base);
}

// Sizes children before parents, then places parents before children, the horizontal axis
// first. What the horizontal pass reached is redone along the vertical axis, whose sizes may
// follow from the widths (wrapped text).
void RebuildLayout(RectTransform* root, const std::unordered_set<const SceneNode*>* dirty) {
  ++S().counters.layoutRoots;
  LayoutPass horizontal{dirty, {}, {}, {}};
  S().passDirty = dirty;
  CalculateInput(root->Node(), 0, horizontal);
  SetLayout(root->Node(), 0, false, horizontal);
  LayoutPass vertical{dirty ? &horizontal.visited : nullptr, {}, {}, {}};
  S().passDirty = vertical.dirty;
  CalculateInput(root->Node(), 1, vertical);
  SetLayout(root->Node(), 1, false, vertical);
  S().passDirty = nullptr;
}

}  // namespace

void CanvasUpdateRegistry::Use() {
  Hook().Use();
}

const CanvasUpdateRegistry::Counters& CanvasUpdateRegistry::Stats() {
  return S().counters;
}

void CanvasUpdateRegistry::MarkLayoutForRebuild(RectTransform* rt) {
  if (!rt || !rt->Node()) return;
  if (!rt->Node()->ActiveInHierarchy()) {
    // An element that went inactive leaves its parent's layout: that one is rebuilt.
    SceneNode* parent = rt->Node()->Parent();
    if (!parent || !parent->ActiveInHierarchy() || !parent->GetRectTransform()) return;
    rt = parent->GetRectTransform();
  }
  // The root is the topmost of the chain of layout groups above the element: a change of one
  // element's size can change every group's size up that chain.
  SceneNode* root = rt->Node();
  while (SceneNode* parent = root->Parent()) {
    if (!parent->GetRectTransform() || !HasGroup(parent)) break;
    root = parent;
  }
  if (root == rt->Node() && !HasController(root)) return;
  SceneChanges::Mark();
  Use();
  for (const SceneNode* n = rt->Node(); n != root; n = n->Parent()) S().layoutDirty.insert(n);
  S().layoutDirty.insert(root);
  RectTransform* rootRect = root->GetRectTransform();
  if (S().layoutQueued.insert(rootRect).second) S().layoutQueue.emplace_back(rootRect);
}

bool CanvasUpdateRegistry::IsLayoutDirty(const SceneNode* node) {
  const auto* dirty = S().passDirty;
  return !dirty || dirty->contains(node);
}

void CanvasUpdateRegistry::Reset() {
  for (const Ref<Graphic>& r : S().graphicQueue)
    if (Graphic* g = r.Get()) g->rebuildQueued_ = false;
  S() = State{};
}

void CanvasUpdateRegistry::MarkGraphicForRebuild(Graphic* graphic) {
  if (!graphic) return;
  SceneChanges::Mark();
  Use();
  if (graphic->rebuildQueued_) return;
  graphic->rebuildQueued_ = true;
  S().graphicQueue.emplace_back(graphic);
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
  node->ForEachComponent<Graphic>([](Graphic* g) {
    if (g->IsActiveAndEnabled()) CanvasUpdateRegistry::MarkGraphicForRebuild(g);
  });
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
  RebuildLayout(root, nullptr);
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
  // A scaler's change may take a canvas out of the live list: walked by index, each checked.
  const std::vector<Canvas*>& canvases = Canvas::LiveCanvases();
  for (std::size_t i = 0; i < canvases.size(); ++i) {
    Canvas* canvas = canvases[i];
    if (!canvas || !canvas->IsRootCanvas()) continue;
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
    const std::unordered_set<const SceneNode*> dirty = std::move(s.layoutDirty);
    s.layoutDirty.clear();
    // Parents before their descendants: a root inside another is reached by the outer rebuild
    // only where the outer one resizes it, so it is rebuilt after it on its own.
    std::vector<std::pair<int, RectTransform*>> roots;
    for (const Ref<RectTransform>& r : queue)
      if (RectTransform* rt = r.Get(); rt && rt->Node()->ActiveInHierarchy()) {
        int depth = 0;
        for (const SceneNode* n = rt->Node(); n->Parent(); n = n->Parent()) ++depth;
        roots.emplace_back(depth, rt);
      }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, rt] : roots) {
      RebuildLayout(rt, &dirty);
      rebuilt.emplace_back(rt);
    }
  }
  NotifyLayoutComplete(rebuilt);
  if (!s.layoutQueue.empty()) {
    Debug::LogWarning("UI layout did not settle; the rest is left for the next frame");
  }
  std::vector<Ref<Graphic>>& graphics = s.graphicWork;
  graphics.clear();
  graphics.swap(s.graphicQueue);
  // Marked again from here on (by a rebuild): queued for the next update.
  for (const Ref<Graphic>& r : graphics)
    if (Graphic* g = r.Get()) g->rebuildQueued_ = false;
  for (const Ref<Graphic>& r : graphics)
    if (Graphic* g = r.Get(); g && g->IsActiveAndEnabled()) {
      g->Rebuild();
      ++s.counters.graphicRebuilds;
    }
  graphics.clear();
}

}  // namespace engine

/*
 * Walks the nodes below a canvas, gathers the visible graphics' meshes in scratch buffers as
 * pending elements, and regroups those into draw commands. Build resets the state, starts Walk and
 * flushes what is left; Walk sends ordinary graphics through AddElement and mask graphics through
 * Emit. Flush has to run before Emit, since a graphic moved across a stencil change would be
 * tested against the wrong value. Keys last for one Build, pending elements and scratch data only
 * until the next Flush. All of this is member state, so one batcher runs one Build at a time.
 */
#include "engine/render/gl/ui_batcher.h"

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {

constexpr int kGrid = 32;  // cells per side of the overlap grid

bool Overlap(const glm::vec2& amin, const glm::vec2& amax, const glm::vec2& bmin,
             const glm::vec2& bmax) {
  // Touching edges do not overlap: rows laid out side by side stay apart.
  return amin.x < bmax.x && bmin.x < amax.x && amin.y < bmax.y && bmin.y < amax.y;
}

// Accepts null, so a GetComponent result can go straight in; a disabled component counts as
// absent.
template <class T>
bool Live(const T* c) {
  return c && c->IsActiveAndEnabled();
}

// The rectangle of `rt` in the canvas's space.
Rect CanvasRect(const RectTransform& rt, const glm::mat4& toCanvas) {
  const Rect r = RectTransformUtility::GetRect(rt);
  // All four corners are transformed because a rotation can make any of them the extreme one. The
  // result is the upright box around them: a 10 x 10 square turned by 45 degrees gives a box about
  // 14.1 wide.
  glm::vec2 mn(std::numeric_limits<float>::max()), mx(std::numeric_limits<float>::lowest());
  for (const glm::vec2& c :
       {r.Min(), glm::vec2(r.xMin(), r.yMax()), r.Max(), glm::vec2(r.xMax(), r.yMin())}) {
    const glm::vec2 p(toCanvas * glm::vec4(c, 0.0f, 1.0f));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 mn = glm::max(a.Min(), b.Min());
  // The outer max keeps disjoint rectangles from giving an inverted one: 0..10 and 20..30 give
  // 20..20, which is empty, not 20..10.
  const glm::vec2 mx = glm::max(mn, glm::min(a.Max(), b.Max()));
  return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

// False on the first call in the process and true from then on. Callers test their own condition
// first, so that the one warning is not used up early.
bool Warned() {
  static bool warned = false;
  const bool was = warned;
  warned = true;
  return was;
}

}  // namespace

glm::u8vec4 ToVertexColor(const glm::vec4& color) {
  // The clamp comes first because a value beyond 255 does not fit the byte: 1.5 becomes 255, and
  // 0.5 becomes 127.5, then 128.
  return glm::u8vec4(glm::round(glm::clamp(color, 0.0f, 1.0f) * 255.0f));
}

void UiDrawList::Clear() {
  // Clearing keeps the vectors' capacity, so a list filled again each frame seldom allocates.
  vertices.clear();
  indices.clear();
  commands.clear();
  graphics = 0;
  usesStencil = false;
}

std::vector<Canvas*> UiBatcher::DrawnCanvases() {
  std::vector<Canvas*> out;
  // The nested canvases taken here are those Walk stops at, so their graphics do not appear in the
  // enclosing canvas's list as well.
  for (Canvas* c : Canvas::LiveCanvases())
    if (c->IsRootCanvas() || c->OverrideSorting()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  return out;
}

void UiBatcher::Build(const Canvas& canvas, UiDrawList& out) {
  out.Clear();
  keys_.clear();
  keyTextures_.clear();
  pending_.clear();
  scratchVertices_.clear();
  scratchIndices_.clear();
  lastKey_ = -1;
  const glm::mat4 toCanvas = canvas.GetTransform()->WorldToLocalMatrix();
  // The start flag keeps Walk from turning back at this very canvas when it overrides sorting.
  Walk(*canvas.Node(), toCanvas, std::nullopt, 0, true, out);
  Flush(out);
}

// Clip and stencil are passed by value, so what a node changes reaches its children but not its
// siblings.
void UiBatcher::Walk(const SceneNode& node, const glm::mat4& toCanvas, std::optional<Rect> clip,
                     int stencil, bool isStart, UiDrawList& out) {
  if (!node.ActiveInHierarchy()) return;
  // A nested canvas that sorts on its own is drawn as its own list.
  if (!isStart)
    if (const Canvas* c = node.GetComponent<Canvas>(); Live(c) && c->OverrideSorting()) return;
  // The scratch list is used up before the children are walked.
  std::vector<Graphic*>& graphics = nodeGraphics_;
  graphics.clear();
  node.GetComponents(graphics);
  Graphic* maskGraphic = nullptr;
  bool showMask = true;
  if (const Mask* m = node.GetComponent<Mask>(); Live(m))
    for (Graphic* g : graphics)
      if (Live(g)) {
        // The first live graphic becomes the mask's shape. A mask without one has no effect, and
        // its children are drawn as if it were absent.
        maskGraphic = g;
        showMask = m->ShowMaskGraphic();
        break;
      }
  const glm::mat4 nodeToCanvas = toCanvas * node.GetTransform()->LocalToWorldMatrix();
  int childStencil = stencil;
  if (maskGraphic) {
    // Graphics gathered so far belong before the stencil change, so they are emitted now and
    // cannot be regrouped with later ones.
    Flush(out);
    Emit(UiDrawCommand::Kind::StencilPush, *maskGraphic, nodeToCanvas, stencil, showMask, out);
    childStencil = stencil + 1;
    out.usesStencil = true;
  }
  for (Graphic* g : graphics)
    if (Live(g) && g != maskGraphic) AddElement(*g, nodeToCanvas, clip, stencil, out);
  // Read after the node's own graphics were added, so a rect mask clips the children and not its
  // own node.
  if (const RectMask2D* m = node.GetComponent<RectMask2D>(); Live(m) && node.GetRectTransform()) {
    const Rect r = CanvasRect(*node.GetRectTransform(), nodeToCanvas);
    clip = clip ? Intersect(*clip, r) : r;
  }
  for (std::size_t i = 0; i < node.ChildCount(); ++i)
    Walk(*node.Child(i), toCanvas, clip, childStencil, false, out);
  if (maskGraphic) {
    // The children must be drawn while the stencil is still raised. The pop then matches their
    // value and lowers it by one, back to what the siblings expect.
    Flush(out);
    Emit(UiDrawCommand::Kind::StencilPop, *maskGraphic, nodeToCanvas, childStencil, false, out);
  }
}

bool UiBatcher::AddMesh(Graphic& g, const glm::mat4& toCanvas, const std::optional<Rect>& clip,
                        bool keepInvisible, glm::vec2& min, glm::vec2& max) {
  if (g.MeshOutdated()) g.Rebuild();
  const VertexHelper& mesh = g.Mesh();
  // Fewer than three indices make no triangle. The bounds are left unset on this path, so callers
  // must not read them after false.
  if (mesh.Vertices().empty() || mesh.Indices().size() < 3) return false;
  const std::size_t first = scratchVertices_.size();
  min = glm::vec2(std::numeric_limits<float>::max());
  max = glm::vec2(std::numeric_limits<float>::lowest());
  float alpha = 0.0f;
  for (const UIVertex& v : mesh.Vertices()) {
    const glm::vec3 p(toCanvas * glm::vec4(v.position, 1.0f));
    min = glm::min(min, glm::vec2(p));
    max = glm::max(max, glm::vec2(p));
    // The highest vertex alpha decides, so a mesh fading out to one side is kept.
    alpha = std::max(alpha, v.color.a);
    scratchVertices_.push_back({p, v.uv0, ToVertexColor(v.color)});
  }
  const bool outside = clip && !Overlap(min, max, clip->Min(), clip->Max());
  const bool badIndex = std::any_of(mesh.Indices().begin(), mesh.Indices().end(), [&](int i) {
    return i < 0 || static_cast<std::size_t>(i) >= mesh.Vertices().size();
  });
  // 16-bit indices name at most one command's vertices.
  const bool tooLarge = mesh.Vertices().size() > UiDrawList::kMaxVerticesPerCommand;
  if (tooLarge && !Warned())
    Debug::LogWarning("A UI graphic of over 65,536 vertices is not drawn", &g);
  if (outside || (alpha <= 0.0f && !keepInvisible) || badIndex || tooLarge) {
    // Only vertices need taking back, as the indices are appended after all checks have passed.
    scratchVertices_.resize(first);
    return false;
  }
  // Parts cut off by the clip cannot cover anything, so trimming the bounds avoids needless
  // overlaps and lets more graphics share a command.
  if (clip) {
    min = glm::max(min, clip->Min());
    max = glm::min(max, clip->Max());
  }
  // Leftover indices that make no whole triangle are dropped: 8 become 6.
  const std::size_t whole = mesh.Indices().size() / 3 * 3;
  for (std::size_t i = 0; i < whole; ++i)
    scratchIndices_.push_back(static_cast<std::uint32_t>(mesh.Indices()[i]));
  return true;
}

int UiBatcher::KeyOf(Graphic& g, const std::optional<Rect>& clip, int stencil) {
  std::shared_ptr<Texture> texture = g.MainTexture();
  // Keys are numbered by first use and stay valid across flushes within a Build. Equal clip
  // rectangles match even when they come from different masks.
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    const Key& k = keys_[i];
    if (k.texture == texture.get() && k.stencil == stencil && k.clip == clip &&
        k.material == g.MaterialName())
      return static_cast<int>(i);
  }
  keys_.push_back({texture.get(), g.MaterialName(), clip, stencil});
  // Holding the texture keeps its address from being reused by another while the key compares raw
  // pointers.
  keyTextures_.push_back(std::move(texture));
  return static_cast<int>(keys_.size() - 1);
}

void UiBatcher::AddElement(Graphic& g, const glm::mat4& toCanvas, const std::optional<Rect>& clip,
                           int stencil, UiDrawList& out) {
  Element e;
  e.firstVertex = scratchVertices_.size();
  e.firstIndex = scratchIndices_.size();
  if (!AddMesh(g, toCanvas, clip, false, e.min, e.max)) return;
  e.vertexCount = scratchVertices_.size() - e.firstVertex;
  e.indexCount = scratchIndices_.size() - e.firstIndex;
  e.key = KeyOf(g, clip, stencil);
  e.order = pending_.size();
  pending_.push_back(e);
  ++out.graphics;
}

void UiBatcher::Emit(UiDrawCommand::Kind kind, Graphic& g, const glm::mat4& toCanvas, int stencil,
                     bool colorWrite, UiDrawList& out) {
  glm::vec2 min, max;
  const std::size_t firstVertex = scratchVertices_.size(), firstIndex = scratchIndices_.size();
  // Neither the clip nor zero alpha rejects a mask's graphic, since its shape counts even when
  // nothing of it is seen.
  if (!AddMesh(g, toCanvas, std::nullopt, true, min, max)) {
    // An empty mask graphic still masks: it lets nothing below it through.
    if (kind == UiDrawCommand::Kind::StencilPush) colorWrite = false;
  }
  UiDrawCommand cmd;
  cmd.kind = kind;
  cmd.texture = g.MainTexture();
  cmd.material = g.MaterialName();
  cmd.stencil = stencil;
  cmd.colorWrite = colorWrite;
  cmd.firstIndex = out.indices.size();
  cmd.baseVertex = out.vertices.size();
  out.vertices.insert(out.vertices.end(),
                      scratchVertices_.begin() + static_cast<std::ptrdiff_t>(firstVertex),
                      scratchVertices_.end());
  for (std::size_t i = firstIndex; i < scratchIndices_.size(); ++i)
    out.indices.push_back(static_cast<std::uint16_t>(scratchIndices_[i]));
  // May be 0. The push then raises no pixel, and the children, testing for one more, find none to
  // draw on.
  cmd.indexCount = out.indices.size() - cmd.firstIndex;
  scratchVertices_.resize(firstVertex);
  scratchIndices_.resize(firstIndex);
  out.commands.push_back(std::move(cmd));
  if (kind == UiDrawCommand::Kind::StencilPush && colorWrite) ++out.graphics;
}

void UiBatcher::Flush(UiDrawList& out) {
  if (pending_.empty()) return;
  // Depth: above every earlier graphic it overlaps, one step higher when that one draws
  // differently. Graphics of one depth do not overlap unless they draw alike, so any order
  // within a depth looks the same.
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (const Element& e : pending_) {
    lo = glm::min(lo, e.min);
    hi = glm::max(hi, e.max);
  }
  // The lower bound avoids dividing by zero when all elements lie on one line or point.
  const glm::vec2 cell = glm::max((hi - lo) / static_cast<float>(kGrid), glm::vec2(1e-6f));
  grid_.resize(kGrid * kGrid);
  for (auto& c : grid_) c.clear();
  auto cellRange = [&](const Element& e, glm::ivec2& a, glm::ivec2& b) {
    // The clamp takes in the far edge: over a span of 64 a cell is 2 wide, so a maximum of 64
    // gives cell 32, which becomes 31.
    a = glm::clamp(glm::ivec2((e.min - lo) / cell), glm::ivec2(0), glm::ivec2(kGrid - 1));
    b = glm::clamp(glm::ivec2((e.max - lo) / cell), glm::ivec2(0), glm::ivec2(kGrid - 1));
  };
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    Element& e = pending_[i];
    glm::ivec2 a, b;
    cellRange(e, a, b);
    for (int y = a.y; y <= b.y; ++y)
      for (int x = a.x; x <= b.x; ++x)
        for (std::size_t j : grid_[static_cast<std::size_t>(y * kGrid + x)]) {
          const Element& f = pending_[j];
          // Say A has key 0 and B, over it, key 1: B gets depth 1. A later C with key 0 touching
          // neither stays at 0 and joins A's command. A pair sharing several cells is met
          // repeatedly, which the max makes harmless.
          if (Overlap(e.min, e.max, f.min, f.max))
            e.depth = std::max(e.depth, f.depth + (f.key == e.key ? 0 : 1));
        }
    // Entered only after the lookup, so an element meets earlier ones and never itself.
    for (int y = a.y; y <= b.y; ++y)
      for (int x = a.x; x <= b.x; ++x) grid_[static_cast<std::size_t>(y * kGrid + x)].push_back(i);
  }
  std::vector<std::size_t>& sorted = sorted_;
  sorted.resize(pending_.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  // The index breaks ties: a stable order without the stable sort's buffer (made every call).
  std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
    const Element& x = pending_[a];
    const Element& y = pending_[b];
    if (x.depth != y.depth) return x.depth < y.depth;
    if (x.key != y.key) return x.key < y.key;
    return a < b;
  });
  for (std::size_t idx : sorted) {
    const Element& e = pending_[idx];
    // A command grows only while it is a draw, its indices end the list, the key matches and its
    // vertices fit: at 65,530 vertices, 4 more still fit, but 8 more start a new one.
    if (out.commands.empty() || out.commands.back().kind != UiDrawCommand::Kind::Draw ||
        out.commands.back().firstIndex + out.commands.back().indexCount != out.indices.size() ||
        lastKey_ != e.key ||
        out.vertices.size() + e.vertexCount - out.commands.back().baseVertex >
            UiDrawList::kMaxVerticesPerCommand) {
      const Key& k = keys_[static_cast<std::size_t>(e.key)];
      UiDrawCommand cmd;
      cmd.texture = keyTextures_[static_cast<std::size_t>(e.key)];
      cmd.material = k.material;
      cmd.clip = k.clip;
      cmd.stencil = k.stencil;
      cmd.firstIndex = out.indices.size();
      cmd.baseVertex = out.vertices.size();
      out.commands.push_back(std::move(cmd));
      lastKey_ = e.key;
    }
    // Counts the vertices already in this command: for a second quad the base is 4, so its index 2
    // becomes 6. The limit checked above keeps the sum within 16 bits.
    const auto base =
        static_cast<std::uint32_t>(out.vertices.size() - out.commands.back().baseVertex);
    out.vertices.insert(
        out.vertices.end(), scratchVertices_.begin() + static_cast<std::ptrdiff_t>(e.firstVertex),
        scratchVertices_.begin() + static_cast<std::ptrdiff_t>(e.firstVertex + e.vertexCount));
    for (std::size_t i = 0; i < e.indexCount; ++i)
      out.indices.push_back(static_cast<std::uint16_t>(base + scratchIndices_[e.firstIndex + i]));
    out.commands.back().indexCount += e.indexCount;
  }
  pending_.clear();
  scratchVertices_.clear();
  scratchIndices_.clear();
  // No key is negative, so the next group's first element opens a new command.
  lastKey_ = -1;
}

}  // namespace engine

/*
 * Builds the mesh of a UI graphic and decides whether it is clipped away or takes a pointer ray.
 * Changes only mark the graphic in CanvasUpdateRegistry; Rebuild then fills mesh_ through
 * OnPopulateMesh, runs the modifiers on the node and multiplies in the tint. VertexHelper keeps
 * vertices with an index list and converts to and from plain triangle streams. Clip, alpha and ray
 * answers are worked out at each call, not stored here.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform_utility.h"

ORLIN_DEFINE_TYPE(engine::Graphic, engine::Behaviour, "Engine.Graphic")

namespace engine {

void Graphic::Reflect(ClassBuilder<Graphic>& b) {
  b.Field<&Graphic::color_>("color")
      .Field<&Graphic::raycastTarget_>("raycastTarget")
      .Field<&Graphic::material_>("material");
}

Color32 ToColor32(const Color& c) {
  // NaN compares false both ways: clamp it to 0 first.
  const Color safe(c.r == c.r ? c.r : 0.0f, c.g == c.g ? c.g : 0.0f, c.b == c.b ? c.b : 0.0f,
                   c.a == c.a ? c.a : 0.0f);
  // Rounding picks the nearest step: 0.25 becomes 63.75 and then 64, where plain truncation would
  // give 63. Values above 1 end at 255.
  return Color32(glm::round(glm::clamp(safe, 0.0f, 1.0f) * 255.0f));
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  // Drops an incomplete last triangle: 8 indices give 6.
  const std::size_t whole = indices_.size() / 3 * 3;
  stream.reserve(whole);
  for (std::size_t t = 0; t < whole; t += 3) {
    const int a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    const int n = CurrentVertCount();
    // AddTriangle stores indices unchecked, so a triangle naming a missing vertex is left out
    // here.
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    for (int i : {a, b, c}) stream.push_back(vertices_[static_cast<std::size_t>(i)]);
  }
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  // Taken before the insert, so the indices point at the new vertices: with 4 already present, one
  // triangle gets 4, 5, 6. Vertices are not shared between triangles.
  const int start = CurrentVertCount();
  const std::size_t whole = stream.size() / 3 * 3;
  vertices_.insert(vertices_.end(), stream.begin(),
                   stream.begin() + static_cast<std::ptrdiff_t>(whole));
  indices_.reserve(indices_.size() + whole);
  for (std::size_t i = 0; i < whole; ++i) indices_.push_back(start + static_cast<int>(i));
}

void VertexHelper::AddTriangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void VertexHelper::AddQuad(const UIVertex (&quad)[4]) {
  const int start = CurrentVertCount();
  vertices_.insert(vertices_.end(), quad, quad + 4);
  // Two triangles along the diagonal from corner 0 to corner 2, so the corners must come in order
  // around the edge. Starting at 4 the indices are 4, 5, 6, 6, 7, 4.
  const int six[6] = {start, start + 1, start + 2, start + 2, start + 3, start};
  indices_.insert(indices_.end(), six, six + 6);
}

void VertexHelper::AddQuad(const glm::vec2& min, const glm::vec2& max, const Color& c,
                           const glm::vec2& uvMin, const glm::vec2& uvMax) {
  const UIVertex quad[4] = {{{min.x, min.y, 0}, c, {uvMin.x, uvMin.y}},
                            {{min.x, max.y, 0}, c, {uvMin.x, uvMax.y}},
                            {{max.x, max.y, 0}, c, {uvMax.x, uvMax.y}},
                            {{max.x, min.y, 0}, c, {uvMax.x, uvMin.y}}};
  AddQuad(quad);
}

void Graphic::SetColor(const Color& c) {
  if (c == color_) return;
  color_ = c;
  SetVerticesDirty();
}

void Graphic::SetTint(const Color& c) {
  if (c == tint_) return;
  tint_ = c;
  SetVerticesDirty();
}

void Graphic::SetMaterialName(std::string name) {
  material_ = std::move(name);
  SetVerticesDirty();
}

Canvas* Graphic::GetCanvas() const {
  return Canvas::Of(Node());
}

RectTransform* Graphic::GetRectTransform() const {
  return Node()->GetRectTransform();
}

float Graphic::InheritedAlpha() const {
  return color_.a * CanvasGroupAlpha();
}

float Graphic::CanvasGroupAlpha() const {
  return CanvasGroup::AlphaAt(Node());
}

// The climb starts at the parent, so a mask on the graphic's own node does not clip it. No enabled
// mask above means no value, which differs from an empty rectangle.
std::optional<Rect> Graphic::ClipRect() const {
  std::optional<Rect> clip;
  for (const SceneNode* n = Node()->Parent(); n; n = n->Parent())
    n->ForEachComponent<RectMask2D>([&](const RectMask2D* m) {
      if (!m->IsActiveAndEnabled() || !n->GetRectTransform()) return;
      const Rect r = RectLayout::WorldRect(*n->GetRectTransform());
      if (!clip) {
        clip = r;
      } else {
        const glm::vec2 mn = glm::max(clip->Min(), r.Min());
        // Keeps masks that do not overlap from giving a negative size: x ranges 0 to 10 and 20 to
        // 30 give 20 to 20, a width of 0.
        const glm::vec2 mx = glm::max(mn, glm::min(clip->Max(), r.Max()));
        clip = Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
      }
    });
  return clip;
}

bool Graphic::IsCulled() const {
  const auto clip = ClipRect();
  const RectTransform* rt = GetRectTransform();
  if (!clip || !rt) return false;
  const Rect r = RectLayout::WorldRect(*rt);
  // Strict comparisons, so a graphic that just touches the clip edge is not culled.
  return r.xMax() < clip->xMin() || r.xMin() > clip->xMax() || r.yMax() < clip->yMin() ||
         r.yMin() > clip->yMax();
}

void Graphic::SetVerticesDirty() {
  // An inactive graphic is not queued; OnEnable marks it when it comes back.
  if (IsActiveAndEnabled()) CanvasUpdateRegistry::MarkGraphicForRebuild(this);
}

void Graphic::SetLayoutDirty() {
  if (RectTransform* rt = GetRectTransform(); rt && Node()->ActiveInHierarchy())
    CanvasUpdateRegistry::MarkLayoutForRebuild(rt);
}

void Graphic::OnEnable() {
  SetAllDirty();
}

void Graphic::OnDisable() {
  SetLayoutDirty();
}

// Fields written this way bypass the setters and their comparisons, so everything is marked.
void Graphic::FieldsWritten() {
  Behaviour::FieldsWritten();
  SetAllDirty();
}

void Graphic::Rebuild() {
  mesh_.Clear();
  OnPopulateMesh(mesh_);
  // A modifier may add or remove components: the list is taken first (most graphics have none).
  std::vector<MeshModifier*>& modifiers = modifierScratch_;
  modifiers.clear();
  Node()->GetComponents(modifiers);
  for (std::size_t i = 0; i < modifiers.size(); ++i) {
    MeshModifier* m = modifiers[i];
    // A modifier that is not a Behaviour has no enabled state and runs each time.
    if (auto* b = CachedCast<Behaviour>(m); !b || b->IsActiveAndEnabled()) m->ModifyMesh(mesh_);
  }
  // Applied last, so vertices added by modifiers are tinted too. White would change nothing and
  // skips the loop.
  if (tint_ != Color(1.0f))
    for (UIVertex& v : mesh_.Vertices()) v.color *= tint_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const RectTransform* rt = GetRectTransform();
  if (!rt) return;
  const Rect r = RectTransformUtility::GetRect(*rt);
  Color c = color_;
  // Own alpha times that of the canvas groups: 0.5 and 0.5 give 0.25.
  c.a = InheritedAlpha();
  vh.AddQuad(r.Min(), r.Max(), c);
}

bool Graphic::Raycast(const glm::vec2& screenPoint, const Camera* eventCamera) const {
  if (!IsActiveAndEnabled()) return false;
  bool groupsCount = true;  // false once a group ignores the groups above it
  for (const SceneNode* n = Node(); n; n = n->Parent()) {
    bool valid = true;
    n->ForEachComponent<CanvasRaycastFilter>([&](CanvasRaycastFilter* f) {
      if (!valid) return;
      auto* behaviour = CachedCast<Behaviour>(f);
      if (behaviour && !behaviour->IsActiveAndEnabled()) return;
      auto* group = CachedCast<CanvasGroup>(f);
      // Once a group ignores its parents, only groups are passed over; masks and other filters
      // further up can still refuse the ray.
      if (group && !groupsCount) return;
      if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) valid = false;
      // Set after the group's own test, so the ignoring group itself still counts.
      if (group && group->IgnoreParentGroups()) groupsCount = false;
    });
    if (!valid) return false;
    // A canvas that sorts on its own ends the climb: what is above it is another layer.
    if (const Canvas* c = n->GetComponent<Canvas>();
        c && c->IsActiveAndEnabled() && c->OverrideSorting())
      break;
  }
  return true;
}

}  // namespace engine

/*
 * Turns control points into a flat ribbon mesh and keeps it in step with the settings. LateUpdate
 * first calls Mesh, which builds the mesh on first use and hands it to the filter, then
 * GenerateMesh if a setter raised verticesDirty or the array sizes no longer fit the step count.
 * GenerateMesh takes positions and tangents from the solver that Spline makes once, and uploads
 * indices only when the sizes were off. The solver's table of cumulative lengths serves
 * GetPointOnPath, not the mesh. The solver refers to the component's own point list, so that list
 * must outlive it.
 */
#include "platform/rendering/spline_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "platform/rendering/trail_mesh.h"

namespace Quarn::Rendering {

namespace {
// Samples of the solver's own path (for its length and the length fractions).
constexpr int kPathSamples = 100;
}  // namespace

// With 6 points there are 3 sections: t = 0.5 scales to 1.5, giving i = 1, u = 0.5 and points 1 to
// 4. At t = 1 the floor gives 3, which the clamp lowers to 2, so u becomes 1 and the last section
// ends exactly on point 4 instead of reading past the list.
bool SplineRenderer::CatmullRomSolver::Section(float t, glm::vec3 (&p)[4], float& u) const {
  const int n = static_cast<int>(points_.size());
  if (n < 4) return false;
  const int sections = n - 3;
  const int i =
      std::clamp(static_cast<int>(std::floor(static_cast<float>(sections) * t)), 0, n - 4);
  u = static_cast<float>(sections) * t - static_cast<float>(i);
  for (int k = 0; k < 4; ++k) p[k] = points_[static_cast<std::size_t>(i + k)];
  return true;
}

// The cubic gives p[1] at u = 0 and p[2] at u = 1, so neighbouring sections meet; p[0] and p[3]
// only shape the tangents. With too few points the result is the first point, or the origin for an
// empty list.
glm::vec3 SplineRenderer::CatmullRomSolver::GetPoint(float t) const {
  glm::vec3 p[4];
  float u = 0;
  if (!Section(t, p, u)) return points_.empty() ? glm::vec3(0.0f) : points_.front();
  return 0.5f * (2.0f * p[1] + (-p[0] + p[2]) * u +
                 (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * u * u +
                 (-p[0] + 3.0f * p[1] - 3.0f * p[2] + p[3]) * u * u * u);
}

// The derivative is taken by the local u, not by t: a rate per unit of t would be larger by the
// number of sections. GenerateMesh needs only its direction.
glm::vec3 SplineRenderer::CatmullRomSolver::GetVelocity(float t) const {
  glm::vec3 p[4];
  float u = 0;
  if (!Section(t, p, u)) return glm::vec3(0.0f);
  return 0.5f * ((-p[0] + p[2]) + 2.0f * (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * u +
                 3.0f * (-p[0] + 3.0f * p[1] - 3.0f * p[2] + p[3]) * u * u);
}

glm::vec3 SplineRenderer::CatmullRomSolver::GetAcceleration(float t) const {
  glm::vec3 p[4];
  float u = 0;
  if (!Section(t, p, u)) return glm::vec3(0.0f);
  return 0.5f * (6.0f * (-p[0] + 3.0f * p[1] - 3.0f * p[2] + p[3]) * u +
                 2.0f * (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]));
}

float SplineRenderer::CatmullRomSolver::GetSegmentedLength(int stepCount) const {
  if (stepCount < 2) return 0;
  float length = 0;
  glm::vec3 prev = GetPoint(0);
  // The parameter 1 / steps is not sampled: the first chord runs from 0 to 2 / steps.
  for (int i = 2; i <= stepCount; ++i) {
    const glm::vec3 q = GetPoint(static_cast<float>(i) / static_cast<float>(stepCount));
    length += glm::distance(prev, q);
    prev = q;
  }
  return length;
}

// Fills arc_ with kPathSamples + 1 running sums starting at 0. The sums never decrease, which the
// binary search in GetPointOnPath relies on.
void SplineRenderer::CatmullRomSolver::BuildPath() {
  arc_.assign(1, 0.0f);
  glm::vec3 prev = GetPoint(0);
  for (int i = 1; i <= kPathSamples; ++i) {
    const glm::vec3 q = GetPoint(static_cast<float>(i) / kPathSamples);
    arc_.push_back(arc_.back() + glm::distance(prev, q));
    prev = q;
  }
  length_ = arc_.back();
}

// Finds the sample interval that holds the wanted length and interpolates the parameter inside it.
// If the table began 0, 1, 3, a target of 2 would fall halfway between samples 1 and 2 and give
// GetPoint(1.5 / 100). Without a built table, or on a path of no length, t is used as the plain
// curve parameter.
glm::vec3 SplineRenderer::CatmullRomSolver::GetPointOnPath(float t) const {
  if (arc_.size() < 2 || length_ <= 0) return GetPoint(t);
  const float target = std::clamp(t, 0.0f, 1.0f) * length_;
  const auto it = std::lower_bound(arc_.begin(), arc_.end(), target);
  // A target of 0 finds entry 0, which has no predecessor; index 1 is the lowest that leaves
  // arc_[i - 1] valid.
  const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - arc_.begin()));
  const float span = arc_[i] - arc_[i - 1];
  const float f = span > 0 ? (target - arc_[i - 1]) / span : 0.0f;
  return GetPoint((static_cast<float>(i - 1) + f) / kPathSamples);
}

SplineRenderer::~SplineRenderer() = default;

// Compares sizes only: two vertices per step and six indices per quad. Moved points or a new
// colour do not show here and need verticesDirty.
bool SplineRenderer::TrianglesDirty() const {
  const auto quads = static_cast<std::size_t>(std::max(steps - 1, 0));
  return vertices.size() != 2 * static_cast<std::size_t>(std::max(steps, 0)) ||
         indices.size() != 6 * quads || !mesh || mesh->Triangles().size() != 6 * quads;
}

const std::shared_ptr<engine::Mesh>& SplineRenderer::Mesh() {
  if (!mesh) {
    mesh = std::make_shared<engine::Mesh>();
    GenerateMesh();
  }
  // Compared on every access, so a filter that was given another mesh gets this one back.
  if (engine::MeshFilter* f = Filter(); f && f->SharedMesh() != mesh) f->SetSharedMesh(mesh);
  return mesh;
}

engine::MeshFilter* SplineRenderer::Filter() {
  if (!meshFilter) {
    engine::MeshFilter* f = cachedSceneNode()->GetComponent<engine::MeshFilter>();
    if (!f) f = cachedSceneNode()->AddComponent<engine::MeshFilter>();
    meshFilter = engine::Ref<engine::MeshFilter>(f);
  }
  return meshFilter.Get();
}

engine::MeshRenderer* SplineRenderer::MeshRenderer() {
  if (!meshRenderer) {
    engine::MeshRenderer* r = cachedSceneNode()->GetComponent<engine::MeshRenderer>();
    if (!r) r = cachedSceneNode()->AddComponent<engine::MeshRenderer>();
    meshRenderer = engine::Ref<engine::MeshRenderer>(r);
  }
  return meshRenderer.Get();
}

SplineRenderer::CatmullRomSolver& SplineRenderer::Spline() {
  if (!spline) {
    spline = std::make_unique<CatmullRomSolver>(points);
    spline->BuildPath();
  }
  return *spline;
}

void SplineRenderer::OnCachedEnable() {
  MeshRenderer()->SetEnabled(true);
}

void SplineRenderer::OnDisable() {
  // Reads the stored reference rather than calling MeshRenderer(), which would add a component
  // just to switch it off.
  if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetEnabled(false);
}

void SplineRenderer::LateUpdate() {
  Mesh();  // made and shown on first use
  if (verticesDirty || TrianglesDirty()) GenerateMesh();
}

void SplineRenderer::GenerateMesh() {
  // Fewer than two samples or four control points make no ribbon: an empty mesh, one warning.
  if (steps < 2 || points.size() < 4) {
    if (!mesh) mesh = std::make_shared<engine::Mesh>();
    // Clearing the mesh and the flag below makes this condition false on later frames, so the
    // warning does not repeat while the settings stay short.
    if (!mesh->Vertices().empty() || verticesDirty)
      engine::Debug::LogWarning(
          "SplineRenderer needs at least 2 steps and 4 control points; nothing is drawn", this);
    mesh->Clear();
    vertices.clear();
    indices.clear();
    verticesDirty = false;
    return;
  }
  if (!mesh) mesh = std::make_shared<engine::Mesh>();
  // Read once, before the arrays it measures are resized, so that allocation, index building and
  // upload all follow the same answer.
  const bool d = TrianglesDirty();
  const auto n = static_cast<std::size_t>(steps);
  if (d) {
    pathPoints.assign(n, glm::vec3(0.0f));
    vertices.assign(2 * n, glm::vec3(0.0f));
    uvs.assign(2 * n, glm::vec2(0.0f));
    colors.assign(2 * n, glm::vec4(0.0f));
  } else if (!verticesDirty) {
    return;  // nothing changed
  }
  CatmullRomSolver& solver = Spline();
  glm::vec3 prev = solver.GetPoint(0);
  pathLength = solver.GetSegmentedLength(steps);
  float s = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(n - 1);
    const glm::vec3 q = solver.GetPoint(t);
    s += glm::distance(q, prev);
    // For a curve heading along +x the cross product points along +y, so a width of 1 puts the two
    // vertices at -0.5 and +0.5 in y. The zero fallback covers a velocity that is zero or parallel
    // to z.
    const glm::vec3 side =
        SafeNormalize(glm::cross(glm::vec3(0, 0, 1), solver.GetVelocity(t)), glm::vec3(0.0f)) *
        width * 0.5f;
    pathPoints[j] = q;
    vertices[2 * j] = q - side;
    vertices[2 * j + 1] = q + side;
    uvs[2 * j] = {s * uvTiling, 0};
    uvs[2 * j + 1] = {s * uvTiling, 1};
    glm::vec4 c = colorCallback ? colorCallback(t) : color;
    // Fading scales the alpha that the colour already has: with fadeInDistance 2, a sample at s =
    // 0.5 keeps a quarter of it. Where both ranges overlap on a short ribbon, the fade-in wins.
    if (fadeInDistance > 0 && s < fadeInDistance)
      c.a *= std::clamp(s / fadeInDistance, 0.0f, 1.0f);
    else if (fadeOutDistance > 0 && s > pathLength - fadeOutDistance)
      c.a *= std::clamp((pathLength - s) / fadeOutDistance, 0.0f, 1.0f);
    colors[2 * j] = colors[2 * j + 1] = c;
    prev = q;
  }
  if (d) {
    // Old indices could point past the end of a shorter vertex list, so they are dropped before
    // the new vertices go in; the new indices follow last.
    mesh->Clear();
    indices.assign(6 * (n - 1), 0);
    for (std::size_t k = 0; k + 1 < n; ++k) {
      const int v = static_cast<int>(2 * k);
      // Both triangles share the edge v + 1, v + 2 and wind the same way. For k = 1 the indices
      // are 2, 3, 4 and 4, 3, 5.
      const int quad[6] = {v, v + 1, v + 2, v + 2, v + 1, v + 3};
      std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(6 * k));
    }
  }
  mesh->UpdateVertices(vertices);
  mesh->UpdateUV(uvs);
  mesh->UpdateColors(colors);
  if (d) mesh->UpdateTriangles(indices);
  verticesDirty = false;
}

void SplineRenderer::Reflect(engine::ClassBuilder<SplineRenderer>& b) {
  b.Field<&SplineRenderer::steps>("steps")
      .Field<&SplineRenderer::width>("width")
      .Field<&SplineRenderer::uvTiling>("uvTiling")
      .Field<&SplineRenderer::fadeInDistance>("fadeInDistance")
      .Field<&SplineRenderer::fadeOutDistance>("fadeOutDistance")
      .Field<&SplineRenderer::points>("points")
      .Field<&SplineRenderer::color>("color");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::SplineRenderer, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.SplineRenderer")

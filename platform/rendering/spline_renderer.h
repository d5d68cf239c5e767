// A flat ribbon of constant width along a uniform Catmull-Rom curve through control points, in
// the node's local space and the plane perpendicular to z, with u running along the curve's
// length, a colour (fixed or from a callback along the curve) and optional fading at both
// ends. The mesh is rebuilt after the frame's updates, only when something changed. A curve
// running along z has no side: its ribbon collapses to the curve. Fewer than 2 steps or 4 control
// points draw nothing (with a warning).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn::Rendering {

class SplineRenderer : public CachedSceneBehaviour {
 public:
  // The uniform Catmull-Rom spline over n >= 4 control points (n - 3 sections); it passes
  // through points 1 .. n - 2. Keeps a reference to the list, not a copy.
  class CatmullRomSolver {
   public:
    explicit CatmullRomSolver(const std::vector<glm::vec3>& points) : points_(points) {}
    // Samples the path for its length and the length-fraction look-up.
    void BuildPath();
    glm::vec3 GetPoint(float t) const;
    glm::vec3 GetVelocity(float t) const;
    glm::vec3 GetAcceleration(float t) const;
    // The point at fraction t of the path's length.
    glm::vec3 GetPointOnPath(float t) const;
    float GetSegmentedLength(int steps) const;
    float Length() const { return length_; }

   private:
    // The section's four points and the local parameter for t; false with fewer than four.
    bool Section(float t, glm::vec3 (&p)[4], float& u) const;
    const std::vector<glm::vec3>& points_;
    std::vector<float> arc_;  // cumulative length at each path sample
    float length_ = 0;
  };

  SplineRenderer() = default;
  ~SplineRenderer() override;

  float Width() const { return width; }
  void SetWidth(float w) {
    width = w;
    verticesDirty = true;
  }
  int Steps() const { return steps; }
  void SetSteps(int s) { steps = s; }  // stores only: the arrays' sizes notice the change
  std::vector<glm::vec3>& Points() { return points; }
  const glm::vec4& Color() const { return color; }
  void SetColor(const glm::vec4& c) {
    color = c;
    verticesDirty = true;
  }
  const std::function<glm::vec4(float)>& ColorCallback() const { return colorCallback; }
  void SetColorCallback(std::function<glm::vec4(float)> f) {
    colorCallback = std::move(f);
    verticesDirty = true;
  }
  void SetVerticesDirty() { verticesDirty = true; }
  bool TrianglesDirty() const;

  // Created and generated on first access; every access makes the filter show it.
  const std::shared_ptr<engine::Mesh>& Mesh();
  engine::MeshFilter* Filter();
  engine::MeshRenderer* MeshRenderer();
  CatmullRomSolver& Spline();
  glm::vec3 GetPointOnPath(float t) { return Spline().GetPointOnPath(t); }
  float PathLength() const { return pathLength; }
  const std::vector<glm::vec3>& PathPoints() const { return pathPoints; }

  void GenerateMesh();

  // Settings.
  std::int32_t steps = 10;
  float width = 1;
  float uvTiling = 1;
  float fadeInDistance = 0;
  float fadeOutDistance = 0;
  std::vector<glm::vec3> points{{-2, 0, 0}, {-1, 0, 0}, {1, 0, 0}, {-2, 0, 0}};
  glm::vec4 color{1.0f};
  std::function<glm::vec4(float)> colorCallback;

  ORLIN_REFLECT(SplineRenderer);

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  bool verticesDirty = true;
  float pathLength = 0;
  std::vector<glm::vec3> pathPoints;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec4> colors;
  std::vector<glm::vec2> uvs;
  std::vector<int> indices;
  std::shared_ptr<engine::Mesh> mesh;
  std::unique_ptr<CatmullRomSolver> spline;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  engine::Ref<engine::MeshFilter> meshFilter;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::SplineRenderer)

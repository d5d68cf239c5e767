// A ribbon behind a moving scene object, built as a triangle mesh every update. The emitter is
// sampled when it has moved more than `minVertexDistance`; each sample ages for `time` seconds,
// and width, colour and texture coordinates follow its age. Several trails live at once: a new
// one starts at every enable or Reset while the old one stops sampling and fades out. Samples
// and trails are pooled plain objects, buffers only grow and two meshes alternate, so a steady
// trail costs no allocation per update.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/core/gradient.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/pools/object_pool.h"

namespace Quarn::Rendering {

class ExtendedTrailRenderer : public CachedSceneBehaviour {
 public:
  enum class UpdateType : std::int32_t { EveryFrame = 0, FixedUpdate = 1, LateUpdate = 2 };

  class TrailSection : public IPoolObject {
   public:
    void OnReturnedToPool() override { *this = TrailSection(); }
    glm::vec3 point{0.0f};
    glm::vec3 perpendicular{0.0f};
    glm::vec3 direction{1, 0, 0};
    float time = 0;
    float width = -1;  // half width in use; -1 = not computed yet
    float distance = 0;
    bool update = true;
  };

  class Trail : public IPoolObject {
   public:
    Trail();
    void OnReturnedToPool() override;
    std::vector<std::unique_ptr<TrailSection>> sections;  // oldest first
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec4> colors;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;
    bool active = false;
    float startWidth = 0, endWidth = 0;
    bool useCurve = false;
    engine::AnimationCurve width;
    int numVertices = 0;
    int numTriangles = 0;  // quads
    bool keepWidth = false;
    float time = 0;    // age in seconds
    float length = 0;  // sum of the sample distances
  };

  ExtendedTrailRenderer() = default;

  void AddTrail();
  void Reset();
  void Clear();
  bool IsAlive() const;
  void UpdateFrame();
  Trail* ActiveTrail() const { return activeTrail; }
  const std::vector<std::unique_ptr<Trail>>& Trails() const { return trails; }
  float WidthScale() const { return widthScale; }
  void SetWidthScale(float s) { widthScale = s; }
  // The mesh built by the last update.
  const std::shared_ptr<engine::Mesh>& BufferedMesh() const { return bufferedMesh; }
  const glm::vec2& Frame() const { return frame; }
  int CurrentFrame() const { return currentFrame; }
  void SetCurrentFrame(int f) { currentFrame = f; }

  // One update: what the frame hook of `updateType` runs.
  void UpdateTrails();

  // Settings.
  std::shared_ptr<engine::Material> material;
  bool loop = true;
  float startWidth = 1, endWidth = 1;
  bool useCurvedWidth = false;
  engine::AnimationCurve width;
  float time = 2;
  float minVertexDistance = 0.1f;
  bool castShadows = false, receivesShadows = false, useLightProbes = false;
  engine::Ref<engine::Transform> lightProbeAnchor;
  bool paused = false;
  engine::Ref<engine::Camera> targetCamera;
  glm::vec3 faces{0, 0, -1};
  bool alwaysFaces = true;
  bool keepWidth = false;
  engine::Gradient gradient;
  UpdateType updateType = UpdateType::EveryFrame;
  float uvLengthScale = 1;
  bool animatedUVs = false;
  bool useTextureSheet = false;
  std::int32_t tileX = 1, tileY = 1;
  float fps = 25;
  bool emit = true;

  ORLIN_REFLECT(ExtendedTrailRenderer);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnReturnedToPool();

 private:
  void BuildStrip(Trail& trail, const glm::mat4& toLocal, float now);

  Trail* activeTrail = nullptr;
  float widthScale = 1;
  float currentTime = 0;
  int currentFrame = 0;
  int numTotalFrames = 0;
  glm::vec2 frameSize{1, 1};
  float invertedFrameRate = 1;
  glm::vec2 frame{0, 0};
  std::vector<glm::vec3> vertices = std::vector<glm::vec3>(128);
  std::vector<glm::vec4> vertexColors = std::vector<glm::vec4>(128);
  std::vector<glm::vec2> uv = std::vector<glm::vec2>(128);
  std::vector<int> indices;  // the combined index array, reused
  std::shared_ptr<engine::Mesh> bufferedMeshes[2];
  std::shared_ptr<engine::Mesh> bufferedMesh;
  int currentMeshIndex = 0;
  engine::Ref<engine::MeshFilter> currentMeshFilter;
  std::vector<std::unique_ptr<Trail>> trails;
};

}  // namespace Quarn::Rendering

ORLIN_ENUM(Quarn::Rendering::ExtendedTrailRenderer::UpdateType,
           "Quarn.Rendering.ExtendedTrailRenderer+UpdateType")
ORLIN_DECLARE_TYPE(Quarn::Rendering::ExtendedTrailRenderer)

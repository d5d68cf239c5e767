// What the two trail renderers share: their settings, the trail and sample records, and the
// per-update work over them (sampling, expiry, strips, combination into one of two alternating
// meshes). A renderer supplies how a new sample is filled and which way a sample's ribbon side
// points; trail_renderer.h is the scene script around it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/core/gradient.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "foundation/pools/object_pool.h"
#include "foundation/pools/object_pool_manager.h"
#include "platform/rendering/trail_mesh.h"

namespace Quarn::Rendering {

enum class TrailUpdateType : std::int32_t { EveryFrame = 0, FixedUpdate = 1, LateUpdate = 2 };

// The settings both renderers take from scene data.
struct TrailSettings {
  std::shared_ptr<engine::Material> material;
  bool loop = true;
  float startWidth = 1, endWidth = 1;
  bool useCurvedWidth = false;
  engine::AnimationCurve width;
  // The lifetime of a sample in seconds, and for a trail that does not loop also how long it takes
  // new samples. BuildStrip divides by it, so it must be above zero.
  float time = 2;
  float minVertexDistance = 0.1f;
  bool castShadows = false, receivesShadows = false, useLightProbes = false;
  engine::Ref<engine::Transform> lightProbeAnchor;
  // Read only by AddTrail: it stops new trails from starting, while existing ones go on sampling
  // and ageing.
  bool paused = false;
  bool keepWidth = false;
  engine::Gradient gradient;
  TrailUpdateType updateType = TrailUpdateType::EveryFrame;
  float uvLengthScale = 1;
  bool animatedUVs = false;
  bool useTextureSheet = false;
  std::int32_t tileX = 1, tileY = 1;
  // Turned into a frame duration once, in Create, so a later change does not alter the speed of
  // the sheet.
  float fps = 25;
  bool emit = true;

  // Registers these fields on the renderer class T.
  template <class T>
  static void RegisterFields(engine::ClassBuilder<T>& b) {
    // The material, width curve, light probe anchor and gradient are not registered here. The
    // template keyword is needed because the builder's type depends on T.
    b.template Field<&TrailSettings::loop>("loop")
        .template Field<&TrailSettings::startWidth>("startWidth")
        .template Field<&TrailSettings::endWidth>("endWidth")
        .template Field<&TrailSettings::useCurvedWidth>("useCurvedWidth")
        .template Field<&TrailSettings::time>("time")
        .template Field<&TrailSettings::minVertexDistance>("minVertexDistance")
        .template Field<&TrailSettings::castShadows>("castShadows")
        .template Field<&TrailSettings::receivesShadows>("receivesShadows")
        .template Field<&TrailSettings::useLightProbes>("useLightProbes")
        .template Field<&TrailSettings::paused>("paused")
        .template Field<&TrailSettings::keepWidth>("keepWidth")
        .template Field<&TrailSettings::updateType>("updateType")
        .template Field<&TrailSettings::uvLengthScale>("uvLengthScale")
        .template Field<&TrailSettings::animatedUVs>("animatedUVs")
        .template Field<&TrailSettings::useTextureSheet>("useTextureSheet")
        .template Field<&TrailSettings::tileX>("tileX")
        .template Field<&TrailSettings::tileY>("tileY")
        .template Field<&TrailSettings::fps>("fps")
        .template Field<&TrailSettings::emit>("emit");
  }
};

// One trail: its samples (oldest first) and its strip. `Section` is the renderer's sample.
template <class Section, bool kNormals>
class TrailOf : public IPoolObject {
 public:
  // Room for 16 samples at two vertices each. The arrays grow but do not shrink, so numVertices,
  // not their size, says how much is in use.
  TrailOf() : vertices(32), colors(32), uv(32) {
    if constexpr (kNormals) normals.resize(32);
  }
  // Puts the trail back to a blank state for its next user and hands its samples to their own
  // pool. The strip arrays keep their old contents and capacity; with the counts at zero the stale
  // data is not drawn.
  void OnReturnedToPool() override {
    for (auto& s : sections) ObjectPoolManager::ReturnObject(std::move(s));
    sections.clear();
    active = false;
    startWidth = endWidth = 0;
    useCurve = false;
    width = engine::AnimationCurve();
    numVertices = numTriangles = 0;
    keepWidth = false;
    time = length = 0;
  }

  std::vector<std::unique_ptr<Section>> sections;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;  // only with kNormals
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

// The run-time state of a trail renderer and the steps of its update.
template <class Section, bool kNormals>
class TrailCore {
 public:
  using Trail = TrailOf<Section, kNormals>;

  // The widths and curve are copied, so changing the settings later affects only trails started
  // afterwards.
  void AddTrail(const TrailSettings& s) {
    if (s.paused) return;
    std::unique_ptr<Trail> trail = ObjectPoolManager::CreateObject<Trail>();
    trail->active = true;
    trail->startWidth = s.startWidth;
    trail->endWidth = s.endWidth;
    trail->keepWidth = s.keepWidth;
    trail->useCurve = s.useCurvedWidth;
    trail->width = s.width;
    // A plain pointer to an object that the list owns. It stays valid when the vector grows,
    // because only the unique_ptr moves.
    activeTrail = trail.get();
    trails.push_back(std::move(trail));
  }
  // The old trail stays in the list and fades out by age. When paused, no new trail replaces it
  // and activeTrail still points at the inactive one, so sampling stops until another trail is
  // added.
  void Reset(const TrailSettings& s) {
    if (activeTrail) activeTrail->active = false;
    AddTrail(s);
  }
  void Clear() {
    for (auto& t : trails) ObjectPoolManager::ReturnObject(std::move(t));
    trails.clear();
    // The trail it pointed to is back in the pool and may be reused, so the pointer must not
    // outlive this call.
    activeTrail = nullptr;
    for (auto& m : bufferedMeshes)
      if (m) m->Clear();
  }
  bool IsAlive(const TrailSettings& s) const {
    return s.loop || (activeTrail && activeTrail->time <= s.time);
  }
  void UpdateFrame(const TrailSettings& s) { frame = SheetFrame(currentFrame, s.tileX, s.tileY); }

  // The creation step: a trail, the node's mesh filter and renderer, the two meshes, the sheet.
  void Create(engine::SceneNode* node, const TrailSettings& s) {
    widthScale = 1;
    AddTrail(s);
    engine::MeshFilter* filter = node->GetComponent<engine::MeshFilter>();
    if (!filter) filter = node->AddComponent<engine::MeshFilter>();
    meshFilter = engine::Ref<engine::MeshFilter>(filter);
    engine::MeshRenderer* renderer = node->GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = node->AddComponent<engine::MeshRenderer>();
    for (auto& m : bufferedMeshes) m = std::make_shared<engine::Mesh>();
    renderer->SetSharedMaterial(s.material);
    if (s.useTextureSheet) {
      // A sheet of 4 by 2 tiles at 25 fps gives 8 frames of size (0.25, 0.5), each lasting 0.04
      // seconds. The tile counts and fps are divisors and must not be zero.
      numTotalFrames = s.tileX * s.tileY;
      frameSize = glm::vec2(1.0f / static_cast<float>(s.tileX), 1.0f / static_cast<float>(s.tileY));
      invertedFrameRate = 1.0f / s.fps;
      UpdateFrame(s);
    }
  }
  void Destroy() {
    Clear();
    for (auto& m : bufferedMeshes) m.reset();
    bufferedMesh.reset();
  }

  // One update. `fill(section, position)` fills a new sample; `side(trail, i)` gives the unit
  // side direction of sample i (its normal follows `normalOf(section)` with kNormals).
  template <class Fill, class Side, class NormalOf>
  void Update(const TrailSettings& s, const engine::Transform& emitter, Fill&& fill, Side&& side,
              NormalOf&& normalOf) {
    // The two meshes take turns, so the one shown since the last update is not rewritten while
    // this one is filled.
    bufferedMesh = bufferedMeshes[currentMeshIndex];
    currentMeshIndex = (currentMeshIndex + 1) % 2;
    if (!bufferedMesh) return;  // not created yet
    const auto dt = static_cast<float>(engine::Time::DeltaTime());
    if (s.useTextureSheet) {
      currentTime += dt;
      if (currentTime >= invertedFrameRate) {
        currentTime = 0;
        // With 8 frames, 7 + 1 exceeds 7 and wraps to 0. The timer restarts from zero, so a long
        // update advances one frame at most.
        currentFrame = currentFrame + 1 > numTotalFrames - 1 ? 0 : currentFrame + 1;
        UpdateFrame(s);
      }
    }
    const glm::vec3 p = emitter.Position();
    const auto now = static_cast<float>(engine::Time::TimeSinceStart());
    // Expiry runs before sampling, so a trail emptied here can take a fresh first sample in the
    // same update. It is also handed activeTrail, so the loop below must use the value it leaves.
    ExpireTrails(trails, now, s.time, activeTrail);
    const glm::mat4 toLocal = emitter.WorldToLocalMatrix();
    const std::size_t count = trails.size();
    for (std::size_t t = 0; t < count; ++t) {
      Trail& trail = *trails[t];
      // The count before this update's sample. The test for k below 2 uses it, so a strip first
      // appears in the update that adds the third sample.
      const std::size_t k = trail.sections.size();
      trail.time += dt;
      if (trail.active && &trail == activeTrail && s.emit && (s.loop || trail.time <= s.time)) {
        const glm::vec3 d = k >= 1 ? trail.sections.back()->point - p : glm::vec3(0.0f);
        // Squared lengths avoid a square root. The comparison is strict, so a still emitter adds
        // nothing even with a minimum distance of 0.
        if (k == 0 || glm::dot(d, d) > s.minVertexDistance * s.minVertexDistance) {
          std::unique_ptr<Section> section = ObjectPoolManager::CreateObject<Section>();
          // fill must set the sample's point, since the distance to the previous sample is
          // computed from it just below.
          fill(*section, p);
          section->time = now;
          if (k >= 1) {
            section->distance = glm::distance(trail.sections.back()->point, section->point);
            trail.length += section->distance;
          }
          trail.sections.push_back(std::move(section));
        }
      }
      // Cleared before the early continue, so a trail too short to draw does not contribute its
      // previous strip to the combined mesh.
      trail.numVertices = trail.numTriangles = 0;
      if (k < 2) continue;
      BuildStrip(s, trail, toLocal, now, side, normalOf);
    }
    CombineTrails(trails, vertices, vertexColors, uv, kNormals ? &normals : nullptr, indices);
    UploadTrailMesh(*bufferedMesh, vertices, vertexColors, uv, kNormals ? &normals : nullptr,
                    indices);
    if constexpr (kNormals) bufferedMesh->RecalculateBounds();
    if (engine::MeshFilter* f = meshFilter.Get()) f->SetSharedMesh(bufferedMesh);
  }

  Trail* activeTrail = nullptr;
  std::vector<std::unique_ptr<Trail>> trails;
  float widthScale = 1;
  int currentFrame = 0;
  glm::vec2 frame{0, 0};
  std::shared_ptr<engine::Mesh> bufferedMesh;

 private:
  template <class Side, class NormalOf>
  void BuildStrip(const TrailSettings& s, Trail& trail, const glm::mat4& toLocal, float now,
                  Side& side, NormalOf& normalOf) {
    const std::size_t n = trail.sections.size();
    trail.numVertices = static_cast<int>(2 * n);
    if (trail.vertices.size() < 2 * n) {
      trail.vertices.resize(2 * n);
      trail.colors.resize(2 * n);
      trail.uv.resize(2 * n);
      if constexpr (kNormals) trail.normals.resize(2 * n);
    }
    float run = 0;
    // Runs from the newest sample to the oldest; testing before decrementing keeps the unsigned
    // index from wrapping below 0.
    for (std::size_t i = n; i-- > 0;) {
      Section& section = *trail.sections[i];
      run += section.distance;
      const glm::vec3 dir = side(trail, i);
      // The age as a fraction of the lifetime: a sample 0.5 seconds old with a lifetime of 2 gives
      // 0.25. Widths of 0.6 to 0.1 then give 0.475, and h is half of that, 0.2375.
      const float a = std::clamp((now - section.time) / s.time, 0.0f, 1.0f);
      float h = (trail.startWidth + (trail.endWidth - trail.startWidth) * a) * 0.5f;
      if (trail.useCurve) h *= trail.width.Evaluate(a);
      float w = h;
      // A negative width means none has been stored yet. A trail that keeps widths stores its
      // first value and reuses it; the others overwrite it in each update.
      if (trail.keepWidth && section.width >= 0)
        w = section.width;
      else
        section.width = h;
      // widthScale is applied after the width is stored, so it also scales kept widths.
      const glm::vec3 offset = dir * w * widthScale;
      // Samples are kept in world space and converted anew in each update, because the mesh hangs
      // on the moving emitter and would otherwise drag the whole trail along.
      trail.vertices[2 * i] = glm::vec3(toLocal * glm::vec4(section.point + offset, 1.0f));
      trail.vertices[2 * i + 1] = glm::vec3(toLocal * glm::vec4(section.point - offset, 1.0f));
      if constexpr (kNormals)
        trail.normals[2 * i] = trail.normals[2 * i + 1] =
            glm::vec3(toLocal * glm::vec4(normalOf(section), 0.0f));
      // A trail of zero length takes 0 here, which avoids dividing by zero.
      const float d = s.animatedUVs      ? a * s.uvLengthScale
                      : trail.length > 0 ? run / trail.length * s.uvLengthScale
                                         : 0.0f;
      if (s.useTextureSheet) {
        const float u = frame.x + (1 - d) / static_cast<float>(s.tileX);
        // Frames count from the top of the sheet while v grows upwards, hence the 1 minus. Frame 5
        // of a 4 by 2 sheet is (0.25, 0.5), so v runs from 0.5 down to 0 within that tile.
        trail.uv[2 * i] = {u, 1 - frame.y};
        trail.uv[2 * i + 1] = {u, 1 - (frame.y + frameSize.y)};
      } else {
        trail.uv[2 * i] = {1 - d, 0};
        trail.uv[2 * i + 1] = {1 - d, 1};
      }
      trail.colors[2 * i] = trail.colors[2 * i + 1] = s.gradient.Evaluate(a);
    }
    StripTriangles(trail, n);
  }

  float currentTime = 0;
  int numTotalFrames = 0;
  glm::vec2 frameSize{1, 1};
  float invertedFrameRate = 1;
  // Kept between updates so that a trail of steady length is rebuilt without allocating.
  std::vector<glm::vec3> vertices = std::vector<glm::vec3>(128);
  std::vector<glm::vec3> normals = std::vector<glm::vec3>(kNormals ? 128 : 0);
  std::vector<glm::vec4> vertexColors = std::vector<glm::vec4>(128);
  std::vector<glm::vec2> uv = std::vector<glm::vec2>(128);
  std::vector<int> indices;  // the combined index array, reused
  std::shared_ptr<engine::Mesh> bufferedMeshes[2];
  int currentMeshIndex = 0;
  engine::Ref<engine::MeshFilter> meshFilter;
};

}  // namespace Quarn::Rendering

ORLIN_ENUM(Quarn::Rendering::TrailUpdateType, "Quarn.Rendering.ExtendedTrailRenderer+UpdateType")

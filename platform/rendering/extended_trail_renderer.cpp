#include "platform/rendering/extended_trail_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "foundation/pools/object_pool_manager.h"
#include "platform/rendering/trail_mesh.h"

namespace Quarn::Rendering {

ExtendedTrailRenderer::Trail::Trail() : vertices(32), colors(32), uv(32) {}

void ExtendedTrailRenderer::Trail::OnReturnedToPool() {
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

void ExtendedTrailRenderer::AddTrail() {
  if (paused) return;
  std::unique_ptr<Trail> trail = ObjectPoolManager::CreateObject<Trail>();
  trail->active = true;
  trail->startWidth = startWidth;
  trail->endWidth = endWidth;
  trail->keepWidth = keepWidth;
  trail->useCurve = useCurvedWidth;
  trail->width = width;
  activeTrail = trail.get();
  trails.push_back(std::move(trail));
}

void ExtendedTrailRenderer::Reset() {
  if (activeTrail) activeTrail->active = false;
  AddTrail();
}

void ExtendedTrailRenderer::Clear() {
  for (auto& t : trails) ObjectPoolManager::ReturnObject(std::move(t));
  trails.clear();
  activeTrail = nullptr;
  for (auto& m : bufferedMeshes)
    if (m) m->Clear();
}

bool ExtendedTrailRenderer::IsAlive() const {
  return loop || (activeTrail && activeTrail->time <= time);
}

void ExtendedTrailRenderer::UpdateFrame() {
  frame = SheetFrame(currentFrame, tileX, tileY);
}

void ExtendedTrailRenderer::OnCachedAwake() {
  widthScale = 1;
  AddTrail();
  engine::SceneNode* node = cachedSceneNode();
  engine::MeshFilter* filter = node->GetComponent<engine::MeshFilter>();
  if (!filter) filter = node->AddComponent<engine::MeshFilter>();
  currentMeshFilter = engine::Ref<engine::MeshFilter>(filter);
  engine::MeshRenderer* renderer = node->GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = node->AddComponent<engine::MeshRenderer>();
  for (auto& m : bufferedMeshes) m = std::make_shared<engine::Mesh>();
  // The renderer has no shadows or light probes: those settings are kept, not applied.
  renderer->SetSharedMaterial(material);
  if (!targetCamera) targetCamera = engine::Ref<engine::Camera>(engine::Camera::Main());
  if (useTextureSheet) {
    numTotalFrames = tileX * tileY;
    frameSize = glm::vec2(1.0f / static_cast<float>(tileX), 1.0f / static_cast<float>(tileY));
    invertedFrameRate = 1.0f / fps;
    UpdateFrame();
  }
}

void ExtendedTrailRenderer::OnCachedEnable() {
  if (activeTrail) activeTrail->active = false;
  AddTrail();
}

void ExtendedTrailRenderer::OnDestroy() {
  Clear();
  for (auto& m : bufferedMeshes) m.reset();
  bufferedMesh.reset();
}

void ExtendedTrailRenderer::OnReturnedToPool() {
  activeTrail = nullptr;
  Clear();
  emit = true;
}

void ExtendedTrailRenderer::Update() {
  if (updateType == UpdateType::EveryFrame) UpdateTrails();
}
void ExtendedTrailRenderer::FixedUpdate() {
  if (updateType == UpdateType::FixedUpdate) UpdateTrails();
}
void ExtendedTrailRenderer::LateUpdate() {
  if (updateType == UpdateType::LateUpdate) UpdateTrails();
}

void ExtendedTrailRenderer::UpdateTrails() {
  bufferedMesh = bufferedMeshes[currentMeshIndex];
  currentMeshIndex = (currentMeshIndex + 1) % 2;
  if (!bufferedMesh) return;  // not created yet
  const float dt = static_cast<float>(engine::Time::DeltaTime());
  if (useTextureSheet) {
    currentTime += dt;
    if (currentTime >= invertedFrameRate) {
      currentTime = 0;
      currentFrame = currentFrame + 1 > numTotalFrames - 1 ? 0 : currentFrame + 1;
      UpdateFrame();
    }
  }
  const glm::vec3 p = cachedTransform()->Position();
  const auto now = static_cast<float>(engine::Time::TimeSinceStart());

  ExpireTrails(trails, now, time, activeTrail);

  const glm::mat4 toLocal = cachedTransform()->WorldToLocalMatrix();
  const std::size_t count = trails.size();
  for (std::size_t t = 0; t < count; ++t) {
    Trail& trail = *trails[t];
    const std::size_t k = trail.sections.size();
    trail.time += dt;
    if (trail.active && &trail == activeTrail && emit && (loop || trail.time <= time)) {
      const bool tooNear =
          k >= 1 && glm::dot(trail.sections.back()->point - p, trail.sections.back()->point - p) <=
                        minVertexDistance * minVertexDistance;
      if (!tooNear) {
        std::unique_ptr<TrailSection> s = ObjectPoolManager::CreateObject<TrailSection>();
        s->point = p;
        s->time = now;
        if (k >= 1) {
          s->distance = glm::distance(trail.sections.back()->point, p);
          trail.length += s->distance;
        }
        trail.sections.push_back(std::move(s));
      }
    }
    trail.numVertices = trail.numTriangles = 0;
    if (k < 2) continue;
    BuildStrip(trail, toLocal, now);
  }
  CombineTrails(trails, vertices, vertexColors, uv, nullptr, indices);
  UploadTrailMesh(*bufferedMesh, vertices, vertexColors, uv, nullptr, indices);
  if (engine::MeshFilter* f = currentMeshFilter.Get()) f->SetSharedMesh(bufferedMesh);
}

void ExtendedTrailRenderer::BuildStrip(Trail& trail, const glm::mat4& toLocal, float now) {
  const std::size_t n = trail.sections.size();
  trail.numVertices = static_cast<int>(2 * n);
  if (trail.vertices.size() < 2 * n) {
    trail.vertices.resize(2 * n);
    trail.colors.resize(2 * n);
    trail.uv.resize(2 * n);
  }
  const engine::Camera* camera = targetCamera.Get();
  float s = 0;
  for (std::size_t i = n; i-- > 0;) {
    TrailSection& section = *trail.sections[i];
    s += section.distance;
    if (section.update)
      section.direction =
          trail.sections[i == 0 ? 0 : i - 1]->point - trail.sections[std::min(i + 1, n - 1)]->point;
    if (!alwaysFaces && camera) {
      section.perpendicular = SafeNormalize(
          glm::cross(section.direction, camera->GetTransform()->Forward()), section.perpendicular);
    } else if (section.update) {
      section.perpendicular =
          SafeNormalize(glm::cross(section.direction, faces), section.perpendicular);
    }
    section.update = false;
    const float a = std::clamp((now - section.time) / time, 0.0f, 1.0f);
    float h = (trail.startWidth + (trail.endWidth - trail.startWidth) * a) * 0.5f;
    if (trail.useCurve) h *= trail.width.Evaluate(a);
    float w = h;
    if (trail.keepWidth && section.width >= 0)
      w = section.width;
    else
      section.width = h;
    const glm::vec3 side = section.perpendicular * w * widthScale;
    trail.vertices[2 * i] = glm::vec3(toLocal * glm::vec4(section.point + side, 1.0f));
    trail.vertices[2 * i + 1] = glm::vec3(toLocal * glm::vec4(section.point - side, 1.0f));
    const float d = animatedUVs        ? a * uvLengthScale
                    : trail.length > 0 ? s / trail.length * uvLengthScale
                                       : 0.0f;
    if (useTextureSheet) {
      const float u = frame.x + (1 - d) / static_cast<float>(tileX);
      trail.uv[2 * i] = {u, 1 - frame.y};
      trail.uv[2 * i + 1] = {u, 1 - (frame.y + frameSize.y)};
    } else {
      trail.uv[2 * i] = {1 - d, 0};
      trail.uv[2 * i + 1] = {1 - d, 1};
    }
    trail.colors[2 * i] = trail.colors[2 * i + 1] = gradient.Evaluate(a);
  }
  StripTriangles(trail, n);
}

void ExtendedTrailRenderer::Reflect(engine::ClassBuilder<ExtendedTrailRenderer>& b) {
  using T = ExtendedTrailRenderer;
  b.Field<&T::loop>("loop")
      .Field<&T::startWidth>("startWidth")
      .Field<&T::endWidth>("endWidth")
      .Field<&T::useCurvedWidth>("useCurvedWidth")
      .Field<&T::time>("time")
      .Field<&T::minVertexDistance>("minVertexDistance")
      .Field<&T::castShadows>("castShadows")
      .Field<&T::receivesShadows>("receivesShadows")
      .Field<&T::useLightProbes>("useLightProbes")
      .Field<&T::paused>("paused")
      .Field<&T::faces>("faces")
      .Field<&T::alwaysFaces>("alwaysFaces")
      .Field<&T::keepWidth>("keepWidth")
      .Field<&T::updateType>("updateType")
      .Field<&T::uvLengthScale>("uvLengthScale")
      .Field<&T::animatedUVs>("animatedUVs")
      .Field<&T::useTextureSheet>("useTextureSheet")
      .Field<&T::tileX>("tileX")
      .Field<&T::tileY>("tileY")
      .Field<&T::fps>("fps")
      .Field<&T::emit>("emit")
      .Method<&T::OnReturnedToPool>("OnReturnedToPool");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::ExtendedTrailRenderer, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.ExtendedTrailRenderer")

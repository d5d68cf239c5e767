/*
 * Draws a mirrored view of the scene into a texture that reflective materials sample. Enabling
 * saves the materials' present textures and collects the surfaces; LateUpdate then picks the
 * nearest visible surface, makes the hidden camera on first need and renders it from the pose
 * mirrored about that surface; disabling puts the saved textures back and destroys the hidden
 * camera. Surfaces register through ReflectiveObject as they come and go, and the enable step
 * scans for those already there. One shared reference names the current main effect and is handed
 * over on disable.
 */
#include "platform/rendering/reflection_fx.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/graphics.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "platform/core/engine_reset_static.h"
#include "platform/rendering/runtime_quality_settings.h"
#include "platform/rendering/scene_search.h"

namespace Quarn::Rendering {

namespace {

engine::Ref<ReflectionFx>& MainRef() {
  static EngineResetStatic<engine::Ref<ReflectionFx>> main;
  return *main;
}

float Sign(float v) {
  return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f;
}

ReflectionFx* OnMainCamera() {
  engine::Camera* main = engine::Camera::Main();
  return main ? main->Node()->GetComponent<ReflectionFx>() : nullptr;
}

}  // namespace

ReflectionFx* ReflectionFx::Main() {
  return MainRef().Get();
}

void ReflectionFx::SetMain(ReflectionFx* fx) {
  MainRef() = engine::Ref<ReflectionFx>(fx);
}

// Null and repeated transforms are ignored, so the scan at enable and a surface's own registration
// may both report the same one.
void ReflectionFx::AddReflectiveObject(engine::Transform* t) {
  if (!t) return;
  for (const auto& r : reflectiveObjects)
    if (r.Get() == t) return;
  reflectiveObjects.emplace_back(t);
}

void ReflectionFx::RemoveReflectiveObject(engine::Transform* t) {
  std::erase_if(reflectiveObjects, [t](const auto& r) { return r.Get() == t || !r; });
}

float ReflectionFx::QualityScale(Quality q) {
  switch (q) {
    case Quality::Low:
      return 0.25f;
    case Quality::Medium:
      return 0.5f;
    case Quality::High:
      return 0.75f;
    case Quality::Ultra:
      return 1.0f;
  }
  // Reached by numbers outside the enumeration, which a custom setting can supply since its text
  // is cast without a range check.
  return 0.5f;
}

// The normal must have unit length. For the plane y = 2, given as (0, 1, 0, -2), the y scale is 1
// - 2 = -1 and the y translation is -2 x -2 = 4, so a point at y = 5 lands at -5 + 4 = -1.
glm::mat4 ReflectionFx::ReflectionMatrix(const glm::vec4& plane) {
  const glm::vec3 n(plane);
  glm::mat4 m(1.0f);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[c][r] = (c == r ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
  m[3] = glm::vec4(-2.0f * plane.w * n, 1.0f);
  return m;
}

glm::mat4 ReflectionFx::ObliqueProjection(const glm::mat4& projection, const glm::vec4& clipPlane) {
  // q is the far corner of the view volume on the plane's side, in camera space. Scaling the plane
  // so that its product with q is 2 makes depth equal w there, where w is 1, so the far plane
  // passes through that corner; points on `clipPlane` get depth -w, the near limit of a -1 to 1
  // range.
  const glm::vec4 q =
      glm::inverse(projection) * glm::vec4(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
  const glm::vec4 c = clipPlane * (2.0f / glm::dot(clipPlane, q));
  glm::mat4 p = projection;
  // Row 2 (glm stores columns): the new near plane less the fourth row.
  for (int col = 0; col < 4; ++col) p[col][2] = c[col] - p[col][3];
  return p;
}

void ReflectionFx::OnCachedAwake() {
  cachedCamera = engine::Ref<engine::Camera>(cachedSceneNode()->GetComponent<engine::Camera>());
}

void ReflectionFx::OnCachedEnable() {
  if (!RuntimeQualitySettings::GetCustomData<bool>("planarReflection", true) ||
      !engine::GraphicsDevice::SupportsRenderTextures()) {
    // Leaves `remembered` false, so OnDisable restores no textures that were never saved.
    SetEnabled(false);
    return;
  }
  initialReflectionTextures.clear();
  // A null material still takes a slot, which keeps both lists in step by index for OnDisable.
  for (const auto& m : reflectiveMaterials)
    initialReflectionTextures.push_back(m ? m->GetTexture(reflectionSampler) : nullptr);
  remembered = true;
  if (engine::Camera* own = cachedSceneNode()->GetComponent<engine::Camera>();
      own && own == engine::Camera::Main())
    SetMain(this);
  reflectiveObjects.clear();
  for (ReflectiveObject* o : FindAllInScenes<ReflectiveObject>())
    AddReflectiveObject(o->GetTransform());
}

void ReflectionFx::OnDisable() {
  if (!remembered) return;
  remembered = false;
  for (std::size_t i = 0; i < reflectiveMaterials.size() && i < initialReflectionTextures.size();
       ++i)
    if (reflectiveMaterials[i])
      reflectiveMaterials[i]->SetTexture(reflectionSampler, initialReflectionTextures[i]);
  if (engine::Camera* r = reflectionCamera.Get()) {
    // Gone at the end of the frame: renamed so that an enable in this frame makes a new one.
    r->Node()->SetName(r->Node()->Name() + " (destroyed)");
    engine::Object::Destroy(r->Node());
  }
  reflectionCamera = {};
  // The main camera may carry another effect by now, which then takes over; this one never
  // succeeds itself.
  if (Main() == this) SetMain(OnMainCamera() == this ? nullptr : OnMainCamera());
}

void ReflectionFx::LateUpdate() {
  // The nearest visible surface (strictly nearer wins, so the first found wins a tie).
  engine::Transform* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  const glm::vec3 here = cachedTransform()->Position();
  for (const auto& ref : reflectiveObjects) {
    engine::Transform* t = ref.Get();
    if (!t) continue;
    const engine::Renderer* renderer = t->Node()->GetComponent<engine::Renderer>();
    if (!renderer || !renderer->IsVisible()) continue;
    const glm::vec3 d = t->Position() - here;
    const float d2 = glm::dot(d, d);
    if (d2 < best) {
      best = d2;
      nearest = t;
    }
  }
  if (!nearest) return;
  // RenderMirroredView takes its plane from this reference, so it has to be set before the render.
  reflectiveSurfaceHeight = engine::Ref<engine::Transform>(nearest);
  if (engine::Camera* c = cachedCamera.Get()) RenderReflectionFor(*c);
  // The flags count for one update only; left in place, they would make the next frame's render
  // return early.
  helperCameras.clear();
}

void ReflectionFx::RenderReflectionFor(engine::Camera& camera) {
  auto [it, added] = helperCameras.emplace(&camera, false);
  if (it->second) return;
  if (!reflectionCamera) {
    CreateReflectionCamera(camera);
    for (const auto& m : reflectiveMaterials)
      if (m) m->SetTexture(reflectionSampler, reflectionCamera->TargetTexture());
  }
  RenderMirroredView(camera, *reflectionCamera);
  it->second = true;
}

void ReflectionFx::CreateReflectionCamera(engine::Camera& camera) {
  const std::string name = cachedSceneNode()->Name() + "Reflection" + camera.Node()->Name();
  engine::Debug::Log("PRG: created internal reflection camera " + name);
  engine::SceneNode* node = nullptr;
  for (engine::Camera* c : FindAllInScenes<engine::Camera>())
    if (c->Node()->Name() == name) node = c->Node();
  if (!node) node = engine::SceneNode::Create(name);
  engine::Camera* r = node->GetComponent<engine::Camera>();
  if (!r) r = node->AddComponent<engine::Camera>();
  r->SetBackgroundColor(clearColor);
  r->SetClearFlags(engine::CameraClearFlags::SolidColor);
  r->SetBackgroundColor({0, 0, 0, 1});
  r->SetEnabled(false);
  r->SetCullingMask(reflectionMask);
  if (!r->TargetTexture() || updateQuality) {
    const Quality q =
        RuntimeQualitySettings::GetCustomData<Quality>("planarReflectionQuality", quality);
    const float scale = QualityScale(q);
    const auto format = engine::GraphicsDevice::SupportsRGB565()
                            ? engine::RenderTextureFormat::RGB565
                            : engine::RenderTextureFormat::ARGB32;
    // Sizes round down: a 1366 x 768 view at High gives 1024 x 576.
    r->SetTargetTexture(std::make_shared<engine::RenderTexture>(
        static_cast<int>(std::floor(scale * static_cast<float>(camera.PixelWidth()))),
        static_cast<int>(std::floor(scale * static_cast<float>(camera.PixelHeight()))), 24,
        format));
  }
  reflectionCamera = engine::Ref<engine::Camera>(r);
}

void ReflectionFx::RenderMirroredView(engine::Camera& source, engine::Camera& r) {
  r.SetDepthTextureMode(engine::DepthTextureMode::None);
  r.SetRenderingPath(engine::RenderingPath::Forward);
  r.SetBackgroundColor(clearColor);
  r.SetClearFlags(source.ClearFlags());
  r.SetFieldOfView(source.FieldOfView());
  r.SetNearClipPlane(source.NearClipPlane());
  r.SetFarClipPlane(source.FarClipPlane());
  r.SetOrthographic(source.Orthographic());
  r.SetOrthographicSize(source.OrthographicSize());
  // Mirroring flips the winding of triangles, so culling is inverted until the render is done; the
  // switch is global and has to be turned back for the cameras that follow.
  engine::Graphics::SetInvertCulling(true);

  engine::Transform* ct = source.GetTransform();
  engine::Transform* rt = r.GetTransform();
  glm::vec3 euler = ct->EulerAngles();
  // This first pose supplies the up direction for the final rotation below.
  euler.x = -euler.x;
  rt->SetEulerAngles(euler);
  rt->SetPosition(ct->Position());

  engine::Transform* surface = reflectiveSurfaceHeight.Get();
  // Below the surface the normal is turned over, so it points to the side the camera is on.
  const float side = surface->InverseTransformPoint(ct->Position()).y < 0.0f ? -1.0f : 1.0f;
  glm::vec3 p = surface->Position();
  glm::vec3 n = surface->Up() * side;
  const engine::Ray down{ct->Position(), -surface->Up()};
  // A collider on the surface's own layer within 100 units gives the point and normal; otherwise
  // the transform's position and up axis stand.
  if (auto hit = engine::Physics::Raycast(down, 100.0f, 1 << surface->Node()->Layer())) {
    p = hit->point;
    n = hit->normal;
  }
  const glm::vec3 reflected = glm::reflect(ct->Forward(), n);
  // The offset lifts the plane along n: a surface at y = 2 with n up and offset 0.07 gives d =
  // -2.07, and a camera at y = 5 mirrors to -0.86.
  const float d = -glm::dot(n, p) - clipPlaneOffset;
  const glm::mat4 mirror = ReflectionMatrix(glm::vec4(n, d));
  oldPosition = ct->Position();
  const glm::vec3 q = glm::vec3(mirror * glm::vec4(oldPosition, 1.0f));

  const glm::mat4 view = source.WorldToCameraMatrix() * mirror;
  r.SetWorldToCameraMatrix(view);
  const glm::vec3 cp = glm::vec3(view * glm::vec4(p + n * clipPlaneOffset, 1.0f));
  const glm::vec3 cn = glm::normalize(glm::vec3(view * glm::vec4(n, 0.0f)));
  // With the near plane on the mirror plane, geometry behind the surface is clipped and can't
  // cover the reflection.
  r.SetProjectionMatrix(
      ObliqueProjection(source.ProjectionMatrix(), glm::vec4(cn, -glm::dot(cp, cn))));

  rt->SetPosition(q);
  rt->SetRotation(glm::quatLookAtLH(glm::normalize(reflected), rt->Up()));

  if (!replacementShader.empty()) r.SetReplacementShader(replacementShader, "RenderType");
  r.Render();
  r.ResetReplacementShader();
  engine::Graphics::SetInvertCulling(false);
}

// Serves surfaces enabled after the effect; without a main camera or an effect on it nothing
// happens here, and the surface is left to the effect's scan at enable.
void ReflectiveObject::OnCachedEnable() {
  if (engine::Camera* main = engine::Camera::Main())
    if (ReflectionFx* fx = main->Node()->GetComponent<ReflectionFx>())
      fx->AddReflectiveObject(cachedTransform());
}

void ReflectiveObject::OnDisable() {
  if (IsApplicationShuttingDown()) return;
  if (engine::Camera* main = engine::Camera::Main())
    if (ReflectionFx* fx = main->Node()->GetComponent<ReflectionFx>())
      fx->RemoveReflectiveObject(cachedTransform());
}

void ReflectionFx::Reflect(engine::ClassBuilder<ReflectionFx>& b) {
  b.Field<&ReflectionFx::reflectionMask>("reflectionMask")
      .Field<&ReflectionFx::replacementShader>("replacementShader")
      .Field<&ReflectionFx::quality>("quality")
      .Field<&ReflectionFx::clearColor>("clearColor")
      .Field<&ReflectionFx::reflectionSampler>("reflectionSampler")
      .Field<&ReflectionFx::clipPlaneOffset>("clipPlaneOffset");
}

void ReflectiveObject::Reflect(engine::ClassBuilder<ReflectiveObject>&) {}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::ReflectionFx, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.ReflectionFx")
ORLIN_DEFINE_TYPE(Quarn::Rendering::ReflectiveObject, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.ReflectiveObject")

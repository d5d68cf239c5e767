/*
 * Renders object velocities into a temporary texture, softens them and blurs the camera image with
 * the result. Awake builds the hidden camera and puts a transform component on the renderers it
 * will draw. While that camera renders, each component hands its material the current and previous
 * matrices; OnRenderImage then runs the blur passes and the final blit. The two classes are linked
 * by the camera's name, which the component checks before it acts.
 */
#include "platform/rendering/motion_blur.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "platform/core/engine_reset_static.h"
#include "platform/rendering/scene_search.h"

namespace Quarn::Rendering {

namespace {
constexpr const char* kConeTapShader = "Hidden/BlurEffectConeTap";
constexpr const char* kMotionBlurShader = "Hidden/MotionBlur/SSVBMotionBlur";
constexpr const char* kVelocityShader = "Hidden/MotionBlur/SSVBMotionBlurVelocity";
}  // namespace

const std::shared_ptr<engine::Material>& SSVBMotionBlurEffect::ConeTapMaterial() {
  static EngineResetStatic<std::shared_ptr<engine::Material>> material;
  // Made on first use, and again whenever the shared pointer is found empty.
  if (!*material) *material = std::make_shared<engine::Material>(kConeTapShader);
  return *material;
}

void SSVBMotionBlurEffect::Awake() {
  blurShader = kConeTapShader;
  motionBlurMaterial = std::make_shared<engine::Material>(kMotionBlurShader);
  engine::SceneNode* node = engine::SceneNode::Create(kCameraName);
  node->GetTransform()->SetParent(GetTransform(), false);
  node->GetTransform()->SetLocalPosition({0, 0, 0});
  // The glm constructor takes w first, so this is the identity: with the zero offset, the child
  // camera sees from exactly where its parent does.
  node->GetTransform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
  engine::Camera* camera = node->AddComponent<engine::Camera>();
  // Clearing to zero leaves pixels that no object covers without velocity.
  camera->SetBackgroundColor({0, 0, 0, 0});
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetRenderingPath(engine::RenderingPath::Forward);
  camera->SetCullingMask(MotionBlurLayers);
  camera->SetReplacementShader(kVelocityShader, "RenderType");
  // Kept disabled because OnRenderImage renders it by hand, once its lens and target are set.
  camera->SetEnabled(false);
  motionVectorCamera = engine::Ref<engine::Camera>(camera);
  // This scan runs once, so a renderer created later gets no component from here and must bring
  // its own.
  for (engine::Renderer* r : FindAllInScenes<engine::Renderer>()) {
    const int layer = r->Node()->Layer();
    // The range test keeps the shift defined, and the unsigned cast lets a mask of -1 select all
    // 32 layers. A mask of 5 (binary 101) selects layers 0 and 2.
    const bool onMask =
        layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(MotionBlurLayers) >> layer) & 1u);
    if (onMask && !r->Node()->GetComponent<SSVBMotionBlurTransform>())
      r->Node()->AddComponent<SSVBMotionBlurTransform>();
  }
}

void SSVBMotionBlurEffect::OnRenderImage(
    const std::shared_ptr<engine::RenderTexture>& source,
    const std::shared_ptr<engine::RenderTexture>& destination) {
  engine::Camera* vectors = motionVectorCamera.Get();
  const engine::Camera* own = Node()->GetComponent<engine::Camera>();
  // Without either camera the image is passed on unchanged, so the destination is still written.
  if (!vectors || !own) {
    engine::Graphics::Blit(source, destination);
    return;
  }
  // Copied every frame, as the lens may change; with a different projection the velocity texels
  // would not line up with the image.
  vectors->SetFieldOfView(own->FieldOfView());
  vectors->SetNearClipPlane(own->NearClipPlane());
  vectors->SetFarClipPlane(own->FarClipPlane());
  std::shared_ptr<engine::RenderTexture> v = engine::RenderTexture::GetTemporary(
      source->Width(), source->Height(), 24, engine::RenderTextureFormat::ARGBFloat);
  vectors->SetTargetTexture(v);
  vectors->Render();
  // One texture can be both source and destination here, because PerformBlur first reads it into a
  // smaller temporary and writes it only at the end.
  PerformBlur(v, v);
  motionBlurMaterial->SetFloat("VelocityScale", velocityScale);
  motionBlurMaterial->SetFloat("MaxVelocity", maxVelocity);
  motionBlurMaterial->SetInt("NumberOfSamples", numSamples);
  motionBlurMaterial->SetTexture("_VelocityBuffer", vectors->TargetTexture());
  engine::Graphics::Blit(source, destination, motionBlurMaterial.get());
  // The velocity target goes back to the pool; the material and camera let go of it.
  motionBlurMaterial->SetTexture("_VelocityBuffer", nullptr);
  vectors->SetTargetTexture(nullptr);
  engine::RenderTexture::ReleaseTemporary(v);
}

void SSVBMotionBlurEffect::PerformBlur(const std::shared_ptr<engine::RenderTexture>& source,
                                       const std::shared_ptr<engine::RenderTexture>& destination) {
  // Integer division: 1920 x 1080 becomes 480 x 270.
  const int w = source->Width() / 4, h = source->Height() / 4;
  std::shared_ptr<engine::RenderTexture> b = engine::RenderTexture::GetTemporary(w, h, 0);
  DownSample4x(source, b);
  for (int i = 0; i < iterations; ++i) {
    // Each pass draws into a fresh temporary, releases its input and carries the result on in b,
    // so one texture is held between passes and the release after the loop frees the last. With
    // iterations at 0 the loop is skipped and only the shrunken image is stretched back.
    std::shared_ptr<engine::RenderTexture> c = engine::RenderTexture::GetTemporary(w, h, 0);
    FourTapCone(b, c, i);
    engine::RenderTexture::ReleaseTemporary(b);
    b = c;
  }
  engine::Graphics::Blit(b, destination);
  engine::RenderTexture::ReleaseTemporary(b);
}

void SSVBMotionBlurEffect::FourTapCone(const std::shared_ptr<engine::RenderTexture>& source,
                                       const std::shared_ptr<engine::RenderTexture>& dest,
                                       int iteration) {
  // The four diagonal taps move outwards with each pass: a blurSpread of 0.6 gives offsets of 0.5,
  // 1.1 and 1.7 for passes 0, 1 and 2.
  const float o = 0.5f + static_cast<float>(iteration) * blurSpread;
  engine::Graphics::BlitMultiTap(source, dest, *ConeTapMaterial(),
                                 {{o, o}, {-o, o}, {o, -o}, {-o, -o}});
}

void SSVBMotionBlurEffect::DownSample4x(const std::shared_ptr<engine::RenderTexture>& source,
                                        const std::shared_ptr<engine::RenderTexture>& dest) {
  engine::Graphics::BlitMultiTap(source, dest, *ConeTapMaterial(),
                                 {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
}

void SSVBMotionBlurTransform::OnCachedEnable() {
  // Registration follows the enabled state: OnDisable undoes what is done here.
  RegisterFor(cachedSceneNode());
}

void SSVBMotionBlurTransform::OnDisable() {
  Unregister();
}

glm::mat4 SSVBMotionBlurTransform::ModelMatrix() const {
  const engine::Transform* t = GetTransform();
  const glm::vec3 own = t->LocalScale();
  // The comparison is exact. Own scale (2, 2, 2) under a parent of (1, 3, 1) gives (2, 6, 2); own
  // scale (1, 2, 1) counts as 1 and gives (1, 3, 1).
  glm::vec3 s = own.x == own.y && own.y == own.z ? own : glm::vec3(1.0f);
  for (const engine::Transform* p = t->Parent(); p; p = p->Parent()) s *= p->LocalScale();
  // Applied from right to left: scale, then rotation, then translation.
  return glm::translate(glm::mat4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation()) *
         glm::scale(glm::mat4(1.0f), s);
}

void SSVBMotionBlurTransform::OnWillRenderObject(engine::Camera& camera) {
  // Other cameras must not get past this point: they would overwrite the stored matrix with one
  // from their own view, and the next velocity would compare two different cameras.
  if (camera.Node()->Name() != SSVBMotionBlurEffect::kCameraName) return;
  const glm::mat4 mvp = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * ModelMatrix();
  if (engine::Renderer* r = Node()->GetComponent<engine::Renderer>()) {
    const std::shared_ptr<engine::Material>& m = r->GetMaterial();
    m->SetMatrix("ModelViewProjection", mvp);
    m->SetMatrix("_Previous_MV", lastModelView);
    m->SetFloat("CameraFarClip", camera.FarClipPlane());
  }
  // Despite its name this holds the full model-view-projection matrix. It is stored after the
  // upload, as otherwise both matrices would be equal and show no motion. Before the first call it
  // is the identity.
  lastModelView = mvp;
}

void SSVBMotionBlurEffect::Reflect(engine::ClassBuilder<SSVBMotionBlurEffect>& b) {
  b.Field<&SSVBMotionBlurEffect::MotionBlurLayers>("MotionBlurLayers")
      .Field<&SSVBMotionBlurEffect::iterations>("iterations")
      .Field<&SSVBMotionBlurEffect::blurSpread>("blurSpread")
      .Field<&SSVBMotionBlurEffect::velocityScale>("velocityScale")
      .Field<&SSVBMotionBlurEffect::maxVelocity>("maxVelocity")
      .Field<&SSVBMotionBlurEffect::numSamples>("numSamples");
}

void SSVBMotionBlurTransform::Reflect(engine::ClassBuilder<SSVBMotionBlurTransform>&) {}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::SSVBMotionBlurEffect, engine::ImageEffect,
                  "Quarn.Rendering.SSVBMotionBlurEffect")
ORLIN_DEFINE_TYPE(Quarn::Rendering::SSVBMotionBlurTransform, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.SSVBMotionBlurTransform")

/*
 * Puts particles among UI elements through two independent components. A pump calls each enabled
 * UIParticleSystemRenderer in the animation phase; it brings its trail companion up to date and
 * marks its vertices dirty, and the later mesh build reaches Bake through OnPopulateMesh. Bake
 * lets the engine's particle renderer fill the mesh created in OnEnable and copies the result into
 * the vertex helper. A trail companion runs the same code on the system and renderer it shares
 * with its owner. UIParticleSystem bakes nothing and only copies sorting values from the canvas to
 * renderers.
 */
#include "ui_framework/effects/ui_particle_system.h"

#include <exception>

#include "engine/core/application.h"
#include "engine/core/frame_pump.h"
#include "engine/core/live_list.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"

ORLIN_DEFINE_TYPE(Quarn::UIParticleSystemRenderer, engine::Graphic,
                  "Quarn.UI.UIParticleSystemRenderer")
ORLIN_DEFINE_TYPE(Quarn::UIParticleSystem, Quarn::CachedSceneBehaviour, "Quarn.UI.UIParticleSystem")

namespace Quarn {

void UIParticleSystemRenderer::Reflect(engine::ClassBuilder<UIParticleSystemRenderer>&) {}

void UIParticleSystem::Reflect(engine::ClassBuilder<UIParticleSystem>& b) {
  b.Field<&UIParticleSystem::includeChildren>("includeChildren")
      .Field<&UIParticleSystem::offset>("offset")
      .Field<&UIParticleSystem::depth>("depth");
}

namespace {

// Holds the enabled renderers: OnEnable adds them, OnDisable and the destructor take them out. The
// pump calls through these entries, so a renderer must leave the list before it is gone.
engine::LiveList<UIParticleSystemRenderer>& Live() {
  static engine::LiveList<UIParticleSystemRenderer> list;
  return list;
}

// After the particles moved (the frame callbacks and the animation phase) and before the
// layout phase builds the meshes: every live renderer bakes its system.
engine::FramePump& Pump() {
  static engine::FramePump pump(
      engine::FramePhase::Animation,
      [] {
        // A renderer may add its trail companion (which joins the list): iterate a copy.
        const std::vector<UIParticleSystemRenderer*> renderers = Live().Items();
        // A companion created during this loop is not in the copy, so its first call comes with
        // the next pass.
        for (UIParticleSystemRenderer* r : renderers) r->UpdateParticlesMesh();
      },
      [] { Live() = {}; });
  return pump;
}

}  // namespace

UIParticleSystemRenderer::~UIParticleSystemRenderer() {
  Live().Remove(this);
}

void UIParticleSystemRenderer::OnEnable() {
  // A trail companion keeps the system and renderer its owner gave it.
  if (!isTrail) {
    engine::SceneNode* node = Node();
    cachedParticleSystem =
        engine::Ref<engine::ParticleSystem>(node->GetComponent<engine::ParticleSystem>());
    cachedParticleSystemRenderer = engine::Ref<engine::ParticleSystemRenderer>(
        node->GetComponent<engine::ParticleSystemRenderer>());
  }
  // Made before the renderer joins the list, because Bake draws nothing without a mesh.
  particlesMesh = std::make_shared<engine::Mesh>();
  // Switches an existing companion back on when its owner is enabled again. On a companion itself
  // this does nothing, since it has no trail renderer of its own.
  CheckTrail();
  engine::Graphic::OnEnable();
  Live().Add(this);
  Pump().Use();
}

void UIParticleSystemRenderer::OnDisable() {
  Live().Remove(this);
  particlesMesh.reset();
  // With the owner no longer active and enabled, this takes the second branch of CheckTrail and
  // switches the companion off too.
  CheckTrail();
  engine::Graphic::OnDisable();
}

void UIParticleSystemRenderer::CheckTrail() {
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  if (IsActiveAndEnabled() && !isTrail && system && system->TrailsEnabled()) {
    if (!trailParticleSystemRenderer) {
      engine::SceneNode* child = engine::SceneNode::CreateWithRectTransform("Trail", Node());
      child->SetActive(false);  // set up before its enable hook runs
      engine::Transform* t = child->GetTransform();
      t->SetLocalPosition(glm::vec3(0.0f));
      t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      t->SetLocalScale(glm::vec3(1.0f));
      auto* trail = child->AddComponent<UIParticleSystemRenderer>();
      // Must be set while the child is inactive. Otherwise OnEnable would look for a system and
      // renderer on the child, which has neither, and overwrite the two references set below.
      trail->isTrail = true;
      trail->SetRaycastTarget(false);
      trail->SetHideFlags(engine::HideFlags::HideAndDontSave);
      trail->cachedParticleSystem = cachedParticleSystem;
      trail->cachedParticleSystemRenderer = cachedParticleSystemRenderer;
      trailParticleSystemRenderer = engine::Ref<UIParticleSystemRenderer>(trail);
      child->SetActive(true);
    }
    // Runs on every pass, also for a companion switched off earlier, so trails turned on again
    // reuse the same child.
    trailParticleSystemRenderer->SetEnabled(true);
  } else if (UIParticleSystemRenderer* trail = trailParticleSystemRenderer.Get()) {
    trail->SetEnabled(false);
  }
}

void UIParticleSystemRenderer::UpdateParticlesMesh() {
  // Comes before the early returns, so a change of the trail setting takes effect even while no
  // particle is alive.
  CheckTrail();
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  if (!system) return;
  // Repeated on every pass, so a renderer that other code enables goes off again at the next one.
  // Outside play its state is left alone.
  if (engine::Application::IsPlaying())
    if (engine::ParticleSystemRenderer* r = cachedParticleSystemRenderer.Get())
      r->SetEnabled(false);
  // Nothing alive now nor at the last bake: the mesh stays empty and the canvas unchanged.
  if (system->ParticleCount() == 0 && lastCount_ == 0) return;
  // When the count falls from 1 to 0, lastCount_ is still 1 and the check above lets one more
  // rebuild through. That bake stores 0, and later passes return early.
  SetVerticesDirty();
}

void UIParticleSystemRenderer::OnPopulateMesh(engine::VertexHelper& vh) {
  // A failure is told once per renderer; the frame goes on with an empty mesh.
  try {
    Bake(vh);
  } catch (const std::exception& e) {
    // The exception may come after some vertices were added, so the partial geometry is dropped.
    vh.Clear();
    if (!failureLogged_) engine::Debug::LogException(e, this);
    failureLogged_ = true;
  }
}

void UIParticleSystemRenderer::Bake(engine::VertexHelper& vh) {
  engine::ParticleSystem* system = cachedParticleSystem.Get();
  engine::ParticleSystemRenderer* renderer = cachedParticleSystemRenderer.Get();
  // Stored before any early return, so UpdateParticlesMesh can go quiet even after a bake that had
  // no mesh or renderer to work with.
  lastCount_ = system ? system->ParticleCount() : 0;
  if (!particlesMesh) return;
  // Cleared before the next check, so that ParticlesMesh does not keep the previous frame's shape
  // once the particles are gone.
  particlesMesh->Clear();
  if (!system || !renderer || system->ParticleCount() == 0) return;
  const engine::Canvas* canvas = GetCanvas();
  const engine::Camera* camera = canvas ? canvas->WorldCamera() : nullptr;
  if (!camera) camera = engine::Camera::Main();

  // The bake and the matrix that brings its vertices into this node's space.
  const glm::mat4 worldToNode = GetTransform()->WorldToLocalMatrix();
  glm::mat4 m(1.0f);
  bool useTransform = false;
  switch (system->SimulationSpace()) {
    case engine::ParticleSystemSimulationSpace::Local:
      useTransform = true;  // baked in world space
      m = worldToNode;
      break;
    case engine::ParticleSystemSimulationSpace::World:
      m = worldToNode;
      break;
    // The right-hand matrix acts first, so the order of this product cannot be swapped.
    case engine::ParticleSystemSimulationSpace::Custom:
      // Baked in the custom transform's frame: through the world into the node's.
      m = worldToNode * system->SimulationToWorld();
      break;
  }
  if (isTrail)
    renderer->BakeTrailsMesh(*particlesMesh, camera, useTransform);
  else
    renderer->BakeMesh(*particlesMesh, camera, useTransform);

  const auto& vertices = particlesMesh->Vertices();
  const auto& colors = particlesMesh->Colors();
  const auto& uv = particlesMesh->UV();
  // Colours and texture coordinates may be fewer than the vertices; the missing ones become white
  // and (0, 0). The fourth component of 1 makes the matrix's translation count.
  for (std::size_t i = 0; i < vertices.size(); ++i)
    vh.AddVert(glm::vec3(m * glm::vec4(vertices[i], 1.0f)),
               i < colors.size() ? colors[i] : engine::Color(1.0f),
               i < uv.size() ? uv[i] : glm::vec2(0.0f));
  const auto& triangles = particlesMesh->Triangles();
  // An incomplete last triple is ignored: with 7 indices the loop runs for t = 0 and 3 and leaves
  // the seventh out. The indices are passed on unshifted, which is right only if the helper was
  // empty before the vertex loop.
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    vh.AddTriangle(triangles[t], triangles[t + 1], triangles[t + 2]);
}

std::shared_ptr<engine::Texture> UIParticleSystemRenderer::MainTexture() const {
  const engine::ParticleSystem* system = cachedParticleSystem.Get();
  // Trails skip the sprite sheet. A missing sprite, or one without a texture, falls through to the
  // material below.
  if (!isTrail && system && system->TextureSheetEnabled() &&
      system->TextureSheetMode() == engine::ParticleSystemAnimationMode::Sprites &&
      !system->TextureSheetSprites().empty())
    if (const engine::Sprite* sprite = system->TextureSheetSprites().front().Get())
      if (sprite->GetTexture()) return sprite->GetTexture();
  if (engine::ParticleSystemRenderer* renderer = cachedParticleSystemRenderer.Get()) {
    std::shared_ptr<engine::Material> material = isTrail ? renderer->TrailMaterial()
                                                 : engine::Application::IsPlaying()
                                                     ? renderer->GetMaterial()
                                                     : renderer->SharedMaterial();
    if (material && material->HasTexture("_MainTex")) return material->GetTexture("_MainTex");
  }
  return nullptr;  // the UI's plain white
}

std::shared_ptr<engine::Material> UIParticleSystemRenderer::GetModifiedMaterial() const {
  engine::ParticleSystemRenderer* renderer = cachedParticleSystemRenderer.Get();
  return renderer ? renderer->SharedMaterial() : nullptr;
}

// Runs on awake and when the node's parent changes. After a change to the canvas's order or layer,
// or to offset, it has to be called again. Without a canvas the renderers keep their values.
void UIParticleSystem::UpdateSortingOrder() {
  engine::SceneNode* node = cachedSceneNode();
  const engine::Canvas* canvas = engine::Canvas::Of(node);
  if (!canvas) return;
  // It must be empty on entry, since the branch for the node's own renderer appends to it.
  static std::vector<engine::Renderer*> renderers;  // shared scratch, emptied after each use
  if (includeChildren)
    node->GetComponentsInChildren(renderers, true);
  else if (auto* own = node->GetComponent<engine::Renderer>())
    renderers.push_back(own);
  for (engine::Renderer* r : renderers) {
    r->SetSortingLayerName(canvas->SortingLayerName());
    r->SetSortingOrder(canvas->SortingOrder() + offset);
  }
  renderers.clear();
}

}  // namespace Quarn

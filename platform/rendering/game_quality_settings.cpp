/*
 * Keeps one shared set of quality values and brings the engine, cameras and lights into line with
 * it. A chosen level is stored in overallQuality, UpdateGameQuality compares it with the engine's
 * level and fills the switches from the table when they differ, and InitializeCameraSettings then
 * pushes the results out. Whoever changes the shared values must call the update methods
 * afterwards, as nothing here watches for changes.
 */
#include "platform/rendering/game_quality_settings.h"

#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "platform/core/engine_reset_static.h"
#include "platform/rendering/quality_level_estimate.h"

namespace Quarn::Rendering {

using engine::QualitySettings;

GameQualitySettings::Shared& GameQualitySettings::Settings() {
  static EngineResetStatic<Shared> shared;
  return *shared;
}

void GameQualitySettings::OnCachedAwake() {
  // Read first because ApplyCustomQualityLevel writes this colour back; until then the field is
  // zero, which would turn the ambient light black.
  renderSettingsAmbientLight = engine::RenderSettings::AmbientLight();
  InitializeGameSettings();
  ApplyCustomQualityLevel(QualitySettings::GetQualityLevel());
  InitializeCameraSettings();
  AutoChooseQualityLevel();
}

void GameQualitySettings::InitializeGameSettings() {
  Shared& s = Settings();
  // Takes the engine's current values as the wanted ones, once. Later calls do nothing until
  // UpdateGameQuality clears the flag, so values changed through Settings() are not overwritten.
  if (s.initializedGameSettings) return;
  s.initializedGameSettings = true;
  s.overallQuality = QualitySettings::GetQualityLevel();
  s.shadowDistance = QualitySettings::ShadowDistance();
  s.masterTextureLimit = QualitySettings::MasterTextureLimit();
  // Only ForceEnable counts as true; Enable and Disable both read as false.
  s.anisotropicFiltering =
      QualitySettings::AnisotropicFilteringMode() == engine::AnisotropicFiltering::ForceEnable;
}

void GameQualitySettings::AutoChooseQualityLevel() {
  // The reported fill rate is the estimate when known.
  int has = engine::GraphicsDevice::PixelFillrate();
  if (has < 0)
    has = QualityLevelEstimate::DeviceEstimate(engine::GraphicsDevice::ShaderLevel(),
                                               engine::GraphicsDevice::ProcessorCount(),
                                               engine::GraphicsDevice::MemorySize());
  const QualityLevelEstimate::Choice choice =
      QualityLevelEstimate::Choose(has, engine::Screen::Width(), engine::Screen::Height());
  engine::Debug::Log(choice.line, this);
  // A forced level of 0 or more wins; the estimate is still worked out and logged.
  Settings().overallQuality = forcedQualityLevel < 0 ? choice.level : forcedQualityLevel;
  UpdateGameQuality();
  InitializeCameraSettings();
}

void GameQualitySettings::ApplyForcedQualitySettings() {
  if (forcedQualityLevel < 0 || forcedQualityLevel > 5) {
    engine::Debug::Log(
        "forcedQualityLevel invalid, put it between 0-5, auto-choosing quality level", this);
    AutoChooseQualityLevel();
    return;
  }
  // Stored before UpdateGameQuality, which compares it with the engine's level. The cameras come
  // last because they read switches that call may have changed.
  Settings().overallQuality = forcedQualityLevel;
  UpdateGameQuality();
  InitializeCameraSettings();
}

void GameQualitySettings::UpdateGameQuality() {
  Shared& s = Settings();
  if (QualitySettings::GetQualityLevel() != s.overallQuality) {
    QualitySettings::SetQualityLevel(s.overallQuality);
    // A new engine level can bring its own shadow distance, texture limit and filtering. Clearing
    // the flag lets InitializeGameSettings read them again; with the old copies kept, the next
    // call would push the previous level's values back.
    s.initializedGameSettings = false;
    ApplyCustomQualityLevel(s.overallQuality);
    InitializeGameSettings();
    return;
  }
  // With the level unchanged, the shared values are the wanted state and only those that differ
  // are written to the engine.
  if (QualitySettings::ShadowDistance() != s.shadowDistance)
    QualitySettings::SetShadowDistance(s.shadowDistance);
  if (QualitySettings::MasterTextureLimit() != s.masterTextureLimit)
    QualitySettings::SetMasterTextureLimit(s.masterTextureLimit);
  const bool forced =
      QualitySettings::AnisotropicFilteringMode() == engine::AnisotropicFiltering::ForceEnable;
  // Only a mismatch in ForceEnable leads to a write. When forcing is switched off, level 3 gets
  // Enable and level 1 gets Disable.
  if (forced != s.anisotropicFiltering)
    QualitySettings::SetAnisotropicFiltering(
        s.anisotropicFiltering ? engine::AnisotropicFiltering::ForceEnable
        : s.overallQuality > 1 ? engine::AnisotropicFiltering::Enable
                               : engine::AnisotropicFiltering::Disable);
}

void GameQualitySettings::ApplyCustomQualityLevel(int qualityLevel) {
  // A level outside the table leaves every switch and the ambient light as they were.
  if (qualityLevel < 0 || qualityLevel > 5) return;
  Shared& s = Settings();
  const bool high = qualityLevel >= 4;
  s.currentRenderingPath =
      high ? engine::RenderingPath::DeferredLighting : engine::RenderingPath::Forward;
  s.currentDepthTextureMode =
      high ? engine::DepthTextureMode::DepthNormals : engine::DepthTextureMode::None;
  // The switches build up with the level: 2 adds bloom, 3 adds sun shafts and vignetting, and 4
  // adds depth of field, SSAO and deferred lighting.
  s.bloom = qualityLevel >= 2;
  s.sunShafts = qualityLevel >= 3;
  s.depthOfField = high;
  s.ssao = high;
  const bool targets = engine::GraphicsDevice::SupportsRenderTextures();
  s.planarReflectionFx = high && targets;
  s.realtimeReflection = high && targets;
  // Levels below 4 keep the last qualities, as both reflection switches are off there: going from
  // 5 to 2 leaves High and 128 in place.
  if (qualityLevel == 4) {
    s.planarReflectionQuality = ReflectionFx::Quality::Medium;
    s.realtimeReflectionQuality = 64;
  } else if (qualityLevel == 5) {
    s.planarReflectionQuality = ReflectionFx::Quality::High;
    s.realtimeReflectionQuality = 128;
  }
  s.vignetting = qualityLevel >= 3;
  engine::RenderSettings::SetAmbientLight(renderSettingsAmbientLight);
}

void GameQualitySettings::InitializeCameraSettings() {
  const Shared& s = Settings();
  for (const auto& ref : cameras) {
    engine::Camera* camera = ref.Get();
    if (!camera) continue;
    camera->SetRenderingPath(s.currentRenderingPath);
    camera->SetDepthTextureMode(s.currentDepthTextureMode);
    if (ReflectionFx* fx = camera->Node()->GetComponent<ReflectionFx>()) {
      fx->quality = s.planarReflectionQuality;
      fx->updateQuality = true;
      fx->SetEnabled(s.planarReflectionFx);
    }
  }
  // Levels 4 and 5 use deferred lighting and so get 0.75. Other paths get 0.65, including the
  // VertexLit one in place before any level is applied.
  for (const auto& ref : lights)
    if (engine::Light* light = ref.Get())
      light->SetShadowStrength(
          s.currentRenderingPath == engine::RenderingPath::DeferredLighting ? 0.75f : 0.65f);
}

void GameQualitySettings::Reflect(engine::ClassBuilder<GameQualitySettings>& b) {
  b.Field<&GameQualitySettings::cameras>("cameras")
      .Field<&GameQualitySettings::lights>("lights")
      .Field<&GameQualitySettings::forcedQualityLevel>("forcedQualityLevel");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::GameQualitySettings, Quarn::CachedSceneBehaviour,
                  "Quarn.Rendering.GameQualitySettings")

/*
 * Applies the quality level a device can afford and answers lookups of per-level custom values.
 * AutoChooseQualityLevel estimates, sets the engine's level, then has the asset push its level of
 * detail and raise the change event. Lookups go from the asset through Entry, which picks the
 * settings of a level, to the first pair with the key, whose text the parsers in `detail` turn
 * into numbers or bools. The asset and the event are shared statics, and a missing asset, entry or
 * key yields the caller's default.
 */
#include "platform/rendering/runtime_quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"
#include "platform/core/engine_reset_static.h"
#include "platform/core/resource_asset.h"
#include "platform/rendering/quality_level_estimate.h"

namespace Quarn::Rendering {

namespace {

ResourceAsset<RuntimeQualitySettings>& Held() {
  static EngineResetStatic<ResourceAsset<RuntimeQualitySettings>> held{
      RuntimeQualitySettings::fileName};
  return *held;
}

}  // namespace

namespace detail {

// Letter case is ignored but nothing is trimmed: "TRUE" gives true, while "1" or " true" gives
// none, and the caller then logs and uses its default.
std::optional<bool> ParseBool(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "true") return true;
  if (lower == "false") return false;
  return std::nullopt;
}

// Serves enumerations as well as integers; the template caller checks the range for integers only,
// so an enumeration takes whatever number parses.
std::optional<std::int64_t> ParseInteger(std::string_view text) {
  return engine::TryParse<std::int64_t>(std::string(text), engine::CultureInfo::InvariantCulture());
}

std::optional<double> ParseReal(std::string_view text) {
  return engine::TryParse<double>(std::string(text), engine::CultureInfo::InvariantCulture());
}

void LogBadValue(std::string_view key, std::string_view text) {
  engine::Debug::LogError("RuntimeQualitySettings: the value \"" + std::string(text) + "\" of \"" +
                          std::string(key) + "\" is not of the type asked; the default is used");
}

}  // namespace detail

// With duplicate keys the earliest pair wins. The pointer goes into `data` and holds only until
// that list changes.
const RuntimeQualitySettings::CustomQualitySettings::Pair*
RuntimeQualitySettings::CustomQualitySettings::GetData(std::string_view key) const {
  for (const Pair& p : data)
    if (p.key == key) return &p;
  return nullptr;
}

RuntimeQualitySettings* RuntimeQualitySettings::Instance() {
  return Held().Get();
}

IsolatedEvent<>& RuntimeQualitySettings::OnQualityChanged() {
  static EngineResetStatic<IsolatedEvent<>> event;
  return *event;
}

void RuntimeQualitySettings::AutoChooseQualityLevel() {
  const int has = QualityLevelEstimate::DeviceEstimate(engine::GraphicsDevice::ShaderLevel(),
                                                       engine::GraphicsDevice::ProcessorCount(),
                                                       engine::GraphicsDevice::MemorySize());
  const QualityLevelEstimate::Choice choice =
      QualityLevelEstimate::Choose(has, engine::Screen::Width(), engine::Screen::Height());
  engine::Debug::Log(choice.line);
  // Set before the asset is updated, because UpdateAllSettings reads its values for the engine's
  // current level. Without an asset the level is still set, but neither the level of detail nor
  // the event follows.
  engine::QualitySettings::SetQualityLevel(choice.level);
  if (RuntimeQualitySettings* asset = Instance()) asset->UpdateAllSettings();
}

void RuntimeQualitySettings::UpdateAllSettings() {
  // Done before the event, so listeners run with the new limit already set.
  engine::QualitySettings::SetGlobalMaximumLOD(Get<int>("shaderLOD", 300));
  if (!OnQualityChanged().Empty()) OnQualityChanged().Invoke();
}

const RuntimeQualitySettings::CustomQualitySettings* RuntimeQualitySettings::Entry(
    int level) const {
  // An asset without entries answers every default.
  if (customQualitySettings.empty()) return nullptr;
  if (level < 0) level = engine::QualitySettings::GetQualityLevel();
  // With three entries, level 5 reads entry 2, so the last entry serves all higher levels.
  level = std::clamp(level, 0, static_cast<int>(customQualitySettings.size()) - 1);
  return &customQualitySettings[static_cast<std::size_t>(level)];
}

void RuntimeQualitySettings::CustomQualitySettings::Pair::Reflect(engine::ClassBuilder<Pair>& b) {
  b.Field<&Pair::key>("key").Field<&Pair::value>("value");
}

void RuntimeQualitySettings::CustomQualitySettings::Reflect(
    engine::ClassBuilder<CustomQualitySettings>& b) {
  b.Field<&CustomQualitySettings::data>("data")
      .Field<&CustomQualitySettings::enableBuildTargetGroups>("enableBuildTargetGroups");
}

void RuntimeQualitySettings::Reflect(engine::ClassBuilder<RuntimeQualitySettings>& b) {
  b.Field<&RuntimeQualitySettings::customQualitySettings>("customQualitySettings");
}

}  // namespace Quarn::Rendering

ORLIN_DEFINE_TYPE(Quarn::Rendering::RuntimeQualitySettings, engine::DataAsset,
                  "Quarn.Rendering.RuntimeQualitySettings")
ORLIN_DEFINE_TYPE(Quarn::Rendering::RuntimeQualitySettings::CustomQualitySettings, engine::NoBase,
                  "Quarn.Rendering.RuntimeQualitySettings+CustomQualitySettings")
ORLIN_DEFINE_TYPE(Quarn::Rendering::RuntimeQualitySettings::CustomQualitySettings::Pair,
                  engine::NoBase,
                  "Quarn.Rendering.RuntimeQualitySettings+CustomQualitySettings+Pair")

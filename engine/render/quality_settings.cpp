/*
 * Keeps two function-local states, one for the quality levels and one for the device figures,
 * behind static accessors. Selecting a level copies its list entry into an active copy; the
 * getters read that copy and the single setters change it, so the list keeps its own values.
 * Replacing the list selects the current index again to refresh the copy. Both states register a
 * reset hook on first access.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::vector<QualityLevel> DefaultLevels() {
  using A = AnisotropicFiltering;
  return {{"Fastest", 0, 15.0f, 1, A::Disable},   {"Fast", 0, 20.0f, 0, A::Disable},
          {"Simple", 0, 40.0f, 0, A::Enable},     {"Good", 0, 70.0f, 0, A::Enable},
          {"Beautiful", 2, 100.0f, 0, A::Enable}, {"Fantastic", 4, 150.0f, 0, A::ForceEnable}};
}

// Index of Good in DefaultLevels. QualityState uses it unchecked, so it must stay inside that
// list.
constexpr int kDefaultLevel = 3;

struct QualityState {
  std::vector<QualityLevel> levels = DefaultLevels();
  int current = kDefaultLevel;
  // Members initialise in declaration order, so levels must stay declared above this one, which
  // copies from it.
  QualityLevel active = levels[kDefaultLevel];
  int maximumLod = std::numeric_limits<int>::max();
};

struct DeviceState {
  int shaderLevel = 50;
  // hardware_concurrency may return 0 when the count is unknown; at least one is reported then.
  int processorCount = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  int memorySize = 1024;
  int fillrate = -1;
  bool renderTextures = true;
  bool rgb565 = true;
};

QualityState& Quality() {
  static QualityState state;
  // The static's initialiser runs once, so repeated calls, including the one in Reset, add no
  // second hook.
  static const bool hooked = [] {
    Engine::AddResetHook([] { QualitySettings::Reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}

DeviceState& Device() {
  static DeviceState state;
  static const bool hooked = [] {
    Engine::AddResetHook([] { GraphicsDevice::Reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::Levels() {
  return Quality().levels;
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
  // An empty list would leave SetQualityLevel clamping to 0..-1, a range std::clamp does not
  // allow.
  if (levels.empty()) {
    Debug::LogError("QualitySettings: a list of quality levels needs at least one level");
    return;
  }
  QualityState& q = Quality();
  q.levels = std::move(levels);
  // With index 3 and a new list of two levels this selects 1. Settings changed one by one are
  // overwritten either way.
  SetQualityLevel(q.current);
}

std::vector<std::string> QualitySettings::Names() {
  std::vector<std::string> names;
  for (const QualityLevel& l : Quality().levels) names.push_back(l.name);
  return names;
}

int QualitySettings::GetQualityLevel() {
  return Quality().current;
}

void QualitySettings::SetQualityLevel(int index) {
  QualityState& q = Quality();
  q.current = std::clamp(index, 0, static_cast<int>(q.levels.size()) - 1);
  q.active = q.levels[static_cast<std::size_t>(q.current)];
}

int QualitySettings::AntiAliasing() {
  return Quality().active.antiAliasing;
}
// At Good, setting 8 here lasts until the next SetQualityLevel, even one with index 3, which puts
// 0 back.
void QualitySettings::SetAntiAliasing(int samples) {
  Quality().active.antiAliasing = samples;
}
float QualitySettings::ShadowDistance() {
  return Quality().active.shadowDistance;
}
void QualitySettings::SetShadowDistance(float distance) {
  Quality().active.shadowDistance = distance;
}
int QualitySettings::MasterTextureLimit() {
  return Quality().active.masterTextureLimit;
}
void QualitySettings::SetMasterTextureLimit(int limit) {
  Quality().active.masterTextureLimit = limit;
}
AnisotropicFiltering QualitySettings::AnisotropicFilteringMode() {
  return Quality().active.anisotropicFiltering;
}
void QualitySettings::SetAnisotropicFiltering(AnisotropicFiltering mode) {
  Quality().active.anisotropicFiltering = mode;
}
int QualitySettings::GlobalMaximumLOD() {
  return Quality().maximumLod;
}
// Kept outside the active level, so changing levels leaves it alone.
void QualitySettings::SetGlobalMaximumLOD(int lod) {
  Quality().maximumLod = lod;
}

void QualitySettings::Reset() {
  Quality() = QualityState{};
}

int GraphicsDevice::ShaderLevel() {
  return Device().shaderLevel;
}
void GraphicsDevice::SetShaderLevel(int level) {
  Device().shaderLevel = level;
}
int GraphicsDevice::ProcessorCount() {
  return Device().processorCount;
}
void GraphicsDevice::SetProcessorCount(int count) {
  Device().processorCount = count;
}
int GraphicsDevice::MemorySize() {
  return Device().memorySize;
}
void GraphicsDevice::SetMemorySize(int megabytes) {
  Device().memorySize = megabytes;
}
int GraphicsDevice::PixelFillrate() {
  return Device().fillrate;
}
void GraphicsDevice::SetPixelFillrate(int fillrate) {
  Device().fillrate = fillrate;
}
bool GraphicsDevice::SupportsRenderTextures() {
  return Device().renderTextures;
}
void GraphicsDevice::SetSupportsRenderTextures(bool supported) {
  Device().renderTextures = supported;
}
bool GraphicsDevice::SupportsRGB565() {
  return Device().rgb565;
}
void GraphicsDevice::SetSupportsRGB565(bool supported) {
  Device().rgb565 = supported;
}
// Builds a fresh state: figures set by hand are lost and the processor count is queried anew.
void GraphicsDevice::Reset() {
  Device() = DeviceState{};
}

}  // namespace engine

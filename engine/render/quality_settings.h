// The engine's graphics quality levels: a list of named levels with the renderer settings each
// stands for, and the index of the one in force. The renderer honours the anti-aliasing sample
// count; shadow distance, texture mip limit and anisotropic filtering are kept for the scripts
// that read them. Changing the level applies its settings. Also the global maximum shader level
// of detail and the graphics figures of the device that scripts base their choice on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class AnisotropicFiltering : std::int32_t { Disable = 0, Enable = 1, ForceEnable = 2 };

struct QualityLevel {
  std::string name;
  int antiAliasing = 0;  // multisamples: 0, 2, 4 or 8
  float shadowDistance = 0.0f;
  int masterTextureLimit = 0;  // 0 full resolution, 1 half, ...
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Disable;
};

class QualitySettings {
 public:
  // The six levels "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" (the current
  // one is "Good") until replaced.
  static const std::vector<QualityLevel>& Levels();
  // Replaces the list (at least one level; an empty list is refused with an error) and clamps
  // the current index into it.
  static void SetLevels(std::vector<QualityLevel> levels);
  static std::vector<std::string> Names();

  static int GetQualityLevel();
  // Clamped into the list; applies the level's settings.
  static void SetQualityLevel(int index);

  // The settings in force: the level's until changed one by one.
  static int AntiAliasing();
  static void SetAntiAliasing(int samples);
  static float ShadowDistance();
  static void SetShadowDistance(float distance);
  static int MasterTextureLimit();
  static void SetMasterTextureLimit(int limit);
  static AnisotropicFiltering AnisotropicFilteringMode();
  static void SetAnisotropicFiltering(AnisotropicFiltering mode);

  // The highest shader level of detail drawn (unlimited by default).
  static int GlobalMaximumLOD();
  static void SetGlobalMaximumLOD(int lod);

  static void Reset();
};

// What the device's graphics can do, as far as scripts choose by it. Detected once from the
// machine (processor count) and the GL renderer's context; tests and the platform layer set
// them. Reset with the engine.
class GraphicsDevice {
 public:
  // Shader model times ten (30 for 3.0, 50 for GL 3.3 class hardware).
  static int ShaderLevel();
  static void SetShaderLevel(int level);
  static int ProcessorCount();
  static void SetProcessorCount(int count);
  // Graphics memory in megabytes.
  static int MemorySize();
  static void SetMemorySize(int megabytes);
  // Pixel fill rate in megapixels per second; -1 when unknown (as on the desktop).
  static int PixelFillrate();
  static void SetPixelFillrate(int fillrate);
  static bool SupportsRenderTextures();
  static void SetSupportsRenderTextures(bool supported);
  // Whether render textures may use the 16-bit 5-6-5 colour format.
  static bool SupportsRGB565();
  static void SetSupportsRGB565(bool supported);

  static void Reset();
};

}  // namespace engine

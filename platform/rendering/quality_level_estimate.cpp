/*
 * Rates a device and picks the quality level it can afford at a given screen size. DeviceEstimate
 * turns hardware figures into one integer, ScreenTerm turns the pixel count into a cost factor,
 * and Choose multiplies that factor by the levels' thresholds, climbing while the product stays
 * below the estimate. Nothing is kept between calls.
 */
#include "platform/rendering/quality_level_estimate.h"

#include <algorithm>
#include <cstdint>

#include "engine/render/quality_settings.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"

namespace Quarn::Rendering {

// Results lie between 500 and 18000: shader level 30 with 4 processors and 512 MB gives 3000 x 2 x
// 2 = 12000.
int QualityLevelEstimate::DeviceEstimate(int shaderLevel, int processorCount, int memoryMegabytes) {
  std::int32_t has = shaderLevel < 10   ? 1000
                     : shaderLevel < 20 ? 1300
                     : shaderLevel < 30 ? 2000
                                        : 3000;
  if (processorCount > 5)
    has *= 3;
  else if (processorCount >= 3)
    has *= 2;
  if (memoryMegabytes >= 512)
    has *= 2;
  else if (memoryMegabytes <= 128)
    has /= 2;
  return has;
}

float QualityLevelEstimate::ScreenTerm(int width, int height) {
  // 32-bit arithmetic wraps as the device's would; done unsigned to keep it defined.
  const auto pixels = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) + 120000u);
  return static_cast<float>(pixels) * 0.00003f;
}

QualityLevelEstimate::Choice QualityLevelEstimate::Choose(int has, int width, int height) {
  Choice c;
  c.need = ScreenTerm(width, height);
  const auto& levels = engine::QualitySettings::Levels();
  // More engine levels than thresholds: the table's last level is the highest chosen.
  const int last =
      std::min(static_cast<int>(levels.size()), static_cast<int>(kThresholds.size())) - 1;
  // A tie stays on the lower level. An estimate of 12000 at 1920 x 1080 has need 65.8: level 3
  // asks 8555 and passes, level 4 asks 13162 and ends the climb.
  while (c.level < last &&
         c.need * kThresholds[static_cast<std::size_t>(c.level + 1)] < static_cast<float>(has))
    ++c.level;
  const auto& culture = engine::CultureInfo::InvariantCulture();
  c.line = std::to_string(width) + "x" + std::to_string(height) + " need " +
           engine::FormatNumber(c.need, "", culture) + " has " + std::to_string(has) + " = " +
           levels[static_cast<std::size_t>(c.level)].name + " level";
  return c;
}

}  // namespace Quarn::Rendering

// Chooses the engine's quality level from the device estimate and carries, per quality level,
// custom key/value settings others read by key ("shaderLOD", "planarReflection",
// "planarReflectionQuality"). Loaded from the resource "RuntimeQualitySettings". Values are
// texts in the invariant culture: numbers in decimal, bools "True"/"False" (any letter case),
// enumerations as the member's number.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/type_registry.h"
#include "foundation/events/isolated_event.h"

namespace Quarn::Rendering {

namespace detail {
// The value a setting's text holds as T; none (logged, naming the key) when it holds no T.
std::optional<bool> ParseBool(std::string_view text);
std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseReal(std::string_view text);
void LogBadValue(std::string_view key, std::string_view text);
}  // namespace detail

class RuntimeQualitySettings : public engine::DataAsset {
 public:
  class CustomQualitySettings {
   public:
    struct Pair {
      std::string key;
      std::string value;
      ORLIN_REFLECT(Pair);
    };

    // The first pair with the key (ordinal comparison); null when none.
    const Pair* GetData(std::string_view key) const;
    bool HasKey(std::string_view key) const { return GetData(key) != nullptr; }
    template <class T>
    T Get(std::string_view key, T defaultValue = T{}) const {
      const Pair* pair = GetData(key);
      if (!pair || pair->value.empty()) return defaultValue;
      std::optional<T> v = Decode<T>(pair->value);
      if (!v) {
        detail::LogBadValue(key, pair->value);
        return defaultValue;
      }
      return *v;
    }

    std::vector<Pair> data;
    std::int32_t enableBuildTargetGroups = -1;

    ORLIN_REFLECT(CustomQualitySettings);

   private:
    template <class T>
    static std::optional<T> Decode(const std::string& text) {
      if constexpr (std::is_same_v<T, bool>) {
        return detail::ParseBool(text);
      } else if constexpr (std::is_enum_v<T>) {
        auto v = detail::ParseInteger(text);
        return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
      } else if constexpr (std::is_integral_v<T>) {
        auto v = detail::ParseInteger(text);
        if (!v || *v < std::numeric_limits<T>::min() || *v > std::numeric_limits<T>::max())
          return std::nullopt;
        return static_cast<T>(*v);
      } else if constexpr (std::is_floating_point_v<T>) {
        auto v = detail::ParseReal(text);
        return v ? std::optional<T>(static_cast<T>(*v)) : std::nullopt;
      } else {
        return T(text);
      }
    }
  };

  static constexpr const char* fileName = "RuntimeQualitySettings";

  RuntimeQualitySettings() = default;

  // The loaded asset; loads the resource at every access until one is found.
  static RuntimeQualitySettings* Instance();
  static IsolatedEvent<>& OnQualityChanged();

  // Estimates the device, sets the engine's quality level and, with an asset, applies it.
  static void AutoChooseQualityLevel();

  // The global shader level of detail from "shaderLOD" (300), then OnQualityChanged.
  void UpdateAllSettings();

  // The custom setting of `level` (the current one when negative), the level clamped into the
  // entries; the default when there are no entries.
  template <class T>
  T Get(std::string_view key, T defaultValue = T{}, int level = -1) const {
    const CustomQualitySettings* entry = Entry(level);
    return entry ? entry->Get<T>(key, defaultValue) : defaultValue;
  }
  template <class T>
  static T GetCustomData(std::string_view key, T defaultValue = T{}, int level = -1) {
    RuntimeQualitySettings* asset = Instance();
    return asset ? asset->Get<T>(key, defaultValue, level) : defaultValue;
  }

  std::vector<CustomQualitySettings> customQualitySettings;

  ORLIN_REFLECT(RuntimeQualitySettings);

 private:
  const CustomQualitySettings* Entry(int level) const;
};

}  // namespace Quarn::Rendering

ORLIN_DECLARE_TYPE(Quarn::Rendering::RuntimeQualitySettings)
ORLIN_DECLARE_TYPE(Quarn::Rendering::RuntimeQualitySettings::CustomQualitySettings)
ORLIN_DECLARE_TYPE(Quarn::Rendering::RuntimeQualitySettings::CustomQualitySettings::Pair)

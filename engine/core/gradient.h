// A colour gradient over 0..1: colour keys and alpha keys, each blended linearly between
// neighbouring keys and held beyond the first and last. No keys: opaque white.
#pragma once

#include <algorithm>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/type_registry.h"

namespace engine {

struct GradientColorKey {
  glm::vec3 color{1.0f};
  float time = 0.0f;
  ORLIN_REFLECT(GradientColorKey);
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
  ORLIN_REFLECT(GradientAlphaKey);
};

class Gradient {
 public:
  Gradient() = default;
  // Keys in any order; they are sorted by time.
  Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    SetKeys(std::move(colors), std::move(alphas));
  }
  void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
    std::stable_sort(colors_.begin(), colors_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    std::stable_sort(alphas_.begin(), alphas_.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
  }
  const std::vector<GradientColorKey>& ColorKeys() const { return colors_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphas_; }

  // Saved as "colorKeys" and "alphaKeys" (keys read in any order are sorted on use).
  ORLIN_REFLECT(Gradient);

  glm::vec4 Evaluate(float t) const {
    constexpr auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    if (!std::is_sorted(colors_.begin(), colors_.end(), byTime) ||
        !std::is_sorted(alphas_.begin(), alphas_.end(), byTime))
      return Gradient(colors_, alphas_).Evaluate(t);
    return {Blend(colors_, t, glm::vec3(1.0f), [](const auto& k) { return k.color; }),
            Blend(alphas_, t, 1.0f, [](const auto& k) { return k.alpha; })};
  }

 private:
  template <class Key, class V, class Get>
  static V Blend(const std::vector<Key>& keys, float t, V none, Get get) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i)
      if (t <= keys[i].time) {
        const float span = keys[i].time - keys[i - 1].time;
        const float f = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
        return get(keys[i - 1]) + (get(keys[i]) - get(keys[i - 1])) * f;
      }
    return get(keys.back());
  }

  std::vector<GradientColorKey> colors_;
  std::vector<GradientAlphaKey> alphas_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::GradientColorKey)
ORLIN_DECLARE_TYPE(engine::GradientAlphaKey)
ORLIN_DECLARE_TYPE(engine::Gradient)

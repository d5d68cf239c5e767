// A texture a camera draws into (its target texture), which materials can then show. Temporary
// targets come from a pool: GetTemporary hands out a free one of the same description (or makes
// one) and ReleaseTemporary gives it back, so a frame's intermediate images cost no new target
// once the pool holds them.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/texture.h"

namespace engine {

enum class RenderTextureFormat : std::int32_t { ARGB32 = 0, ARGBFloat = 2, RGB565 = 4 };
enum class FilterMode : std::int32_t { Point = 0, Bilinear = 1, Trilinear = 2 };

class RenderTexture final : public Texture {
 public:
  RenderTexture() : RenderTexture(256, 256) {}
  // Sides are clamped to 1..Texture2D::kMaxSide.
  RenderTexture(int width, int height, int depthBits = 24,
                RenderTextureFormat format = RenderTextureFormat::ARGB32);

  int DepthBits() const { return depthBits_; }
  RenderTextureFormat Format() const { return format_; }
  FilterMode GetFilterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }

  // A free pooled target of that description, or a new one (bilinear filtering).
  static std::shared_ptr<RenderTexture> GetTemporary(
      int width, int height, int depthBits = 0,
      RenderTextureFormat format = RenderTextureFormat::ARGB32);
  // Gives a temporary target back; anything else (or a target given back twice) is ignored
  // with a warning.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Pooled targets in use and free.
  static std::size_t TemporariesInUse();
  static std::size_t TemporariesFree();
  // Drops the free pooled targets (at an engine reset, or to free memory).
  static void ReleaseFreeTemporaries();

  ORLIN_REFLECT(RenderTexture);

 private:
  int depthBits_ = 24;
  RenderTextureFormat format_ = RenderTextureFormat::ARGB32;
  FilterMode filterMode_ = FilterMode::Bilinear;
  bool temporary_ = false;
  bool inUse_ = false;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::RenderTexture)

/*
 * Hands out pooled render targets and takes them back. The pool holds temporaries both in use and
 * free, and the inUse_ flag alone tells them apart: GetTemporary sets it, ReleaseTemporary clears
 * it and leaves the target in the pool for reuse. Clearing the pool or dropping its free targets
 * gives up only the pool's own reference.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(engine::RenderTexture, engine::Texture, "Engine.RenderTexture")

namespace engine {

namespace {

struct Pool {
  std::vector<std::shared_ptr<RenderTexture>> all;  // in use and free
};

Pool& ThePool() {
  static Pool pool;
  static const bool hooked = [] {
    Engine::AddResetHook([] { ThePool().all.clear(); });
    return true;
  }();
  (void)hooked;
  return pool;
}

}  // namespace

void RenderTexture::Reflect(ClassBuilder<RenderTexture>&) {}

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : depthBits_(depthBits), format_(format) {
  width_ = std::clamp(width, 1, Texture2D::kMaxSide);
  height_ = std::clamp(height, 1, Texture2D::kMaxSide);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
  // Clamped as in the constructor before the search: pooled targets hold clamped sides, so a
  // request for width 0 could otherwise never match the 1-wide target it made earlier.
  width = std::clamp(width, 1, Texture2D::kMaxSide);
  height = std::clamp(height, 1, Texture2D::kMaxSide);
  for (const auto& t : ThePool().all)
    if (!t->inUse_ && t->width_ == width && t->height_ == height && t->depthBits_ == depthBits &&
        t->format_ == format) {
      t->inUse_ = true;
      // The last user may have changed the filter; a reused target must start out like a new one.
      t->filterMode_ = FilterMode::Bilinear;
      return t;
    }
  auto t = std::make_shared<RenderTexture>(width, height, depthBits, format);
  t->temporary_ = true;
  t->inUse_ = true;
  ThePool().all.push_back(t);
  return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  // The second test catches a target given back twice.
  if (!texture->temporary_ || !texture->inUse_) {
    Debug::LogWarning("RenderTexture::ReleaseTemporary: the texture is not a temporary in use");
    return;
  }
  texture->inUse_ = false;
}

std::size_t RenderTexture::TemporariesInUse() {
  const auto& all = ThePool().all;
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [](const auto& t) { return t->inUse_; }));
}

std::size_t RenderTexture::TemporariesFree() {
  return ThePool().all.size() - TemporariesInUse();
}

void RenderTexture::ReleaseFreeTemporaries() {
  auto& all = ThePool().all;
  std::erase_if(all, [](const auto& t) { return !t->inUse_; });
}

}  // namespace engine

// Engine-internal: reads one asset file of a given kind. Every failure is an error text that
// begins with the file's path; nothing half-read is handed out.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/any_asset.h"
#include "engine/render/geometry.h"

namespace engine::detail {

// The largest asset file read, in bytes.
constexpr std::uintmax_t kMaxAssetFileSize = 64u << 20;

// How a sprite cuts its texture; no rectangle means the whole texture.
struct SpriteSettings {
  std::optional<Rect> rect;
  glm::vec2 pivot{0.5f};
  glm::vec4 border{0.0f};
  float pixelsPerUnit = 100.0f;
};

// Reads `file` as an asset of `kind` named `name`. A sprite is cut from `texture` when one is
// given (several sprites share one picture), else from the file. Empty with `error` set when
// the file is missing, too large or damaged.
AnyAsset ReadAssetFile(AssetKind kind, const std::filesystem::path& file, const std::string& name,
                       const SpriteSettings& sprite, std::string& error,
                       std::shared_ptr<Texture2D> texture = nullptr);

// A stored data asset from its document {"class": ..., "fields": {...}}; `label` starts every
// error. Null with `errors` filled when the document is not one.
std::shared_ptr<DataAsset> ReadDataAsset(const nlohmann::json& document, const std::string& label,
                                         std::vector<std::string>& errors);

// Logs a failed read: a warning for a sound (the game goes on without it, silent), an error for
// every other kind.
void LogReadFailure(AssetKind kind, const std::string& error);

// The whole file as text; false with `error` set when it cannot be read or is too large.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace engine::detail

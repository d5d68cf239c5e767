/*
 * Loads assets by path and kind from the Resources folder and keeps them in one cache shared by
 * all calls. Load checks the name, looks in the cache, finds a file by the kind's suffixes, reads
 * it and stores the result; LoadAsync runs the same Load on a later frame. Cached assets stay
 * until they are unloaded by pointer, found unused or cleared together.
 */
#include "engine/assets/resources.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset_load_queue.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/asset_reader.h"
#include "engine/core/application.h"
#include "engine/core/asset_ref.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// FindFile takes the first suffix that exists, so order decides: as text, 'a' with both a.txt and
// a.json gives a.txt. The compound suffixes let 'fox' reach fox.scene.json, which '.json' alone
// would not match.
std::vector<std::string_view> SuffixesOf(AssetKind kind) {
  switch (kind) {
    case AssetKind::Text:
      return {".txt",
              ".json",
              ".bytes",
              ".csv",
              ".xml",
              ".yaml",
              ".html",
              ".asset.json",
              ".archetype.json",
              ".scene.json",
              ".controller.json",
              ".anim.json",
              ".mixer.json"};
    case AssetKind::Json:
      return {".json",      ".asset.json", ".archetype.json", ".scene.json", ".controller.json",
              ".anim.json", ".mixer.json"};
    case AssetKind::Texture:
    case AssetKind::Sprite:
      return {".png"};
    case AssetKind::Archetype:
      return {".archetype.json"};
    case AssetKind::Scene:
      return {".scene.json"};
    case AssetKind::Data:
      return {".asset.json"};
    case AssetKind::Controller:
      return {".controller.json"};
    case AssetKind::Clip:
      return {".anim.json"};
    case AssetKind::Audio:
      return {".wav", ".ogg", ".flac"};
    case AssetKind::Mixer:
      return {".mixer.json"};
  }
  return {};
}

struct Cache {
  std::map<std::pair<AssetKind, std::string>, AnyAsset, std::less<>> assets;
};

Cache& C() {
  static Cache* cache = new Cache;  // never destroyed
  return *cache;
}

// Exists for its initialiser, which registers the reset hook during static initialisation.
const bool clearedOnReset = [] {
  Engine::AddResetHook([] { Resources::Clear(); });
  return true;
}();

long UseCount(const AnyAsset& a) {
  return a.object ? a.object.use_count() : a.archetype.use_count();
}

// The class filter applies to objects only; an archetype passes whatever class is asked for.
bool OfClass(const AnyAsset& asset, const ClassInfo* cls) {
  if (!cls || !asset.object) return true;
  const ClassInfo* actual = asset.object->Class();
  return actual && actual->IsSubclassOf(*cls);
}

// The file of a resource of that kind; empty when there is none.
fs::path FindFile(std::string_view path, AssetKind kind) {
  const fs::path folder = Resources::Folder();
  std::error_code ec;
  for (std::string_view suffix : SuffixesOf(kind)) {
    fs::path file = folder / (std::string(path) + std::string(suffix));
    // The first existing file settles the search: if it resolves outside the folder, later
    // suffixes are not tried.
    if (fs::is_regular_file(file, ec)) return IsInsideFolder(file, folder) ? file : fs::path();
  }
  return {};
}

}  // namespace

fs::path Resources::Folder() {
  return fs::path(Application::DataPath()) / "Resources";
}

AnyAsset Resources::Load(std::string_view path, AssetKind kind, const ClassInfo* cls) {
  if (!IsPlainRelativeName(path)) {
    Debug::LogError("Resource path '" + std::string(path) + "' is not a valid name.");
    return {};
  }
  Cache& c = C();
  const auto key = std::make_pair(kind, std::string(path));
  // An asset of another class gives an empty result but stays cached.
  if (auto it = c.assets.find(key); it != c.assets.end())
    return OfClass(it->second, cls) ? it->second : AnyAsset{};

  const fs::path file = FindFile(path, kind);
  if (file.empty()) return {};
  std::shared_ptr<Texture2D> texture;
  if (kind == AssetKind::Sprite) {
    // Going through Load gives the texture its own cache entry, which later loads of the same
    // picture share.
    texture = Load(path, AssetKind::Texture).As<Texture2D>();
    if (!texture) return {};  // the texture's load logged why
  }
  std::string error;
  // The asset is named by its last segment: 'ui/icon' gives 'icon'.
  const std::string name = fs::path(std::string(path)).filename().string();
  AnyAsset asset = detail::ReadAssetFile(kind, file, name, {}, error, texture);
  if (!asset) {
    detail::LogReadFailure(kind, error);
    return {};
  }
  // Stored before the class test, so a later request with a fitting class needs no second read.
  // Failures are not stored and are tried again.
  c.assets.emplace(key, asset);
  return OfClass(asset, cls) ? asset : AnyAsset{};
}

std::shared_ptr<AssetRequest> Resources::LoadAsync(std::string_view path, AssetKind kind,
                                                   const ClassInfo* cls) {
  auto request = std::make_shared<AssetRequest>();
  // The path is copied because the caller's view may be gone by the time this runs.
  detail::RunOnLaterFrame(
      [request, path = std::string(path), kind, cls] { request->Finish(Load(path, kind, cls)); });
  return request;
}

void Resources::UnloadAsset(const Object* asset) {
  if (!asset) return;
  Cache& c = C();
  // Keeps the object alive after its cache entry is erased, so it can still be destroyed below.
  std::shared_ptr<Object> held;
  std::erase_if(c.assets, [&](const auto& entry) {
    if (entry.second.object.get() != asset) return false;
    held = entry.second.object;
    return true;
  });
  if (held && !held->IsDestroyed()) Object::DestroyImmediate(held.get());
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
  auto operation = std::make_shared<AsyncOperation>();
  detail::RunOnLaterFrame([operation] {
    Cache& c = C();
    // A sprite holds its texture: repeat until a pass frees nothing more.
    for (bool freed = true; freed;) {
      // An unused sprite has a count of 1 and its texture 2. Once the sprite is erased the texture
      // drops to 1 and can go, at the latest in the next pass.
      const std::size_t before = c.assets.size();
      std::erase_if(c.assets, [](const auto& entry) { return UseCount(entry.second) <= 1; });
      freed = c.assets.size() != before;
    }
    operation->Complete();
  });
  return operation;
}

// Counts entries per kind, so one sprite loaded by path counts as two with its texture.
std::size_t Resources::LoadedCount() {
  return C().assets.size();
}

// Drops only the cache's references; unlike UnloadAsset it doesn't destroy objects that are still
// held elsewhere.
void Resources::Clear() {
  C().assets.clear();
}

}  // namespace engine

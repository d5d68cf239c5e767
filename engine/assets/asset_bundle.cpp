/*
 * Opens asset folders described by a manifest and loads their assets on demand, with open bundles
 * held in one registry under their normalized folder path. Direct and delayed opening both go
 * through Open, and every kind of loading ends in the untyped LoadAsset, which fills assets_ by
 * name and textures_ by file. Unload empties those maps and takes the bundle out of the registry;
 * a bundle object still held after that refuses further loads.
 */
#include "engine/assets/asset_bundle.h"

#include "engine/assets/asset_load_queue.h"
#include "engine/assets/asset_paths.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// An entry owns its bundle, which stays loaded until Unload even if no caller keeps the pointer.
struct Registry {
  std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> open;  // by folder
};

Registry& R() {
  static Registry* registry = new Registry;  // never destroyed
  return *registry;
}

const bool closedOnReset = [] {
  Engine::AddResetHook([] { AssetBundle::UnloadAllAssetBundles(false); });
  return true;
}();

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& path) {
  fs::path folder(path);
  if (folder.is_relative()) folder = fs::path(Application::StreamingAssetsPath()) / folder;
  folder = folder.lexically_normal();
  // "a/b/" keeps its trailing slash when normalized and has no file name; taking the parent gives
  // "a/b", so both spellings share one key.
  if (!folder.has_filename()) folder = folder.parent_path();
  const std::string key = folder.string();
  Registry& r = R();
  if (auto it = r.open.find(key); it != r.open.end()) return it->second;

  if (!IsInsideFolder(folder, Application::DataPath())) {
    Debug::LogError("Asset bundle '" + path + "' lies outside the content folder.");
    return nullptr;
  }
  const fs::path manifestFile = folder / "manifest.json";
  std::error_code ec;
  if (!fs::is_regular_file(manifestFile, ec)) {
    Debug::LogWarning("Asset bundle not found: " + key);
    return nullptr;
  }
  std::string text;
  std::string error;
  if (!detail::ReadWholeFile(manifestFile, text, error)) {
    Debug::LogError(error);
    return nullptr;
  }
  BundleManifest manifest = BundleManifest::Parse(text, manifestFile.string());
  if (!manifest.Ok()) {
    std::string message = "Asset bundle '" + key + "' has a damaged manifest:";
    for (const std::string& e : manifest.Errors()) message += "\n  " + e;
    Debug::LogError(message);
    return nullptr;
  }
  std::shared_ptr<AssetBundle> bundle(new AssetBundle(key, folder, std::move(manifest)));
  r.open.emplace(key, bundle);
  return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(std::string_view path) {
  return Open(std::string(path));
}

// The view may dangle by the later frame, so the work holds its own copy of the path.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string_view path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  detail::RunOnLaterFrame([request, path = std::string(path)] { request->Finish(Open(path)); });
  return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  std::vector<std::shared_ptr<AssetBundle>> all;
  for (const auto& [name, bundle] : R().open) all.push_back(bundle);
  return all;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
  // Unload erases from the registry, so the loop walks a copy, which also keeps each bundle alive
  // through its own Unload.
  for (const auto& bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllLoadedObjects);
}

bool AssetBundle::Contains(std::string_view assetName) const {
  return loaded_ && manifest_.Find(assetName) != nullptr;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (!loaded_) return names;
  for (const BundleEntry& e : manifest_.Entries()) names.push_back(e.name);
  return names;
}

AnyAsset AssetBundle::LoadAsset(std::string_view name) {
  if (!loaded_) {
    Debug::LogError("Asset bundle '" + name_ + "' is unloaded; cannot load '" + std::string(name) +
                    "'.");
    return {};
  }
  if (auto it = assets_.find(name); it != assets_.end()) return it->second;
  const BundleEntry* entry = manifest_.Find(name);
  if (!entry) return {};
  const fs::path file = folder_ / entry->file;
  // The file name comes from the manifest, where a ".." could lead out of the folder.
  if (!IsInsideFolder(file, folder_)) {
    Debug::LogError(file.string() + ": lies outside the bundle folder " + name_);
    return {};
  }
  std::string error;
  std::shared_ptr<Texture2D> texture;
  if (entry->kind == AssetKind::Sprite || entry->kind == AssetKind::Texture) {
    // Pictures are shared by file: if sprites "A" and "B" both name sheet.png, the first load
    // decodes it and the second reuses that texture.
    if (auto t = textures_.find(entry->file); t != textures_.end()) {
      texture = t->second;
    } else {
      texture = Texture2D::LoadPng(file, error);
      if (!texture) {
        Debug::LogError(error);
        return {};
      }
      textures_.emplace(entry->file, texture);
    }
  }
  AnyAsset asset =
      detail::ReadAssetFile(entry->kind, file, entry->name, entry->sprite, error, texture);
  if (!asset) {
    detail::LogReadFailure(entry->kind, error);
    return {};
  }
  if (entry->kind == AssetKind::Texture) asset.object->SetName(entry->name);
  assets_.emplace(entry->name, asset);
  return asset;
}

std::shared_ptr<AssetRequest> AssetBundle::LoadAssetAsync(std::string_view name) {
  return LoadAssetAsync(name, nullptr);
}

// `accept` filters only what the request receives: an asset it turns down still stays in assets_
// for later loads. Null lets every kind through.
std::shared_ptr<AssetRequest> AssetBundle::LoadAssetAsync(std::string_view name,
                                                          bool (*accept)(const AnyAsset&)) {
  auto request = std::make_shared<AssetRequest>();
  // The work keeps the bundle object alive until it has run.
  detail::RunOnLaterFrame([self = shared_from_this(), request, name = std::string(name), accept] {
    AnyAsset asset = self->LoadAsset(name);
    if (accept && asset && !accept(asset)) asset = {};
    request->Finish(std::move(asset));
  });
  return request;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  if (!loaded_) return;
  // Cleared first, so a LoadAsset call made while objects are being destroyed is refused and
  // cannot add to the maps under iteration.
  loaded_ = false;
  if (unloadAllLoadedObjects) {
    for (auto& [name, asset] : assets_)
      if (asset.object && !asset.object->IsDestroyed())
        Object::DestroyImmediate(asset.object.get());
    // Reaches sheets that only sprites use and assets_ does not list; a texture destroyed earlier
    // is skipped.
    for (auto& [file, texture] : textures_)
      if (!texture->IsDestroyed()) Object::DestroyImmediate(texture.get());
  }
  assets_.clear();
  textures_.clear();
  Registry& r = R();
  // Erasing can drop the last reference and delete this object, so no member may be touched
  // afterwards. The pointer test leaves a different bundle under the same key in place.
  if (auto it = r.open.find(name_); it != r.open.end() && it->second.get() == this)
    r.open.erase(it);
}

}  // namespace engine

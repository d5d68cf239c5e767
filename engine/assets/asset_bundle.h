// Asset bundles: folders of assets with a manifest (see bundle_manifest.h), opened from the
// content folder, usually below the streaming-assets folder ("StreamingAssets/AssetBundles/
// itemsprites"). A bundle is opened once: while it is loaded, opening the same folder again
// gives the same bundle object, and loading one asset twice gives one object.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle_manifest.h"
#include "engine/assets/resources.h"

namespace engine {

class AssetBundle;

// An asynchronous bundle opening: done on a later frame.
class AssetBundleCreateRequest : public AsyncOperation {
 public:
  // The bundle; null when it could not be opened.
  const std::shared_ptr<AssetBundle>& Bundle() const { return bundle_; }
  void Finish(std::shared_ptr<AssetBundle> bundle) {
    bundle_ = std::move(bundle);
    Complete();
  }

 private:
  std::shared_ptr<AssetBundle> bundle_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  // Opens the bundle folder `path` (absolute, or relative to the streaming-assets folder). Null
  // with one log line when there is no such bundle, its manifest is damaged, or the path lies
  // outside the content folder.
  static std::shared_ptr<AssetBundle> LoadFromFile(std::string_view path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string_view path);
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

  // The bundle's folder, as opened.
  const std::string& Name() const { return name_; }
  const std::filesystem::path& Folder() const { return folder_; }
  bool IsLoaded() const { return loaded_; }
  bool Contains(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;

  // The asset of that name; none when the bundle has no such asset, it is of another kind or
  // class, its file is damaged (an error naming the file is logged) or the bundle is unloaded.
  template <class T>
  AssetPtr<T> LoadAsset(std::string_view name) {
    return LoadAsset(name).As<T>();
  }
  AnyAsset LoadAsset(std::string_view name);
  template <class T>
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name) {
    return LoadAssetAsync(name, [](const AnyAsset& a) { return a.As<T>() != nullptr; });
  }
  // Of any kind.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name);

  // Closes the bundle: later opens read the folder again. With `unloadAllLoadedObjects` the
  // assets loaded from it are destroyed (their handles test false); without, they stay with
  // whoever holds them, and a later load from a reopened bundle makes new ones.
  void Unload(bool unloadAllLoadedObjects);

 private:
  AssetBundle(std::string name, std::filesystem::path folder, BundleManifest manifest)
      : name_(std::move(name)), folder_(std::move(folder)), manifest_(std::move(manifest)) {}
  static std::shared_ptr<AssetBundle> Open(const std::string& path);
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view name,
                                               bool (*accept)(const AnyAsset&));

  std::string name_;
  std::filesystem::path folder_;
  BundleManifest manifest_;
  bool loaded_ = true;
  std::map<std::string, AnyAsset, std::less<>> assets_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;  // by file
};

}  // namespace engine

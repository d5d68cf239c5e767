// The framework's asset manager: an auto-created scene singleton that picks the cache for a
// reference's source (default object, resources, asset bundle) and passes loads and unloads on.
#pragma once

#include <memory>

#include "foundation/assets/system/asset_caches.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"

namespace Quarn::Assets {

class IAssetManager {
 public:
  virtual ~IAssetManager() = default;
  virtual void LoadAssetAsync(IAsset& asset, AssetCallback onCompleted) = 0;
  virtual void UnloadAsset(IAsset& asset) = 0;
};

class AssetManager : public AutoCreatedSceneBehaviourSingleton<AssetManager>, public IAssetManager {
 public:
  // Any failure, "Asset cache not found." included, is logged as an exception; no callback.
  void LoadAssetAsync(IAsset& asset, AssetCallback onCompleted = nullptr) override;
  void UnloadAsset(IAsset& asset) override;

  // Makes the caches unless they exist: the bundle cache (no variants, no initialisation), the
  // resources cache and the default cache.
  void InitializeAssetCaches();
  bool IsAssetCacheInitialized() const { return resourcesAssetCache != nullptr; }

  ORLIN_REFLECT(AssetManager);

 protected:
  void OnAwake() override;

 private:
  IAssetCache& CacheFor(const IAsset& asset);

  std::unique_ptr<ResourcesAssetCache> resourcesAssetCache;
  std::unique_ptr<DefaultAssetCache> defaultAssetCache;
  std::unique_ptr<AssetBundleAssetCache> assetBundleAssetCache;
};

}  // namespace Quarn::Assets

ORLIN_DECLARE_TYPE(Quarn::Assets::AssetManager)

/*
 * Routes each load or unload to the cache that matches the reference's asset type. The caches are
 * made on awake or by the first request, whichever comes first, and are then kept. Exceptions
 * thrown while a request is being routed or taken on by its cache stop here and go to the log.
 */
#include "foundation/assets/system/asset_manager.h"

#include "engine/core/log.h"
#include "engine/runtime/exceptions.h"

ORLIN_CLASS(Quarn::Assets::AssetManager, "Quarn.Assets.AssetManager")
void Quarn::Assets::AssetManager::Reflect(engine::ClassBuilder<AssetManager>&) {}

namespace Quarn::Assets {

void AssetManager::OnAwake() {
  AutoCreatedSceneBehaviourSingleton<AssetManager>::OnAwake();
  InitializeAssetCaches();
}

void AssetManager::InitializeAssetCaches() {
  // Each request passes through here, so the caches made first must stay: new ones would destroy
  // them and their state.
  if (resourcesAssetCache) return;
  assetBundleAssetCache = std::make_unique<AssetBundleAssetCache>(std::vector<std::string>{});
  resourcesAssetCache = std::make_unique<ResourcesAssetCache>();
  defaultAssetCache = std::make_unique<DefaultAssetCache>();
}

IAssetCache& AssetManager::CacheFor(const IAsset& asset) {
  InitializeAssetCaches();
  switch (asset.GetAssetType()) {
    case AssetType::Default:
      return *defaultAssetCache;
    case AssetType::Resource:
      return *resourcesAssetCache;
    case AssetType::AssetBundle:
      return *assetBundleAssetCache;
    default:
      // A web reference ends here, as AssetType::WWW has no case.
      throw engine::NullReferenceException("Asset cache not found.");
  }
}

void AssetManager::LoadAssetAsync(IAsset& asset, AssetCallback onCompleted) {
  try {
    CacheFor(asset).LoadAssetAsync(asset, std::move(onCompleted));
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, this);
  }
}

void AssetManager::UnloadAsset(IAsset& asset) {
  try {
    CacheFor(asset).UnloadAsset(asset);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, this);
  }
}

}  // namespace Quarn::Assets

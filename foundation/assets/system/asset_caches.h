// The asset caches: one per source (default objects, resources, asset bundles). Each shares one
// loaded object per key between every reference with that key, calls back every requester once
// it has arrived (in the order they asked) and forgets it again on unload.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/assets/system/abstract_asset.h"

namespace Quarn {
class Tasklet;
}

namespace Quarn::Assets {

using AssetCallback = std::function<void(IAsset&)>;

class IAssetCache {
 public:
  virtual ~IAssetCache() = default;
  virtual bool IsAssetLoading(const IAsset& asset) const = 0;
  virtual bool IsAssetCached(const IAsset& asset) const = 0;
  // `asset` must outlive the load (references live in their owners' fields).
  virtual void LoadAssetAsync(IAsset& asset, AssetCallback onCompleted) = 0;
  virtual void UnloadAsset(IAsset& asset) = 0;
  virtual bool TryGetAsset(const IAsset& asset, LoadedObject& object) const = 0;

  template <class T>
  bool TryGetAsset(const IAsset& asset, std::shared_ptr<T>& object) const {
    LoadedObject o;
    const bool cached = TryGetAsset(asset, o);
    object = o.type == typeid(T) ? std::static_pointer_cast<T>(o.ptr) : nullptr;
    return cached;
  }
};

class AbstractAssetCache : public IAssetCache {
 public:
  bool IsAssetLoading(const IAsset& asset) const override;
  bool IsAssetCached(const IAsset& asset) const override;
  void LoadAssetAsync(IAsset& asset, AssetCallback onCompleted) override;
  void UnloadAsset(IAsset& asset) override;
  bool TryGetAsset(const IAsset& asset, LoadedObject& object) const override;
  using IAssetCache::TryGetAsset;

 protected:
  using Completed = std::function<void(LoadedObject)>;
  virtual void LoadAssetAsyncInternal(IAsset& asset, Completed completed) = 0;
  virtual void UnloadAssetInternal(IAsset& asset) = 0;

  // Key -> the listeners of its pending load, in the order they were registered.
  std::map<std::string, std::vector<std::function<void(const std::string&)>>> loadDelegates;
  std::map<std::string, LoadedObject> cachedAssets;

 private:
  void Complete(const std::string& key);
};

class DefaultAssetCache : public AbstractAssetCache {
 protected:
  void LoadAssetAsyncInternal(IAsset& asset, Completed completed) override;
  void UnloadAssetInternal(IAsset& asset) override;
};

class ResourcesAssetCache : public AbstractAssetCache {
 public:
  struct Resource {
    int refernceCount = 0;
    LoadedObject loadedResource;
  };
  ~ResourcesAssetCache() override;

 protected:
  void LoadAssetAsyncInternal(IAsset& asset, Completed completed) override;
  void UnloadAssetInternal(IAsset& asset) override;

  // By the loaded object's address.
  std::map<const void*, Resource> resourceReferences;

 private:
  std::vector<std::shared_ptr<Tasklet>> loads_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Asset bundles come from the engine's bundle folders below StreamingAssets/AssetBundles.
class AssetBundleAssetCache : public AbstractAssetCache {
 public:
  explicit AssetBundleAssetCache(std::vector<std::string> variants);
  // Sets the bundle folder "/AssetBundles/<platform>" and initialises the loader; `url` is not
  // read.
  AssetBundleAssetCache(const std::string& url, std::vector<std::string> variants);
  ~AssetBundleAssetCache() override;
  const std::vector<std::string>& ActiveVariants() const { return variants_; }

 protected:
  void LoadAssetAsyncInternal(IAsset& asset, Completed completed) override;
  void UnloadAssetInternal(IAsset& asset) override;

  std::shared_ptr<Tasklet> initializationTasklet;

 private:
  std::vector<std::string> variants_;
  std::string sourceDirectory_;
  std::vector<std::shared_ptr<Tasklet>> loads_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Quarn::Assets

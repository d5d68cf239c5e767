/*
 * Loads referenced assets from three sources and shares each result under the reference's key. A
 * request registers a listener and starts a load only when it is the first one pending for its
 * key; the source's LoadAssetAsyncInternal delivers the object, which is cached before Complete
 * calls the listeners. Resource and bundle loads run as Tasklet routines spread over frames. They
 * share an alive flag with their cache and check it after each wait, since the cache may be gone
 * by then.
 */
#include "foundation/assets/system/asset_caches.h"

#include <sstream>
#include <utility>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn::Assets {

namespace {
std::string Seconds(double seconds) {
  std::ostringstream s;
  s << seconds;
  return s.str();
}
void LogLoad(const std::string& what, bool loaded, double started) {
  engine::Debug::Log(what + (loaded ? " was" : " was not") + " loaded successfully in " +
                     Seconds(engine::Time::RealtimeSinceStartup() - started) + " seconds");
}
// The bundle loader's name of the platform ("LinuxPlayer").
std::string PlatformName() {
  // Looks the name up by the enumerator's value and falls back to the number as text when no
  // member matches.
  const auto platform = static_cast<std::int64_t>(engine::Application::Platform());
  for (const engine::EnumMember& m : engine::EnumMembersOf<engine::RuntimePlatform>())
    if (m.value == platform) return m.name;
  return std::to_string(platform);
}
// Drops finished jobs from a cache's list.
void Prune(std::vector<std::shared_ptr<Tasklet>>& jobs) {
  // Finished jobs stay in the list until the next load request prunes them.
  std::erase_if(jobs, [](const std::shared_ptr<Tasklet>& t) { return !t->IsRunning(); });
}
void KillAll(std::vector<std::shared_ptr<Tasklet>>& jobs) {
  for (const auto& t : jobs)
    if (t->IsRunning()) t->KillTasklet();
  jobs.clear();
}
}  // namespace

// ---- AbstractAssetCache -------------------------------------------------------------------------

bool AbstractAssetCache::IsAssetLoading(const IAsset& asset) const {
  return loadDelegates.count(asset.Key()) != 0;
}

bool AbstractAssetCache::IsAssetCached(const IAsset& asset) const {
  return cachedAssets.count(asset.Key()) != 0;
}

bool AbstractAssetCache::TryGetAsset(const IAsset& asset, LoadedObject& object) const {
  auto it = cachedAssets.find(asset.Key());
  if (it == cachedAssets.end()) {
    object = {};
    return false;
  }
  object = it->second;
  return true;
}

void AbstractAssetCache::LoadAssetAsync(IAsset& asset, AssetCallback onCompleted) {
  const std::string key = asset.Key();
  // operator[] creates the entry, so the key counts as loading from here until Complete removes
  // it, even if it is already cached.
  auto& listeners = loadDelegates[key];
  // The listener reads the object from the cache by key when it runs, and the callback is called
  // even if the load produced nothing.
  listeners.push_back([this, &asset, onCompleted = std::move(onCompleted)](const std::string& k) {
    if (auto it = cachedAssets.find(k); it != cachedAssets.end()) asset.SetAsset(it->second);
    if (onCompleted) onCompleted(asset);
  });
  // A cached key takes the same listener path, so the callback runs before this method returns.
  if (cachedAssets.count(key)) {
    Complete(key);
    return;
  }
  // Three requests for one pending key give sizes 1, 2 and 3, and only the first starts a load.
  // The source may complete inside this call, which erases the entry behind `listeners`, so do not
  // use that reference afterwards.
  if (listeners.size() == 1) {
    LoadAssetAsyncInternal(asset, [this, key](LoadedObject result) {
      // An empty result is stored as well: a key whose load failed counts as cached and is not
      // tried again until it is unloaded.
      cachedAssets[key] = std::move(result);
      Complete(key);
    });
  }
}

void AbstractAssetCache::Complete(const std::string& key) {
  auto it = loadDelegates.find(key);
  if (it == loadDelegates.end()) return;
  // Taken out first: a listener may ask for the same key again.
  std::vector<std::function<void(const std::string&)>> listeners = std::move(it->second);
  // If a listener asks for this key again while it is cached, that request completes in a nested
  // call, ahead of the listeners still to run here.
  loadDelegates.erase(it);
  for (const auto& listener : listeners) listener(key);
}

void AbstractAssetCache::UnloadAsset(IAsset& asset) {
  auto it = cachedAssets.find(asset.Key());
  if (it == cachedAssets.end()) return;
  // The shared entry goes first, then the source releases its part. Other references with this key
  // keep their own pointer to the object.
  cachedAssets.erase(it);
  UnloadAssetInternal(asset);
}

// ---- DefaultAssetCache --------------------------------------------------------------------------

void DefaultAssetCache::LoadAssetAsyncInternal(IAsset& asset, Completed completed) {
  // Completes synchronously, as the default object is already at hand.
  completed(asset.DefaultObject());
}

void DefaultAssetCache::UnloadAssetInternal(IAsset& asset) {
  // Clears only the loaded object; the default object stays assigned, so the reference can be
  // loaded again.
  asset.SetAsset({});
}

// ---- ResourcesAssetCache ------------------------------------------------------------------------

namespace {
// Loads on a later frame, as the engine's asynchronous resource loads finish.
engine::Routine LoadResource(IAsset* asset, std::string path, std::shared_ptr<bool> alive,
                             std::function<void(LoadedObject)> done) {
  // Taken before the frame wait, so the logged time includes it.
  const double started = engine::Time::RealtimeSinceStartup();
  co_await engine::NextFrame{};
  // `done` captures the cache itself, so it must not run once the cache has been destroyed.
  if (!*alive) co_return;
  LoadedObject loaded = asset->LoadFromPath(path);
  LogLoad(path, static_cast<bool>(loaded), started);
  done(std::move(loaded));
}
}  // namespace

ResourcesAssetCache::~ResourcesAssetCache() {
  *alive_ = false;
  // The flag is already false here, so a routine that still resumes returns at its next check.
  KillAll(loads_);
}

void ResourcesAssetCache::LoadAssetAsyncInternal(IAsset& asset, Completed completed) {
  Prune(loads_);
  auto done = [this, completed = std::move(completed)](LoadedObject loaded) {
    if (loaded) {
      Resource& entry = resourceReferences[loaded.ptr.get()];
      if (!entry.loadedResource) entry.loadedResource = loaded;
      // Counts completed loads, not references: ten references sharing one key add 1, while two
      // paths that yield the same object add 2.
      ++entry.refernceCount;
    }
    completed(std::move(loaded));
  };
  loads_.push_back(Tasklet::Create(LoadResource(&asset, asset.ResourcePath(), alive_, done)));
}

void ResourcesAssetCache::UnloadAssetInternal(IAsset& asset) {
  // Copied before the reference is cleared, for the look-up by address. The copy also keeps the
  // object alive to the end of this method, after the map entry is erased.
  const LoadedObject loaded = asset.GetAsset();
  asset.SetAsset({});
  auto it = loaded ? resourceReferences.find(loaded.ptr.get()) : resourceReferences.end();
  if (it == resourceReferences.end()) return;
  // With a count of 2, the first unload leaves 1 and stops here; the second reaches 0 and releases
  // the object.
  if (--it->second.refernceCount > 0) return;
  engine::Object* object = it->second.loadedResource.object;
  resourceReferences.erase(it);
  if (object) engine::Resources::UnloadAsset(object);  // released from memory
}

// ---- AssetBundleAssetCache ----------------------------------------------------------------------

namespace {
// Resetting the handle is the signal that bundle loads wait for: null means ready. `self` points
// into the cache, hence the alive test before it is used.
engine::Routine InitializeBundles(std::shared_ptr<bool> alive, std::shared_ptr<Tasklet>* self) {
  // The bundle folders are opened on demand; nothing to wait for beyond this frame.
  co_await engine::NextFrame{};
  if (*alive) self->reset();
}

// The bundle data is a copy, so later edits to the reference do not affect a running load.
// `initialization` points into the cache, so the wait loop tests the alive flag before reading it.
engine::Routine LoadBundleAsset(IAsset* asset, AssetBundleData data, std::shared_ptr<bool> alive,
                                const std::shared_ptr<Tasklet>* initialization,
                                std::function<void(LoadedObject)> done) {
  while (*alive && *initialization) co_await engine::NextFrame{};
  if (!*alive) co_return;
  const double started = engine::Time::RealtimeSinceStartup();
  std::shared_ptr<engine::AssetBundle> bundle =
      engine::AssetBundle::LoadFromFile("AssetBundles/" + data.assetBundleName);
  // A missing bundle and a refused request both end up as a null request and share the failure
  // branch below.
  std::shared_ptr<engine::AssetRequest> request =
      bundle ? bundle->LoadAssetAsync(data.assetName) : nullptr;
  if (!request) {
    // Nothing can be requested: the waiting listeners are told, with no object, rather than
    // left waiting for ever.
    engine::Debug::LogError("Asset '" + data.assetName + "' of bundle '" + data.assetBundleName +
                            "' cannot be requested.");
    done({});
    co_return;
  }
  co_await std::shared_ptr<engine::AsyncOperation>(request);
  if (!*alive) co_return;
  LoadedObject loaded;
  if (const engine::AnyAsset& any = request->Asset(); any.object) {
    loaded.ptr = any.object;
    loaded.object = any.object.get();
    const auto& object = *any.object;
    // typeid on the dereferenced object gives its run-time class. If that differs from the
    // reference's class, the conversion can still succeed through dynamic_cast on `object`.
    loaded.type = typeid(object);
  } else if (any.archetype) {
    loaded = MakeLoaded(any.archetype);
  }
  // Kept only when it is of the reference's class.
  asset->SetAsset(loaded);
  // Reading back gives an empty object on a class mismatch, so the mismatch is logged and reported
  // as not loaded.
  LoadedObject typed = asset->GetAsset();
  LogLoad(data.assetName, static_cast<bool>(typed), started);
  done(std::move(typed));
}
}  // namespace

// Creates no initialization tasklet, so loads through this constructor do not wait for one.
AssetBundleAssetCache::AssetBundleAssetCache(std::vector<std::string> variants)
    : variants_(std::move(variants)) {}

AssetBundleAssetCache::AssetBundleAssetCache(const std::string&, std::vector<std::string> variants)
    : variants_(std::move(variants)) {
  sourceDirectory_ = "/AssetBundles/" + PlatformName();
  // The routine waits a frame before resetting this handle, so the assignment here is finished by
  // then.
  initializationTasklet = Tasklet::Create(InitializeBundles(alive_, &initializationTasklet));
}

AssetBundleAssetCache::~AssetBundleAssetCache() {
  *alive_ = false;
  KillAll(loads_);
  // This tasklet is not in loads_, so KillAll does not reach it.
  if (initializationTasklet && initializationTasklet->IsRunning())
    initializationTasklet->KillTasklet();
}

void AssetBundleAssetCache::LoadAssetAsyncInternal(IAsset& asset, Completed completed) {
  Prune(loads_);
  loads_.push_back(Tasklet::Create(LoadBundleAsset(&asset, asset.GetAssetBundleData(), alive_,
                                                   &initializationTasklet, std::move(completed))));
}

void AssetBundleAssetCache::UnloadAssetInternal(IAsset& asset) {
  asset.SetAsset({});
  const std::string folder = "AssetBundles/" + asset.GetAssetBundleData().assetBundleName;
  // For bundle "ui" this matches "AssetBundles/ui" and "/data/AssetBundles/ui", but not
  // "/data/MyAssetBundles/ui". It works on whole bundles, so unloading one asset also unloads the
  // bundle that other cached assets may have come from.
  for (const auto& bundle : engine::AssetBundle::GetAllLoadedAssetBundles())
    if (bundle->Name() == folder || bundle->Name().ends_with("/" + folder)) bundle->Unload(false);
}

}  // namespace Quarn::Assets

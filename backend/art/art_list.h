// Art lists: load single assets (sprites, templates) from asset bundles on demand. Each list
// keeps the bundles it opened for the whole run (a bundle that failed to open is remembered as
// missing) and runs its loads one at a time; different lists load side by side.
//
// A list is ArtList<Traits>, where Traits names the asset kind and how bundles are opened and
// assets loaded:
//   using Asset = ...;   // what the callback gets; a default-constructed value means none
//   using Bundle = ...;  // an opened bundle; tests false when the bundle is missing
//   static engine::Routine Open(std::string path, Bundle& out);
//   static engine::Routine Load(Bundle bundle, std::string id, Asset& out);
//   static void Unload(const Bundle& bundle);   // keeps the objects already made from it
// Every load ends with one callback: the asset, or none when the bundle is missing or holds no
// such asset of the list's kind. A load stopped half-way (its host went away) releases the gate.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace Orlin::Art {

// Bundle paths are "AssetBundles/" and a name of letters, digits and "_" only, so that text
// from downloaded game data can never form a path elsewhere.
bool IsSafeBundlePath(std::string_view path);

template <class Traits>
class ArtList {
 public:
  using Asset = typename Traits::Asset;
  using Bundle = typename Traits::Bundle;
  using Callback = std::function<void(const Asset&)>;

  ArtList() = delete;

  static engine::Routine LoadAsnyc(Callback callback, std::string id, std::string assetBundlePath) {
    while (isLoading_) co_await engine::NextFrame{};
    Gate gate;
    Asset asset{};
    Bundle bundle{};
    co_await OpenCached(assetBundlePath, bundle);
    if (bundle) co_await Traits::Load(bundle, id, asset);
    if (callback) callback(asset);
  }

  static bool IsLoading() { return isLoading_; }
  // Opened bundles by path (missing ones included).
  static const std::map<std::string, Bundle, std::less<>>& Assets() { return assets_; }
  // Drops a bundle (unloading it, objects kept) so a later load opens it again.
  static void Forget(const std::string& path) {
    const auto found = assets_.find(path);
    if (found == assets_.end()) return;
    if (found->second) Traits::Unload(found->second);
    assets_.erase(found);
  }
  // Back to the start of the run (engine reset, tests).
  static void Reset() {
    isLoading_ = false;
    assets_.clear();
  }

 private:
  // Holds the gate for the life of one load, however it ends.
  struct Gate {
    Gate() { isLoading_ = true; }
    ~Gate() { isLoading_ = false; }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;
  };

  // The bundle of `path`: the one opened before, or opened now and remembered.
  static engine::Routine OpenCached(std::string path, Bundle& out) {
    const auto found = assets_.find(path);
    if (found != assets_.end()) {
      out = found->second;
    } else if (!IsSafeBundlePath(path)) {
      engine::Debug::LogError("Refused the asset bundle path \"" + path + "\"");
      out = Bundle{};
    } else {
      Bundle opened{};
      co_await Traits::Open(path, opened);
      assets_[path] = opened;
      out = opened;
    }
    if (!out) engine::Debug::Log("Failed to load AssetBundle! - " + path);
  }

  static inline bool isLoading_ = false;
  static inline std::map<std::string, Bundle, std::less<>> assets_;
};

}  // namespace Orlin::Art

// Loads tree models from bundles banded by tree level ("AssetBundles/" + tree name + "_" +
// band, bands of ten levels): one load at a time, and the bundle of a band that has been left
// for a higher band is unloaded (models already made from it stay).
#pragma once

#include <string>

#include "backend/art/art_list.h"

namespace Orlin::Art {

// The band of a tree level: 1 up to 10, 2 up to 20, ... 5 above 40 (1 for 0 and below).
int TreeBand(int level);

template <class Traits>
class TreeLoaderOf {
 public:
  using Asset = typename Traits::Asset;
  using Callback = std::function<void(const Asset&)>;

  TreeLoaderOf() = delete;

  static int GetSuffixByLevel(int level) { return TreeBand(level); }

  static engine::Routine LoadAsnyc(Callback callback, std::string treeName,
                                   std::string controllerName, int treeLevel) {
    while (Bundles::IsLoading()) co_await engine::NextFrame{};
    const int band = TreeBand(treeLevel);
    if (lastSuffix_ < band) Bundles::Forget(PathOf(treeName, lastSuffix_));
    lastSuffix_ = band;
    co_await Bundles::LoadAsnyc(std::move(callback), std::move(controllerName),
                                PathOf(treeName, band));
  }

  static int LastSuffix() { return lastSuffix_; }
  static void Reset() {
    lastSuffix_ = 1;
    Bundles::Reset();
  }

 private:
  // The tree loader's own cache and gate.
  struct OwnTraits : Traits {};
  using Bundles = ArtList<OwnTraits>;

  static std::string PathOf(const std::string& treeName, int band) {
    return "AssetBundles/" + treeName + "_" + std::to_string(band);
  }

  static inline int lastSuffix_ = 1;
};

}  // namespace Orlin::Art

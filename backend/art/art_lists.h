// The game's seven art lists and the tree loader, on the engine's asset bundles. Each list has
// its own bundle cache and one-at-a-time gate.
#pragma once

#include <memory>
#include <string>

#include "backend/art/art_list.h"
#include "backend/art/tree_loader.h"
#include "engine/assets/archetype.h"
#include "engine/assets/asset_bundle.h"
#include "engine/render/sprite.h"

namespace Orlin::Art {

// Loads assets of class T (a sprite, or a scene-object template) from engine bundles.
template <class T>
struct BundleTraits {
  using Asset = engine::AssetPtr<T>;
  using Bundle = std::shared_ptr<engine::AssetBundle>;

  static engine::Routine Open(std::string path, Bundle& out) {
    std::shared_ptr<engine::AssetBundleCreateRequest> request =
        engine::AssetBundle::LoadFromFileAsync(path);
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    out = request->Bundle();
  }
  static engine::Routine Load(Bundle bundle, std::string id, Asset& out) {
    std::shared_ptr<engine::AssetRequest> request = bundle->template LoadAssetAsync<T>(id);
    co_await std::shared_ptr<engine::AsyncOperation>(request);
    out = request->template As<T>();
  }
  static void Unload(const Bundle& bundle) { bundle->Unload(false); }
};

struct AnimalSpriteTraits : BundleTraits<engine::Sprite> {};
struct AnimalArchetypeTraits : BundleTraits<engine::Archetype> {};
struct ItemSpriteTraits : BundleTraits<engine::Sprite> {};
struct ItemArchetypeTraits : BundleTraits<engine::Archetype> {};
struct MythicalSpriteTraits : BundleTraits<engine::Sprite> {};
struct MythicalArchetypeTraits : BundleTraits<engine::Archetype> {};
struct OfferIconsTraits : BundleTraits<engine::Sprite> {};

using AnimalSpriteList = ArtList<AnimalSpriteTraits>;
using AnimalArchetypeList = ArtList<AnimalArchetypeTraits>;
using ItemSpriteList = ArtList<ItemSpriteTraits>;
using ItemArchetypeList = ArtList<ItemArchetypeTraits>;
using MythicalSpriteList = ArtList<MythicalSpriteTraits>;
using MythicalArchetypeList = ArtList<MythicalArchetypeTraits>;
using OfferIconsList = ArtList<OfferIconsTraits>;
using TreeLoader = TreeLoaderOf<BundleTraits<engine::Archetype>>;

using SpriteCallback = std::function<void(const engine::AssetPtr<engine::Sprite>&)>;
using ArchetypeCallback = std::function<void(const engine::AssetPtr<engine::Archetype>&)>;

// Forgets every list's bundles and gates (an engine reset closes the bundles anyway).
void ResetArtLists();

}  // namespace Orlin::Art

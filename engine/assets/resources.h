// Resources: assets shipped with the build, loaded by path from the "Resources" folder of the
// content folder (Application::DataPath()). A path has no extension: "UI/Icons/Eco" is a file
// UI/Icons/Eco.<ext> below Resources, the extension telling its kind:
//
//   text       .txt .json .bytes .csv .xml .yaml .html (and every JSON kind below)
//   json       .json .asset.json .archetype.json .scene.json
//   texture    .png          sprite  .png (the whole picture, pivot in the centre)
//   archetype  .archetype.json       scene  .scene.json
//   data       .asset.json: {"class": "Full.Class.Name", "fields": {...}}, a DataAsset subclass
//
// A load gives the asset, or none when there is no such file or it is of another kind or class
// (never a throw). A damaged file logs an error naming the file (and the node and field where
// there is one) and gives none. Paths that could leave the folder are refused with an error.
// Loaded assets are kept and shared until unloaded; a failed load is tried again next time.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/any_asset.h"
#include "engine/core/routine_async_operation.h"

namespace engine {

// An asynchronous load: done on a later frame, progress 0 until then and 1 once done.
class AssetRequest : public AsyncOperation {
 public:
  const AnyAsset& Asset() const { return asset_; }
  template <class T>
  AssetPtr<T> As() const {
    return asset_.As<T>();
  }

  // Producer side.
  void Finish(AnyAsset asset) {
    asset_ = std::move(asset);
    Complete();
  }

 private:
  AnyAsset asset_;
};

class Resources {
 public:
  Resources() = delete;

  // <content folder>/Resources.
  static std::filesystem::path Folder();

  template <class T>
  static AssetPtr<T> Load(std::string_view path) {
    return Load(path, AssetKindOf<T>(), ClassFilter<T>()).template As<T>();
  }
  // `cls` (optional) is the class a data asset must be of.
  static AnyAsset Load(std::string_view path, AssetKind kind, const ClassInfo* cls = nullptr);

  template <class T>
  static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path) {
    return LoadAsync(path, AssetKindOf<T>(), ClassFilter<T>());
  }
  static std::shared_ptr<AssetRequest> LoadAsync(std::string_view path, AssetKind kind,
                                                 const ClassInfo* cls = nullptr);

  // Forgets a loaded asset and destroys it (its handles test false). Others are untouched.
  static void UnloadAsset(const Object* asset);
  // Forgets every loaded asset nothing else holds any more; done on a later frame.
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  static std::size_t LoadedCount();
  // Forgets everything (also when the engine is reset).
  static void Clear();

 private:
  template <class T>
  static const ClassInfo* ClassFilter() {
    if constexpr (std::is_base_of_v<DataAsset, T>)
      return &ClassOf<T>();
    else
      return nullptr;
  }
};

}  // namespace engine

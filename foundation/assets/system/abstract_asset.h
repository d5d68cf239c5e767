// Asset references of the framework: a scene object or a data asset names an engine object
// (sprite, texture, font, archetype, ...) by where it comes from, without holding it: a default
// object, a path in the resources, a web address or an asset inside a bundle. The AssetManager
// loads it on demand and shares one loaded object between all references with the same key.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/asset_ref.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "foundation/core/mode_exceptions.h"

namespace Quarn::Assets {

enum class AssetType { Default = 0, Resource = 1, WWW = 2, AssetBundle = 3 };

struct AssetBundleData {
  std::string assetBundleName;
  std::string assetGuid;
  std::string assetName;
  std::string assetBundleVariant;
  friend bool operator==(const AssetBundleData&, const AssetBundleData&) = default;
  ORLIN_REFLECT(AssetBundleData);
};

// A loaded engine object of any class, with the class it was loaded as.
struct LoadedObject {
  std::shared_ptr<void> ptr;
  std::type_index type = typeid(void);
  engine::Object* object = nullptr;  // set for engine objects
  explicit operator bool() const { return ptr != nullptr; }
  friend bool operator==(const LoadedObject& a, const LoadedObject& b) { return a.ptr == b.ptr; }
};

class IAsset {
 public:
  virtual ~IAsset() = default;
  virtual AssetType GetAssetType() const = 0;
  virtual void SetAssetType(AssetType type) = 0;
  virtual std::type_index Type() const = 0;
  virtual const std::string& ResourceGuid() const = 0;
  virtual void SetResourceGuid(std::string guid) = 0;
  virtual const std::string& ResourcePath() const = 0;
  virtual void SetResourcePath(std::string path) = 0;
  virtual const std::string& Url() const = 0;
  virtual const AssetBundleData& GetAssetBundleData() const = 0;
  virtual void SetAssetBundleData(AssetBundleData data) = 0;
  virtual bool IsLoaded() const = 0;
  // The identity under which caches share loaded objects.
  virtual std::string Key() const = 0;
  virtual LoadedObject DefaultObject() const = 0;
  virtual void SetDefaultObject(const LoadedObject& object) = 0;
  virtual void SetAsset(const LoadedObject& object) = 0;
  virtual LoadedObject GetAsset() const = 0;
  // Loads the object at `path` through the engine's loaders for the reference's class.
  virtual LoadedObject LoadFromPath(const std::string& path) const = 0;

  template <class U>
  std::shared_ptr<U> GetAsset() const {
    LoadedObject o = GetAsset();
    if (o.type == typeid(U)) return std::static_pointer_cast<U>(o.ptr);
    if constexpr (std::is_base_of_v<engine::Object, U>) {
      if (auto* cast = dynamic_cast<U*>(o.object)) return std::shared_ptr<U>(o.ptr, cast);
    }
    return nullptr;
  }
};

class AbstractBaseAsset : public IAsset {
 public:
  ORLIN_REFLECT(AbstractBaseAsset);
};

template <class T>
LoadedObject MakeLoaded(std::shared_ptr<T> object) {
  LoadedObject o;
  if (!object) return o;
  if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<T>>)
    o.object = const_cast<engine::Object*>(static_cast<const engine::Object*>(object.get()));
  o.ptr = std::const_pointer_cast<std::remove_const_t<T>>(std::move(object));
  o.type = typeid(T);
  return o;
}

namespace detail {
// The reference setters work only in the editor outside play mode.
inline void RequireEditing() {
  if (!engine::Application::IsEditor() || engine::Application::IsPlaying())
    throw EditorOnlyException();
}
}  // namespace detail

template <class T>
class AbstractAsset : public AbstractBaseAsset {
 public:
  using ObjectType = T;

  AssetType GetAssetType() const override { return type; }
  void SetAssetType(AssetType t) override {
    detail::RequireEditing();
    type = t;
  }
  std::type_index Type() const override { return typeid(T); }
  const std::string& ResourceGuid() const override { return resourceGuid; }
  void SetResourceGuid(std::string guid) override {
    detail::RequireEditing();
    resourceGuid = std::move(guid);
  }
  const std::string& ResourcePath() const override { return resourcePath; }
  void SetResourcePath(std::string path) override {
    detail::RequireEditing();
    resourcePath = std::move(path);
  }
  const std::string& Url() const override { return url; }
  const AssetBundleData& GetAssetBundleData() const override { return assetBundleData; }
  void SetAssetBundleData(AssetBundleData data) override {
    detail::RequireEditing();
    assetBundleData = std::move(data);
  }
  bool IsLoaded() const override { return loadedObject != nullptr; }
  std::string Key() const override {
    switch (type) {
      case AssetType::Default:
        return "default:" + std::to_string(reinterpret_cast<std::uintptr_t>(object.Get()));
      case AssetType::Resource:
        return "resource:" + resourcePath;
      case AssetType::WWW:
        return "www:" + url;
      case AssetType::AssetBundle:
        // Lengths first, so that no choice of texts makes two different values one key.
        return "bundle:" + Joined(assetBundleData.assetBundleName) +
               Joined(assetBundleData.assetGuid) + Joined(assetBundleData.assetName) +
               Joined(assetBundleData.assetBundleVariant);
    }
    return "reference:" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
  }
  LoadedObject DefaultObject() const override { return MakeLoaded(object.Shared()); }
  void SetDefaultObject(const LoadedObject& o) override {
    detail::RequireEditing();
    object = As(o);
  }
  void SetAsset(const LoadedObject& o) override { loadedObject = As(o); }
  LoadedObject GetAsset() const override { return MakeLoaded(loadedObject); }
  LoadedObject LoadFromPath(const std::string& path) const override {
    return MakeLoaded(engine::AssetRef<T>::Load(path).Shared());
  }
  using IAsset::GetAsset;

  const std::shared_ptr<T>& Value() const { return loadedObject; }
  operator const std::shared_ptr<T>&() const { return loadedObject; }  // NOLINT: implicit

  static void ReflectAsset(engine::ClassBuilder<AbstractAsset>& b) {
    b.template Protected<&AbstractAsset::type>("type")
        .template Protected<&AbstractAsset::url>("url")
        .template Protected<&AbstractAsset::assetBundleData>("assetBundleData")
        .template Protected<&AbstractAsset::resourcePath>("resourcePath")
        .template Protected<&AbstractAsset::resourceGuid>("resourceGuid")
        .template Protected<&AbstractAsset::object>("object")
        .template NotSaved<&AbstractAsset::loadedObject>("loadedObject", engine::kNotInScene);
  }

 protected:
  AssetType type = AssetType::Default;
  std::string url;
  AssetBundleData assetBundleData;
  std::string resourcePath;
  std::string resourceGuid;
  engine::AssetRef<T> object;  // the default object
  std::shared_ptr<T> loadedObject;

 private:
  static std::string Joined(const std::string& s) { return std::to_string(s.size()) + ":" + s; }
  static std::shared_ptr<T> As(const LoadedObject& o) {
    if (!o) return nullptr;
    if (o.type == typeid(T)) return std::static_pointer_cast<T>(o.ptr);
    if constexpr (std::is_base_of_v<engine::Object, std::remove_const_t<T>>) {
      if (auto* cast = dynamic_cast<T*>(o.object)) return std::shared_ptr<T>(o.ptr, cast);
    }
    return nullptr;
  }
};

}  // namespace Quarn::Assets

ORLIN_ENUM(Quarn::Assets::AssetType, "Quarn.Assets.AssetType")
ORLIN_DECLARE_TYPE(Quarn::Assets::AssetBundleData)
ORLIN_DECLARE_TYPE(Quarn::Assets::AbstractBaseAsset)

// Registered as "Quarn.Assets.AbstractAsset`1[[<T's name>]]" when first asked for.
template <class T>
struct engine::Reflection<Quarn::Assets::AbstractAsset<T>> {
  static const ::engine::ClassInfo& Get() {
    static const ::engine::ClassInfo* info =
        ::engine::BuildClass<Quarn::Assets::AbstractAsset<T>, Quarn::Assets::AbstractBaseAsset>(
            std::string("Quarn.Assets.AbstractAsset`1[[") + typeid(T).name() + "]]",
            &Quarn::Assets::AbstractAsset<T>::ReflectAsset);
    return *info;
  }
};

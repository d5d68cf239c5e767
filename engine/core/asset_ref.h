// A field that references a shared asset (a sprite, texture, mesh, material, archetype, font):
// written in scene data as the asset's path, resolved through the resolver registered for the
// asset's class (resources register theirs), shared by every holder and never copied by Clone.
//
//   engine::AssetRef<Sprite> icon;            // in the class
//   b.Field<&ShopIcon::icon>("icon");         // in its Reflect
//   "fields": {"icon": "UI/Icons/Eco"}        // in scene data (null: no asset)
//
// It is not written to object streams (a saved record holds the path in a string instead).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>

#include "engine/core/type_registry.h"

namespace engine {

// Resolves asset paths to shared assets, one resolver per asset class.
class AssetResolvers {
 public:
  using Resolver = std::function<std::shared_ptr<void>(std::string_view path)>;

  // Replaces the resolver for assets of class T (a later registration wins).
  template <class T>
  static void Register(std::function<std::shared_ptr<T>(std::string_view path)> resolve) {
    Set(typeid(T), [resolve = std::move(resolve)](std::string_view path) {
      return std::shared_ptr<void>(std::const_pointer_cast<std::remove_const_t<T>>(resolve(path)));
    });
  }
  template <class T>
  static void Unregister() {
    Set(typeid(T), nullptr);
  }
  // The asset at `path`, or null (no resolver, or no such asset).
  static std::shared_ptr<void> Resolve(std::type_index type, std::string_view path);
  static bool HasResolver(std::type_index type);

 private:
  static void Set(std::type_index type, Resolver resolver);
};

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::string path, std::shared_ptr<T> asset)
      : path_(std::move(path)), asset_(std::move(asset)) {}
  // An asset made or found by code: it has no path of its own.
  template <class U>
  requires std::is_convertible_v<U*, T*> AssetRef(std::shared_ptr<U> asset)  // NOLINT: implicit
      : asset_(std::move(asset)) {}
  AssetRef(std::nullptr_t) {}  // NOLINT

  // Resolves `path`; an empty handle when nothing is found.
  static AssetRef Load(std::string_view path) {
    auto asset = std::static_pointer_cast<T>(AssetResolvers::Resolve(typeid(T), path));
    return asset ? AssetRef(std::string(path), std::move(asset)) : AssetRef();
  }

  T* Get() const { return asset_.get(); }
  T* operator->() const { return asset_.get(); }
  T& operator*() const { return *asset_; }
  explicit operator bool() const { return asset_ != nullptr; }
  const std::shared_ptr<T>& Shared() const { return asset_; }
  operator const std::shared_ptr<T>&() const { return asset_; }  // NOLINT: implicit on purpose
  const std::string& Path() const { return path_; }
  void Reset() {
    path_.clear();
    asset_.reset();
  }
  friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset_ == b.asset_; }

 private:
  std::string path_;
  std::shared_ptr<T> asset_;
};

// The operations scene data uses on an asset reference field.
struct AssetRefOps {
  const std::string& (*path)(const void* field);
  // Resolves `path` into the field; false (field unchanged) when nothing is found. An empty
  // path clears the field.
  bool (*load)(void* field, std::string_view path);
  std::type_index assetType;
};

// Asset references are opaque to streams; scene data and Clone know them by their ops.
template <class T>
struct TypeTraits<AssetRef<T>> {
  static const TypeDesc& Desc() {
    static const AssetRefOps ops{[](const void* f) -> const std::string& {
                                   return static_cast<const AssetRef<T>*>(f)->Path();
                                 },
                                 [](void* f, std::string_view path) -> bool {
                                   auto& ref = *static_cast<AssetRef<T>*>(f);
                                   if (path.empty()) {
                                     ref.Reset();
                                     return true;
                                   }
                                   AssetRef<T> loaded = AssetRef<T>::Load(path);
                                   if (!loaded) return false;
                                   ref = std::move(loaded);
                                   return true;
                                 },
                                 typeid(T)};
    static const TypeDesc d = [] {
      TypeDesc x = detail::MakeDesc<AssetRef<T>>(TypeKind::Opaque);
      x.assetRef = &ops;
      return x;
    }();
    return d;
  }
};

}  // namespace engine

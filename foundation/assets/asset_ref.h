// AssetRef<T>: a serializable reference to an id asset, saved by id and resolved on first read:
// through the scene's Data registry when one exists, else through RuntimeDatabaseManager. A
// failed resolution gives none and is tried again on the next read.
#pragma once

#include <memory>
#include <string>

#include "foundation/assets/data.h"
#include "foundation/assets/runtime_database_manager.h"

namespace Quarn::Database {

template <class T>
class AssetRef {
 public:
  AssetRef() = default;
  AssetRef(std::shared_ptr<T> asset)  // NOLINT: converts implicitly, as a T does
      : asset_(std::move(asset)), id_(asset_ ? asset_->Id() : IdAsset::InvalidId) {}
  explicit AssetRef(std::string id) : id_(std::move(id)) {}

  const std::shared_ptr<T>& Asset() const {
    if (!asset_ && id_ != IdAsset::InvalidId) {
      std::shared_ptr<T> found;
      if (Data::Instance())
        Data::TryGetAsset<T>(id_, found);
      else
        RuntimeDatabaseManager::TryGetAsset<T>(id_, found);
      asset_ = std::move(found);
    }
    return asset_;
  }
  void SetAsset(std::shared_ptr<T> asset) {
    id_ = asset ? asset->Id() : IdAsset::InvalidId;
    asset_ = std::move(asset);
  }

  const std::string& Id() const { return id_; }
  // Drops the held asset; the next read resolves the new id.
  void SetId(std::string id) {
    asset_.reset();
    id_ = std::move(id);
  }

  operator std::shared_ptr<T>() const { return Asset(); }  // NOLINT: as the asset itself

  static void Reflect(engine::ClassBuilder<AssetRef>& b) {
    b.template Field<&AssetRef::asset_>("asset", engine::kNonSerialized | engine::kNotInScene,
                                        engine::Access::Private)
        .template Field<&AssetRef::id_>("id", engine::kNoFlags, engine::Access::Private);
  }

 private:
  mutable std::shared_ptr<T> asset_;
  std::string id_ = IdAsset::InvalidId;
};

}  // namespace Quarn::Database

template <class T>
struct engine::Reflection<Quarn::Database::AssetRef<T>> {
  static const ::engine::ClassInfo& Get() {
    static const ::engine::ClassInfo* info =
        ::engine::BuildClass<Quarn::Database::AssetRef<T>, ::engine::NoBase>(
            "Quarn.Database.AssetRef`1[[" + ::engine::ClassOf<T>().FullName() + ", " +
                std::string(Quarn::kProgramModule) + "]]",
            &Quarn::Database::AssetRef<T>::Reflect);
    return *info;
  }
};

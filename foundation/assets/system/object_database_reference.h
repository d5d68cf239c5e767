// An object database that serves its own list or stands in front of another database of the
// same asset class, loaded through the asset system when initialised and unloaded when shut
// down: a small database that is always present points at a large one in the resources or a
// bundle. Abstract; a concrete database names its three classes.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/runtime/exceptions.h"
#include "foundation/assets/object_database.h"
#include "foundation/assets/system/asset_manager.h"

namespace Quarn::Assets {

// T is the asset class served, TDatabase the database behind the reference and TReference the
// asset reference that loads it. Look-ups ask Delegates() anew on each call, so answers can change
// from the own list to the referenced one between two calls, once the load is in.
template <class T, class TDatabase, class TReference>
class AbstractGenericObjectDatabaseReference
    : public Quarn::Database::AbstractGenericObjectDatabase<T> {
  using Base = Quarn::Database::AbstractGenericObjectDatabase<T>;
  using IdAssetPtr = Quarn::Database::IdAssetPtr;
  using IdAssetPredicate = Quarn::Database::IdAssetPredicate;

 public:
  bool UseReference() const { return useReference; }

  // While the load is pending the base class answers, so until then this speaks of the own list.
  bool IsInitialized() const override {
    return Delegates() ? Referenced()->IsInitialized() : Base::IsInitialized();
  }
  bool TryGetAsset(const std::string& id, IdAssetPtr& asset) override {
    return Delegates() ? Referenced()->TryGetAsset(id, asset) : Base::TryGetAsset(id, asset);
  }
  int GetAssetCount() const override {
    return Delegates() ? Referenced()->GetAssetCount() : Base::GetAssetCount();
  }
  IdAssetPtr GetAssetAt(int index) const override {
    return Delegates() ? Referenced()->GetAssetAt(index) : Base::GetAssetAt(index);
  }
  std::vector<IdAssetPtr> FindAll(const IdAssetPredicate& predicate) const override {
    return Delegates() ? Referenced()->FindAll(predicate) : Base::FindAll(predicate);
  }
  void FindAll(std::vector<IdAssetPtr>& list, const IdAssetPredicate& predicate) const override {
    if (Delegates())
      Referenced()->FindAll(list, predicate);
    else
      Base::FindAll(list, predicate);
  }
  IdAssetPtr FindFirst(const IdAssetPredicate& predicate) const override {
    return Delegates() ? Referenced()->FindFirst(predicate) : Base::FindFirst(predicate);
  }
  // The entries served: the referenced database's while it delegates.
  std::vector<std::shared_ptr<T>> GetEnumerator() const {
    return Delegates() ? Referenced()->Assets() : Base::Assets();
  }

  void Initialize() override {
    if (useReference)
      LoadAndInitializeReference();
    else
      Base::Initialize();
  }
  // Without the reference the base routine is handed on unchanged.
  engine::Routine InitializeAsync() override {
    return useReference ? LoadReferenceRoutine(this) : Base::InitializeAsync();
  }
  void Shutdown() override {
    if (!useReference) return Base::Shutdown();
    if (!reference.IsLoaded()) return;
    // Must come before the unload: afterwards the reference no longer leads to the database.
    Referenced()->Shutdown();
    AssetManager::Instance()->UnloadAsset(reference);
  }

  static void Reflect(engine::ClassBuilder<AbstractGenericObjectDatabaseReference>& b) {
    b.template Private<&AbstractGenericObjectDatabaseReference::useReference>("useReference")
        .template Protected<&AbstractGenericObjectDatabaseReference::reference>("reference");
  }

 protected:
  AbstractGenericObjectDatabaseReference() = default;
  TReference reference;

 private:
  std::shared_ptr<TDatabase> Referenced() const { return reference.template GetAsset<TDatabase>(); }
  // Tests the pointer as well as the loaded state, so the overrides above can use Referenced()
  // without a check of their own.
  bool Delegates() const { return useReference && reference.IsLoaded() && Referenced(); }

  // When the cache answers within the request, the exception passes back through
  // AssetManager::LoadAssetAsync, which logs it. For a reference that was loaded beforehand there
  // is no such catch, and it reaches the caller.
  void InitializeReference() {
    std::shared_ptr<TDatabase> database = Referenced();
    if (!database) throw engine::NullReferenceException("The database reference was not loaded.");
    database->Initialize();
  }
  void LoadAndInitializeReference() {
    if (reference.IsLoaded()) return InitializeReference();
    // The load may finish after this object has been destroyed. The Ref then tests false and the
    // callback leaves the captured this alone.
    engine::Ref<engine::Object> self(this);
    AssetManager::Instance()->LoadAssetAsync(reference, [this, self](IAsset&) {
      if (self) InitializeReference();
    });
  }
  static engine::Routine LoadReferenceRoutine(AbstractGenericObjectDatabaseReference* self) {
    engine::Ref<engine::Object> alive(self);
    // Read before the call below, which for a reference loaded earlier does all the work, so the
    // routine ends without waiting a frame. Otherwise the state is polled once a frame; alive is
    // tested first because self must not be read once the object has gone.
    const bool loaded = self->reference.IsLoaded();
    self->LoadAndInitializeReference();
    if (loaded) co_return;
    while (alive && !self->reference.IsLoaded()) co_await engine::NextFrame{};
  }

  // Off by default, so a database serves its own list unless the saved asset says otherwise.
  bool useReference = false;
};

}  // namespace Quarn::Assets

// Registered as "Quarn.Assets.AbstractGenericObjectDatabaseReference`3[[T],[TDatabase],
// [TReference]]" (full names) when first asked for.
template <class T, class TDatabase, class TReference>
struct engine::Reflection<
    Quarn::Assets::AbstractGenericObjectDatabaseReference<T, TDatabase, TReference>> {
  static const ::engine::ClassInfo& Get() {
    using D = Quarn::Assets::AbstractGenericObjectDatabaseReference<T, TDatabase, TReference>;
    // A local static, so the class is built once for each combination of the three arguments.
    // Their names keep the combinations apart: for the leaf classes of the tests the name ends in
    // [[DbRefTest.Leaf],[DbRefTest.LeafDatabase],[DbRefTest.LeafDatabaseReference]].
    static const ::engine::ClassInfo* info =
        ::engine::BuildClass<D, Quarn::Database::AbstractGenericObjectDatabase<T>>(
            "Quarn.Assets.AbstractGenericObjectDatabaseReference`3[[" +
                ::engine::ClassOf<T>().FullName() + "],[" +
                ::engine::ClassOf<TDatabase>().FullName() + "],[" +
                ::engine::ClassOf<TReference>().FullName() + "]]",
            &D::Reflect);
    return *info;
  }
};

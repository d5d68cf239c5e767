// Object databases: stored assets holding a list of id assets of one class and finding them by
// id. The id dictionary is built on first look-up or by Initialize; look-ups by id work only
// while the game is playing (PlayingOnlyException otherwise).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/routine.h"
#include "foundation/assets/id_asset.h"
#include "foundation/core/mode_exceptions.h"
#include "foundation/core/program_module.h"

namespace Quarn::Database {

using IdAssetPtr = std::shared_ptr<IIdAsset>;
using IdAssetPredicate = std::function<bool(const IIdAsset&)>;

// The view of a database that does not name its asset class, so that databases of different
// classes can share one list or dictionary. Assets come back as IIdAsset pointers, which callers
// cast to the class they need.
class IObjectDatabase {
 public:
  virtual ~IObjectDatabase() = default;
  // The classes the database serves.
  virtual std::vector<const engine::ClassInfo*> ObjectTypes() const = 0;
  virtual bool IsInitialized() const = 0;
  // Not const, because the first look-up may have to build the id dictionary.
  virtual bool TryGetAsset(const std::string& id, IdAssetPtr& asset) = 0;
  virtual int GetAssetCount() const = 0;
  virtual IdAssetPtr GetAssetAt(int index) const = 0;
  virtual std::vector<IdAssetPtr> FindAll(const IdAssetPredicate& predicate) const = 0;
  virtual void FindAll(std::vector<IdAssetPtr>& list, const IdAssetPredicate& predicate) const = 0;
  virtual IdAssetPtr FindFirst(const IdAssetPredicate& predicate) const = 0;
  virtual void Initialize() = 0;
  virtual engine::Routine InitializeAsync() = 0;
  virtual void Shutdown() = 0;
};

// Joins the stored asset and the interface in one non-template base, which is the element type of
// the lists in Data and DatabaseInitializationOperation.
class AbstractObjectDatabase : public engine::DataAsset, public IObjectDatabase {
 public:
  ORLIN_REFLECT(AbstractObjectDatabase);

 protected:
  AbstractObjectDatabase() = default;
};

namespace detail {
// Throws PlayingOnlyException outside play mode.
void RequirePlaying();
}  // namespace detail

// The asset list is the source and the id dictionary is derived from it. Look-ups by id go through
// the dictionary and need play mode; access by index, by predicate or by iteration reads the list
// directly and works at any time.
template <class T>
class AbstractGenericObjectDatabase : public AbstractObjectDatabase {
  static_assert(std::is_base_of_v<IIdAsset, T> && std::is_base_of_v<engine::DataAsset, T>,
                "an object database holds id assets");

 public:
  std::vector<const engine::ClassInfo*> ObjectTypes() const override {
    // Registries use this class as an exact key, so a look-up for a base or a subclass of T does
    // not find the database by it.
    return {&engine::ClassOf<T>()};
  }
  // The dictionary has been built (also after Shutdown, which only empties it).
  bool IsInitialized() const override { return cachedAssetDictionary_.has_value(); }

  bool TryGetAsset(const std::string& id, IdAssetPtr& asset) override {
    std::shared_ptr<T> typed;
    const bool found = TryGetAsset(id, typed);
    asset = typed;
    return found;
  }
  bool TryGetAsset(const std::string& id, std::shared_ptr<T>& asset) {
    // Comes before the dictionary is touched, so a look-up outside play mode throws even when the
    // dictionary is already built.
    detail::RequirePlaying();
    if (!cachedAssetDictionary_) BuildAssetDictionary();
    auto it = cachedAssetDictionary_->find(id);
    asset = it == cachedAssetDictionary_->end() ? nullptr : it->second;
    return asset != nullptr;
  }

  // Counts unset entries too, so that it is also the upper bound for indexes.
  int GetAssetCount() const override { return static_cast<int>(assets_.size()); }
  // The entry at `index`; none outside the list.
  IdAssetPtr GetAssetAt(int index) const override { return Typed(index); }
  std::shared_ptr<T> Typed(int index) const {
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // entries, 0 to 2 are read and -1 or 3 gives none.
    return index >= 0 && index < GetAssetCount() ? assets_[static_cast<std::size_t>(index)]
                                                 : nullptr;
  }

  std::vector<IdAssetPtr> FindAll(const IdAssetPredicate& predicate) const override {
    std::vector<IdAssetPtr> list;
    FindAll(list, predicate);
    return list;
  }
  // Appends in list order and does not clear what the caller's list already holds. Unset entries
  // are skipped because the predicate takes a reference.
  void FindAll(std::vector<IdAssetPtr>& list, const IdAssetPredicate& predicate) const override {
    for (const auto& a : assets_)
      if (a && predicate(*a)) list.push_back(a);
  }
  // The typed form lets the predicate use members of T without a cast.
  void FindAll(std::vector<std::shared_ptr<T>>& list,
               const std::function<bool(const T&)>& predicate) const {
    for (const auto& a : assets_)
      if (a && predicate(*a)) list.push_back(a);
  }
  IdAssetPtr FindFirst(const IdAssetPredicate& predicate) const override {
    for (const auto& a : assets_)
      if (a && predicate(*a)) return a;
    return nullptr;
  }
  std::shared_ptr<T> FindFirst(const std::function<bool(const T&)>& predicate) const {
    for (const auto& a : assets_)
      if (a && predicate(*a)) return a;
    return nullptr;
  }
  // An entry at a uniformly random index; none when the list is empty.
  std::shared_ptr<T> GetRandomAsset() const {
    // An empty list must leave here, as size() - 1 below would wrap around.
    if (assets_.empty()) return nullptr;
    // Seeded once, on the first call, and shared by the databases of the same T.
    static std::mt19937 random{std::random_device{}()};
    // Both bounds are inclusive: three entries give 0 to 2. An unset entry can be picked and is
    // returned as none.
    std::uniform_int_distribution<std::size_t> pick(0, assets_.size() - 1);
    return assets_[pick(random)];
  }

  // Rebuilds even when a dictionary exists, unlike a look-up, which builds only when there is
  // none.
  void Initialize() override { BuildAssetDictionary(); }
  engine::Routine InitializeAsync() override { return InitializeThenWait(this); }
  void Shutdown() override {
    // The emptied dictionary still counts as built, so ids are not found again until Initialize
    // rebuilds it or SetAssets discards it.
    if (cachedAssetDictionary_) cachedAssetDictionary_->clear();
  }

  // Builds the id dictionary: each set entry in list order, a later one replacing an earlier one
  // with the same id.
  virtual void BuildAssetDictionary() {
    detail::RequirePlaying();
    // Filled as a local and moved in at the end, so an exception on the way leaves the previous
    // dictionary as it was. Entries with ids a, b, a give two keys, with a leading to the third
    // entry.
    std::unordered_map<std::string, std::shared_ptr<T>> dictionary;
    for (const auto& a : assets_)
      if (a) dictionary[a->Id()] = a;
    cachedAssetDictionary_ = std::move(dictionary);
  }

  const std::vector<std::shared_ptr<T>>& Assets() const { return assets_; }
  // Iteration covers the raw list, so a loop over the database must expect unset entries.
  typename std::vector<std::shared_ptr<T>>::const_iterator begin() const { return assets_.begin(); }
  typename std::vector<std::shared_ptr<T>>::const_iterator end() const { return assets_.end(); }

  static void Reflect(engine::ClassBuilder<AbstractGenericObjectDatabase>& b) {
    b.template Field<&AbstractGenericObjectDatabase::assets_>("assets", engine::kNoFlags,
                                                              engine::Access::Private);
  }

 protected:
  AbstractGenericObjectDatabase() = default;
  // Subclasses may fill the list in code instead of the asset file.
  void SetAssets(std::vector<std::shared_ptr<T>> assets) {
    assets_ = std::move(assets);
    // Discarded, not cleared: with no dictionary present, the next look-up builds one from the new
    // list.
    cachedAssetDictionary_.reset();
  }

 private:
  // The routine holds a plain pointer, so the database must stay alive until the build has run.
  // The wait that follows gives each database in a sequence a frame of its own.
  static engine::Routine InitializeThenWait(AbstractGenericObjectDatabase* self) {
    self->Initialize();
    co_await engine::NextFrame{};
  }

  // In asset file order; entries may be unset.
  std::vector<std::shared_ptr<T>> assets_;
  // No value means not built yet, which differs from built but empty.
  std::optional<std::unordered_map<std::string, std::shared_ptr<T>>> cachedAssetDictionary_;
};

}  // namespace Quarn::Database

ORLIN_DECLARE_TYPE(Quarn::Database::AbstractObjectDatabase)

template <class T>
struct engine::Reflection<Quarn::Database::AbstractGenericObjectDatabase<T>> {
  // Each T gets its own class record, built on the first call and kept. The name includes T's full
  // name, so databases of different classes register under different names.
  static const ::engine::ClassInfo& Get() {
    static const ::engine::ClassInfo* info =
        ::engine::BuildClass<Quarn::Database::AbstractGenericObjectDatabase<T>,
                             Quarn::Database::AbstractObjectDatabase>(
            "Quarn.Database.AbstractGenericObjectDatabase`1[[" + ::engine::ClassOf<T>().FullName() +
                ", " + std::string(Quarn::kProgramModule) + "]]",
            &Quarn::Database::AbstractGenericObjectDatabase<T>::Reflect);
    return *info;
  }
};

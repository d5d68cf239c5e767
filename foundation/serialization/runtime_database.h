// A manager's records keyed by GUID text, enumerated in the order of addition (a slot freed by a
// removal is reused by the next addition), saved whole as one object graph.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/exceptions.h"
#include "engine/runtime/ordered_dictionary.h"
#include "foundation/core/program_module.h"
#include "foundation/serialization/serialized_unique.h"

namespace Quarn::Database {

template <class T>
class IRuntimeDatabase {
 public:
  using Record = std::shared_ptr<T>;
  using Predicate = std::function<bool(const Record&)>;

  virtual ~IRuntimeDatabase() = default;
  virtual std::vector<Record> ToArray() const = 0;
  virtual bool Add(const Record& record) = 0;
  virtual bool Remove(const Record& record) = 0;
  virtual bool Remove(std::string_view guid) = 0;
  virtual bool TryGetByGUID(std::string_view guid, Record& record) const = 0;
  virtual Record GetByGUID(std::string_view guid) const = 0;
  virtual int CountAll(const Predicate& predicate) const = 0;
  virtual void Clear() = 0;
  virtual Record FindFirst(const Predicate& predicate) const = 0;
  virtual std::vector<Record> FindAll(const Predicate& predicate) const = 0;
  virtual void FindAll(std::vector<Record>& list, const Predicate& predicate) const = 0;
};

template <class T>
class RuntimeDatabase : public IRuntimeDatabase<T> {
  static_assert(std::is_base_of_v<ISerializedUnique, T>, "records must have a GUID");

 public:
  using Record = std::shared_ptr<T>;
  using Predicate = typename IRuntimeDatabase<T>::Predicate;
  using RecordDelegate = std::function<void(const Record&)>;
  using Dictionary = engine::OrderedDictionary<std::string, Record>;

  static void Reflect(engine::ClassBuilder<RuntimeDatabase>& b) {
    b.template Protected<&RuntimeDatabase::records>("records");
  }

  RuntimeDatabase() = default;
  // The same GUID-record pairs in a new dictionary; the records themselves are shared.
  RuntimeDatabase(const RuntimeDatabase& rhs) { CopyFrom(rhs); }
  RuntimeDatabase& operator=(const RuntimeDatabase& rhs) {
    if (this != &rhs) {
      records.Clear();
      CopyFrom(rhs);
    }
    return *this;
  }
  ~RuntimeDatabase() override = default;

  int Count() const { return static_cast<int>(records.Count()); }
  bool IsEmpty() const { return records.Count() == 0; }

  // False, and no change, when a record with the same GUID is already held.
  bool Add(const Record& record) override {
    if (!record) throw engine::ArgumentNullException("record");
    return records.TryAdd(record->Guid(), record);
  }
  bool Remove(const Record& record) override {
    if (!record) throw engine::ArgumentNullException("record");
    return Remove(record->Guid());
  }
  bool Remove(std::string_view guid) final { return records.Remove(std::string(guid)); }

  bool TryGetByGUID(std::string_view guid, Record& record) const final {
    record.reset();
    if (guid.empty()) return false;
    return records.TryGetValue(std::string(guid), record);
  }
  Record GetByGUID(std::string_view guid) const final {
    Record record;
    TryGetByGUID(guid, record);
    return record;
  }

  int CountAll(const Predicate& predicate) const override {
    int n = 0;
    for (Record r : *this)  // a copy: the predicate may drop the slot's reference
      if (predicate(r)) ++n;
    return n;
  }
  void Clear() final { records.Clear(); }

  Record FindFirst(const Predicate& predicate) const final {
    for (Record r : *this)  // a copy: the predicate may drop the slot's reference
      if (predicate(r)) return r;
    return nullptr;
  }
  // The first record (in order) whose row `rowOf(record)` satisfies `matches`; a record without a
  // row (saved against rows the game data no longer has) is skipped with `orphanError` logged.
  template <class RowOf, class Matches>
  Record FirstWithRow(RowOf rowOf, Matches matches, std::string_view orphanError) const {
    for (const Record& candidate : *this) {
      const auto& row = rowOf(*candidate);
      if (!row) {
        engine::Debug::LogError(std::string(orphanError));
        continue;
      }
      if (matches(*row)) return candidate;
    }
    return nullptr;
  }
  std::vector<Record> FindAll(const Predicate& predicate) const final {
    std::vector<Record> list;
    FindAll(list, predicate);
    return list;
  }
  void FindAll(std::vector<Record>& list, const Predicate& predicate) const final {
    for (Record r : *this)  // a copy: the predicate may drop the slot's reference
      if (predicate(r)) list.push_back(r);
  }

  std::vector<Record> ToArray() const final {
    std::vector<Record> all;
    all.reserve(records.Count());
    for (const Record& r : *this) all.push_back(r);
    return all;
  }

  // The same snapshot into `all` (emptied first), for a caller that reuses its list.
  void CopyTo(std::vector<Record>& all) const {
    all.clear();
    for (const Record& r : *this) all.push_back(r);
  }

  // Calls back once per record of a snapshot taken first, so the callback may add and remove.
  void ForEach(const RecordDelegate& callback) const {
    for (const Record& r : ToArray()) callback(r);
  }

  // Walks the records in enumeration order. Changing the database during the walk makes the
  // walk fail (InvalidOperationException) at its next step.
  class const_iterator {
   public:
    using Inner = typename Dictionary::const_iterator;
    using value_type = Record;
    using reference = const Record&;
    using difference_type = std::ptrdiff_t;

    const_iterator() = default;
    explicit const_iterator(Inner inner) : inner_(std::move(inner)) {}
    reference operator*() const { return (*inner_).second; }
    const Record* operator->() const { return &(*inner_).second; }
    const_iterator& operator++() {
      ++inner_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return inner_ == other.inner_; }
    bool operator!=(const const_iterator& other) const { return !(*this == other); }

   private:
    Inner inner_{};
  };
  const_iterator begin() const { return const_iterator(records.begin()); }
  const_iterator end() const { return const_iterator(records.end()); }

 protected:
  Dictionary records;

 private:
  // The source's own pairs: a record whose GUID changed since it was added stays under its key.
  void CopyFrom(const RuntimeDatabase& rhs) { records = rhs.records; }
};

}  // namespace Quarn::Database

// Registered as "Quarn.Database.RuntimeDatabase`1[[<record class>, <module>]]" when first asked
// for, which a subclass's registration does at load time.
template <class T>
struct engine::Reflection<Quarn::Database::RuntimeDatabase<T>> {
  static const ::engine::ClassInfo& Get() {
    static const ::engine::ClassInfo* info =
        ::engine::BuildClass<Quarn::Database::RuntimeDatabase<T>, ::engine::NoBase>(
            "Quarn.Database.RuntimeDatabase`1[[" + ::engine::ClassOf<T>().FullName() + ", " +
                std::string(Quarn::kProgramModule) + "]]",
            &Quarn::Database::RuntimeDatabase<T>::Reflect);
    return *info;
  }
};

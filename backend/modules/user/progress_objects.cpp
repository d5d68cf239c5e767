/*
 * Turns the game's live records into small value objects and those into JSON text for the user
 * module's mirror calls. The three Select functions differ only in the filter and the field
 * mapping they hand to one shared loop, and the ToJsonText overloads likewise share one writer.
 * The objects are copies, so the text reflects the records at the moment of selection.
 */
#include "backend/modules/user/progress_objects.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace Orlin::Backend {

namespace {

template <class Record>
const auto& RowOf(const Record& record) {
  return record.Settings();
}

// `keep` decides whether a record counts and `make` builds its object. Null records are skipped
// silently.
template <class Record, class Object, class Keep, class Make>
std::vector<Object> Select(const std::vector<std::shared_ptr<Record>>& records, const char* kind,
                           Keep keep, Make make) {
  std::vector<Object> out;
  for (const auto& record : records) {
    if (!record || !keep(*record)) continue;
    // This comes after `keep`, so a missing row is reported only for a record that counts, and
    // before `make`, which reads through the row.
    if (!RowOf(*record)) {
      engine::Debug::LogError(std::string("Mirror: a ") + kind + " record without its row");
      continue;
    }
    out.push_back(make(*record));
  }
  return out;
}

template <class Object, class Fill>
std::string Write(const std::vector<Object>& objects, Fill fill) {
  // The ordered variant keeps the fields as `fill` adds them; plain nlohmann::json would sort them
  // by name. An empty list is written as "[]".
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& object : objects) {
    nlohmann::ordered_json entry = nlohmann::ordered_json::object();
    fill(entry, object);
    list.push_back(std::move(entry));
  }
  return list.dump();
}

}  // namespace

std::vector<AnimalObject> SelectAnimals(
    const std::vector<std::shared_ptr<GameLogic::AnimalRecord>>& records) {
  using Status = GameData::AnimalEnum::AnimalCaptureStatus;
  return Select<GameLogic::AnimalRecord, AnimalObject>(
      records, "animal", [](const auto& r) { return r.CaptureStatus() != Status::Unseen; },
      [](const auto& r) {
        // The enumerations travel as their numeric values, so renumbering them would change what
        // the backend receives.
        return AnimalObject{static_cast<int>(r.Settings()->Species),
                            static_cast<int>(r.CaptureStatus()), r.AnimalLevel()};
      });
}

std::vector<ItemObject> SelectItems(
    const std::vector<std::shared_ptr<GameLogic::ItemRecord>>& records) {
  return Select<GameLogic::ItemRecord, ItemObject>(
      records, "item", [](const auto& r) { return r.IsBought(); },
      [](const auto& r) {
        return ItemObject{static_cast<int>(r.Settings()->Sort), r.ItemLevel()};
      });
}

std::vector<TreeObject> SelectTrees(
    const std::vector<std::shared_ptr<GameLogic::TreeRecord>>& records) {
  return Select<GameLogic::TreeRecord, TreeObject>(
      records, "tree", [](const auto& r) { return r.TreeLevel() > 0; },
      [](const auto& r) {
        // Trees are identified by the row's name, unlike animals and items, which use an
        // enumeration number.
        return TreeObject{r.Settings()->Name, r.TreeLevel()};
      });
}

std::string ToJsonText(const std::vector<AnimalObject>& objects) {
  return Write(objects, [](auto& e, const AnimalObject& o) {
    e["Species"] = o.Species;
    e["CaptureStatus"] = o.CaptureStatus;
    e["Level"] = o.Level;
  });
}

// An item with Sort 3 and Level 2 becomes [{"Sort":3,"Level":2}].
std::string ToJsonText(const std::vector<ItemObject>& objects) {
  return Write(objects, [](auto& e, const ItemObject& o) {
    e["Sort"] = o.Sort;
    e["Level"] = o.Level;
  });
}

std::string ToJsonText(const std::vector<TreeObject>& objects) {
  return Write(objects, [](auto& e, const TreeObject& o) {
    e["Name"] = o.Name;
    e["Level"] = o.Level;
  });
}

}  // namespace Orlin::Backend

/*
 * Levels up item records from a list with one row per item sort. The list is a snapshot that stays
 * empty until it is refreshed and is rebuilt after each level-up. Names and levels are still read
 * live, since the rows hold the records themselves.
 */
#include <imgui.h>

#include <algorithm>

#include "devtools/cheats/cheat_pages.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"

ORLIN_DEFINE_TYPE(Orlin::DeveloperTools::ItemConsole, Quarn::AbstractConsole,
                  "Orlin.DeveloperTools.ItemConsole")

namespace Orlin::DeveloperTools {

using GameData::ItemEnum;

void ItemConsole::Reflect(engine::ClassBuilder<ItemConsole>&) {}

void ItemConsole::RefreshItemCache() {
  cachedItemRecords.clear();
  // The item sorts that have records, ascending: the others give no row.
  std::vector<ItemEnum::ItemSort> sorts;
  if (const auto& items = GameLogic::ItemManager::Instance().ItemRDB())
    for (std::shared_ptr<GameLogic::ItemRecord> item : *items)
      if (item && item->Settings()) sorts.push_back(item->Settings()->Sort);
  // unique drops only equal neighbours, so the sort must come first: 3, 1, 3 becomes 1, 3, 3 and
  // then 1, 3.
  std::sort(sorts.begin(), sorts.end());
  sorts.erase(std::unique(sorts.begin(), sorts.end()), sorts.end());
  for (const ItemEnum::ItemSort sort : sorts)
    if (auto record = GameLogic::ItemManager::Instance().GetRecordForItemSort(sort))
      cachedItemRecords.push_back(std::move(record));
}

void ItemConsole::LevelUp(const std::shared_ptr<GameLogic::ItemRecord>& item) {
  if (item) item->LevelUp();
  RefreshItemCache();
}

void ItemConsole::OnGUI() {
  if (ImGui::Button("Refresh items")) RefreshItemCache();
  ImGui::BeginChild("items");
  // The pass draws the list as it was when it began: "Level up" rebuilds it meanwhile.
  const std::vector<std::shared_ptr<GameLogic::ItemRecord>> shown = cachedItemRecords;
  for (const auto& item : shown) {
    if (!item) continue;
    // Every row has a "Level up" button; the address gives each its own ID.
    ImGui::PushID(item.get());
    const std::string name = item->Settings() ? item->Settings()->Name : std::string();
    ImGui::Text("Name: %s", name.c_str());
    // Shown as stored, without the 1 the animal page adds.
    ImGui::Text("Level: %d", item->ItemLevel());
    if (ImGui::Button("Level up")) LevelUp(item);
    ImGui::PopID();
  }
  ImGui::EndChild();
}

}  // namespace Orlin::DeveloperTools

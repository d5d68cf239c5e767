/*
 * Shows the current tree's sockets and changes what stands in them. RefreshSocketCacheData builds
 * a snapshot with one entry per socket, the drawing reads it, and the buttons call methods that
 * change the socket or item record and then rebuild it. Entries are addressed by their index in
 * that snapshot, so an index is good only as long as the socket list keeps its order. Nothing is
 * listed until the first refresh.
 */
#include <imgui.h>

#include "backend/hub/backend_manager.h"
#include "devtools/cheats/cheat_pages.h"
#include "world/animals/animal_manager.h"
#include "world/items/item_record.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_DEFINE_TYPE(Orlin::DeveloperTools::SocketConsole, Quarn::AbstractConsole,
                  "Orlin.DeveloperTools.SocketConsole")

namespace Orlin::DeveloperTools {

using GameLogic::ItemRecord;
using GameLogic::SocketRecord;
using GameLogic::TreeManager;

void SocketConsole::Reflect(engine::ClassBuilder<SocketConsole>&) {}

void SocketConsole::RefreshSocketCacheData() {
  // Cleared before the checks, so without a current tree the old tree's sockets do not linger and
  // the page shows only its refresh button.
  cachedSocketData.clear();
  const auto& tree = TreeManager::Instance().CurrentTree();
  if (!tree || !tree->Sockets()) return;
  Backend::BackendManager* backend = Backend::BackendManager::Instance();
  for (std::shared_ptr<SocketRecord> socket : *tree->Sockets()) {
    if (!socket) continue;
    SocketData data;
    data.socketRecord = socket;
    socket->GetItemRecordsForTreeLevel(tree->TreeLevel(), &data.unlockedItems,
                                       &data.lockedItemRecords);
    const auto& item = socket->CurrentItem();
    // The animals of the item's last level group; an item without any draws none.
    if (item && item->Settings() && !item->Settings()->Animals.empty() && backend) {
      // Only the last group counts: with groups of 1, 2 and 3 animals, the 3 of the last are
      // offered.
      for (const auto& entry : item->Settings()->Animals.back().Animals)
        data.allowedAnimals.push_back(
            backend->GameData().GetSettingsForAnimalSpecies(entry.Species));
    }
    cachedSocketData.push_back(std::move(data));
  }
}

// An entry past the end or a null item changes no socket, yet the list is still rebuilt.
void SocketConsole::AddToSocket(std::size_t entry, const std::shared_ptr<ItemRecord>& item) {
  if (entry < cachedSocketData.size() && item)
    cachedSocketData[entry].socketRecord->AddItemToSocket(item);
  RefreshSocketCacheData();
}

void SocketConsole::RemoveCurrentItem(std::size_t entry) {
  if (entry < cachedSocketData.size()) cachedSocketData[entry].socketRecord->RemoveCurrentItem();
  RefreshSocketCacheData();
}

// Without a current item the animal has nowhere to go, and only the rebuild happens. The page
// offers settings, so the record is looked up by species.
void SocketConsole::AddAnimal(std::size_t entry, const GameData::AnimalData& animal) {
  if (entry < cachedSocketData.size()) {
    // The reference lives only in this block: the rebuild below clears the cache that shares
    // ownership of the record.
    SocketRecord& socket = *cachedSocketData[entry].socketRecord;
    if (const auto& item = socket.CurrentItem())
      item->SetCurrentAnimal(
          &socket, GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(animal.Species));
  }
  RefreshSocketCacheData();
}

void SocketConsole::RemoveAnimal(std::size_t entry) {
  if (entry < cachedSocketData.size()) {
    SocketRecord& socket = *cachedSocketData[entry].socketRecord;
    if (const auto& item = socket.CurrentItem()) item->RemoveCurrentAnimal(&socket);
  }
  RefreshSocketCacheData();
}

void SocketConsole::ShowCurrentTreeSockets() {
  if (ImGui::Button("Refresh socket data")) RefreshSocketCacheData();
  // Leaves before BeginChild, so no EndChild is owed.
  if (cachedSocketData.empty()) return;
  ImGui::BeginChild("sockets");
  ImGui::TextUnformatted("Current sockets: ");
  const auto itemName = [](const std::shared_ptr<ItemRecord>& item) {
    return item && item->Settings() ? item->Settings()->Name : std::string();
  };
  // The count is read on every step: a rebuild by a button counts for the entries after it.
  for (std::size_t i = 0; i < cachedSocketData.size(); ++i) {
    const SocketData data = cachedSocketData[i];  // a rebuild may replace the entry
    ImGui::PushID(static_cast<int>(i));
    ImGui::BeginGroup();
    const auto& settings = data.socketRecord->Settings();
    ImGui::TextUnformatted(settings ? settings->Name.c_str() : "");
    ImGui::TextUnformatted("Allowed Items:");
    // Runs on across both lists so that no two rows share an ID: after 4 unlocked items the first
    // locked one gets 4.
    int row = 0;
    const auto itemRow = [&](const std::shared_ptr<ItemRecord>& item, const std::string& label) {
      ImGui::PushID(row++);
      ImGui::TextUnformatted(label.c_str());
      ImGui::SameLine();
      // Asks about any socket, not this one: an item placed in one socket reads "Placed" under the
      // others too.
      if (item->IsCurrentlyInSocket()) {
        ImGui::TextUnformatted("Placed");
      } else if (ImGui::Button("Add to socket")) {
        AddToSocket(i, item);
      }
      ImGui::PopID();
    };
    for (const auto& item : data.unlockedItems)
      if (item) itemRow(item, itemName(item) + ":");
    for (const auto& [item, level] : data.lockedItemRecords)
      if (item) itemRow(item, itemName(item) + ": (locked in real game");
    const auto& current = data.socketRecord->CurrentItem();
    if (current && ImGui::Button("Remove current item")) RemoveCurrentItem(i);
    ImGui::TextUnformatted("Allowed Animals:");
    for (std::size_t a = 0; a < data.allowedAnimals.size(); ++a) {
      const auto& animal = data.allowedAnimals[a];
      if (!animal) continue;
      // Starts at 1000 to stay clear of the item rows' IDs, which begin at 0 in the same scope.
      ImGui::PushID(1000 + static_cast<int>(a));
      ImGui::Text("%s:", animal->Name.c_str());
      ImGui::SameLine();
      if (ImGui::Button("Add")) AddAnimal(i, *animal);
      ImGui::PopID();
    }
    if (current && current->CurrentAnimal() && ImGui::Button("Remove Animal")) RemoveAnimal(i);
    ImGui::EndGroup();
    ImGui::Separator();
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void SocketConsole::OnGUI() {
  ShowCurrentTreeSockets();
}

}  // namespace Orlin::DeveloperTools

// The progress records the user module mirrors to the backend, and their JSON text: a list of
// objects with the fields in this order, enumerations as numbers.
#pragma once

#include <string>
#include <vector>

#include "world/animals/animal_manager.h"
#include "world/items/item_manager.h"
#include "world/trees/tree_manager.h"

namespace Orlin::Backend {

struct AnimalObject {
  int Species = 0;
  int CaptureStatus = 0;
  int Level = 0;
};

struct ItemObject {
  int Sort = 0;
  int Level = 0;
};

struct TreeObject {
  std::string Name;
  int Level = 0;
};

// The records that count, in stored order: animals seen or captured, bought items, trees above
// level 0. A record without its game-data row is left out with an error (it names nothing).
std::vector<AnimalObject> SelectAnimals(
    const std::vector<std::shared_ptr<GameLogic::AnimalRecord>>& records);
std::vector<ItemObject> SelectItems(
    const std::vector<std::shared_ptr<GameLogic::ItemRecord>>& records);
std::vector<TreeObject> SelectTrees(
    const std::vector<std::shared_ptr<GameLogic::TreeRecord>>& records);

std::string ToJsonText(const std::vector<AnimalObject>& objects);
std::string ToJsonText(const std::vector<ItemObject>& objects);
std::string ToJsonText(const std::vector<TreeObject>& objects);

}  // namespace Orlin::Backend

// What the task and achievement managers share: the game data in force and the whole numbers of
// a claim's server result.
#pragma once

#include <nlohmann/json.hpp>

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"

namespace Orlin::GameLogic {

// The hub's game data; none before the hub exists.
inline GameData::IGameDataModule* CurrentGameData() {
  auto* hub = Backend::BackendManager::Instance();
  return hub ? &hub->GameData() : nullptr;
}

// A result's whole number under `key` (a fraction is cut); 0 when missing or not a number.
inline int ResultNumber(const nlohmann::json& result, const char* key) {
  if (!result.is_object()) return 0;
  const auto it = result.find(key);
  if (it == result.end() || !it->is_number()) return 0;
  return it->is_number_integer() ? it->get<int>() : static_cast<int>(it->get<double>());
}

}  // namespace Orlin::GameLogic

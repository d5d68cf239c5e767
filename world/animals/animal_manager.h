// Owns one animal record per species of the game data, saved as "AnimalRDB", and brings them up
// to date when the Animals table changes version.
#pragma once

#include <memory>
#include <vector>

#include "foundation/core/abstract_singleton.h"
#include "world/animals/animal_record.h"
#include "world/time/i_savable.h"

namespace Orlin::GameLogic {

class AnimalManager : public Quarn::AbstractSingleton<AnimalManager>, public ISavable {
 public:
  static constexpr const char* kRecordKey = "AnimalRDB";

  ~AnimalManager() override;

  // Reads the records and applies a game-data version change (once until Shutdown).
  void Initialize();
  void Shutdown() { isInitialized = false; }
  bool IsInitialized() const { return isInitialized; }
  // ISavable: the records under "AnimalRDB" (written, not committed).
  void Save() override;

  // None for None; else the first record of that species.
  std::shared_ptr<AnimalRecord> GetRecordForAnimalSpecies(
      GameData::AnimalEnum::AnimalSpecies species) const;
  const std::shared_ptr<AnimalRuntimeDatabase>& AnimalRDB() const { return animalRDB; }
  // The records in set order (what the backend mirror reads).
  std::vector<std::shared_ptr<AnimalRecord>> Records() const { return animalRDB->ToArray(); }

 private:
  friend class Quarn::AbstractSingleton<AnimalManager>;
  AnimalManager() = default;
  void OnCreated() override;
  void UpdateData();

  bool isInitialized = false;
  std::shared_ptr<AnimalRuntimeDatabase> animalRDB = std::make_shared<AnimalRuntimeDatabase>();
};

}  // namespace Orlin::GameLogic

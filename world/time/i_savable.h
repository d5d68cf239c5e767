// Anything the time manager saves: each writes its own record set to the settings store; the
// caller commits the store once, after every set it asked for is written.
#pragma once

namespace Orlin::GameLogic {

class ISavable {
 public:
  virtual ~ISavable() = default;
  // Writes the record set to the settings store (in memory); it reaches the disk with the next
  // commit of the store.
  virtual void Save() = 0;
};

// A one-off save of one record set (a new record, a game-data update, a teardown): writes it and
// commits the store's changes. A change that touches the sets of several savables (a payment and
// what it bought) saves everything instead (OrlinTimeManager::SaveEverything), so that they are
// committed together.
void SaveAndCommit(ISavable& savable);

}  // namespace Orlin::GameLogic

// Anything the time manager saves: each writes its own record set to the settings store and
// then queues a flush of the store.
#pragma once

namespace Orlin::GameLogic {

class ISavable {
 public:
  virtual ~ISavable() = default;
  virtual void Save() = 0;
};

// Queues the settings store's flush to disk on the main-thread dispatcher (a later frame); during
// an autosave the flush waits for its last savable, so the whole save is one commit.
void QueueSettingsFlush();

}  // namespace Orlin::GameLogic

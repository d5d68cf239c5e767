// The game's backend start-up: installs the engine's local services (the local game backend,
// analytics with push, the ad network, attribution, local notifications) and follows the hub's
// progress until the game data is ready. The loading scene's loader creates and starts the hub;
// for content without a loading scene Start puts a hub in place and starts it itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/services/backend/local_game_backend.h"
#include "engine/services/notifications/local_notifications.h"

namespace Orlin::Backend {
class BackendManager;
}

namespace orlin {

class GameStartup {
 public:
  // The local backend serves `contentFolder`/backend and keeps its state in
  // `dataFolder`/backend/state.db.
  // `syncEachCommit`: whether each commit of the backend's state is synced to the disk.
  GameStartup(std::filesystem::path contentFolder, std::filesystem::path dataFolder,
              bool syncEachCommit = true);
  // Removes the hub and the services again (the backend's state file is released).
  ~GameStartup();
  GameStartup(const GameStartup&) = delete;
  GameStartup& operator=(const GameStartup&) = delete;

  // Installs the services and, with `startHub`, creates the hub and starts it. False, with the
  // reason in Error(), when the backend's state cannot be used (another process holds it).
  bool Start(bool startHub = true);

  // Called with every progress report: loads still missing, loads expected.
  std::function<void(int left, int total)> onProgress;

  bool Ready() const { return ready_; }
  int Left() const { return left_; }
  int Total() const { return total_; }
  // The content files the backend was asked to deliver (tables not yet in the device cache).
  std::size_t ContentDownloads() const;
  // The logins that reached the backend.
  std::size_t Logins() const;
  const std::string& Error() const { return error_; }
  // What made the game data fail to load ("Table Trees: ..."); empty while nothing failed.
  const std::string& DataFailure() const { return dataFailure_; }
  // The phone's local notifications as the game scheduled them.
  const engine::services::LocalNotificationService* Notifications() const {
    return notifications_.get();
  }

 private:
  std::filesystem::path contentFolder_;
  std::filesystem::path dataFolder_;
  bool syncEachCommit_;
  std::shared_ptr<engine::services::LocalGameBackend> backend_;
  std::shared_ptr<engine::services::LocalNotificationService> notifications_;
  Orlin::Backend::BackendManager* hub_ = nullptr;
  engine::EventHandle progress_;
  engine::EventHandle ready_handle_;
  engine::EventHandle failed_handle_;
  bool ready_ = false;
  int left_ = -1;
  int total_ = -1;
  std::string error_;
  std::string dataFailure_;
};

}  // namespace orlin

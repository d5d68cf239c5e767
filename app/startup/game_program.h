// One run of the game on a data folder, as the orlin program starts and ends it: the data
// folder (locked for the run), the settings store in it, the culture, the content's build scenes,
// the backend services and the loading scene; at the end the quit (whose subscribers save the
// settings, as a loss of focus does) and the last save. The program's window, sound and frame
// loop stay outside, so a headless test runs the very same start-up on its own clocks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/startup/game_startup.h"
#include "engine/core/event.h"
#include "engine/core/file_system.h"

namespace engine {
class CultureInfo;
class SettingsStore;
}  // namespace engine

namespace orlin {

struct ProgramSettings {
  std::filesystem::path contentFolder;  // holds the backend's files (checked by the caller)
  std::filesystem::path dataFolder;     // empty: the user's data directory
  const engine::CultureInfo* culture = nullptr;  // pinned; null for the device culture setting
  std::string version;                           // chooses the backend's configuration entry
  // Each commit of the settings and of the backend's state is synced to the disk. Runs that only
  // simulate time turn it off: their files are synced once, at the end (a kill still leaves the
  // last complete save; only a power cut could lose the last commits).
  bool syncEachSave = true;
};

class GameProgram {
 public:
  explicit GameProgram(ProgramSettings settings);
  // Closes the run when Close was not called (the settings are saved).
  ~GameProgram();
  GameProgram(const GameProgram&) = delete;
  GameProgram& operator=(const GameProgram&) = delete;

  // Prepares the data folder, the settings store, the culture and the build scenes. False,
  // with the reason in Error(), when the run cannot go on (exit 1).
  bool Open();
  // Starts the backend services and loads the loading scene (build index 0), which asks for the
  // consent and loads the game; content without build scenes starts the hub at once. False,
  // with the reason in Error(), when the backend's state cannot be used.
  bool Start();

  // Quits the engine when it has not quit yet: the quit hooks save the player's data.
  void Quit();
  // Quits, releases the backend and saves the settings; false when the save failed.
  bool Close();

  GameStartup& Startup() { return *startup_; }
  const GameStartup& Startup() const { return *startup_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }
  const std::string& DeviceId() const { return deviceId_; }
  const std::string& Error() const { return error_; }
  // The active scene as the run quit (empty before the quit).
  const std::string& SceneAtQuit() const { return sceneAtQuit_; }
  std::size_t RootsAtQuit() const { return rootsAtQuit_; }

  // Called when the quit saved the settings.
  std::function<void()> onSavedAtQuit;

  static constexpr const char* kSettingsFile = "settings.db";
  static constexpr const char* kLockFile = "orlin.lock";

 private:
  ProgramSettings settings_;
  std::filesystem::path dataFolder_;
  engine::FileLock lock_;
  std::shared_ptr<engine::SettingsStore> store_;
  std::unique_ptr<GameStartup> startup_;
  std::string deviceId_;
  std::string error_;
  std::string sceneAtQuit_;
  std::size_t rootsAtQuit_ = 0;
  engine::EventHandle quitScene_;
  engine::EventHandle quitSave_;
  engine::EventHandle focusSave_;
  bool started_ = false;
  bool closed_ = false;
};

}  // namespace orlin

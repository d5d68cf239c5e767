#include "app/startup/game_program.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/assets/archetype.h"
#include "engine/assets/build_list.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/system_info.h"
#include "engine/core/type_registry.h"
#include "engine/runtime/culture.h"
#include "engine/settings/settings_store.h"
#include "platform/lifecycle/detect_application_quit.h"

namespace orlin {

namespace {

namespace fs = std::filesystem;

// The settings key holding the device's culture name; "en-US" when absent.
constexpr const char* kDeviceCultureKey = "device_culture";
constexpr const char* kDefaultCulture = "en-US";

// The culture to run in: the pinned one, else the device culture setting. A stored name that is
// not a known culture must not keep the program from starting: it is reported and the default
// is used.
const engine::CultureInfo& ChooseCulture(const engine::CultureInfo* pinned,
                                         const engine::SettingsStore& settings) {
  if (pinned) return *pinned;
  if (!settings.HasKey(kDeviceCultureKey)) return engine::CultureInfo::Get(kDefaultCulture);
  const std::string name = settings.GetString(kDeviceCultureKey);
  const engine::CultureInfo* culture = name.empty() ? nullptr : engine::CultureInfo::Find(name);
  if (culture) return *culture;
  std::fprintf(stderr, "orlin: the device culture setting '%s' is not a known culture; using %s\n",
               name.c_str(), kDefaultCulture);
  return engine::CultureInfo::Get(kDefaultCulture);
}

}  // namespace

GameProgram::GameProgram(ProgramSettings settings) : settings_(std::move(settings)) {}

GameProgram::~GameProgram() {
  if (!closed_) Close();
}

bool GameProgram::Open() {
  std::error_code ec;
  if (!settings_.dataFolder.empty()) {
    fs::create_directories(settings_.dataFolder, ec);
    const fs::path dir = ec ? fs::path() : fs::absolute(settings_.dataFolder, ec);
    if (ec) {
      error_ = "cannot use data folder '" + settings_.dataFolder.string() + "': " + ec.message();
      return false;
    }
    engine::Application::SetDataDirectory(dir.string());
  }
  dataFolder_ = engine::Application::PersistentDataPath();
  fs::create_directories(dataFolder_, ec);
  if (ec) {
    error_ = "cannot use data folder '" + dataFolder_.string() + "': " + ec.message();
    return false;
  }
  switch (lock_.TryLock((dataFolder_ / kLockFile).string())) {
    case engine::FileLock::Status::Locked:
      break;
    case engine::FileLock::Status::Busy:
      error_ = "the data folder '" + dataFolder_.string() + "' is in use by another orlin process";
      return false;
    case engine::FileLock::Status::Failed:
      error_ = "cannot lock the data folder: " + lock_.Error();
      return false;
  }
  engine::Application::SetDataPath(settings_.contentFolder.string());
  engine::Application::SetVersion(settings_.version);
  engine::ArchetypeLibrary::Main().SetFolder(settings_.contentFolder / "archetypes");

  store_ = std::make_shared<engine::SettingsStore>(
      dataFolder_ / kSettingsFile, settings_.syncEachSave
                                       ? engine::SettingsStore::Durability::EachSave
                                       : engine::SettingsStore::Durability::AtClose);
  engine::SettingsStore::SetDefault(store_);
  engine::CultureInfo::SetCurrentCulture(ChooseCulture(settings_.culture, *store_));

  // The device id the backend logs in with: made once per data folder and kept in it.
  try {
    deviceId_ = engine::SystemInfo::DeviceUniqueIdentifier();
  } catch (const engine::DeviceIdError& e) {
    error_ = e.what();
    return false;
  }

  // Every library has registered its classes by now.
  for (const std::string& e : engine::ClassInfo::CheckBases()) engine::Debug::LogError(e);
  engine::Engine::Reset();
  // A pinned culture is the device's for this run: its language is the texts' language too
  // (else the language is the system's). Set after the reset, which forgets a pinned language.
  if (settings_.culture)
    engine::SystemInfo::SetLanguage(engine::SystemLanguageFromLocale(settings_.culture->Name()));
  // The content's build scenes (by name and build index); the reset above cleared the registry.
  const std::vector<std::string> sceneErrors = engine::RegisterBuildScenes(settings_.contentFolder);
  if (!sceneErrors.empty()) {
    for (std::size_t i = 0; i < sceneErrors.size(); ++i)
      error_ += (i ? "\norlin: " : "") + sceneErrors[i];
    return false;
  }
  // The scene as the run ends, taken at the quit (which destroys it) in every kind of run.
  using Quarn::DetectApplicationQuit;
  quitScene_ = DetectApplicationQuit::OnApplicationQuitEvent().Add([this] {
    const engine::Scene scene = engine::SceneManager::GetActiveScene();
    sceneAtQuit_ = scene.Name();
    rootsAtQuit_ = scene.RootCount();
  });
  // Quit and loss of focus are where the player's data is saved (a phone may kill the program
  // in the background without a quit). The quit waits for the writer, the loss of focus does not.
  quitSave_ = DetectApplicationQuit::OnApplicationQuitEvent().Add([this] {
    if (store_->Save() && onSavedAtQuit) onSavedAtQuit();
  });
  focusSave_ = DetectApplicationQuit::OnApplicationFocusEvent().Add([this](bool focus) {
    if (!focus) store_->SaveInBackground();
  });
  startup_ =
      std::make_unique<GameStartup>(settings_.contentFolder, dataFolder_, settings_.syncEachSave);
  return true;
}

bool GameProgram::Start() {
  started_ = true;
  const bool loadingScene = engine::SceneManager::SceneCountInBuildSettings() > 0;
  if (!startup_->Start(/*startHub=*/!loadingScene)) {
    error_ = startup_->Error();
    return false;
  }
  if (loadingScene) engine::SceneManager::LoadScene(0);
  return true;
}

void GameProgram::Quit() {
  if (!engine::Engine::HasQuit()) engine::Application::Quit();
}

bool GameProgram::Close() {
  if (closed_) return true;
  closed_ = true;
  if (!store_) return true;  // never opened
  if (startup_ && started_) Quit();
  using Quarn::DetectApplicationQuit;
  DetectApplicationQuit::OnApplicationQuitEvent().Remove(quitScene_);
  DetectApplicationQuit::OnApplicationQuitEvent().Remove(quitSave_);
  DetectApplicationQuit::OnApplicationFocusEvent().Remove(focusSave_);
  startup_.reset();
  const bool saved = store_->Save();
  engine::SettingsStore::SetDefault(nullptr);
  store_.reset();
  lock_.Unlock();
  return saved;
}

}  // namespace orlin

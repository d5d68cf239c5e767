/*
 * Keeps the process-wide application state in one lazily built object, which the static methods
 * read and write through S(). The quitting, playing, focus and pause flags are plain records:
 * setting one triggers nothing else here. Quit and the frame rate calls store nothing themselves
 * and forward to Engine and Time, so Quit alone does not change the quitting flag. Opening an
 * address goes through a replaceable opener, so the same call can launch a browser or merely log.
 */
#include "engine/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/file_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct State {
  bool quitting = false;
  bool playing = true;
  bool focused = true;
  bool paused = false;
  RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
  std::string persistentDataPath;
  std::string dataPath;
  std::string temporaryCachePath;
  std::string version = "1.0";
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool pathsSet = false;
  Application::UrlOpener urlOpener;
};

// The paths are filled in on the first call, and pathsSet keeps later calls from overwriting what
// the setters stored, even an empty string.
State& S() {
  static State state;
  if (!state.pathsSet) {
    state.pathsSet = true;
    state.persistentDataPath = FileSystem::XdgFolder("XDG_DATA_HOME", ".local/share") + "/orlin";
    state.temporaryCachePath = FileSystem::XdgFolder("XDG_CACHE_HOME", ".cache") + "/orlin";
    // The error_code overload keeps a failed lookup from throwing; the data path is then plain
    // ".", without "content".
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    state.dataPath = (ec ? std::filesystem::path(".") : cwd / "content").string();
  }
  return state;
}

}  // namespace

void Application::Quit() {
  Engine::RequestQuit();
}

bool Application::IsQuitting() {
  return S().quitting;
}

bool Application::IsPlaying() {
  return S().playing;
}

bool Application::IsFocused() {
  return S().focused;
}

bool Application::IsPaused() {
  return S().paused;
}

RuntimePlatform Application::Platform() {
  return S().platform;
}

void Application::SetPlatform(RuntimePlatform platform) {
  S().platform = platform;
}

bool Application::IsMobilePlatform() {
  RuntimePlatform p = S().platform;
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

bool Application::IsEditor() {
  RuntimePlatform p = S().platform;
  return p == RuntimePlatform::OSXEditor || p == RuntimePlatform::WindowsEditor ||
         p == RuntimePlatform::LinuxEditor;
}

int Application::TargetFrameRate() {
  return Time::TargetFrameRate();
}

void Application::SetTargetFrameRate(int fps) {
  Time::SetTargetFrameRate(fps);
}

// The reference is to the live string, so a later setter call changes what its holder sees; copy
// it to keep the old value.
const std::string& Application::PersistentDataPath() {
  return S().persistentDataPath;
}

void Application::SetPersistentDataPath(std::string path) {
  S().persistentDataPath = std::move(path);
}

const std::string& Application::DataPath() {
  return S().dataPath;
}

void Application::SetDataPath(std::string path) {
  S().dataPath = std::move(path);
}

const std::string& Application::TemporaryCachePath() {
  return S().temporaryCachePath;
}

void Application::SetTemporaryCachePath(std::string path) {
  S().temporaryCachePath = std::move(path);
}

// Leaves the data path alone: "/tmp/a" gives persistent path "/tmp/a" and cache "/tmp/a/cache",
// while StreamingAssetsPath still follows DataPath.
void Application::SetDataDirectory(const std::string& dir) {
  State& st = S();
  st.persistentDataPath = dir;
  st.temporaryCachePath = (std::filesystem::path(dir) / "cache").string();
}

std::string Application::StreamingAssetsPath() {
  return (std::filesystem::path(S().dataPath) / "StreamingAssets").string();
}

NetworkReachability Application::InternetReachability() {
  return S().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
  S().reachability = reachability;
}

void Application::OpenURL(std::string_view url) {
  if (url.empty()) return;
  Debug::Log("Open URL: " + std::string(url));
  if (S().urlOpener) S().urlOpener(std::string(url));
}

void Application::SetUrlOpener(UrlOpener opener) {
  S().urlOpener = std::move(opener);
}

bool Application::OpenWithDesktopOpener(const std::string& url) {
  char program[] = "xdg-open";
  // argv takes mutable char pointers, so the const url is copied into a local that lives past the
  // spawn call.
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    Debug::LogWarning("Could not start xdg-open for " + url);
    return false;
  }
  // Reaped on a thread of its own so that no zombie is left and the frame never waits.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  // True means only that the process started; its exit status is collected but not reported.
  return true;
}

bool Application::IsWebAddress(std::string_view address) {
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (address.size() <= prefix.size()) return false;
    // Only the address is lowered, so prefixes must be given in lower case. The cast matters
    // because tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != prefix[i]) return false;
    return true;
  };
  return startsWithNoCase("http://") || startsWithNoCase("https://");
}

const std::string& Application::Version() {
  return S().version;
}

void Application::SetVersion(std::string version) {
  S().version = std::move(version);
}

// Platform, paths and version survive a reset; the opener does not and must be set again.
void Application::ResetState() {
  State& st = S();
  st.quitting = false;
  st.playing = true;
  st.focused = true;
  st.paused = false;
  st.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  st.urlOpener = nullptr;
}

void Application::SetQuitting(bool quitting) {
  S().quitting = quitting;
}

void Application::SetPlaying(bool playing) {
  S().playing = playing;
}

void Application::SetFocusedState(bool focused) {
  S().focused = focused;
}

void Application::SetPausedState(bool paused) {
  S().paused = paused;
}

}  // namespace engine

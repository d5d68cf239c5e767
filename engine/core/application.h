// The application facade: quitting, play state, platform, frame rate, data paths, version.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Platform codes as the game's data knows them.
enum class RuntimePlatform {
  OSXEditor = 0,
  OSXPlayer = 1,
  WindowsPlayer = 2,
  WindowsEditor = 7,
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
  LinuxEditor = 16,
  WebGLPlayer = 17,
};

// How the device can reach the network.
enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

class Application {
 public:
  // Asks the engine to quit (see Engine::RequestQuit).
  static void Quit();
  // True from the quit request on.
  static bool IsQuitting();
  // True while the engine runs (from start or reset until the world is torn down at quit).
  static bool IsPlaying();
  static bool IsFocused();
  static bool IsPaused();

  static RuntimePlatform Platform();
  static void SetPlatform(RuntimePlatform platform);
  static bool IsMobilePlatform();
  static bool IsEditor();

  static int TargetFrameRate();  // Time::TargetFrameRate
  static void SetTargetFrameRate(int fps);

  // Data paths. Defaults: the persistent path is "orlin" under the user's data directory
  // ($XDG_DATA_HOME, else ~/.local/share), the cache "orlin" under $XDG_CACHE_HOME (else
  // ~/.cache), the data path "content" under the working directory. The app and tests set them.
  static const std::string& PersistentDataPath();
  static void SetPersistentDataPath(std::string path);
  static const std::string& DataPath();
  static void SetDataPath(std::string path);
  static const std::string& TemporaryCachePath();
  static void SetTemporaryCachePath(std::string path);
  // Points the persistent path at `dir` and the cache at `dir`/cache.
  static void SetDataDirectory(const std::string& dir);

  // The read-only files shipped with the build: "StreamingAssets" in the data path.
  static std::string StreamingAssetsPath();

  // The network as the device reports it. The desktop build reports the local-area network;
  // tests and the platform layer set it.
  static NetworkReachability InternetReachability();
  static void SetInternetReachability(NetworkReachability reachability);

  // Opens an address with the device's browser: logs it ("Open URL: " and the address) and
  // hands it to the opener, when one is set (the windowed desktop build sets the desktop's
  // opener; headless runs only log). An empty address is ignored.
  static void OpenURL(std::string_view url);
  using UrlOpener = std::function<void(const std::string& url)>;
  static void SetUrlOpener(UrlOpener opener);
  // Starts the desktop's opener (xdg-open) on `url` as its one argument, without a shell, and
  // does not wait for it; false when it could not be started.
  static bool OpenWithDesktopOpener(const std::string& url);
  // An http:// or https:// address with something after the scheme (any case): what may be
  // handed to a browser from text that is not the program's own.
  static bool IsWebAddress(std::string_view address);

  static const std::string& Version();
  static void SetVersion(std::string version);

  // Engine side.
  static void ResetState();
  static void SetQuitting(bool quitting);
  static void SetPlaying(bool playing);
  static void SetFocusedState(bool focused);
  static void SetPausedState(bool paused);
};

}  // namespace engine

// What the game data needs of the outside services: one title-data value by key, the download
// address of a content file, and an HTTP GET. The backend hub wires them to the backend client
// and the engine's web requests; tests script them. Every callback is expected on the main
// thread, on a later frame.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Orlin::GameData {

struct WebResponse {
  bool ok = false;
  std::string body;
  std::string error;  // the request's error text when not ok
};

struct GameDataServices {
  using ErrorCallback = std::function<void(const std::string& report)>;
  // The value of `key`; none when the result has no such key (or no data at all).
  using TitleDataCallback = std::function<void(const std::optional<std::string>& value)>;

  std::function<void(const std::string& key, TitleDataCallback onResult, ErrorCallback onError)>
      getTitleData;
  std::function<void(const std::string& contentKey, std::function<void(const std::string& url)>,
                     ErrorCallback onError)>
      getContentDownloadUrl;
  // Without it, "file://" addresses are read at once and others go through the engine's web
  // requests.
  std::function<void(const std::string& url, std::function<void(const WebResponse&)> onDone)>
      httpGet;

  // The process-wide services (empty until set).
  static GameDataServices& Current();
  static void Set(GameDataServices services) { Current() = std::move(services); }
};

}  // namespace Orlin::GameData

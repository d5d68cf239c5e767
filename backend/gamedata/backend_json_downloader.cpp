#include "backend/gamedata/backend_json_downloader.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "backend/gamedata/game_data_services.h"
#include "backend/gamedata/table_files.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/web/web_request.h"

namespace Orlin::GameData {

GameDataServices& GameDataServices::Current() {
  static GameDataServices services;
  return services;
}

namespace {

// A game-data table is tens of kilobytes (the largest, the texts, under 100 KB): a download past
// this is not a table, and stops before it fills memory.
constexpr std::uint64_t kMaxTableBytes = std::uint64_t{16} << 20;

// A "file://" address (content served from a local folder) is read at once, under the same cap
// as a download (a device or a huge file stops there); its path is percent-encoded (a space is
// "%20").
WebResponse ReadFileUrl(const std::string& url) {
  WebResponse response;
  const std::optional<std::filesystem::path> path = engine::FileUrlPath(url);
  if (!path) {
    response.error = "Not a file address: " + url;
    return response;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    response.error = "Cannot open " + path->string();
    return response;
  }
  std::string body;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    body.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (body.size() > kMaxTableBytes) {
      response.error = "The response is larger than " + std::to_string(kMaxTableBytes) + " bytes";
      return response;
    }
  }
  if (in.bad()) {
    response.error = "Cannot read " + path->string();
    return response;
  }
  response.ok = true;
  response.body = std::move(body);
  return response;
}

// A table download that gets no byte for this long has stalled.
constexpr double kStallSeconds = 30;

// The engine's web request, kept alive until its answer has been delivered.
void EngineGet(const std::string& url, std::function<void(const WebResponse&)> onDone) {
  static std::set<std::shared_ptr<engine::WebRequest>> pending;
  auto request = engine::WebRequest::Get(url);
  request->SetMaxBytes(kMaxTableBytes);
  request->SetStallTimeout(kStallSeconds);
  pending.insert(request);
  engine::WebRequest* raw = request.get();
  request->Completed.Add([raw, onDone = std::move(onDone)](engine::WebRequest& done) {
    WebResponse response;
    response.ok = done.Result() == engine::WebRequestResult::Success;
    response.body = done.Text();
    response.error = done.Error();
    // Drop our hold only after the handler has run; the request outlives this call.
    std::shared_ptr<engine::WebRequest> keep;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if (it->get() == raw) {
        keep = *it;
        pending.erase(it);
        break;
      }
    }
    onDone(response);
    engine::MainThreadQueue::Post([keep] {});
  });
  request->Send();
}

}  // namespace

void BackendJsonDownloader::GetFile(const std::string& fileName, ResultCallback resultCallback) {
  double size = 0;
  if (auto local = GetFileFromDevice(fileName, size); local && !local->empty()) {
    resultCallback(local, size);
    return;
  }
  GetDownloadUrl(fileName, [fileName, resultCallback = std::move(resultCallback)](
                               const std::optional<std::string>& url) {
    if (!url) {
      resultCallback(std::nullopt, 0);
      return;
    }
    DownloadFileFromCDN(fileName, *url, resultCallback);
  });
}

std::optional<std::string> BackendJsonDownloader::GetFileFromDevice(const std::string& fileName,
                                                                    double& size) {
  auto text = TableFiles::Read(fileName);
  size = text ? static_cast<double>(text->size()) : 0;
  return text;
}

void BackendJsonDownloader::GetDownloadUrl(
    const std::string& fileName,
    std::function<void(const std::optional<std::string>& url)> onComplete) {
  const auto& services = GameDataServices::Current();
  if (!services.getContentDownloadUrl) {
    engine::Debug::LogError("No content service for the download of " + fileName);
    onComplete(std::nullopt);
    return;
  }
  services.getContentDownloadUrl(
      "JSON/" + fileName + ".json", [onComplete](const std::string& url) { onComplete(url); },
      [fileName, onComplete](const std::string& report) {
        engine::Debug::LogError("No download address for " + fileName + ": " + report);
        onComplete(std::nullopt);
      });
}

void BackendJsonDownloader::DownloadFileFromCDN(const std::string& fileName, const std::string& url,
                                                ResultCallback resultCallback) {
  auto onDone = [fileName,
                 resultCallback = std::move(resultCallback)](const WebResponse& response) {
    if (!response.ok) {
      engine::Debug::LogError("File doesn't exist: " + fileName + " // " + response.error);
      resultCallback(std::nullopt, 0);
      return;
    }
    const bool written = TableFiles::WriteTemporary(fileName, response.body);
    const bool accepted = resultCallback(response.body, static_cast<double>(response.body.size()));
    if (!written) return;
    if (accepted)
      TableFiles::CommitTemporary(fileName);
    else
      TableFiles::DropTemporary(fileName);
  };
  const auto& services = GameDataServices::Current();
  if (services.httpGet)
    services.httpGet(url, std::move(onDone));
  else if (url.rfind("file://", 0) == 0)
    onDone(ReadFileUrl(url));
  else
    EngineGet(url, std::move(onDone));
}

}  // namespace Orlin::GameData

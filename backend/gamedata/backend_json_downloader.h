// Fetches one version of one game-data table: from the device's table folder when the file is
// there, otherwise through the backend's download address of the content file "JSON/" + name +
// ".json". A download is written to a temporary file, handed to the caller, and put in place
// (older versions of the table deleted) only when the caller accepted the text, so a truncated
// or damaged download never becomes the stored file of its version.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Orlin::GameData {

class BackendJsonDownloader {
 public:
  BackendJsonDownloader() = delete;

  // Receives the text (none after a failure) and its size in bytes; returns whether the text
  // was usable. The result is ignored for a file already on the device.
  using ResultCallback = std::function<bool(const std::optional<std::string>& text, double bytes)>;

  // `fileName` is a table stem with its version ("Animals_v3"). A non-empty local file is
  // delivered inside the call; otherwise the callback runs when the download has ended (also
  // when it failed, or no address could be had, with no text).
  static void GetFile(const std::string& fileName, ResultCallback resultCallback);
  // The local file's text and size; none when it does not exist.
  static std::optional<std::string> GetFileFromDevice(const std::string& fileName, double& size);
  static void GetDownloadUrl(const std::string& fileName,
                             std::function<void(const std::optional<std::string>& url)> onComplete);
  static void DownloadFileFromCDN(const std::string& fileName, const std::string& url,
                                  ResultCallback resultCallback);
};

}  // namespace Orlin::GameData

// Web requests: GET of http://, https:// and file:// addresses on libcurl. The transfer runs on
// a worker thread; the answer is delivered on the main thread, in a frame after the one the
// request was sent in, never inside the call that sent it. A request can time out (measured on
// the engine's real clock, so tests drive it by hand), be aborted, and write its body to a file
// that appears under its final name only once the whole body has arrived.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine_async_operation.h"

namespace engine {

// How a request ended.
enum class WebRequestResult {
  InProgress = 0,
  Success = 1,
  // No answer: the host could not be reached, refused or dropped the connection, the body was
  // cut off, the file:// file is missing, or the request timed out.
  ConnectionError = 2,
  // The server answered with an HTTP status of 400 or above.
  ProtocolError = 3,
  // The answer arrived but could not be kept (the download file could not be written, or the
  // body is larger than the request's limit).
  DataProcessingError = 4,
  // Abort() was called.
  Aborted = 5,
};

class WebRequest;

// The local path of a "file://" address with its percent-encoding decoded ("%20" is a space);
// none when the address is not a file address or not a valid one.
std::optional<std::filesystem::path> FileUrlPath(const std::string& url);

// What Send returns: awaitable by a routine, done when the answer has been delivered.
class WebRequestAsyncOperation : public AsyncOperation {
 public:
  explicit WebRequestAsyncOperation(std::shared_ptr<WebRequest> request)
      : request_(std::move(request)) {}
  const std::shared_ptr<WebRequest>& Request() const { return request_; }

 private:
  std::shared_ptr<WebRequest> request_;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  // The error text of a request that timed out, stalled or was aborted.
  static constexpr const char* kTimeoutError = "Request timeout";
  static constexpr const char* kStalledError = "Request stalled";
  static constexpr const char* kAbortedError = "Request aborted";
  // Defaults: generous, but every request ends and none grows memory without bound.
  static constexpr std::uint64_t kDefaultMaxBytes = std::uint64_t{256} << 20;
  static constexpr double kDefaultStallTimeout = 60;
  static constexpr double kDefaultConnectTimeout = 30;

  static std::shared_ptr<WebRequest> Get(std::string url);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Url() const { return url_; }

  // Set before Send. Seconds of real time from Send until the request fails with
  // kTimeoutError; 0 (the default) waits for ever.
  void SetTimeout(double seconds) { timeout_ = seconds > 0 ? seconds : 0; }
  double Timeout() const { return timeout_; }
  // Set before Send. Seconds of real time without a byte received (from Send, or from the last
  // bytes) until the request fails with kStalledError; measured like the timeout. 0 waits for
  // ever.
  void SetStallTimeout(double seconds) { stallTimeout_ = seconds > 0 ? seconds : 0; }
  double StallTimeout() const { return stallTimeout_; }
  // Set before Send. Seconds the connection may take to be made (0: the library's default).
  void SetConnectTimeout(double seconds) { connectTimeout_ = seconds > 0 ? seconds : 0; }
  // Set before Send. A body longer than this (announced or received) ends the request as a
  // DataProcessingError, keeping nothing of it; 0 sets no limit.
  void SetMaxBytes(std::uint64_t bytes) { maxBytes_ = bytes; }
  std::uint64_t MaxBytes() const { return maxBytes_; }
  // Writes the body to `path` instead of keeping it in memory: under a temporary name beside it
  // first, renamed to `path` only when the whole body has arrived with a success status (an
  // existing file is replaced then). Missing parent folders are created.
  void SetDownloadFile(std::filesystem::path path) { downloadFile_ = std::move(path); }
  const std::filesystem::path& DownloadFile() const { return downloadFile_; }
  void SetRequestHeader(std::string name, std::string value);

  // Starts the transfer; only the first call sends, later ones return the same operation (null
  // once nobody holds it any more).
  // An address other than http://, https:// or file:// fails as a connection error (delivered on
  // a later frame like every answer). Redirects are followed between http and https only.
  std::shared_ptr<WebRequestAsyncOperation> Send();
  // Stops the transfer; the request ends as Aborted on a later frame. Does nothing once done.
  void Abort();

  bool IsDone() const { return result_ != WebRequestResult::InProgress; }
  WebRequestResult Result() const { return result_; }
  // The HTTP status (0 for file:// and when no answer came).
  long ResponseCode() const { return responseCode_; }
  // Empty on success; else what went wrong ("HTTP/1.1 404 Not Found", kTimeoutError, ...).
  const std::string& Error() const { return error_; }
  // The body (also of an HTTP error answer); empty when it went to a download file.
  const std::string& Text() const { return text_; }
  std::uint64_t DownloadedBytes() const;
  // From 0 to 1; 0 while the size is unknown, 1 once done.
  float DownloadProgress() const;

  // Raised on the main thread when the answer is delivered, before the operation completes.
  Event<WebRequest&> Completed;

  // Blocks the calling thread until the worker has finished the transfer or `limit` has
  // passed; true when it finished. The answer is still delivered on a later frame.
  bool WaitUntilTransferred(std::chrono::milliseconds limit) const;

  struct Transfer;  // shared with the worker thread

 private:
  explicit WebRequest(std::string url);
  friend class WebClient;
  // Main thread: hands the finished transfer's answer over and completes the operation.
  void Deliver();

  std::string url_;
  double timeout_ = 0;
  double stallTimeout_ = kDefaultStallTimeout;
  double connectTimeout_ = kDefaultConnectTimeout;
  std::uint64_t maxBytes_ = kDefaultMaxBytes;
  std::filesystem::path downloadFile_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::weak_ptr<WebRequestAsyncOperation> operation_;  // the operation holds this request
  std::shared_ptr<Transfer> transfer_;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  std::string text_;
};

}  // namespace engine

/*
 * Runs each web request on its own thread and hands the answer back from the frame loop. Send
 * copies the settings into a Transfer and passes the request to WebClient, which starts the worker
 * and keeps the request alive in its active list. Run drives libcurl, writes the results and sets
 * finished under the mutex. Pump applies the timeouts, joins finished workers and calls Deliver,
 * the one place where the request's own result fields change. Stops travel the other way, from the
 * main thread to the worker through RequestStop.
 */
#include "engine/web/web_request.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/core/clocks.h"
#include "engine/core/engine.h"
#include "engine/core/file_replace.h"
#include "engine/core/frame_pump.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

enum Stop : int { kKeepGoing = 0, kStopAborted = 1, kStopTimedOut = 2, kStopStalled = 3 };

std::once_flag curlInitialised;

}  // namespace

// Everything the worker and the main thread share. Both hold it by shared_ptr, so it stays valid
// for whichever side lets go last. The settings need no lock because they are fixed before the
// thread starts; the counters are atomic, and the results may be read once finished is set.
struct WebRequest::Transfer {
  // Set before the worker starts, read-only afterwards.
  std::string url;
  bool post = false;
  std::string postBody;              // of a POST
  std::vector<std::string> headers;  // "Name: value"
  fs::path file;

  std::atomic<int> stop{kKeepGoing};
  std::atomic<std::uint64_t> downloaded{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<bool> tooLarge{false};

  mutable std::mutex mutex;
  mutable std::condition_variable finishedChanged;
  bool finished = false;   // the worker has written the results below
  CURLM* multi = nullptr;  // while the worker runs, for waking it on a stop
  std::thread thread;      // joined on the main thread
  std::int64_t sentFrame = 0;
  double sentAt = 0;  // real seconds since start-up
  double timeout = 0;
  double stallTimeout = 0;
  double connectTimeout = 0;
  std::uint64_t maxBytes = 0;
  // Main thread: the bytes seen at the last pump, and when they last grew.
  std::uint64_t seenBytes = 0;
  double progressAt = 0;

  WebRequestResult result = WebRequestResult::InProgress;
  long code = 0;
  std::string error;
  std::string answer;

  // The first reason sticks: after a timeout, a later abort leaves stop at kStopTimedOut, because
  // the exchange succeeds only from kKeepGoing. The wakeup ends the worker's poll early, and
  // holding the mutex keeps Run from cleaning up multi during the call.
  void RequestStop(int why) {
    int expected = kKeepGoing;
    stop.compare_exchange_strong(expected, why);
    std::lock_guard lock(mutex);
    if (multi) curl_multi_wakeup(multi);
  }
  void Run();
};

namespace {

// A name beside `file` that no other download uses.
fs::path TemporaryNameFor(const fs::path& file) {
  // The process id separates running programs and the counter separates downloads within one, as
  // in map.bin.download-412-0.
  static std::atomic<unsigned> counter{0};
  return file.string() + ".download-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++);
}

struct Sink {
  WebRequest::Transfer* transfer;
  std::FILE* file = nullptr;
  CURL* easy = nullptr;
};

// Returning a count other than n makes libcurl fail the transfer with CURLE_WRITE_ERROR, which is
// how a stop, an oversized body and a disk error end it.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->transfer->stop.load() != kKeepGoing) return 0;
  // Subtracting avoids an overflow in downloaded + n, and cannot wrap because downloaded never
  // passes maxBytes. With a limit of 100 and 80 bytes stored, a block of 30 exceeds the 20 left
  // and is refused whole.
  if (sink->transfer->maxBytes > 0 && n > sink->transfer->maxBytes - sink->transfer->downloaded) {
    sink->transfer->tooLarge = true;
    return 0;
  }
  if (sink->file) {
    if (std::fwrite(data, 1, n, sink->file) != n) return 0;
  } else {
    sink->transfer->answer.append(data, n);
  }
  // The size is known once the headers are in, before the progress callback may have run.
  curl_off_t length = -1;
  if (sink->transfer->total == 0 &&
      curl_easy_getinfo(sink->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
      length > 0)
    sink->transfer->total = static_cast<std::uint64_t>(length);
  sink->transfer->downloaded += n;
  return n;
}

int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<WebRequest::Transfer*>(user);
  if (total > 0) transfer->total = static_cast<std::uint64_t>(total);
  return transfer->stop.load() != kKeepGoing ? 1 : 0;
}

}  // namespace

void WebRequest::Transfer::Run() {
  Sink sink{this};
  fs::path temp;
  CURLcode rc = CURLE_OK;
  char errorText[CURL_ERROR_SIZE] = {0};
  bool fileFailed = false;

  if (!file.empty()) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    temp = TemporaryNameFor(file);
    sink.file = std::fopen(temp.c_str(), "wb");
    if (!sink.file) fileFailed = true;
  }

  CURL* easy = fileFailed ? nullptr : curl_easy_init();
  CURLM* m = easy ? curl_multi_init() : nullptr;
  curl_slist* headerList = nullptr;
  sink.easy = easy;
  if (easy && m) {
    for (const std::string& h : headers) headerList = curl_slist_append(headerList, h.c_str());
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // The file scheme is left out here, so an http address cannot redirect to a local path.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    if (connectTimeout > 0)
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout * 1000));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    if (post) {
      // A POST goes to the network only; redirects would turn it into a GET.
      curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
      curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody.size()));
      // libcurl keeps only the pointer, so the body has to stay in the Transfer until the handle
      // is cleaned up.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_multi_add_handle(m, easy);
    {
      std::lock_guard lock(mutex);
      multi = m;
    }
    int running = 1;
    // Stays in place if the loop ends before libcurl reports a result, so a failed
    // curl_multi_perform is not taken for success.
    rc = CURLE_FAILED_INIT;
    while (running && stop.load() == kKeepGoing) {
      if (curl_multi_perform(m, &running) != CURLM_OK) break;
      if (running) curl_multi_poll(m, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &left))
      if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    {
      // Cleared under the mutex before the cleanup, so RequestStop cannot wake a freed handle.
      std::lock_guard lock(mutex);
      multi = nullptr;
    }
    curl_multi_remove_handle(m, easy);
  } else if (!fileFailed) {
    rc = CURLE_FAILED_INIT;
  }
  if (m) curl_multi_cleanup(m);
  if (easy) curl_easy_cleanup(easy);
  curl_slist_free_all(headerList);
  // fclose writes out the last buffered bytes, so a full disk may show up only here.
  if (sink.file && std::fclose(sink.file) != 0) fileFailed = true;

  // The order matters, since one cause can leave several traces. A stop makes OnBody or OnProgress
  // fail the transfer, so stop is tested before rc; tooLarge also yields CURLE_WRITE_ERROR, so it
  // is tested before the file error. The HTTP code counts only when the transfer itself succeeded.
  if (stop.load() == kStopAborted) {
    result = WebRequestResult::Aborted;
    error = kAbortedError;
  } else if (stop.load() == kStopTimedOut) {
    result = WebRequestResult::ConnectionError;
    error = kTimeoutError;
  } else if (stop.load() == kStopStalled) {
    result = WebRequestResult::ConnectionError;
    error = kStalledError;
  } else if (tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    result = WebRequestResult::DataProcessingError;
    error = "The response is larger than " + std::to_string(maxBytes) + " bytes";
    answer.clear();
    answer.shrink_to_fit();
  } else if (fileFailed || rc == CURLE_WRITE_ERROR) {
    result = WebRequestResult::DataProcessingError;
    error = "Could not write the download file " + file.string();
  } else if (rc != CURLE_OK) {
    result = WebRequestResult::ConnectionError;
    error = errorText[0] ? errorText : curl_easy_strerror(rc);
  } else if (code >= 400) {
    result = WebRequestResult::ProtocolError;
    error = "HTTP error " + std::to_string(code);
  } else {
    result = WebRequestResult::Success;
  }

  if (!temp.empty()) {
    std::error_code ec;
    if (result == WebRequestResult::Success) {
      ec = CommitReplacement(temp, file);
      if (ec) {
        result = WebRequestResult::DataProcessingError;
        error = "Could not write the download file " + file.string() + ": " + ec.message();
      }
    }
    // Also reached when the commit above failed, so the temporary file is removed then too.
    if (result != WebRequestResult::Success) fs::remove(temp, ec);
  }

  // Must come last: once Pump sees finished under this mutex, it joins the thread and Deliver
  // moves the results out.
  std::lock_guard lock(mutex);
  finished = true;
  finishedChanged.notify_all();
}

// The requests in flight, driven from the frame loop.
class WebClient {
 public:
  static void Start(const std::shared_ptr<WebRequest>& request);
  static void Pump();
  static void StopAll();

 private:
  struct State {
    std::vector<std::shared_ptr<WebRequest>> active;
    FramePump pump{[] { Pump(); }, [] { StopAll(); }};
  };
  static State& S() {
    static State* state = new State;  // never destroyed: workers may outlive static destruction
    return *state;
  }
};

void WebClient::Start(const std::shared_ptr<WebRequest>& request) {
  State& st = S();
  st.pump.Use();
  std::call_once(curlInitialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  auto transfer = request->transfer_;
  transfer->thread = std::thread([transfer] { transfer->Run(); });
  st.active.push_back(request);
}

void WebClient::Pump() {
  State& st = S();
  if (st.active.empty()) return;
  const double now = Clocks::Real().SecondsSinceStartup();
  const std::int64_t frame = Engine::FrameCount();
  std::vector<std::shared_ptr<WebRequest>> finished;
  std::erase_if(st.active, [&](const std::shared_ptr<WebRequest>& r) {
    WebRequest::Transfer& t = *r->transfer_;
    if (t.timeout > 0 && now - t.sentAt >= t.timeout) t.RequestStop(kStopTimedOut);
    // Stalling is judged by change, not by speed: with a limit of 60, a byte seen at 50 s moves
    // the deadline to 110 s.
    if (const std::uint64_t bytes = t.downloaded; bytes != t.seenBytes) {
      t.seenBytes = bytes;
      t.progressAt = now;
    } else if (t.stallTimeout > 0 && now - t.progressAt >= t.stallTimeout) {
      t.RequestStop(kStopStalled);
    }
    bool done;
    {
      std::lock_guard lock(t.mutex);
      done = t.finished;
    }
    // A request sent in frame 10 is delivered in frame 11 at the earliest, even if the worker is
    // already done; until then only its progress is passed on.
    if (!done || frame <= t.sentFrame) {
      if (auto op = r->operation_.lock()) op->SetProgress(r->DownloadProgress());
      return false;
    }
    t.thread.join();
    finished.push_back(r);
    return true;
  });
  // Delivered after the erase, because a Completed handler may call Send, which adds to active
  // while erase_if would still be walking it.
  for (const auto& r : finished) r->Deliver();
}

void WebClient::StopAll() {
  State& st = S();
  // All workers are told to stop before the first join, so they wind down together instead of one
  // after another. Nothing is delivered: the dropped requests stay InProgress.
  for (const auto& r : st.active) r->transfer_->RequestStop(kStopAborted);
  for (const auto& r : st.active)
    if (r->transfer_->thread.joinable()) r->transfer_->thread.join();
  st.active.clear();
}

std::optional<fs::path> FileUrlPath(const std::string& url) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return std::nullopt;
  std::optional<fs::path> path;
  char* scheme = nullptr;
  char* decoded = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      std::string_view(scheme) == "file" &&
      curl_url_get(parsed, CURLUPART_PATH, &decoded, CURLU_URLDECODE) == CURLUE_OK) {
    path = fs::path(decoded);
  }
  curl_free(decoded);
  curl_free(scheme);
  curl_url_cleanup(parsed);
  return path;
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, const WebForm& form) {
  auto request = std::shared_ptr<WebRequest>(new WebRequest(std::move(url)));
  request->post_ = true;
  request->body_ = form.Encoded();
  request->SetRequestHeader("Content-Type", "application/x-www-form-urlencoded");
  return request;
}

WebRequest::WebRequest(std::string url) : url_(std::move(url)) {}

WebRequest::~WebRequest() = default;

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

std::shared_ptr<WebRequestAsyncOperation> WebRequest::Send() {
  if (transfer_) return operation_.lock();
  auto operation = std::make_shared<WebRequestAsyncOperation>(shared_from_this());
  operation_ = operation;
  transfer_ = std::make_shared<Transfer>();
  transfer_->url = url_;
  transfer_->post = post_;
  transfer_->postBody = body_;
  for (const auto& [name, value] : headers_) transfer_->headers.push_back(name + ": " + value);
  transfer_->file = downloadFile_;
  transfer_->sentFrame = Engine::FrameCount();
  transfer_->sentAt = Clocks::Real().SecondsSinceStartup();
  transfer_->timeout = timeout_;
  transfer_->stallTimeout = stallTimeout_;
  transfer_->connectTimeout = connectTimeout_;
  transfer_->maxBytes = maxBytes_;
  transfer_->progressAt = transfer_->sentAt;
  WebClient::Start(shared_from_this());
  return operation;
}

void WebRequest::Abort() {
  if (transfer_ && !IsDone()) transfer_->RequestStop(kStopAborted);
}

std::uint64_t WebRequest::DownloadedBytes() const {
  return transfer_ ? transfer_->downloaded.load() : 0;
}

float WebRequest::DownloadProgress() const {
  if (IsDone()) return 1.0f;
  if (!transfer_ || transfer_->total == 0) return 0.0f;
  const double p = static_cast<double>(transfer_->downloaded) / transfer_->total;
  // The received bytes can exceed the announced size; 150 of 100 is then reported as 1.
  return p < 1 ? static_cast<float>(p) : 1.0f;
}

bool WebRequest::WaitUntilTransferred(std::chrono::milliseconds limit) const {
  if (!transfer_) return false;
  std::unique_lock lock(transfer_->mutex);
  return transfer_->finishedChanged.wait_for(lock, limit, [&] { return transfer_->finished; });
}

// The worker has been joined by now, so the results are read and moved without the mutex. They are
// stored before Completed is raised, so a handler finds IsDone true.
void WebRequest::Deliver() {
  Transfer& t = *transfer_;
  responseCode_ = t.code;
  error_ = std::move(t.error);
  text_ = std::move(t.answer);
  result_ = t.result;
  // Taken before the event, so the operation survives a handler that drops the last other
  // reference to it.
  auto operation = operation_.lock();  // null when nobody waits on it any more
  Completed.InvokeIsolated([](std::exception_ptr e) { Debug::LogException(e); }, *this);
  if (operation) operation->Complete();
}

}  // namespace engine

/*
 * Runs an httplib server on a background thread and answers GET requests from a table of routes
 * that a test can change while the server runs. One catch-all handler looks up the path, counts
 * the request and builds the answer that the route's mode asks for. A single mutex guards the
 * table and the release flag, and a condition variable wakes answers that wait for the flag.
 * Shutting down must raise that flag first, since a waiting answer would otherwise keep the
 * server's threads from finishing.
 */
#include "engine/testing/loopback_http_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace engine {

namespace {

enum class Mode { Plain, CutOff, Held, Stalled, Endless };

struct Route {
  Mode mode = Mode::Plain;
  int status = 200;
  std::string body;
  std::string contentType = "text/plain";
  // Holds 0 in the modes that don't use it.
  std::size_t declaredLength = 0;  // cut off: the length announced; stalled: the bytes sent first
  int requests = 0;
};

}  // namespace

struct LoopbackHttpServer::Impl {
  httplib::Server server;
  std::thread thread;
  // Set when the listen call returns, so that the constructor's wait also ends if listening fails
  // at once.
  std::atomic<bool> listenEnded{false};
  int port = 0;
  mutable std::mutex mutex;
  std::condition_variable released;
  // Goes from false to true once and is not reset: after a release, held and stalled routes answer
  // without waiting, including those set up later.
  bool isReleased = false;
  std::map<std::string, Route, std::less<>> routes;

  // Runs on the server's worker threads. The lock covers the lookup and the building of the
  // answer, but the content providers set here are called after this method has returned and
  // unlocked, so they copy the body and may take the mutex themselves.
  void Handle(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock lock(mutex);
    auto it = routes.find(request.path);
    if (it == routes.end()) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    Route& route = it->second;
    // Counted before any waiting, so a test can poll the count to learn that a held request has
    // arrived.
    ++route.requests;
    // The wait gives up the mutex, so other requests and SetRoute go on meanwhile. The reference
    // stays valid because map entries don't move and none is erased; if the route was replaced
    // during the wait, the new values are the ones sent.
    if (route.mode == Mode::Held) released.wait(lock, [&] { return isReleased; });
    response.status = route.status;
    if (route.mode == Mode::CutOff) {
      // Sends the body, then reports failure, which makes the server drop the connection.
      response.set_content_provider(
          route.declaredLength, route.contentType,
          [body = route.body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // The first call sends the whole body. With a body of 5 bytes and a declared length of
            // 10, the server calls again at offset 5 and gets false here.
            if (offset >= body.size()) return false;
            sink.write(body.data() + offset, body.size() - offset);
            return true;
          });
      return;
    }
    if (route.mode == Mode::Stalled) {
      response.set_content_provider(route.body.size(), route.contentType,
                                    [this, body = route.body, first = route.declaredLength](
                                        std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // The first call has offset 0 and sends the opening bytes;
                                      // the next has offset `first` and waits below. When `first`
                                      // is 0, the very first call already waits.
                                      if (offset < first) return sink.write(body.data(), first);
                                      std::unique_lock wait(mutex);
                                      released.wait(wait, [&] { return isReleased; });
                                      return sink.write(body.data() + offset, body.size() - offset);
                                    });
      return;
    }
    if (route.mode == Mode::Endless) {
      constexpr std::size_t kMostBytes = std::size_t{1} << 30;
      response.set_chunked_content_provider(
          route.contentType, [chunk = route.body](std::size_t offset, httplib::DataSink& sink) {
            // The offset is the number of body bytes sent so far. A failed write means the client
            // has gone, and the cap ends the answer for a client that keeps reading.
            if (offset >= kMostBytes || !sink.write(chunk.data(), chunk.size())) return false;
            return true;
          });
      return;
    }
    response.set_content(route.body, route.contentType);
  }

  // Serves `path` as `route` from now on; the requests counted so far stay.
  void SetRoute(std::string path, Route route) {
    std::lock_guard lock(mutex);
    // Creates an entry with a count of 0 for a new path; for a known path the old count is carried
    // over before the entry is overwritten.
    Route& r = routes[std::move(path)];
    route.requests = r.requests;
    r = std::move(route);
  }
};

LoopbackHttpServer::LoopbackHttpServer() : impl_(std::make_unique<Impl>()) {
  impl_->server.Get(
      ".*", [this](const httplib::Request& rq, httplib::Response& rs) { impl_->Handle(rq, rs); });
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  // The thread has not been started yet, so throwing here leaves nothing to join.
  if (impl_->port <= 0) throw std::runtime_error("the loopback server could not bind a port");
  impl_->thread = std::thread([this] {
    impl_->server.listen_after_bind();
    impl_->listenEnded = true;
  });
  // Until the server runs, stop() would do nothing and the destructor would wait for ever.
  while (!impl_->server.is_running() && !impl_->listenEnded) std::this_thread::yield();
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Has to come before stop and join: handlers waiting on the condition variable would never
  // return otherwise.
  Release();
  impl_->server.stop();
  impl_->thread.join();
}

int LoopbackHttpServer::Port() const {
  return impl_->port;
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(path);
}

void LoopbackHttpServer::Serve(std::string path, int status, std::string body,
                               std::string contentType) {
  impl_->SetRoute(std::move(path),
                  Route{Mode::Plain, status, std::move(body), std::move(contentType), 0});
}

void LoopbackHttpServer::ServeCutOff(std::string path, std::string body,
                                     std::size_t declaredLength) {
  impl_->SetRoute(std::move(path), Route{Mode::CutOff, 200, std::move(body),
                                         "application/octet-stream", declaredLength});
}

void LoopbackHttpServer::ServeHeld(std::string path, std::string body) {
  impl_->SetRoute(std::move(path), Route{Mode::Held, 200, std::move(body), "text/plain", 0});
}

void LoopbackHttpServer::ServeStalled(std::string path, std::string body, std::size_t sentFirst) {
  // Clamped so that the first write cannot read past the end of the body.
  const std::size_t first = std::min(sentFirst, body.size());
  impl_->SetRoute(std::move(path),
                  Route{Mode::Stalled, 200, std::move(body), "application/octet-stream", first});
}

void LoopbackHttpServer::ServeEndless(std::string path, std::string chunk) {
  // An empty chunk would never move the offset forward, so the size cap could not be reached.
  if (chunk.empty()) chunk = "x";
  impl_->SetRoute(std::move(path),
                  Route{Mode::Endless, 200, std::move(chunk), "application/octet-stream", 0});
}

void LoopbackHttpServer::Release() {
  std::lock_guard lock(impl_->mutex);
  impl_->isReleased = true;
  impl_->released.notify_all();
}

int LoopbackHttpServer::RequestCount(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  auto it = impl_->routes.find(path);
  // Requests to a path without a route are not counted, so they read as 0 here.
  return it == impl_->routes.end() ? 0 : it->second.requests;
}

int LoopbackHttpServer::RefusedPort() {
  // Binds a free port and closes it again: nothing listens there afterwards.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a refused port");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port is left at 0, which lets the system pick a free one; getsockname then reports which.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  // Checked only after the socket is closed, so the failure path doesn't leak the descriptor.
  if (port == 0) throw std::runtime_error("no free port for a refused port");
  return port;
}

}  // namespace engine

// A small HTTP server on 127.0.0.1 for tests of code that talks to the network: it picks a
// free port, serves on its own threads, and answers the paths a test sets up. Requests to
// paths nobody set up get 404 "not found".
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const;
  // "http://127.0.0.1:<port>" followed by `path` (which starts with "/").
  std::string Url(std::string_view path) const;

  // Answers GET `path` with the status and body.
  void Serve(std::string path, int status, std::string body,
             std::string contentType = "text/plain");
  // Announces `declaredLength` bytes, sends only `body`, then drops the connection.
  void ServeCutOff(std::string path, std::string body, std::size_t declaredLength);
  // Holds every answer to `path` (the body then follows) until Release or destruction.
  void ServeHeld(std::string path, std::string body);
  // Announces the whole body, sends its first `sentFirst` bytes, and sends the rest only after
  // Release (or destruction).
  void ServeStalled(std::string path, std::string body, std::size_t sentFirst);
  // Answers with a body that never ends (chunks of `chunk` until the client goes away, or a
  // gigabyte at most, so that the server always stops).
  void ServeEndless(std::string path, std::string chunk);
  void Release();
  // GET requests seen for `path`.
  int RequestCount(std::string_view path) const;

  // A port of 127.0.0.1 with nothing listening on it: a connection there is refused.
  static int RefusedPort();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

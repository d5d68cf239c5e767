// Marks error logs that must not be forwarded as "client_message" events: while a guard lives on
// a thread, the hub's log hook ignores what that thread logs.
#pragma once

namespace Orlin::Backend {

class ClientMessageGuard {
 public:
  ClientMessageGuard() { ++depth_; }
  ~ClientMessageGuard() { --depth_; }
  ClientMessageGuard(const ClientMessageGuard&) = delete;
  ClientMessageGuard& operator=(const ClientMessageGuard&) = delete;

  static bool Active() { return depth_ > 0; }

 private:
  static inline thread_local int depth_ = 0;
};

}  // namespace Orlin::Backend

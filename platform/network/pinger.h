// How the reachability watcher pings: a request goes out asynchronously and its completion
// comes back on the main thread, between frames. The platform's default sends an ICMP echo from
// an unprivileged datagram socket; tests install their own pinger.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Quarn {

struct PingRequest {
  std::string address;
  int timeoutMilliseconds = 5000;
  std::vector<std::uint8_t> payload;
  int ttl = 64;
  bool dontFragment = true;
};

enum class PingStatus { Success, TimedOut, DestinationUnreachable, Other };

struct PingCompletion {
  bool cancelled = false;
  std::string error;                // set when the ping failed with an error
  std::optional<PingStatus> reply;  // set when a reply (or its absence) was reported
};

class Pinger {
 public:
  using Completion = std::function<void(const PingCompletion&)>;

  virtual ~Pinger() = default;
  // Starts the ping; `onCompleted` runs later on the main thread, exactly once.
  virtual void SendAsync(const PingRequest& request, Completion onCompleted) = 0;

  // The pinger in use (the platform's when none was installed); empty restores the platform's.
  static Pinger& Current();
  static void Install(std::shared_ptr<Pinger> pinger);
};

}  // namespace Quarn

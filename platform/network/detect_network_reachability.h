// Watches the device's network reachability once per frame and reports every change (as a
// NetworkReachabilityEvent on the bus, then OnInternetReachabilityChanged), tests with a ping
// whether the internet answers, and turns the application's pause and resume into
// OnBecameInactive and OnBecameActive. Created on the first access of Instance, kept across
// scene loads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/runtime/date_time.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"
#include "foundation/events/network_reachability.h"
#include "platform/network/pinger.h"

namespace Quarn {

class Tasklet;

class DetectNetworkReachability
    : public AutoCreatedSceneBehaviourSingleton<DetectNetworkReachability> {
 public:
  DetectNetworkReachability();

  // A ping also goes out when the device only has a carrier data network.
  bool allowCarrierDataNetwork = false;
  // The ping target when the caller names none.
  std::string pingAddress = "8.8.8.8";
  int timeOut = 5000;  // milliseconds

  engine::Event<> OnInternetReachabilityChanged;
  engine::Event<> OnBecameActive;    // holds one empty handler from the start
  engine::Event<> OnBecameInactive;  // holds one empty handler from the start

  bool IsPending() const { return ping_.has_value(); }
  bool InternetAvailable() const { return internetAvailable_; }

  // Starts a ping unless one is in flight; without a network fit for pinging it only clears
  // InternetAvailable.
  void PingReachability(const std::optional<std::string>& address = std::nullopt);
  // A routine for the caller to run: with an address, drops the ping in flight (its late
  // completion is ignored) and pings anew; without, waits for the ping in flight. Then calls
  // onComplete with InternetAvailable.
  engine::Routine ExecuteAfterPing(std::optional<std::string> address = std::nullopt,
                                   std::function<void(bool)> onComplete = nullptr);

  ORLIN_REFLECT(DetectNetworkReachability);

 protected:
  void OnAwake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  engine::Routine DetectReachability();
  // The completion of the ping numbered `generation`; ignored when that ping was dropped.
  void PingCompletedCallback(std::uint64_t generation, const PingCompletion& completion);

  bool internetAvailable_ = false;
  NetworkReachability lastReachability_ = NetworkReachability::NotReachable;
  std::shared_ptr<Tasklet> detectTasklet_;
  std::optional<std::uint64_t> ping_;  // the ping in flight, by its number
  std::uint64_t lastPing_ = 0;
  // Cleared when the watcher goes, so that a completion arriving later does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Network time as the framework asks for it: the device clock answers.
class NTPHelper {
 public:
  NTPHelper() = delete;

  static constexpr const char* kDefaultServer = "pool.ntp.org";

  // The device's current local date and time; the server is not contacted.
  static engine::DateTime GetNetworkTime(const std::string& ntpServer = kDefaultServer);
  // The low 32 bits of x with their byte order reversed.
  static std::uint32_t SwapEndianness(std::uint64_t x);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::DetectNetworkReachability)

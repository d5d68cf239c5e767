/*
 * Runs two flows that meet in the members of the watcher. A tasklet started in OnAwake polls the
 * device each frame and compares it with lastReachability_. A ping goes from PingReachability
 * through the installed Pinger to PingCompletedCallback, which stores the outcome in
 * internetAvailable_. ping_ holds the number of the ping in flight, and ExecuteAfterPing waits by
 * looking at it once per frame. Completions arrive on the main thread, so these members need no
 * lock.
 */
#include "platform/network/detect_network_reachability.h"

#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "foundation/events/event_system.h"
#include "foundation/events/game_events.h"
#include "foundation/jobs/tasklet.h"

namespace Quarn {

DetectNetworkReachability::DetectNetworkReachability() {
  OnBecameActive.Add([] {});
  OnBecameInactive.Add([] {});
}

void DetectNetworkReachability::OnAwake() {
  AutoCreatedSceneBehaviourSingleton::OnAwake();
  internetAvailable_ = false;
  // The tasklet runs up to its first wait inside this call, so a network present at the start is
  // reported before a caller of Instance can subscribe to the event.
  detectTasklet_ = Tasklet::Create(DetectReachability(), true);
}

void DetectNetworkReachability::OnDestroy() {
  *alive_ = false;
  // The routine uses this object's members, so it has to stop before the object goes.
  if (detectTasklet_) {
    detectTasklet_->KillTasklet();
    detectTasklet_.reset();
  }
  AutoCreatedSceneBehaviourSingleton::OnDestroy();
}

namespace {

// The bus and the framework use their own enumeration, with the platform's values.
static_assert(static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork) ==
              static_cast<int>(engine::NetworkReachability::ReachableViaLocalAreaNetwork));
static_assert(static_cast<int>(NetworkReachability::ReachableViaCarrierDataNetwork) ==
              static_cast<int>(engine::NetworkReachability::ReachableViaCarrierDataNetwork));

NetworkReachability DeviceReachability() {
  return static_cast<NetworkReachability>(engine::Application::InternetReachability());
}

}  // namespace

engine::Routine DetectNetworkReachability::DetectReachability() {
  for (;;) {
    const NetworkReachability current = DeviceReachability();
    // The last value starts as NotReachable, so a start without network reports nothing. The new
    // value is stored before the handlers run.
    if (current != lastReachability_) {
      lastReachability_ = current;
      EventSystemExtensions::SendEvent<NetworkReachabilityEvent>(
          EventSystem::Instance(),
          [current](NetworkReachabilityEvent& e) { e.Reachability = current; });
      OnInternetReachabilityChanged.Invoke();
    }
    co_await engine::NextFrame{};
  }
}

// While the ping is in flight InternetAvailable keeps its previous value.
void DetectNetworkReachability::PingReachability(const std::optional<std::string>& address) {
  if (ping_) return;
  const NetworkReachability reachability = DeviceReachability();
  const bool fit = reachability == NetworkReachability::ReachableViaLocalAreaNetwork ||
                   (reachability == NetworkReachability::ReachableViaCarrierDataNetwork &&
                    allowCarrierDataNetwork);
  if (!fit) {
    internetAvailable_ = false;
    return;
  }
  // Numbers start at 1 and are not reused. If ping 1 is dropped and ping 2 started, the answer to
  // 1 meets ping_ == 2 and is ignored.
  const std::uint64_t generation = ++lastPing_;
  ping_ = generation;
  PingRequest request;
  // Just a missing address falls back to pingAddress; an empty one is passed on as it is.
  request.address = address ? *address : pingAddress;
  request.timeoutMilliseconds = timeOut;
  request.payload.assign(32, 0x61);  // "aaaa..."
  request.ttl = 64;
  request.dontFragment = true;
  Pinger::Current().SendAsync(request,
                              [this, alive = alive_, generation](const PingCompletion& completion) {
                                if (*alive) PingCompletedCallback(generation, completion);
                              });
}

void DetectNetworkReachability::PingCompletedCallback(std::uint64_t generation,
                                                      const PingCompletion& completion) {
  // A dropped ping's late answer must not settle or clear the ping that replaced it.
  if (ping_ != generation) return;
  if (completion.cancelled || !completion.error.empty()) {
    engine::Debug::LogError(
        "Ping failed: " +
            (completion.error.empty() ? std::string("ping cancelled") : completion.error),
        this);
    internetAvailable_ = false;
  }
  // Any reply but Success, such as TimedOut, counts as no internet, without an error in the log.
  if (completion.reply) internetAvailable_ = *completion.reply == PingStatus::Success;
  // Clearing the number ends the wait in ExecuteAfterPing and lets the next ping start.
  ping_.reset();
}

// Both parameters are taken by value because the routine outlives the call; references could
// dangle after the first wait.
engine::Routine DetectNetworkReachability::ExecuteAfterPing(std::optional<std::string> address,
                                                            std::function<void(bool)> onComplete) {
  if (address) {
    // Without this, PingReachability would return early for the ping in flight. On an unfit
    // network ping_ then stays empty, and onComplete gets false without a wait.
    ping_.reset();
    internetAvailable_ = false;
  }
  PingReachability(address);
  while (ping_) co_await engine::NextFrame{};
  if (onComplete) onComplete(internetAvailable_);
}

void DetectNetworkReachability::OnApplicationPause(bool paused) {
  if (paused)
    OnBecameInactive.Invoke();
  else
    OnBecameActive.Invoke();
}

// Outside the editor a focus change is ignored and pause alone drives the two events.
void DetectNetworkReachability::OnApplicationFocus(bool focused) {
  if (!engine::Application::IsEditor()) return;
  if (focused)
    OnBecameActive.Invoke();
  else
    OnBecameInactive.Invoke();
}

void DetectNetworkReachability::Reflect(engine::ClassBuilder<DetectNetworkReachability>& b) {
  b.Private<&DetectNetworkReachability::allowCarrierDataNetwork>("allowCarrierDataNetwork")
      .Private<&DetectNetworkReachability::pingAddress>("pingAddress")
      .Private<&DetectNetworkReachability::timeOut>("timeOut");
}

engine::DateTime NTPHelper::GetNetworkTime(const std::string& ntpServer) {
  (void)ntpServer;
  return engine::DateTime::Now();
}

// The upper half is dropped first: 0x0000000112345678 becomes 0x12345678, whose bytes reversed
// give 0x78563412.
std::uint32_t NTPHelper::SwapEndianness(std::uint64_t x) {
  const auto low = static_cast<std::uint32_t>(x);
  return ((low & 0x000000FFu) << 24) | ((low & 0x0000FF00u) << 8) | ((low & 0x00FF0000u) >> 8) |
         ((low & 0xFF000000u) >> 24);
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::DetectNetworkReachability, Quarn::CachedSceneBehaviour,
                  "Quarn.DetectNetworkReachability")

/*
 * Answers from an installed function if there is one, else from a scan of the network interfaces.
 * The function lives in one static, which an engine reset empties.
 */
#include "platform/network/reachability_source.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <utility>

#include "engine/core/engine.h"

namespace Quarn {

namespace {

ReachabilitySource::Source& Installed() {
  static ReachabilitySource::Source source;
  // The static's initializer runs once, so the reset hook is added at the first access and not
  // again.
  static const bool hooked = [] {
    engine::Engine::AddResetHook([] { source = nullptr; });
    return true;
  }();
  (void)hooked;
  return source;
}

}  // namespace

NetworkReachability ReachabilitySource::Current() {
  if (const Source& source = Installed()) return source();
  return FromSystem();
}

void ReachabilitySource::Install(Source source) {
  Installed() = std::move(source);
}

NetworkReachability ReachabilitySource::FromSystem() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
    // An entry may come without an address, so this test must precede the read of its family.
    if (a->ifa_addr == nullptr) continue;
    const int family = a->ifa_addr->sa_family;
    // One running IPv4 or IPv6 interface is enough and ends the loop. Its kind is not examined, so
    // a carrier link also counts as local-area.
    up = (family == AF_INET || family == AF_INET6) && (a->ifa_flags & IFF_UP) &&
         (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

}  // namespace Quarn

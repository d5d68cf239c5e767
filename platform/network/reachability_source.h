// Where the reachability watcher reads the device's network reachability. The platform's
// default looks for a network interface that is up and not the loopback (a local-area
// network); tests install their own source.
#pragma once

#include <functional>

#include "foundation/events/network_reachability.h"

namespace Quarn {

class ReachabilitySource {
 public:
  using Source = std::function<NetworkReachability()>;

  static NetworkReachability Current();
  static void Install(Source source);  // empty: the platform's
  static NetworkReachability FromSystem();
};

}  // namespace Quarn

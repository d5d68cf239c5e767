// How the device can reach the network, as the platform reports it.
#pragma once

namespace Quarn {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

}  // namespace Quarn

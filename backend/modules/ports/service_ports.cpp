#include "backend/modules/ports/service_ports.h"

#include <utility>

namespace Orlin::Backend {

namespace {
BackendServices& Installed() {
  static auto* services = new BackendServices();  // never destroyed: callbacks may run at exit
  return *services;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      break;
  }
  return "UnavailableOther";
}

const BackendServices& BackendServices::Current() {
  return Installed();
}

void BackendServices::Install(BackendServices services) {
  Installed() = std::move(services);
}

}  // namespace Orlin::Backend

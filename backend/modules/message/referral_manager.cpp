/*
 * Hands the attribution key to the current service and starts it, or logs an error when there is
 * none.
 */
#include "backend/modules/message/referral_manager.h"

#include "backend/modules/ports/service_ports.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"

ORLIN_DEFINE_TYPE(Orlin::Backend::ReferralManager, engine::Script, "Orlin.Backend.ReferralManager")

namespace Orlin::Backend {

void ReferralManager::Reflect(engine::ClassBuilder<ReferralManager>&) {}

void ReferralManager::Init(const std::string& devKey) {
  const auto& attribution = BackendServices::Current().attribution;
  if (!attribution) {
    engine::Debug::LogError("ReferralManager: no attribution service");
    return;
  }
  // The key is set before the start. The receiver is passed by node name, so renaming the node
  // changes where callbacks are addressed.
  attribution->SetDevKey(devKey);
  attribution->Initialize(devKey, Node()->Name());
}

}  // namespace Orlin::Backend

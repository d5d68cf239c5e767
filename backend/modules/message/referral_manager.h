// Starts the install-attribution client with the key the backend delivers as title data. A scene
// script that comes with the scene data.
#pragma once

#include <string>

#include "foundation/core/singleton_scene_behaviour.h"

namespace Orlin::Backend {

class ReferralManager : public Quarn::SingletonSceneBehaviour<ReferralManager> {
 public:
  ORLIN_REFLECT(ReferralManager);

  // Gives the attribution client the key and starts it, with this script's node as the
  // callback receiver. The key is not logged.
  void Init(const std::string& devKey);
};

}  // namespace Orlin::Backend

ORLIN_DECLARE_TYPE(Orlin::Backend::ReferralManager)

// A build without the developer tools: the consoles the scenes place are placeholders that
// switch their object off when enabled, as the consoles do, so the scenes load unchanged.
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class DeveloperConsole : public CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(DeveloperConsole);

 protected:
  void OnCachedEnable() override { Node()->SetActive(false); }
};

class DeveloperConsoleLoading : public CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(DeveloperConsoleLoading);

 protected:
  void OnCachedEnable() override { Node()->SetActive(false); }
};

}  // namespace Quarn

ORLIN_TYPE(Quarn::DeveloperConsole, Quarn::CachedSceneBehaviour,
           "Quarn.DeveloperConsole.DeveloperConsole")
ORLIN_TYPE(Quarn::DeveloperConsoleLoading, Quarn::CachedSceneBehaviour,
           "Quarn.DeveloperConsole.DeveloperConsoleLoading")

void Quarn::DeveloperConsole::Reflect(engine::ClassBuilder<DeveloperConsole>&) {}
void Quarn::DeveloperConsoleLoading::Reflect(engine::ClassBuilder<DeveloperConsoleLoading>&) {}

/*
 * Registers the page interface and its base with the type registry, and names a page after its
 * dynamic class, looked up through IConsole.
 */
#include "devtools/console/i_console.h"

ORLIN_DEFINE_TYPE(Quarn::IConsole, engine::NoBase, "Quarn.DeveloperConsole.IConsole")
ORLIN_DEFINE_TYPE(Quarn::AbstractConsole, Quarn::IConsole, "Quarn.DeveloperConsole.AbstractConsole")

namespace Quarn {

void IConsole::Reflect(engine::ClassBuilder<IConsole>&) {}
void AbstractConsole::Reflect(engine::ClassBuilder<AbstractConsole>&) {}

std::string AbstractConsole::Name() const {
  const IConsole* self = this;
  const engine::ClassInfo* info = engine::ClassOf<IConsole>().DynamicClass(self);
  // An object whose class the registry does not find gets an empty name.
  return info ? info->ShortName() : std::string();
}

}  // namespace Quarn

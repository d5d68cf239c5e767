/*
 * Hashes a string by handing it to the engine's animator hash, keeping no state.
 */
#include "statemachine/graphs/graph_utilities.h"

#include "engine/anim/animator_controller.h"

namespace Quarn::Graphs {

int GraphUtilities::StringToHash(std::string_view uniqueName) {
  return engine::AnimatorStringToHash(uniqueName);
}

}  // namespace Quarn::Graphs

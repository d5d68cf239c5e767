// The one string hash of the state machine (GUID hashes, parameter ids, transition name hashes,
// saved records) and the rule by which an ordered list of transitions picks the next node.
#pragma once

#include <string_view>
#include <vector>

#include "statemachine/graphs/graph_interfaces.h"

namespace Quarn::Graphs {

class GraphUtilities {
 public:
  GraphUtilities() = delete;

  // The animation system's 32-bit string hash.
  static int StringToHash(std::string_view uniqueName);

  // In list order: skips muted transitions, those that do not validate and those that lead
  // nowhere; the first left gets OnTransitioned and its next node is the result. Later ones are
  // not asked. Null entries are passed over. None when no transition qualifies.
  template <class T>
  static SerializedNode* ValidateTransitions(const std::vector<T*>& list) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
      T* transition = list[i];
      if (!transition || transition->Mute() || !transition->Validate()) continue;
      SerializedNode* next = transition->GetNextNode();
      if (!next) continue;
      transition->OnTransitioned();
      return next;
    }
    return nullptr;
  }
};

// What a running machine reports of the transition it is in; this runtime reports it all zero.
struct TransitionRuntimeInfo {
  int nameHash = 0;
  int userName = 0;
  float normalizedTime = 0.0f;

  bool IsName(std::string_view name) const {
    return GraphUtilities::StringToHash(name) == nameHash;
  }
  bool IsUserName(std::string_view name) const {
    return GraphUtilities::StringToHash(name) == userName;
  }
};

}  // namespace Quarn::Graphs

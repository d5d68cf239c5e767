/*
 * Keeps the in-memory list of world markers, at most one per id, sorted by a priority derived from
 * the marker's type. Registering checks the id, appends and sorts again; releasing erases, which
 * leaves the remaining order intact.
 */
#include "progression/notifiers/world_notifier_manager.h"

#include <algorithm>
#include <utility>

namespace Orlin::GameLogic {

namespace {
int PriorityOf(UI::WorldNotifierType type) {
  switch (type) {
    case UI::WorldNotifierType::Item:
      return 0;
    case UI::WorldNotifierType::Socket:
      return 1;
    case UI::WorldNotifierType::Mole:
      return 2;
  }
  // Reached only by a value outside the listed types, which then ranks with Mole.
  return 2;
}
}  // namespace

WorldNotifierManager::WorldNotifier::WorldNotifier(UI::WorldNotifierType type, glm::vec3 position,
                                                   std::string notifierId)
    : priority(PriorityOf(type)),
      notifierType(type),
      objectPos(position),
      id(std::move(notifierId)) {}

void WorldNotifierManager::RegisterNewWorldNotifier(UI::WorldNotifierType type,
                                                    const glm::vec3& position, std::string id) {
  // Must come before the id is moved into the new marker.
  if (Contains(id)) return;
  notifierList.emplace_back(type, position, std::move(id));
  // The stable sort keeps markers of equal priority in the order they were registered: a second
  // Socket goes behind the first but ahead of a Mole.
  std::stable_sort(
      notifierList.begin(), notifierList.end(),
      [](const WorldNotifier& a, const WorldNotifier& b) { return a.Priority() < b.Priority(); });
}

void WorldNotifierManager::ReleaseWorldNotifier(std::string_view id) {
  auto it = std::find_if(notifierList.begin(), notifierList.end(),
                         [id](const WorldNotifier& n) { return n.Id() == id; });
  if (it != notifierList.end()) notifierList.erase(it);
}

bool WorldNotifierManager::Contains(std::string_view id) const {
  return std::any_of(notifierList.begin(), notifierList.end(),
                     [id](const WorldNotifier& n) { return n.Id() == id; });
}

}  // namespace Orlin::GameLogic

// The markers of world objects the player may have to turn the camera to (an empty socket, the
// mole that came out): registered and released by the world's objects, kept in memory only, the
// most urgent first. The screen-edge arrows that follow the first marker come with the world
// notifiers' screen; until then this is the registry they will read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/core/abstract_singleton.h"
#include "hud/widgets/small_widgets.h"

namespace Orlin::GameLogic {

class WorldNotifierManager : public Quarn::AbstractSingleton<WorldNotifierManager> {
 public:
  class WorldNotifier {
   public:
    WorldNotifier(UI::WorldNotifierType type, glm::vec3 position, std::string id);
    // Item 0, Socket 1, Mole 2: the lowest comes first.
    int Priority() const { return priority; }
    UI::WorldNotifierType NotifierType() const { return notifierType; }
    const glm::vec3& ObjectPos() const { return objectPos; }
    const std::string& Id() const { return id; }

   private:
    int priority;
    UI::WorldNotifierType notifierType;
    glm::vec3 objectPos;
    std::string id;
  };

  // Adds a marker unless one with the id exists (whose position then stays as it was).
  void RegisterNewWorldNotifier(UI::WorldNotifierType type, const glm::vec3& position,
                                std::string id);
  // Removes the first marker with the id, if any.
  void ReleaseWorldNotifier(std::string_view id);
  bool Contains(std::string_view id) const;
  // The markers by ascending priority.
  const std::vector<WorldNotifier>& Notifiers() const { return notifierList; }

 private:
  friend class Quarn::AbstractSingleton<WorldNotifierManager>;
  WorldNotifierManager() = default;
  std::vector<WorldNotifier> notifierList;
};

}  // namespace Orlin::GameLogic

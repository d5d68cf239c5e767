// How the HUD and the bottom bar open the screens they lead to: by the menu's scene node name
// through the menu manager, the camera locked once the activation completes.
#pragma once

#include <string>

namespace Orlin::UI {

// Makes the menu current; true when the scene holds it. A screen the scene does not hold yet
// (one still to be built) is noted in the log and nothing else happens.
bool OpenMenuLockingCamera(const std::string& name);

}  // namespace Orlin::UI

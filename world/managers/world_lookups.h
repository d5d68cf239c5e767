// What the world's managers look up on every call: the hub's game data, the game clock's global
// timer and the anchor a spawned object stands at.
#pragma once

namespace engine {
class Transform;
}
namespace Orlin::GameData {
class IGameDataModule;
}
namespace Quarn {
class TimeTracker;
}

namespace Orlin::GameLogic {

// The hub's game data; none without a hub.
GameData::IGameDataModule* GameDataModule();
// The game clock's once-a-second timer; none before the clock exists.
Quarn::TimeTracker* GlobalTracker();
// `target` takes the anchor's world position, rotation and local scale; without an anchor it
// stands at the origin, unturned, at scale 1.
void PlaceAtAnchor(engine::Transform& target, const engine::Transform* anchor);

}  // namespace Orlin::GameLogic

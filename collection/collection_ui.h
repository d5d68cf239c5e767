// Small steps the collection menus share: showing nodes and texts, sounds, the input gate, the
// HUD, icon loads that outlive the view that asked, and the analytics events they log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "backend/modules/tracking/tracking_parameters.h"
#include "engine/core/object.h"
#include "world/audio/sound_effect.h"

namespace engine {
class Button;
class Image;
class SceneNode;
class Sprite;
class Text;
}  // namespace engine
namespace Orlin::GameData {
class ItemData;
}
namespace Orlin::GameLogic {
class AnimalRecord;
class ItemRecord;
class MythicalRecord;
class SocketController;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

class HUD;
class UISyncTextCounter;
class UITextCounterElement;

namespace Collection {

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown);
void SetText(engine::Text* text, const std::string& value);
std::string Localized(const std::string& key);
// The localization of prefix + the item's name in upper case ("ITEM_NAME_DANDELION").
std::string ItemText(const std::string& prefix, const GameData::ItemData& item);
// The localization of prefix + upper-case clean name + "_" + variant ("ANIMAL_NAME_FOX_V1").
std::string CreatureText(const std::string& prefix, const std::string& cleanName,
                         const std::string& version);
// A number in its shortest default text form ("1.5", "2", "-3").
std::string FloatText(float value);
// Shows the sprite; an image without one is switched off rather than drawn blank.
void SetIcon(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite);
void PlaySound(Audio::SoundEffect sfx);
// Switches every active layout group on and under the node off and on and rebuilds its layout
// at once (after a list or row was filled).
void RebuildLayouts(engine::SceneNode* node);
// Blocks or frees every tap: the screen's blocker and the world's gate.
void SetInputBlocked(bool blocked);
// The game scene's HUD, or none.
HUD* Hud();
// Loads the item's icon (dark or lit) into `image` and enables it, if the image still exists
// when the sprite arrives.
void LoadItemIcon(const std::shared_ptr<GameData::ItemData>& item, bool dark,
                  const engine::Ref<engine::Image>& image);
void LogEvent(const std::string& name, Backend::TrackingParameters parameters);
// A harvest: the item's store goes to the player, its effect plays at the button, the socket
// flashes and the sound plays.
void HarvestItem(GameLogic::ItemRecord& item, GameLogic::SocketController* socket,
                 engine::SceneNode* vfx, engine::Button* button, Audio::SoundEffect sfx);
// The share of the item's running consumable still to run; 1 without one.
float ConsumableFill(const GameLogic::ItemRecord* item, int remainingTimeInSeconds);
// A photo's outcome: an animal not yet captured becomes Captured, is mirrored to the backend
// (one user-data update) and its record set is saved at once; false when it was captured
// already (nothing is sent).
bool CaptureAnimal(GameLogic::AnimalRecord& animal);
// The same for a mythical creature. The backend keeps no state of mythical creatures (no user
// data and no server function hold them), so the capture is kept in the saved record set only.
bool CaptureMythical(GameLogic::MythicalRecord& mythical);
// The "new" badge target of an item sort, as the world registers it.
std::string ItemNotifierTarget(int sort);

// An item's upgrade for `costs` eco points: the level-up first (refused with a message while the
// tree does not allow it, and then nothing is paid), then the payment, the count-up's start
// values of the level and the capacity (each optional) and the "level_reached" event under
// `name`; the payment and the level reach the disk together. False when nothing happened.
bool UpgradeItem(GameLogic::ItemRecord& item, double costs, const std::string& name,
                 UITextCounterElement* level, UITextCounterElement* capacity);
// An animal's upgrade for `costs` eco points, once its visits reach the level's: the level-up,
// then the payment, the count-up's start values of the level, the eco points per second and the
// visit length (each optional) and the "level_reached" event; the payment and the level reach
// the disk together. False when nothing happened (too few visits or eco points, the last level).
bool UpgradeAnimal(GameLogic::AnimalRecord& animal, double costs, UITextCounterElement* level,
                   UITextCounterElement* ecoGen, UITextCounterElement* visitDuration);

// An upgrade's count-up: every tap is blocked from its start until it has finished, or until the
// view that runs it goes away.
class CountUp {
 public:
  // Blocks input and counts the elements up; false when the counter cannot run (it would never
  // report its end): the caller finishes at once.
  bool Start(UISyncTextCounter* counter, std::vector<UITextCounterElement*> elements);
  // True once per start; frees input.
  bool Finish();
  bool Running() const { return running; }

 private:
  bool running = false;
};

}  // namespace Collection
}  // namespace Orlin::UI

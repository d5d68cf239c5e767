// The game's cheat pages of the developer console: "Animals", "Items", "Player", "Sockets" and
// "Trees". They call the game's managers and records directly, without the prices,
// confirmations and unlock checks of the game's menus (the records' own checks still apply).
// Each control's action is a method of its own, so that the pages can be driven without a GUI.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "devtools/console/gui_utility.h"
#include "devtools/console/i_console.h"
#include "world/audio/sound_effect.h"

namespace Orlin::GameData {
class AnimalData;
}
namespace Orlin::GameLogic {
class AnimalRecord;
class ItemRecord;
class SocketRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::DeveloperTools {

// The styles the "Player" and "Trees" pages draw their fields and big buttons in.
struct CheatStyles {
  static Quarn::GUIStyle FieldLabel() { return {150, 50, false, 20}; }
  // Wide enough for the number, with the row's button beside it.
  static Quarn::GUIStyle FieldText() { return {160, 50, false, 30}; }
  static Quarn::GUIStyle BigButton() { return {0, 150, false, 30}; }
};

class AnimalConsole : public Quarn::AbstractConsole {
 public:
  ORLIN_REFLECT(AnimalConsole);
  std::string Name() const override { return "Animals"; }
  void OnGUI() override;

  // "+1 Visit", "+10 Visits", "+100 Visits": the visit count raised by `count`.
  static void AddVisits(GameLogic::AnimalRecord& animal, int count);

  glm::vec2 animalScrollPosition{0.0f};
};

class ItemConsole : public Quarn::AbstractConsole {
 public:
  ORLIN_REFLECT(ItemConsole);
  std::string Name() const override { return "Items"; }
  void OnGUI() override;

  // "Refresh items": the item records by item sort, ascending.
  void RefreshItemCache();
  // "Level up" of a row: the record levels up and the list is rebuilt.
  void LevelUp(const std::shared_ptr<GameLogic::ItemRecord>& item);

  glm::vec2 itemScrollPosition{0.0f};
  std::vector<std::shared_ptr<GameLogic::ItemRecord>> cachedItemRecords;
};

class PlayerConsole : public Quarn::AbstractConsole {
 public:
  ORLIN_REFLECT(PlayerConsole);
  std::string Name() const override { return "Player"; }
  void OnGUI() override;

  // "Add ecos": `extraEco` eco points.
  void AddEcos() const;
  // "GET RICH": the tree level times 10^12 eco points.
  static void GetRich();
  // "Clear Stash": the player's managers shut down, their records emptied, the settings store
  // wiped, then the application quits. Nothing written during the quit reaches the wiped file,
  // so the next start is a fresh game.
  static void ClearStash();

  int extraEco = 10;
};

class SocketConsole : public Quarn::AbstractConsole {
 public:
  ORLIN_REFLECT(SocketConsole);
  std::string Name() const override { return "Sockets"; }
  void OnGUI() override;

  struct SocketData {
    std::shared_ptr<GameLogic::SocketRecord> socketRecord;
    std::vector<std::shared_ptr<GameLogic::ItemRecord>> unlockedItems;
    // None for an empty socket, or an item without animals.
    std::vector<std::shared_ptr<GameData::AnimalData>> allowedAnimals;
    std::map<std::shared_ptr<GameLogic::ItemRecord>, int> lockedItemRecords;
  };

  // "Refresh socket data": the current tree's sockets in their database's order.
  void RefreshSocketCacheData();
  void ShowCurrentTreeSockets();

  // The entries' buttons; each rebuilds the list after it.
  void AddToSocket(std::size_t entry, const std::shared_ptr<GameLogic::ItemRecord>& item);
  void RemoveCurrentItem(std::size_t entry);
  void AddAnimal(std::size_t entry, const GameData::AnimalData& animal);
  void RemoveAnimal(std::size_t entry);

  glm::vec2 socketScrollPosition{0.0f};
  std::vector<SocketData> cachedSocketData;
};

class TreeConsole : public Quarn::AbstractConsole {
 public:
  ORLIN_REFLECT(TreeConsole);
  std::string Name() const override { return "Trees"; }
  void OnGUI() override;

  // "Restart Tree Manager".
  static void RestartTreeManager();
  // "Level up": one level with its task step and sound.
  void LevelUp() const;
  // The desired level clamped to the current tree's update steps.
  void ClampDesiredLevel();
  // "Upgrade Tree To Level": level after level up to `desiredTreeLevel`, silently.
  void UpgradeTreeToLevel() const;

  Audio::SoundEffect upgradeTreeSfx = Audio::SoundEffect::UPGRADE_TREE;
  int desiredTreeLevel = 1;
};

}  // namespace Orlin::DeveloperTools

ORLIN_DECLARE_TYPE(Orlin::DeveloperTools::AnimalConsole)
ORLIN_DECLARE_TYPE(Orlin::DeveloperTools::ItemConsole)
ORLIN_DECLARE_TYPE(Orlin::DeveloperTools::PlayerConsole)
ORLIN_DECLARE_TYPE(Orlin::DeveloperTools::SocketConsole)
ORLIN_DECLARE_TYPE(Orlin::DeveloperTools::TreeConsole)

// The placement menu "ItemPlacementMenu": the habitat items one socket takes at the tree's
// level, then those a higher tree level unlocks (with that level). Tapping an available entry
// opens the item detail dialog for placing, where the item is bought and placed.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class Image;
class RectTransform;
class SceneNode;
class Sprite;
}  // namespace engine
namespace Quarn {
class AdvancedText;
}
namespace Orlin::GameLogic {
class ItemRecord;
class SocketController;
class SocketRecord;
}  // namespace Orlin::GameLogic

namespace Orlin::UI {

// One entry of the list: an item, available or locked until a tree level.
class UIPlacementMenuItem : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(UIPlacementMenuItem);

  engine::Ref<Quarn::AdvancedText> nameText, levelText;
  engine::Ref<engine::Image> itemImage, statusImage, frameImage;
  engine::Ref<engine::SceneNode> lockObj;
  engine::AssetRef<engine::Sprite> ecoStausIcon, replaceStausIcon;
  engine::Color inactiveColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::Color buyColor{1.0f, 0.9f, 0.5f, 1.0f};

  void SetItemData(std::shared_ptr<GameLogic::ItemRecord> record, bool locked, int lockLevel);
  void UpdateDisplay();
  void HandleItemClick(engine::SceneNode* node);
  void OnItemPurchased(GameLogic::ItemRecord* record);

  const std::shared_ptr<GameLogic::ItemRecord>& ItemRecord() const { return itemRecord; }
  bool IsLocked() const { return isLocked; }
  int TreeLockLevel() const { return treeLockLevel; }

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  int treeLockLevel = -1;
  std::shared_ptr<GameLogic::ItemRecord> itemRecord;
  bool isLocked = false;
  bool subscribed = false;
};

class ItemPlacementMenu : public AbstractMenuSingleton<ItemPlacementMenu> {
 public:
  ORLIN_REFLECT(ItemPlacementMenu);

  static constexpr const char* kMenuName = "ItemPlacementMenu";

  engine::Ref<engine::SceneNode> menuScrollItem;
  engine::Ref<engine::RectTransform> scrollItemParent;
  engine::Ref<Quarn::AdvancedText> socketNameText;
  engine::Ref<engine::SceneNode> menuBackground;

  // The socket being filled: set by the caller before the activation; shared with the socket's
  // tap.
  static GameLogic::SocketController* CurrentSocketController();
  static void SetCurrentSocketController(GameLogic::SocketController* controller);

  void OnActivate() override;
  void InitScrollItems();
  void OnItemRemovedFromSocketEvent(GameLogic::SocketRecord* socketRecord);
  // The entries in list order.
  std::vector<UIPlacementMenuItem*> Entries() const;

 protected:
  void OnCachedAwake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ReturnEntries();
  void Spawn(const std::shared_ptr<GameLogic::ItemRecord>& record, bool locked, int lockLevel);
  void HandleBackgroundClicked(engine::SceneNode* node);

  std::vector<engine::Ref<engine::SceneNode>> spawnedScrollItems;
  bool subscribed = false;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::UIPlacementMenuItem)
ORLIN_DECLARE_TYPE(Orlin::UI::ItemPlacementMenu)

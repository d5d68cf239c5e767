// The full-screen menu "GalleryMenu": the habitat, animal and mythical galleries as tabs, one
// "new" badge per tab in step with the notifier badges, the HUD in its full-screen layout
// without the bottom bar and the camera locked while it is open.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "hud/abstract_menu_singleton.h"

namespace engine {
class SceneNode;
class Toggle;
class Transform;
}  // namespace engine
namespace Orlin::GameLogic {
class AnimalRecord;
}

namespace Orlin::UI {

class AnimalGalleryMenu;

class GalleryMenu : public AbstractMenuSingleton<GalleryMenu> {
 public:
  ORLIN_REFLECT(GalleryMenu);

  static constexpr const char* kMenuName = "GalleryMenu";
  // The tabs' places under `toggleTransform`.
  static constexpr std::size_t kAnimalTab = 1;
  static constexpr std::size_t kMythicalTab = 3;

  engine::Ref<engine::Transform> toggleTransform;
  engine::Ref<AnimalGalleryMenu> animalGallery;
  engine::Ref<engine::SceneNode> habitatsButtonNotifier, animalsButtonNotifier,
      mythicalsButtonNotifier;

  // The animal tab, on the category of the animal.
  void SetAnimalGalleryActive(const std::shared_ptr<GameLogic::AnimalRecord>& animal);
  void SetMythicalGalleryActive();
  void HandleNotifierRegistered(const std::string& targetType);
  void HandleNotifierReleased(const std::string& targetType);

 protected:
  void OnCachedAwake() override;
  void OnCachedEnable() override;
  void OnDisable() override;

 private:
  void SwitchOnTab(std::size_t index);
  // The tab badge of a badge class; none for other classes.
  engine::SceneNode* BadgeOf(const std::string& targetType) const;

  bool isInitialized = false;
  engine::Subscriptions subscriptions_;
};

// A tab's page, shown exactly while its toggle is on (scene data pairs them).
class GalleryTabPage : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(GalleryTabPage);

  engine::Ref<engine::Toggle> toggle;
  engine::Ref<engine::SceneNode> page;

 protected:
  void OnCachedAwake() override;

 private:
  void Sync();
  engine::Subscription changed_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::GalleryMenu)
ORLIN_DECLARE_TYPE(Orlin::UI::GalleryTabPage)

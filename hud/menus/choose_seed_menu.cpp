/*
 * Carries the player from picking a seed to playing. A click event shared by the seed tiles,
 * subscribed at awake and dropped on destruction, leads to one handler, which works out the
 * starting balance, asks the menu manager to swap this menu for the HUD, levels up the tree, and
 * then saves, announces and logs the new level. The balance travels by value through the nested
 * menu callbacks and the tutorial step through a delayed one, so none of them reads the menu.
 */
#include "hud/menus/choose_seed_menu.h"

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/tree_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/rect_transform.h"
#include "engine/runtime/culture.h"
#include "engine/runtime/number_format.h"
#include "engine/ui/controls/scroll_rect.h"
#include "foundation/jobs/tasklet.h"
#include "hud/widgets/small_widgets.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/player/local_player.h"
#include "world/trees/seed_planting.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_CLASS(Orlin::UI::ChooseSeedMenu, "Orlin.UI.ChooseSeedMenu")

namespace Orlin::UI {

void ChooseSeedMenu::Reflect(engine::ClassBuilder<ChooseSeedMenu>& b) {
  ORLIN_FIELDS(b, tutorialStep, scrollRect, contentPanel, targetToSnap)
}

void ChooseSeedMenu::OnCachedAwake() {
  if (auto* camera = GameLogic::AbstractCameraController::Instance())
    camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Locked);
  // The event belongs to the ChooseSeedItem class and not to a single tile, so one subscription
  // covers the tiles.
  plantSeedClicked_ = ChooseSeedItem::OnPlantSeedClicked.Subscribe(
      this, &ChooseSeedMenu::HandlePlantButtonClickEvent);
}

void ChooseSeedMenu::OnDestroy() {
  // Dropped here because the class-wide event outlives this menu and would otherwise call into a
  // destroyed object.
  plantSeedClicked_.Reset();
  AbstractMenuSingleton<ChooseSeedMenu>::OnDestroy();
}

void ChooseSeedMenu::HandlePlantButtonClickEvent() {
  GameLogic::TreeManager& trees = GameLogic::TreeManager::Instance();
  const std::shared_ptr<GameLogic::TreeRecord> tree = trees.CurrentTree();
  // Level 0 means not planted yet. Once a tap has raised the level to 1, the next tap stops here,
  // so the points are not set twice.
  if (!tree || tree->TreeLevel() != 0) return;
  Backend::BackendManager* hub = Backend::BackendManager::Instance();
  // Stays 0 when the hub, its config or the setup data is absent; StartBalance then has the last
  // word on the amount.
  double start = 0;
  if (hub && hub->GameData().Config() && hub->GameData().Config()->SetupData)
    start = hub->GameData().Config()->SetupData->InitEcoPoints;
  start = GameLogic::SeedPlanting::StartBalance(start);

  if (Quarn::MenuManager* manager = Quarn::MenuManager::Instance()) {
    manager->DeactivateMenu(kMenuName, [start] {
      Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
      if (!menus) return;
      // The starting balance is set once the HUD is current, so its counter shows the change.
      menus->ActivateMenu(
          "HUD",
          [start] {
            GameLogic::LocalPlayer::Instance().SetEcoPoints(start);
            if (Backend::BackendManager* backend = Backend::BackendManager::Instance()) {
              backend->User().UpdatePoints(
                  GameLogic::PointsType::Eco,
                  engine::FormatNumber(start, "N0", engine::CultureInfo::CurrentCulture()));
            }
          },
          Quarn::MenuDeactivationType::Deactivate);
    });
  }
  trees.LevelUpCurrentTree();
  // A tree still at level 0 was not levelled up, so nothing is saved, announced, logged or played
  // for it.
  if (tree->TreeLevel() == 0) return;
  if (hub) hub->User().SetTreeUserData();
  trees.HandleTreeLevelUpgradedEvent(tree->TreeLevel());
  if (hub) {
    hub->Tracking().LogEvent(
        "level_reached", Backend::TrackingParameters{
                             {"Type", std::string("Tree")},
                             {"Name", tree->Settings() ? tree->Settings()->Name : std::string()},
                             {"Level", tree->TreeLevel()}});
  }
  if (Audio::OrlinAudioManager* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(Audio::SoundEffect::PLANT_SEED);
  // The reference is copied so that the delayed call does not need the menu, and it is checked
  // again when the two seconds are over.
  if (const engine::Ref<Tutorial::TutorialStepComponent> step = tutorialStep) {
    Quarn::Tasklet::WaitForSeconds(2, [step] {
      if (step) step->Activate();
    });
  }
}

void ChooseSeedMenu::SnapTo(engine::RectTransform* target) {
  if (!target || !scrollRect || !contentPanel) return;
  const engine::Transform* view = scrollRect->Node()->GetTransform();
  // Both points are taken into the scroll view's space before subtracting. With the content at (0,
  // 100) and the target at (0, -200), the content is anchored at (0, 300).
  const glm::vec2 position = glm::vec2(view->InverseTransformPoint(contentPanel->Position())) -
                             glm::vec2(view->InverseTransformPoint(target->Position()));
  contentPanel->SetAnchoredPosition(position);
}

}  // namespace Orlin::UI

/*
 * Being enabled starts a wait of `duration` seconds, and its end asks the menu manager to switch
 * to the next splash or menu. Being switched off in turn cancels a wait still running and, with
 * destroyAfterFinish set, destroys the node.
 */
#include "ui_framework/menus/splash_screen.h"

#include "engine/core/log.h"
#include "foundation/extensions/scene_node_extension.h"
#include "ui_framework/menus/menu_manager.h"

namespace Quarn {

void SplashScreen::OnCachedEnable() {
  StartSplash();
}

void SplashScreen::StartSplash() {
  finishTasklet = Tasklet::WaitForSeconds(duration, [this] { FinishSplashScreen(); });
}

void SplashScreen::OnDisable() {
  StopSplashWait();
  if (destroyAfterFinish) SceneNodeExtension::Destroy(Node());
}

// FinishSplashScreen passes over a next splash that declines to show, so such a splash is
// destroyed along with this one, except during application shutdown.
void SplashScreen::OnDestroy() {
  if (!IsApplicationShuttingDown() && nextSplash && !nextSplash->ShouldDisplaySplash())
    SceneNodeExtension::Destroy(nextSplash->Node());
  Menu::OnDestroy();
}

void SplashScreen::StopSplashWait() {
  // Forgetting the tasklet makes a second call harmless: FinishSplashScreen stops the wait, and
  // OnDisable does so again.
  if (finishTasklet) {
    finishTasklet->KillTasklet();
    finishTasklet.reset();
  }
}

void SplashScreen::FinishSplashScreen() {
  StopSplashWait();
  Menu* target = nullptr;
  if (nextSplash && nextSplash->ShouldDisplaySplash())
    target = nextSplash.Get();
  else if (nextMenu)
    target = nextMenu.Get();
  if (!target) {
    engine::Debug::LogWarning("SplashScreen: no target menu defined! Splash screen won't close",
                              this);
    return;
  }
  if (MenuManager* manager = MenuManager::Instance())
    manager->ActivateMenu(manager->GetMenu(target->Name()), nullptr,
                          MenuDeactivationType::Deactivate);
}

void SplashScreen::Reflect(engine::ClassBuilder<SplashScreen>& b) {
  b.Field<&SplashScreen::duration>("duration")
      .Field<&SplashScreen::skippable>("skippable")
      .Field<&SplashScreen::nextMenu>("nextMenu")
      .Field<&SplashScreen::nextSplash>("nextSplash")
      .Field<&SplashScreen::destroyAfterFinish>("destroyAfterFinish");
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::SplashScreen, "Quarn.SplashScreen")

// A menu that hands over to the next splash or menu after a fixed time of game time, and by
// default destroys itself once switched off.
#pragma once

#include <memory>

#include "foundation/jobs/tasklet.h"
#include "ui_framework/menus/menu.h"

namespace Quarn {

class SplashScreen : public Menu {
 public:
  float duration = 3.0f;
  bool skippable = false;  // carries no behaviour
  engine::Ref<Menu> nextMenu;
  engine::Ref<SplashScreen> nextSplash;
  bool destroyAfterFinish = true;

  virtual bool ShouldDisplaySplash() const { return true; }
  virtual void StartSplash();
  // Switches to the next splash when it should show, else to the next menu.
  virtual void FinishSplashScreen();

  ORLIN_REFLECT(SplashScreen);

 protected:
  // Stops and forgets the running wait for the finish, if any.
  void StopSplashWait();
  void OnCachedEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<Tasklet> finishTasklet;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::SplashScreen)

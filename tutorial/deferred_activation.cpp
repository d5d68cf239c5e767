/*
 * Retries a step's activation on a game-time timer until the screen is clear. TryActivate stores
 * the step with a running wait in the pending list; when the wait ends, Attempt takes the entry
 * out and either activates the step or goes through TryActivate again. The callbacks capture this,
 * which is why the destructor's Clear kills the waits still listed.
 */
#include "tutorial/deferred_activation.h"

#include <algorithm>

#include "foundation/jobs/tasklet.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu.h"
#include "ui_framework/menus/menu_manager.h"

namespace Orlin::Tutorial {

bool DeferredActivation::HudIsCurrent() {
  const Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  // Without a menu manager or a current menu the answer is yes, so a scene without menus does not
  // hold steps back.
  const Quarn::Menu* current = menus ? menus->CurrentMenu() : nullptr;
  return !current || current->Name() == "HUD";
}

bool DeferredActivation::ScreenIsFree() {
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  return HudIsCurrent() && !(menus && menus->IsAnyDialogActive());
}

void DeferredActivation::Prune() {
  std::erase_if(pending,
                [](const Pending& p) { return !p.step || !p.wait || !p.wait->IsRunning(); });
}

bool DeferredActivation::IsPending(const TutorialStepComponent* step) const {
  return std::any_of(pending.begin(), pending.end(), [step](const Pending& p) {
    return p.step.Get() == step && p.wait && p.wait->IsRunning();
  });
}

int DeferredActivation::PendingCount() const {
  return static_cast<int>(std::count_if(pending.begin(), pending.end(), [](const Pending& p) {
    return p.step && p.wait && p.wait->IsRunning();
  }));
}

void DeferredActivation::TryActivate(TutorialStepComponent* step) {
  // A repeated request returns here and leaves the first wait running, so asking every frame does
  // not push the attempt back.
  if (!step || step->IsDone() || IsPending(step)) return;
  Prune();
  engine::Ref<TutorialStepComponent> ref(step);
  // The attempt is cleared from the list before it acts, so a retry may wait again.
  pending.push_back({ref, Quarn::Tasklet::WaitForSeconds(delay, [this, ref] { Attempt(ref); })});
}

void DeferredActivation::Attempt(const engine::Ref<TutorialStepComponent>& step) {
  std::erase_if(pending, [&](const Pending& p) { return p.step.Get() == step.Get(); });
  TutorialStepComponent* component = step.Get();
  if (!component || component->IsDone()) return;
  if (!ScreenIsFree()) {
    TryActivate(component);
    return;
  }
  component->Activate();
}

void DeferredActivation::Clear() {
  for (Pending& p : pending)
    if (p.wait) p.wait->KillTasklet();
  pending.clear();
}

}  // namespace Orlin::Tutorial

// The window framework's manager: the menus below its node by node name, one current menu,
// a queue of switch requests that arrive while the current menu is still tweening, the modal
// dialogs of the scene, a full-screen input blocker, the current menu's music and short UI
// effects. It re-localizes its menus when the localizer raises OnLocalize ("OnLocalize" to every
// node below it, inactive ones too). Everything runs on the main thread; completion callbacks
// may run inside the call.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/transform.h"
#include "foundation/core/scene_behaviour_singleton.h"
#include "ui_framework/dialogs/i_modal_dialog.h"
#include "ui_framework/menus/menu.h"

namespace engine {
class Camera;
}

namespace Quarn {

class EffectSettings;

class MenuManager : public SceneBehaviourSingleton<MenuManager> {
 public:
  using Action = std::function<void()>;

  struct MenuActivationDelegate {
    engine::Ref<Quarn::Menu> Menu;
    Action OnCompleted;
    MenuDeactivationType DeactivateCurrent = MenuDeactivationType::Deactivate;
  };

  engine::Event<Quarn::Menu*> onActivateMenu;
  engine::Event<Quarn::Menu*> onDeactivateMenu;
  std::string startMenu;
  std::string editorStartMenu;
  bool useEditorStartMenu = false;
  std::vector<engine::Ref<engine::SceneNode>> modalDialogs;
  engine::Ref<engine::SceneNode> inputBlocker;
  engine::Ref<engine::Transform> uiCanvasTransform;
  engine::Ref<engine::Transform> uiVfxCanvasTransform;

  MenuManager() = default;

  void ActivateMenu(const std::string& name, Action onCompleted = nullptr,
                    MenuDeactivationType deactivateCurrent = MenuDeactivationType::Deactivate);
  void ActivateMenu(Quarn::Menu* menu, Action onCompleted = nullptr,
                    MenuDeactivationType deactivateCurrent = MenuDeactivationType::Deactivate);
  bool DeactivateMenu(const std::string& name, Action onCompleted = nullptr);
  bool DeactivateMenu(Quarn::Menu* menu, Action onCompleted = nullptr);
  bool ActivateMenuImmediately(const std::string& name);
  bool ActivateMenuImmediately(Quarn::Menu* menu);
  bool DeactivateMenuImmediately(const std::string& name);
  bool DeactivateMenuImmediately(Quarn::Menu* menu);
  // The registered menu of that name (null when none). The scene owns menus and dialogs: a
  // pointer from GetMenu or GetModalDialog lives until the object is destroyed.
  Quarn::Menu* GetMenu(const std::string& name) const;
  void RemoveMenu(Quarn::Menu* menu);

  Quarn::Menu* CurrentMenu() const { return currentMenu_.Get(); }
  bool IsPendingTransition() const { return isPendingTransition_; }
  const std::unordered_map<std::string, engine::Ref<Quarn::Menu>>& Menus() const { return menus_; }
  std::size_t QueuedRequests() const { return activationQueue.size(); }

  bool IsAnyDialogActive();
  bool IsAnyBlockingDialogActive();
  void CloseAllDialogs();
  IModalDialog* FindFirstModalDialog(const std::function<bool(IModalDialog*)>& predicate);
  IModalDialog* GetModalDialog(const std::string& name);
  // The first dialog node holding a component of `type` on itself or below (inactive
  // included).
  engine::SceneNode* GetModalDialog(const engine::ClassInfo& type);
  template <class T>
  T* GetModalDialog() {
    engine::SceneNode* node = GetModalDialog(engine::ClassOf<T>());
    return node ? dynamic_cast<T*>(node->GetComponent<IModalDialog>()) : nullptr;
  }

  void SetInputBlocked(bool block);

  // A copy of the effect under the effect canvas at a screen position, or over a world
  // position seen by `camera`, played by the effect player: the copy and its player come from
  // the scene-node pool and go back to it once the copy's particle system has played for its
  // duration (a copy without one is taken out of the pool and stays).
  void PlayUiVfx(engine::SceneNode* effect, const glm::vec3& screenPosition);
  void PlayUiVfx(engine::SceneNode* effect, const glm::vec3& worldPosition,
                 const engine::Camera* camera);

  ORLIN_REFLECT(MenuManager);

 protected:
  void OnAwake() override;
  void OnStart() override;
  void OnShutdown() override;

 private:
  void ActivateInternal(Quarn::Menu* menu, Action onCompleted);
  void CompleteActivation(Quarn::Menu* menu, const Action& onCompleted);
  void PlayMusic(Quarn::Menu* menu);
  void RunNextQueued();
  // Runs `fn` over each dialog node's dialog; a node without one is warned about and skipped.
  template <class Fn>
  bool ForEachDialog(Fn&& fn);
  void PlayUiVfxAt(engine::SceneNode* effect, engine::SceneNode* parent,
                   std::optional<glm::vec3> position, std::optional<glm::vec3> localPosition);

  engine::Ref<Quarn::Menu> currentMenu_;
  bool isPendingTransition_ = false;
  std::unordered_map<std::string, engine::Ref<Quarn::Menu>> menus_;
  std::deque<MenuActivationDelegate> activationQueue;
  std::string currentMusic_;
  engine::Subscription localize_;
  // One effect definition per effect template played (by the template's instance id).
  std::unordered_map<std::int64_t, std::shared_ptr<EffectSettings>> uiVfxSettings_;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::MenuManager)

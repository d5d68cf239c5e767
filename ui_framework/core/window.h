// What menus and modal dialogs share: the window interface the framework addresses them by,
// and the one way they lock and free their widgets.
#pragma once

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_group.h"

namespace Quarn {

class IWindow {
 public:
  virtual ~IWindow() = default;
  engine::Event<IWindow*> OnActivationCompleted;
  engine::Event<IWindow*> OnDeactivationCompleted;
  virtual engine::SceneNode* Object() = 0;
  virtual bool IsPending() const = 0;
  virtual const std::string& Name() const = 0;
  virtual void SetInteractable(bool interactable) = 0;
};

class WindowInteraction {
 public:
  // The canvas group on the window's node (looked up once into `group`), every widget event
  // listener below, every scroll view (enabled or disabled) and every scroll bar below,
  // inactive ones included.
  static void SetInteractable(engine::SceneNode* node, engine::Ref<engine::CanvasGroup>& group,
                              bool& groupLookedUp, bool interactable);
};

}  // namespace Quarn

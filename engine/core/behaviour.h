// A component with an enabled flag that learns when it goes live and when it stops: OnEnable
// runs each time it becomes enabled on a node active in the hierarchy, OnDisable each time that
// ends (also before it is destroyed, and when it or an ancestor is deactivated). Renderers,
// graphics, canvases and colliders are behaviours; scripts add the frame callbacks.
#pragma once

#include "engine/core/component.h"

namespace engine {

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled on a node active in the hierarchy (its enable hook has run, its disable hook not
  // since).
  bool IsActiveAndEnabled() const { return enabledState_; }

  // Brings the enabled state in line with the flag after the flag was written by address
  // (scene data, clone); runs the enable or disable hook when it changed.
  void FieldsWritten() override;

  ORLIN_REFLECT(Behaviour);

 protected:
  Behaviour();

  virtual void OnEnable() {}
  virtual void OnDisable() {}

  // The flag itself; subclasses that save it register it as their "enabled" field.
  bool enabled_ = true;

 private:
  friend class Lifecycle;
  friend class Cloner;
  friend class Script;

  bool enabledState_ = false;  // the enable hook has run and the disable hook not since
  bool isScript_ = false;
  bool created_ = false;  // first seen on an active node (a script: its creation hook has run)
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::Behaviour)

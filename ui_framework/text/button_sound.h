// Plays a sound event when one chosen pointer event of its element's listener fires (so a
// locked button stays silent).
#pragma once

#include <string>

#include "engine/ui/events/event_handlers.h"
#include "foundation/core/cached_scene_behaviour.h"

ORLIN_ENUM(engine::EventTriggerType, "Engine.EventSystems.EventTriggerType")

namespace Quarn {

class ButtonSound : public CachedSceneBehaviour {
 public:
  engine::EventTriggerType eventType = engine::EventTriggerType::PointerUp;
  std::string sound;

  void Play(engine::SceneNode* node);
  void OnReturnedToPool();

  ORLIN_REFLECT(ButtonSound);

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  void Bind(bool add);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::ButtonSound)

// An effect definition: one or more effect templates (scene nodes) with delays and
// probabilities, how one of them is picked (the framework's PickType, as for sounds) and how a
// playback loops. A data asset written in scene data; players read it and never change it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/asset_types.h"
#include "engine/core/scene_node.h"
#include "foundation/utilities/min_max.h"
#include "platform/audio/audio_object.h"

namespace Quarn {

// One effect of a definition.
class Effect {
 public:
  Effect() = default;
  std::string name;
  engine::Ref<engine::SceneNode> archetype;  // the template copied for each play
  float delay = 0.0f;
  MinMaxFloat randomDelay;
  float probability = 1.0f;

  const std::string& Name() const { return name; }
  engine::SceneNode* Archetype() const { return archetype.Get(); }
  float Delay() const { return delay; }
  const MinMaxFloat& RandomDelay() const { return randomDelay; }
  float Probability() const { return probability; }

  ORLIN_REFLECT(Effect);
};

class EffectSettings : public engine::DataAsset {
 public:
  enum class LoopType : int {
    None = 0,
    Effect = 1,
    Sequence = 2,
    SequenceLoopLast = 3,
    SequenceRandomOrder = 4,
    SequenceOnce = 5
  };

  EffectSettings() = default;

  bool useTimeout = false;
  float time = 1.0f;
  float delay = 0.0f;
  float playbackInterval = 0.0f;  // carried, not read
  std::int32_t maxSimultaneousPlaybacks = 0;
  bool stopOnSceneLoad = true;  // carried, not read
  PickType pickType = PickType::Disabled;
  LoopType loopType = LoopType::None;
  std::vector<Quarn::Effect> effects;

  float Delay() const { return delay; }
  float PlaybackInterval() const { return playbackInterval; }
  std::int32_t MaxSimultaneousPlaybacks() const { return maxSimultaneousPlaybacks; }
  LoopType Loop() const { return loopType; }
  bool StopOnSceneLoad() const { return stopOnSceneLoad; }
  PickType PickEffectType() const { return pickType; }
  const std::vector<Quarn::Effect>& Effects() const { return effects; }
  float Time() const { return time; }
  bool UseTimeout() const { return useTimeout; }

  ORLIN_REFLECT(EffectSettings);
};

// The draws of the effect players (effect picks, random delays), replaceable so tests choose
// them; an engine reset puts the default generator back.
class EffectRandom {
 public:
  // Uniform from 0 to 1, both ends included.
  static float Value();
  // Uniform from 0 to count − 1 (0 when count < 1).
  static int Range(int count);
  // Uniform between the range's min and max.
  static float Between(const MinMaxFloat& range);
  static void SetSource(std::function<float()> source);
};

}  // namespace Quarn

ORLIN_ENUM(Quarn::EffectSettings::LoopType, "Quarn.Effects.LoopType")
ORLIN_DECLARE_TYPE(Quarn::Effect)
ORLIN_DECLARE_TYPE(Quarn::EffectSettings)

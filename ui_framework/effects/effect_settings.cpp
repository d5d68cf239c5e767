/*
 * Names the fields of effect definitions for reflection and supplies the random draws for effect
 * picks and delays. The draws share one source, so replacing it through SetSource reaches all of
 * them.
 */
#include "ui_framework/effects/effect_settings.h"

#include "platform/core/random_source.h"

ORLIN_DEFINE_TYPE(Quarn::Effect, engine::NoBase, "Quarn.Effects.Effect")
ORLIN_DEFINE_TYPE(Quarn::EffectSettings, engine::DataAsset, "Quarn.Effects.EffectSettings")

namespace Quarn {

void Effect::Reflect(engine::ClassBuilder<Effect>& b) {
  b.Field<&Effect::name>("name")
      .Field<&Effect::archetype>("archetype")
      .Field<&Effect::delay>("delay")
      .Field<&Effect::randomDelay>("randomDelay")
      .Field<&Effect::probability>("probability");
}

void EffectSettings::Reflect(engine::ClassBuilder<EffectSettings>& b) {
  b.Field<&EffectSettings::useTimeout>("useTimeout")
      .Field<&EffectSettings::time>("time")
      .Field<&EffectSettings::delay>("delay")
      .Field<&EffectSettings::playbackInterval>("playbackInterval")
      .Field<&EffectSettings::maxSimultaneousPlaybacks>("maxSimultaneousPlaybacks")
      .Field<&EffectSettings::stopOnSceneLoad>("stopOnSceneLoad")
      .Field<&EffectSettings::pickType>("pickType")
      .Field<&EffectSettings::loopType>("loopType")
      .Field<&EffectSettings::effects>("effects");
}

namespace {
// Built at the first draw, so it does not depend on the order in which statics of other files are
// set up.
RandomSource& Source() {
  static RandomSource source;
  return source;
}
}  // namespace

float EffectRandom::Value() {
  return Source().Value();
}

int EffectRandom::Range(int count) {
  return Source().Range(count);
}

float EffectRandom::Between(const MinMaxFloat& range) {
  // Linear between the ends: 0.5 to 1.5 with a draw of 0.25 gives 0.75. Equal ends give that value
  // but still use up a draw.
  return range.min + (range.max - range.min) * Value();
}

void EffectRandom::SetSource(std::function<float()> source) {
  Source().SetSource(std::move(source));
}

}  // namespace Quarn

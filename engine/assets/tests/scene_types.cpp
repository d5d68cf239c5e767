/*
 * Describes the test classes to the type system so that scene data can name them and fill their
 * fields. The macros tie an enum or class to its string name and, for classes, a base, while each
 * Reflect pairs member pointers with string keys on the builder it is handed. Recorder draws the
 * others together: its fields hold a Mood, Rewards, an Effect and references to components.
 */
#include "scene_types.h"

ORLIN_ENUM(assettest::Mood, "Test.Assets.Mood")
ORLIN_TYPE(assettest::Reward, engine::NoBase, "Test.Assets.Reward")
ORLIN_TYPE(assettest::Effect, engine::NoBase, "Test.Assets.Effect")
ORLIN_TYPE(assettest::Glow, assettest::Effect, "Test.Assets.Glow")
ORLIN_TYPE(assettest::Marker, engine::Component, "Test.Assets.Marker")
ORLIN_TYPE(assettest::Plain, engine::Component, "Test.Assets.Plain")
ORLIN_TYPE(assettest::Recorder, engine::Script, "Test.Assets.Recorder")

namespace assettest {

void Reward::Reflect(engine::ClassBuilder<Reward>& b) {
  b.Field<&Reward::amount>("amount").Field<&Reward::item>("item");
}
void Effect::Reflect(engine::ClassBuilder<Effect>& b) {
  b.Field<&Effect::strength>("strength").Field<&Effect::next>("next");
}
void Glow::Reflect(engine::ClassBuilder<Glow>& b) {
  // Only the field Glow adds is listed; strength and next are listed by Effect, which the
  // registration names as the base.
  b.Field<&Glow::color>("color");
}
void Marker::Reflect(engine::ClassBuilder<Marker>& b) {
  b.Field<&Marker::enabled>("enabled").Field<&Marker::weight>("weight");
}
void Plain::Reflect(engine::ClassBuilder<Plain>& b) {
  b.Field<&Plain::value>("value");
}
void Recorder::Reflect(engine::ClassBuilder<Recorder>& b) {
  // Unlisted has no registration above, so the "unlisted" key covers a reference to a class that
  // has no registered name.
  b.Field<&Recorder::level>("level")
      .Field<&Recorder::title>("title")
      .Field<&Recorder::mood>("mood")
      .Field<&Recorder::counts>("counts")
      .Field<&Recorder::reward>("reward")
      .Field<&Recorder::rewards>("rewards")
      .Field<&Recorder::effect>("effect")
      .Field<&Recorder::target>("target")
      .Field<&Recorder::peer>("peer")
      .Field<&Recorder::anchor>("anchor")
      .Field<&Recorder::marker>("marker")
      .Field<&Recorder::unlisted>("unlisted")
      .Field<&Recorder::offset>("offset")
      .Field<&Recorder::small>("small")
      .Field<&Recorder::letter>("letter")
      .Field<&Recorder::ratio>("ratio")
      .Field<&Recorder::when>("when")
      .Field<&Recorder::scratch>("scratch", engine::kNotInScene);
}

}  // namespace assettest

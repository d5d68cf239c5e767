/*
 * Changes UI meshes in place, one quad of four vertices at a time, when the graphic rebuilds its
 * mesh. The flip and bend effects work from their fields alone, while the typewriter also keeps a
 * clock: Update advances it and marks the graphic dirty, and the rebuild that follows turns the
 * time into a number of visible letters and ends the run when all are shown.
 */
#include "ui_framework/effects/quad_effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"

ORLIN_DEFINE_TYPE(Quarn::Flip, engine::BaseMeshEffect, "Quarn.UI.Flip")
ORLIN_DEFINE_TYPE(Quarn::TypewriterText, engine::BaseMeshEffect, "Quarn.UI.TypewriterText")
ORLIN_DEFINE_TYPE(Quarn::VertexBendEffect, engine::BaseMeshEffect, "Quarn.UI.VertexBendEffect")

namespace Quarn {

namespace {
// Whole quads only: a vertex count that is not a multiple of four leaves the rest alone.
int Quads(const engine::VertexHelper& vh) {
  return vh.CurrentVertCount() / 4;
}
}  // namespace

void Flip::Reflect(engine::ClassBuilder<Flip>& b) {
  b.Field<&Flip::flipX>("flipX").Field<&Flip::flipY>("flipY");
}

void Flip::SetFlipX(bool v) {
  flipX = v;
  MarkGraphicDirty();
}

void Flip::SetFlipY(bool v) {
  flipY = v;
  MarkGraphicDirty();
}

void Flip::ModifyMesh(engine::VertexHelper& vh) {
  const int quads = Quads(vh);
  for (int q = 0; q < quads * 4; q += 4) {
    engine::UIVertex v[4];
    for (int i = 0; i < 4; ++i) vh.PopulateUIVertex(v[i], q + i);
    // Only texture coordinates move, so the quad keeps its place and shape. With both flips on,
    // the two swaps add up to an exchange across the diagonal: corner 0 ends with the coordinates
    // of corner 2.
    if (flipY) {
      std::swap(v[0].uv0, v[1].uv0);
      std::swap(v[2].uv0, v[3].uv0);
    }
    if (flipX) {
      std::swap(v[0].uv0, v[3].uv0);
      std::swap(v[1].uv0, v[2].uv0);
    }
    for (int i = 0; i < 4; ++i) vh.SetUIVertex(v[i], q + i);
  }
}

void TypewriterText::Reflect(engine::ClassBuilder<TypewriterText>& b) {
  b.Field<&TypewriterText::playOnAwake>("playOnAwake")
      .Field<&TypewriterText::secondsPerLetter>("secondsPerLetter")
      .Field<&TypewriterText::currentProgress>("currentProgress")
      .Field<&TypewriterText::isPlaying>("isPlaying");
}

engine::Graphic* TypewriterText::CachedGraphic() {
  if (!graphic_) graphic_ = engine::Ref<engine::Graphic>(GetGraphic());
  return graphic_.Get();
}

void TypewriterText::Awake() {
  if (playOnAwake) {
    isPlaying = true;
    currentProgress = 0.0f;
  }
}

void TypewriterText::Play() {
  isPlaying = true;
  currentProgress = 0.0f;
}

void TypewriterText::Stop() {
  isPlaying = false;
  // A negative progress means the whole text is shown, so stopping early reveals the rest; the
  // rebuild asked for below makes it visible.
  currentProgress = -1.0f;
  if (engine::Graphic* g = CachedGraphic()) g->SetVerticesDirty();
}

void TypewriterText::Update() {
  if (!isPlaying) return;
  currentProgress += static_cast<float>(engine::Time::DeltaTime());
  if (engine::Graphic* g = CachedGraphic()) g->SetVerticesDirty();
}

void TypewriterText::SetAlpha(engine::UIVertex& vertex, float alpha) {
  engine::Color32 c = engine::ToColor32(vertex.color);
  // Clamped first so the cast stays within a byte; the fraction is cut off, so 0.5 gives 127.
  c.a = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
  vertex.color = engine::ToColor(c);
}

int TypewriterText::ShownLetters(int letters) const {
  if (currentProgress < 0.0f) return letters;
  // No time per letter (or a negative or unknown one): the whole text at once.
  if (!(secondsPerLetter > 0.0f)) return letters;
  // At 0.005 seconds per letter, a progress of 0.012 gives 2.4, so 2 letters.
  const float shown = std::floor(currentProgress / secondsPerLetter);
  // Written as a negation so that a value that is not a number also shows everything and never
  // reaches the cast.
  if (!(shown < static_cast<float>(letters))) return letters;
  return static_cast<int>(shown);
}

void TypewriterText::ModifyMesh(engine::VertexHelper& vh) {
  const int letters = Quads(vh);
  const int shown = ShownLetters(letters);
  for (int q = 0; q < letters; ++q)
    for (int i = 0; i < 4; ++i) {
      engine::UIVertex& v = vh.Vert(q * 4 + i);
      // Hidden letters stay in the mesh with zero alpha, so the visible ones do not shift as the
      // text grows.
      v.color.a = q < shown ? 1.0f : 0.0f;
    }
  // The run ends here and not in Update, because the letter count is known only from the mesh. An
  // empty text ends at its first rebuild.
  if (shown >= letters) {
    isPlaying = false;
    currentProgress = -1.0f;
  }
}

void VertexBendEffect::Reflect(engine::ClassBuilder<VertexBendEffect>& b) {
  b.Field<&VertexBendEffect::scale>("scale")
      .Field<&VertexBendEffect::amplitude>("amplitude")
      .Field<&VertexBendEffect::phase>("phase")
      .Field<&VertexBendEffect::keepCharacter>("keepCharacter")
      .Field<&VertexBendEffect::keepBaseLine>("keepBaseLine");
}

void VertexBendEffect::ModifyMesh(engine::VertexHelper& vh) {
  // The sine swings both ways; adding the amplitude lifts the lowest point to the base line, so 35
  // gives offsets from 0 to 70 instead of -35 to 35.
  const float lift = keepBaseLine ? amplitude : 0.0f;
  if (keepCharacter) {
    const int quads = Quads(vh);
    for (int q = 0; q < quads * 4; q += 4) {
      // One sine value, taken at the quad's first vertex, moves all four corners, so the letter
      // shifts without being distorted.
      const float s = std::sin(vh.Vert(q).position.x * scale + phase);
      for (int i = 0; i < 4; ++i) vh.Vert(q + i).position.y += s * amplitude + lift;
    }
    return;
  }
  for (engine::UIVertex& v : vh.Vertices())
    v.position.y += std::sin(v.position.x * scale + phase) * amplitude + lift;
}

}  // namespace Quarn

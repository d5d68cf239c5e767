// Effects that read the mesh four vertices (one quad, one letter of a text) at a time: `Flip`
// mirrors each quad's texture, `TypewriterText` reveals a text letter by letter, and
// `VertexBendEffect` bends a text along a sine. A trailing group of fewer than four vertices is
// left as it is.
#pragma once

#include "engine/ui/graphics/mesh_effect.h"

namespace Quarn {

class Flip : public engine::BaseMeshEffect {
 public:
  Flip() = default;
  bool flipX = false;
  bool flipY = false;

  bool FlipX() const { return flipX; }
  void SetFlipX(bool v);
  bool FlipY() const { return flipY; }
  void SetFlipY(bool v);

  void ModifyMesh(engine::VertexHelper& vh) override;

  ORLIN_REFLECT(Flip);
};

class TypewriterText : public engine::BaseMeshEffect {
 public:
  TypewriterText() = default;
  bool playOnAwake = false;
  float secondsPerLetter = 0.005f;
  float currentProgress = -1.0f;
  bool isPlaying = false;

  void Play();
  void Stop();
  void SetProgress(float progress) { currentProgress = progress; }
  float Speed() const { return secondsPerLetter; }
  void SetSpeed(float seconds) { secondsPerLetter = seconds; }
  bool IsPlaying() const { return isPlaying; }
  static void SetAlpha(engine::UIVertex& vertex, float alpha);
  // Letters shown of `letters` at the current progress (all of them before a start and when a
  // letter takes no time).
  int ShownLetters(int letters) const;

  void ModifyMesh(engine::VertexHelper& vh) override;

  ORLIN_REFLECT(TypewriterText);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Graphic* CachedGraphic();
  engine::Ref<engine::Graphic> graphic_;
};

class VertexBendEffect : public engine::BaseMeshEffect {
 public:
  VertexBendEffect() = default;
  float scale = 10.0f;
  float amplitude = 35.0f;
  float phase = 0.0f;
  bool keepCharacter = true;
  bool keepBaseLine = false;

  void ModifyMesh(engine::VertexHelper& vh) override;

  ORLIN_REFLECT(VertexBendEffect);
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::Flip)
ORLIN_DECLARE_TYPE(Quarn::TypewriterText)
ORLIN_DECLARE_TYPE(Quarn::VertexBendEffect)

// A particle system's state: playing, emitting, the particles alive and their ages. The
// simulation is the small deterministic model the game's effects need: while playing it emits
// `RateOverTime` particles per second for `Duration` seconds (again and again when looping); a
// particle lives `StartLifetime` seconds. A particle starts at the node's position and flies
// at `StartSpeed` along a direction spread evenly over a 25 degree cone about the node's
// forward axis; it has the start size and colour (the renderer draws it as a camera-facing
// square). Systems on descendant nodes are its children: the "withChildren" forms act on them
// too.
//
// Modules: the emission shape (the cone above, an even spread over a sphere, or a box of
// evenly spread points flying forward; no randomness anywhere), colour over lifetime (the start
// colour times a gradient over the normalised age), size over lifetime (the start size times a
// factor blended from `start` to `end` over the age), and the texture the renderer draws each
// particle with (null: a soft round spot). The trail module gives each particle a streak back
// along its flight (its length the distance flown in the trail's share of the lifetime, at
// most its age), the texture-sheet module lists the sprites of a sheet.
//
// Particles are simulated in world space whatever the simulation space says; the space names
// the frame a mesh baked without the transform is written in (the node's for Local, the world
// for World, the custom transform's for Custom).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include <memory>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/gradient.h"

#include "engine/core/script.h"

namespace engine {

class Sprite;
class Texture;
class Transform;

enum class ParticleShape : int { Cone = 0, Sphere = 1, Box = 2 };
enum class ParticleSystemSimulationSpace : int { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemAnimationMode : int { Grid = 0, Sprites = 1 };

class ParticleSystem final : public Script {
 public:
  struct Particle {
    glm::vec3 position{0.0f};  // in world space
    glm::vec3 velocity{0.0f};  // world units per second
    float age = 0.0f;
    float rotation = 0.0f;  // degrees about the view axis
    float startSize = 1.0f;
  };

  ParticleSystem() = default;
  ~ParticleSystem() override;
  // The systems enabled on active nodes, in the order they went live.
  static const std::vector<ParticleSystem*>& LiveSystems();

  bool IsPlaying() const { return isPlaying_; }
  bool IsEmitting() const { return isPlaying_ && emissionEnabled_; }
  // Playing, or with particles still alive.
  bool IsAlive(bool withChildren = true) const;
  std::size_t ParticleCount() const { return particles_.size(); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Playback time within the current cycle.
  float Time() const { return time_; }
  void SetTime(float t) { time_ = t; }

  void Play(bool withChildren = true);
  // Freezes the particles where they are; Play goes on from there.
  void Pause(bool withChildren = true);
  bool IsPaused() const { return isPaused_; }
  // Stops emitting; the particles alive die out over their lifetime.
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  // Advances the simulation by `t` seconds (from the start when `restart`) and leaves the
  // system not playing, as a preview.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  void Emit(int count);

  // Main and emission settings.
  float Duration() const { return duration_; }
  void SetDuration(float d) { duration_ = d; }
  bool Loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  float StartLifetime() const { return startLifetime_; }
  void SetStartLifetime(float v) { startLifetime_ = v; }
  bool EmissionEnabled() const { return emissionEnabled_; }
  void SetEmissionEnabled(bool v) { emissionEnabled_ = v; }
  float RateOverTime() const { return rateOverTime_; }
  void SetRateOverTime(float v) { rateOverTime_ = v; }
  float StartSpeed() const { return startSpeed_; }
  void SetStartSpeed(float v) { startSpeed_ = v; }
  float StartSize() const { return startSize_; }
  void SetStartSize(float v) { startSize_ = v; }
  const glm::vec4& StartColor() const { return startColor_; }
  void SetStartColor(const glm::vec4& c) { startColor_ = c; }

  // Shape module: the cone's half angle in degrees; the sphere's radius or the box's size.
  ParticleShape Shape() const { return shape_; }
  void SetShape(ParticleShape shape) { shape_ = shape; }
  float ShapeAngle() const { return shapeAngle_; }
  void SetShapeAngle(float degrees) { shapeAngle_ = degrees; }
  float ShapeRadius() const { return shapeRadius_; }
  void SetShapeRadius(float r) { shapeRadius_ = r; }
  const glm::vec3& ShapeBoxSize() const { return shapeBox_; }
  void SetShapeBoxSize(const glm::vec3& s) { shapeBox_ = s; }
  // Colour over lifetime.
  bool ColorOverLifetimeEnabled() const { return colorOverLifetimeEnabled_; }
  void SetColorOverLifetimeEnabled(bool v) { colorOverLifetimeEnabled_ = v; }
  const Gradient& ColorOverLifetime() const { return colorOverLifetime_; }
  void SetColorOverLifetime(Gradient g) { colorOverLifetime_ = std::move(g); }
  // Size over lifetime: factors at birth and at the end of life.
  bool SizeOverLifetimeEnabled() const { return sizeOverLifetimeEnabled_; }
  void SetSizeOverLifetimeEnabled(bool v) { sizeOverLifetimeEnabled_ = v; }
  void SetSizeOverLifetime(float start, float end) {
    sizeStart_ = start;
    sizeEnd_ = end;
  }
  // The texture particles are drawn with; null for the soft spot.
  const std::shared_ptr<Texture>& ParticleTexture() const { return texture_; }
  void SetParticleTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }

  // Simulation space.
  ParticleSystemSimulationSpace SimulationSpace() const { return simulationSpace_; }
  void SetSimulationSpace(ParticleSystemSimulationSpace s) { simulationSpace_ = s; }
  Transform* CustomSimulationSpace() const { return customSimulationSpace_.Get(); }
  void SetCustomSimulationSpace(Transform* t);
  // The frame of the simulation space in world space (the identity for World, and for Custom
  // without a transform).
  glm::mat4 SimulationToWorld() const;
  // Trails: on or off, their share of the particle lifetime, their width as a share of the
  // particle's size.
  bool TrailsEnabled() const { return trailsEnabled_; }
  void SetTrailsEnabled(bool v) { trailsEnabled_ = v; }
  float TrailLifetime() const { return trailLifetime_; }
  void SetTrailLifetime(float v) { trailLifetime_ = v; }
  float TrailWidth() const { return trailWidth_; }
  void SetTrailWidth(float v) { trailWidth_ = v; }
  // The tail of a particle's trail (its position when it has not flown yet).
  glm::vec3 TrailTail(const Particle& p) const;
  // Texture-sheet animation.
  bool TextureSheetEnabled() const { return textureSheetEnabled_; }
  void SetTextureSheetEnabled(bool v) { textureSheetEnabled_ = v; }
  ParticleSystemAnimationMode TextureSheetMode() const { return textureSheetMode_; }
  void SetTextureSheetMode(ParticleSystemAnimationMode m) { textureSheetMode_ = m; }
  const std::vector<AssetRef<Sprite>>& TextureSheetSprites() const { return sprites_; }
  void AddTextureSheetSprite(std::shared_ptr<Sprite> sprite);

  // A particle's colour and full size now, the modules applied.
  glm::vec4 ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // Copies up to `out.size()` live particles into `out`; returns how many.
  std::size_t GetParticles(std::span<Particle> out) const;
  // Replaces the live particles with `particles` (at most MaxParticles of them): how a script
  // moves particles it read.
  void SetParticles(std::span<const Particle> particles);
  // The most particles alive at once; emission beyond it is dropped.
  int MaxParticles() const { return maxParticles_; }
  void SetMaxParticles(int n) { maxParticles_ = n < 0 ? 0 : n; }

  // The systems on descendant nodes, inactive ones included, depth first.
  std::vector<ParticleSystem*> ChildSystems() const;

  ORLIN_REFLECT(ParticleSystem);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Advance(float dt);
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f) {
    f(*this);
    if (withChildren)
      for (ParticleSystem* c : ChildSystems()) f(*c);
  }

  float duration_ = 5.0f;
  bool loop_ = true;
  bool playOnAwake_ = true;
  float startLifetime_ = 5.0f;
  bool emissionEnabled_ = true;
  float rateOverTime_ = 10.0f;
  float startSpeed_ = 5.0f;
  float startSize_ = 1.0f;
  glm::vec4 startColor_{1.0f};
  int maxParticles_ = 1000;
  std::size_t emitted_ = 0;  // particles emitted so far: picks the next one's direction

  bool isPlaying_ = false;
  bool isPaused_ = false;
  ParticleShape shape_ = ParticleShape::Cone;
  float shapeAngle_ = 25.0f;
  float shapeRadius_ = 0.0f;
  glm::vec3 shapeBox_{1.0f};
  bool colorOverLifetimeEnabled_ = false;
  Gradient colorOverLifetime_;
  bool sizeOverLifetimeEnabled_ = false;
  float sizeStart_ = 1.0f, sizeEnd_ = 1.0f;
  std::shared_ptr<Texture> texture_;
  ParticleSystemSimulationSpace simulationSpace_ = ParticleSystemSimulationSpace::Local;
  Ref<Transform> customSimulationSpace_;
  bool trailsEnabled_ = false;
  float trailLifetime_ = 1.0f;
  float trailWidth_ = 1.0f;
  bool textureSheetEnabled_ = false;
  ParticleSystemAnimationMode textureSheetMode_ = ParticleSystemAnimationMode::Grid;
  std::vector<AssetRef<Sprite>> sprites_;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<Particle> particles_;
};

}  // namespace engine

ORLIN_ENUM(engine::ParticleSystemSimulationSpace, "Engine.ParticleSystemSimulationSpace")
ORLIN_ENUM(engine::ParticleSystemAnimationMode, "Engine.ParticleSystemAnimationMode")
ORLIN_DECLARE_TYPE(engine::ParticleSystem)

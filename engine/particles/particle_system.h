// A particle system's state: playing, emitting, the particles alive and their ages. The
// simulation is the small deterministic model the game's effects need: while playing it emits
// `RateOverTime` particles per second for `Duration` seconds (again and again when looping); a
// particle lives `StartLifetime` seconds. A particle starts at the node's position and flies
// at `StartSpeed` along a direction spread evenly over a 25 degree cone about the node's
// forward axis; it has the start size and colour (the renderer draws it as a camera-facing
// square). Systems on descendant nodes are its children: the "withChildren" forms act on them
// too.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/script.h"

namespace engine {

class ParticleSystem final : public Script {
 public:
  struct Particle {
    glm::vec3 position{0.0f};  // in world space
    glm::vec3 velocity{0.0f};  // world units per second
    float age = 0.0f;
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
  std::size_t emitted_ = 0;  // particles emitted so far: picks the next one's direction

  bool isPlaying_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<Particle> particles_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::ParticleSystem)

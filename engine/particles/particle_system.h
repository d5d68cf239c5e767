// A particle system's state: playing, emitting, the particles alive and their ages. The
// simulation is the small deterministic model the game's effects need: while playing it emits
// `RateOverTime` particles per second for `Duration` seconds (again and again when looping); a
// particle lives `StartLifetime` seconds. Systems on descendant nodes are its children: the
// "withChildren" forms act on them too.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/script.h"

namespace engine {

class ParticleSystem final : public Script {
 public:
  ParticleSystem() = default;

  bool IsPlaying() const { return isPlaying_; }
  bool IsEmitting() const { return isPlaying_ && emissionEnabled_; }
  // Playing, or with particles still alive.
  bool IsAlive(bool withChildren = true) const;
  std::size_t ParticleCount() const { return ages_.size(); }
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

  // The systems on descendant nodes, inactive ones included, depth first.
  std::vector<ParticleSystem*> ChildSystems() const;

  ORLIN_REFLECT(ParticleSystem);

 protected:
  void Awake() override;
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

  bool isPlaying_ = false;
  float time_ = 0.0f;
  float emitCarry_ = 0.0f;
  std::vector<float> ages_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::ParticleSystem)

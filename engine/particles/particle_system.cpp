#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/core/time.h"

ORLIN_DEFINE_TYPE(engine::ParticleSystem, engine::Script, "Engine.ParticleSystem")

namespace engine {

void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& b) {
  b.Field<&ParticleSystem::duration_>("duration")
      .Field<&ParticleSystem::loop_>("loop")
      .Field<&ParticleSystem::playOnAwake_>("playOnAwake")
      .Field<&ParticleSystem::startLifetime_>("startLifetime")
      .Field<&ParticleSystem::emissionEnabled_>("emissionEnabled")
      .Field<&ParticleSystem::rateOverTime_>("rateOverTime");
}

std::vector<ParticleSystem*> ParticleSystem::ChildSystems() const {
  std::vector<ParticleSystem*> all = Node()->GetComponentsInChildren<ParticleSystem>(true);
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  return all;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (isPlaying_ || !ages_.empty()) return true;
  if (withChildren)
    for (const ParticleSystem* c : ChildSystems())
      if (c->IsAlive(false)) return true;
  return false;
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    if (s.isPlaying_) return;
    s.isPlaying_ = true;
    if (!s.loop_ && s.time_ >= s.duration_) s.time_ = 0.0f;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    s.isPlaying_ = false;
    s.time_ = 0.0f;
    s.emitCarry_ = 0.0f;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.ages_.clear(); });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& s) {
    if (restart) {
      s.ages_.clear();
      s.time_ = 0.0f;
      s.emitCarry_ = 0.0f;
    }
    s.isPlaying_ = true;
    s.Advance(t);
    s.isPlaying_ = false;
  });
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) ages_.push_back(0.0f);
}

void ParticleSystem::Awake() {
  if (playOnAwake_) Play(false);
}

void ParticleSystem::LateUpdate() {
  Advance(static_cast<float>(engine::Time::DeltaTime()));
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f) return;
  for (float& a : ages_) a += dt;
  ages_.erase(
      std::remove_if(ages_.begin(), ages_.end(), [this](float a) { return a >= startLifetime_; }),
      ages_.end());
  if (!isPlaying_) return;
  float run = dt;
  if (!loop_) run = std::min(dt, std::max(0.0f, duration_ - time_));
  if (emissionEnabled_) {
    emitCarry_ += rateOverTime_ * run;
    const int n = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  time_ += dt;
  if (time_ >= duration_) {
    if (loop_ && duration_ > 0.0f)
      time_ = std::fmod(time_, duration_);
    else {
      time_ = duration_;
      isPlaying_ = false;
    }
  }
}

}  // namespace engine

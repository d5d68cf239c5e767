/*
 * Runs a deterministic particle simulation, one step a frame. LateUpdate hands the frame time to
 * Advance, which ages and moves the particles, drops the expired ones, then emits new ones through
 * Emit while the system plays. Play, Pause, Stop and Simulate only set the flags, time and carry
 * that the next Advance reads, for this system and, on request, for those below it. Colour, size
 * and trail are worked out from a particle's age when asked for, not stored. Enabled systems
 * register themselves in one shared list.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/live_list.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"

ORLIN_DEFINE_TYPE(engine::ParticleSystem, engine::Script, "Engine.ParticleSystem")

namespace engine {

// The strings are the exposed names and need not match the members: sizeStart_ is exposed as
// sizeOverLifetimeStart. Playback state such as time_, emitCarry_ and the particles is not
// exposed.
void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& b) {
  b.Field<&ParticleSystem::duration_>("duration")
      .Field<&ParticleSystem::loop_>("loop")
      .Field<&ParticleSystem::playOnAwake_>("playOnAwake")
      .Field<&ParticleSystem::startLifetime_>("startLifetime")
      .Field<&ParticleSystem::emissionEnabled_>("emissionEnabled")
      .Field<&ParticleSystem::rateOverTime_>("rateOverTime")
      .Field<&ParticleSystem::startSpeed_>("startSpeed")
      .Field<&ParticleSystem::startSize_>("startSize")
      .Field<&ParticleSystem::startColor_>("startColor")
      .Field<&ParticleSystem::maxParticles_>("maxParticles")
      .Field<&ParticleSystem::shapeAngle_>("shapeAngle")
      .Field<&ParticleSystem::shapeRadius_>("shapeRadius")
      .Field<&ParticleSystem::shapeBox_>("shapeBox")
      .Field<&ParticleSystem::colorOverLifetimeEnabled_>("colorOverLifetimeEnabled")
      .Field<&ParticleSystem::sizeOverLifetimeEnabled_>("sizeOverLifetimeEnabled")
      .Field<&ParticleSystem::sizeStart_>("sizeOverLifetimeStart")
      .Field<&ParticleSystem::sizeEnd_>("sizeOverLifetimeEnd")
      .Field<&ParticleSystem::simulationSpace_>("simulationSpace")
      .Field<&ParticleSystem::customSimulationSpace_>("customSimulationSpace")
      .Field<&ParticleSystem::trailsEnabled_>("trailsEnabled")
      .Field<&ParticleSystem::trailLifetime_>("trailLifetime")
      .Field<&ParticleSystem::trailWidth_>("trailWidth")
      .Field<&ParticleSystem::textureSheetEnabled_>("textureSheetEnabled")
      .Field<&ParticleSystem::textureSheetMode_>("textureSheetMode")
      .Field<&ParticleSystem::sprites_>("textureSheetSprites");
}

namespace {

LiveList<ParticleSystem>& Live() {
  // Built on first use, so it exists whenever the first system registers.
  static LiveList<ParticleSystem> list;
  return list;
}

constexpr float kGoldenAngle = 2.39996323f;

// The k-th direction of an even spread over a cone (a sunflower pattern over its disc).
glm::vec3 ConeDirection(std::size_t k, float halfAngle) {
  // The square root keeps the density even over the disc, as area grows with the radius squared.
  // The fraction stays below 1, so no direction passes the half angle. For k = 0 and 25 degrees:
  // sqrt(0.5) * 0.466 = 0.33, about 18 degrees off the axis.
  const float tanHalf = std::tan(glm::radians(halfAngle));
  const float r = std::sqrt(std::fmod(static_cast<float>(k) * 0.618034f + 0.5f, 1.0f)) * tanHalf;
  const float a = static_cast<float>(k) * kGoldenAngle;
  return glm::normalize(glm::vec3(r * std::cos(a), r * std::sin(a), 1.0f));
}

// The k-th point of an even spread over the unit sphere (a Fibonacci spiral).
glm::vec3 SphereDirection(std::size_t k) {
  // Equal steps in z cut equal areas from a sphere, so an even z gives an even spread. k = 0 gives
  // z = 0, k = 1 gives about 0.76.
  const float z = 1.0f - 2.0f * std::fmod(static_cast<float>(k) * 0.618034f + 0.5f, 1.0f);
  // Rounding could take 1 - z * z just below zero, and the root would then be NaN.
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const float a = static_cast<float>(k) * kGoldenAngle;
  return {r * std::cos(a), r * std::sin(a), z};
}

// The k-th point of an even spread over the box -0.5..0.5 (a low-discrepancy sequence).
glm::vec3 BoxPoint(std::size_t k) {
  const auto f = static_cast<float>(k);
  return {std::fmod(f * 0.618034f + 0.5f, 1.0f) - 0.5f,
          std::fmod(f * 0.7548777f + 0.5f, 1.0f) - 0.5f,
          std::fmod(f * 0.5698403f + 0.5f, 1.0f) - 0.5f};
}

}  // namespace

ParticleSystem::~ParticleSystem() {
  // Keeps a destroyed system's pointer out of the shared list.
  Live().Remove(this);
}

const std::vector<ParticleSystem*>& ParticleSystem::LiveSystems() {
  return Live().Items();
}

void ParticleSystem::OnEnable() {
  Live().Add(this);
}

void ParticleSystem::OnDisable() {
  Live().Remove(this);
}

std::vector<ParticleSystem*> ParticleSystem::ChildSystems() const {
  // The search covers this node too, so the system itself is taken out of the result below.
  std::vector<ParticleSystem*> all = Node()->GetComponentsInChildren<ParticleSystem>(true);
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  return all;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (isPlaying_ || !particles_.empty()) return true;
  // ChildSystems already reaches every depth, so each child is asked about itself alone.
  if (withChildren)
    for (const ParticleSystem* c : ChildSystems())
      if (c->IsAlive(false)) return true;
  return false;
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    s.isPaused_ = false;
    if (s.isPlaying_) return;
    s.isPlaying_ = true;
    // A finished one-shot rests at time_ == duration_; without the rewind it would have no time
    // left to emit in and would end on its next step. A paused one resumes where it was.
    if (!s.loop_ && s.time_ >= s.duration_) s.time_ = 0.0f;
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    s.isPlaying_ = false;
    s.isPaused_ = true;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Clearing the pause lets Advance go on ageing the remaining particles; the rewind makes the
    // next Play a fresh run.
    s.isPaused_ = false;
    s.isPlaying_ = false;
    s.time_ = 0.0f;
    s.emitCarry_ = 0.0f;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& s) {
    if (restart) {
      s.particles_.clear();
      s.time_ = 0.0f;
      s.emitCarry_ = 0.0f;
    }
    // Advance emits only while playing. The whole of t is one step: 0.35 s at 10 a second gives 3
    // particles of age 0 and carries 0.5 over.
    s.isPlaying_ = true;
    s.Advance(t);
    s.isPlaying_ = false;
  });
}

void ParticleSystem::Emit(int count) {
  const Transform* t = GetTransform();
  const glm::vec3 origin = t->Position();
  // The upper 3x3 also holds the node's scale, so start offsets scale with it, while the direction
  // is normalised again below to keep the speed at startSpeed_.
  const glm::mat3 rotation(t->LocalToWorldMatrix());
  for (int i = 0; i < count; ++i) {
    if (particles_.size() >= static_cast<std::size_t>(maxParticles_)) return;
    // Counted only once there is room, so a dropped particle uses up no direction. Neither Stop
    // nor Clear resets it: a new run continues the pattern.
    const std::size_t k = emitted_++;
    glm::vec3 local(0.0f), dir(0, 0, 1);
    switch (shape_) {
      case ParticleShape::Cone:
        dir = ConeDirection(k, shapeAngle_);
        local = dir * shapeRadius_;
        break;
      case ParticleShape::Sphere:
        dir = SphereDirection(k);
        local = dir * shapeRadius_;
        break;
      case ParticleShape::Box:
        local = BoxPoint(k) * shapeBox_;
        break;
    }
    const glm::vec3 worldDir = glm::normalize(rotation * dir);
    Particle p;
    p.position = origin + rotation * local;
    p.velocity = worldDir * startSpeed_;
    p.startSize = startSize_;
    particles_.push_back(p);
  }
}

glm::vec4 ParticleSystem::ColorOf(const Particle& p) const {
  if (!colorOverLifetimeEnabled_) return startColor_;
  // A zero lifetime counts as the end of life, which avoids dividing by zero. The lifetime is the
  // system's, not the particle's, so changing it shifts the colour of particles already alive.
  const float a = startLifetime_ > 0.0f ? std::clamp(p.age / startLifetime_, 0.0f, 1.0f) : 1.0f;
  return startColor_ * colorOverLifetime_.Evaluate(a);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  if (!sizeOverLifetimeEnabled_) return p.startSize;
  const float a = startLifetime_ > 0.0f ? std::clamp(p.age / startLifetime_, 0.0f, 1.0f) : 1.0f;
  return p.startSize * (sizeStart_ + (sizeEnd_ - sizeStart_) * a);
}

std::size_t ParticleSystem::GetParticles(std::span<Particle> out) const {
  const std::size_t n = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return n;
}

void ParticleSystem::SetCustomSimulationSpace(Transform* t) {
  customSimulationSpace_ = Ref<Transform>(t);
}

glm::mat4 ParticleSystem::SimulationToWorld() const {
  switch (simulationSpace_) {
    case ParticleSystemSimulationSpace::Local:
      return GetTransform()->LocalToWorldMatrix();
    case ParticleSystemSimulationSpace::Custom:
      if (const Transform* t = customSimulationSpace_.Get()) return t->LocalToWorldMatrix();
      break;
    case ParticleSystemSimulationSpace::World:
      break;
  }
  return glm::mat4(1.0f);
}

glm::vec3 ParticleSystem::TrailTail(const Particle& p) const {
  // Velocity never changes in flight, so going back along it retraces the path. With lifetime 2,
  // trail share 0.25, speed 4 and age 1, that is 0.5 s or 2 units.
  const float flown = std::clamp(std::min(p.age, trailLifetime_ * startLifetime_), 0.0f, p.age);
  return p.position - p.velocity * flown;
}

void ParticleSystem::AddTextureSheetSprite(std::shared_ptr<Sprite> sprite) {
  sprites_.emplace_back(std::move(sprite));
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
  const std::size_t n = std::min(particles.size(), static_cast<std::size_t>(maxParticles_));
  particles_.assign(particles.begin(), particles.begin() + static_cast<std::ptrdiff_t>(n));
}

void ParticleSystem::Awake() {
  // Children are left out because each has its own playOnAwake_ setting.
  if (playOnAwake_) Play(false);
}

void ParticleSystem::LateUpdate() {
  Advance(static_cast<float>(engine::Time::DeltaTime()));
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0.0f || isPaused_) return;
  // Runs even when not playing, so that particles outlive a Stop. New ones are emitted after this
  // loop and therefore first move in the next step.
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [this](const Particle& p) { return p.age >= startLifetime_; }),
                   particles_.end());
  if (!isPlaying_) return;
  float run = dt;
  // A one-shot emits only for what is left of its duration: at 0.95 of 1 s, a step of 0.1 s emits
  // for 0.05 s.
  if (!loop_) run = std::min(dt, std::max(0.0f, duration_ - time_));
  if (emissionEnabled_) {
    // The fraction is kept between steps. At 10 a second and 60 steps a second each step adds
    // about 0.17, so a particle comes about every sixth step; rounding each step alone would give
    // none.
    emitCarry_ += rateOverTime_ * run;
    const int n = static_cast<int>(std::floor(emitCarry_));
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  time_ += dt;
  if (time_ >= duration_) {
    // Wrapping keeps the overshoot: 5.05 of 5 s becomes 0.05. A zero duration takes the other
    // branch even when looping, as fmod by zero gives NaN.
    if (loop_ && duration_ > 0.0f)
      time_ = std::fmod(time_, duration_);
    else {
      time_ = duration_;
      isPlaying_ = false;
    }
  }
}

}  // namespace engine

// Eco-point amounts floating up from where they arose: each world position queues its amounts
// so that they show one after another (0.2 s apart), and each text is a pooled copy of the
// template that goes back to the pool when its clip has played.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/scene_behaviour_singleton.h"

namespace engine {
class Animation;
class Camera;
class Text;
class Transform;
}  // namespace engine

namespace Orlin::UI {

class Signifier : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(Signifier);

  glm::vec3 offset{0.0f};
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Animation> animationComponent;

  void Initialize(const glm::vec3& origin, const std::string& text, const engine::Color& color,
                  const engine::Camera* camera);
};

struct SignifierInfo {
  glm::vec3 origin{0.0f};
  std::string text;
  engine::Color color{1.0f};
};

class SignifierContainer : public Quarn::SceneBehaviourSingleton<SignifierContainer> {
 public:
  ORLIN_REFLECT(SignifierContainer);

  engine::Ref<engine::SceneNode> signifierArchetype;
  engine::Color scoreColor{0.9f, 0.8f, 0.05f, 1.0f};
  engine::Color consumableBoostedScoreColor{1.0f, 0.17f, 0.84f, 1.0f};
  float delayTimeBetweenSignifiers = 0.2f;

  // Nothing is queued while the HUD's gate is closed.
  void SpawnEcoPoint(const engine::Transform* origin, double amount);
  void SpawnBoostedEcoPoint(const engine::Transform* origin, double amount);
  void SpawnFireflyInfo(const glm::vec3& position, const std::string& info);

  std::size_t Pending(const glm::vec3& position) const;
  bool IsSpawning(const glm::vec3& position) const;
  // Positions with amounts still queued or a spawn routine running.
  std::size_t QueuedPositions() const;

 protected:
  // Disabling stops the spawn routines and drops the amounts they had not shown yet.
  void OnDisable() override;

 private:
  // The amounts of one exact position, shown in order by its spawn routine while `spawning`. A
  // drained slot stays for the next position (its lists keep their storage): a steady game
  // allocates nothing here.
  struct Slot {
    glm::vec3 position{0.0f};
    std::vector<SignifierInfo> pending;  // oldest first
    bool spawning = false;
    bool Busy() const { return spawning || !pending.empty(); }
  };

  Slot* Find(const glm::vec3& position);
  const Slot* Find(const glm::vec3& position) const;
  void Enqueue(SignifierInfo info);
  void Spawn(const SignifierInfo& info);
  engine::Routine SpawnRoutine(glm::vec3 position);
  const engine::Camera* CachedCamera();

  engine::Ref<engine::Camera> cachedCamera;
  std::vector<Slot> slots_;
};

}  // namespace Orlin::UI

ORLIN_DECLARE_TYPE(Orlin::UI::Signifier)
ORLIN_DECLARE_TYPE(Orlin::UI::SignifierContainer)

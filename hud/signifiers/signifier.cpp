/*
 * Turns amounts and messages into short-lived text nodes taken from a node pool. Eco-point amounts
 * are queued under their exact world position, and one routine per busy position takes them out at
 * intervals, while firefly messages skip the queue and appear at once. Both paths end in Spawn,
 * which hands a pooled node to Signifier::Initialize to be placed, filled and booked for its
 * return. Both also refresh the cached camera first, because Spawn reads the field as it stands.
 */
#include "hud/signifiers/signifier.h"

#include "backend/formatting/currency_utilities.h"
#include "engine/anim/animation.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/text/text.h"
#include "foundation/extensions/vector_extension.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/hud_gate.h"
#include "world/cameras/abstract_camera_controller.h"

ORLIN_CLASS(Orlin::UI::Signifier, "Orlin.UI.Signifier")
ORLIN_DEFINE_TYPE(Orlin::UI::SignifierContainer, Quarn::CachedSceneBehaviour,
                  "Orlin.UI.SignifierContainer")

namespace Orlin::UI {

void Signifier::Reflect(engine::ClassBuilder<Signifier>& b) {
  ORLIN_FIELDS(b, offset, amountText, animationComponent)
}

void Signifier::Initialize(const glm::vec3& origin, const std::string& text,
                           const engine::Color& color, const engine::Camera* camera) {
  engine::SceneNode* node = cachedSceneNode();
  node->SetActive(true);
  // Without a camera the node keeps the position it already has, but the text and the return below
  // still go ahead.
  if (camera) {
    cachedTransform()->SetPosition(Quarn::Vector3Extension::WorldToPointOnRectTransform(
                                       origin, camera, cachedRectTransform()) +
                                   offset);
  }
  if (amountText) {
    amountText->SetText(text);
    amountText->SetColor(color);
  }
  if (animationComponent && animationComponent->Clip()) {
    // The callback runs a whole clip later, so it holds a Ref and tests it instead of trusting the
    // raw node pointer.
    engine::Ref<engine::SceneNode> self(node);
    Quarn::Tasklet::WaitForSeconds(animationComponent->Clip()->Length(), [self] {
      if (self) Quarn::SceneNodePool::ReturnToPool(self.Get());
    });
  }
}

void SignifierContainer::Reflect(engine::ClassBuilder<SignifierContainer>& b) {
  ORLIN_FIELDS(b, signifierArchetype, scoreColor, consumableBoostedScoreColor,
               delayTimeBetweenSignifiers)
}

void SignifierContainer::SpawnEcoPoint(const engine::Transform* origin, double amount) {
  // The gate counts only at this moment: amounts already queued still appear if it closes later.
  // The position is read now too, so later moves of the origin change nothing.
  if (!GameLogic::HudGate::Instance().AllInteractionsEnabled() || !origin) return;
  Enqueue({origin->Position(), CurrencyUtilities::CurrencyToString(amount), scoreColor});
}

void SignifierContainer::SpawnBoostedEcoPoint(const engine::Transform* origin, double amount) {
  if (!GameLogic::HudGate::Instance().AllInteractionsEnabled() || !origin) return;
  Enqueue({origin->Position(), CurrencyUtilities::CurrencyToString(amount),
           consumableBoostedScoreColor});
}

void SignifierContainer::SpawnFireflyInfo(const glm::vec3& position, const std::string& info) {
  if (!GameLogic::HudGate::Instance().AllInteractionsEnabled()) return;
  // Called for its side effect of filling the field that Spawn passes on.
  CachedCamera();
  Spawn({position, info, engine::Color(1.0f, 0.92f, 0.016f, 1.0f)});
}

void SignifierContainer::OnDisable() {
  // The spawn routines stop with the container; amounts still waiting would show late.
  for (Slot& slot : slots_) {
    slot.pending.clear();
    // Left true, this would make Enqueue return early and wait for a routine that no longer runs.
    slot.spawning = false;
  }
}

// Floats are compared exactly, so two origins a hair apart get separate queues. The Busy test
// keeps the old position of a drained slot from matching.
SignifierContainer::Slot* SignifierContainer::Find(const glm::vec3& position) {
  for (Slot& slot : slots_)
    if (slot.Busy() && slot.position == position) return &slot;
  return nullptr;
}

const SignifierContainer::Slot* SignifierContainer::Find(const glm::vec3& position) const {
  for (const Slot& slot : slots_)
    if (slot.Busy() && slot.position == position) return &slot;
  return nullptr;
}

// The entry on show has already left the queue, so this can be 0 while IsSpawning is still true.
std::size_t SignifierContainer::Pending(const glm::vec3& position) const {
  const Slot* slot = Find(position);
  return slot ? slot->pending.size() : 0;
}

bool SignifierContainer::IsSpawning(const glm::vec3& position) const {
  const Slot* slot = Find(position);
  return slot && slot->spawning;
}

std::size_t SignifierContainer::QueuedPositions() const {
  std::size_t n = 0;
  for (const Slot& slot : slots_) n += slot.Busy() ? 1 : 0;
  return n;
}

const engine::Camera* SignifierContainer::CachedCamera() {
  if (!cachedCamera) {
    if (auto* controller = GameLogic::AbstractCameraController::Instance())
      cachedCamera = controller->Camera();
  }
  return cachedCamera.Get();
}

void SignifierContainer::Enqueue(SignifierInfo info) {
  CachedCamera();
  // Copied first because info is moved away before the routine needs the position.
  const glm::vec3 position = info.origin;
  Slot* slot = Find(position);
  if (!slot) {
    for (Slot& free : slots_)
      if (!free.Busy()) {
        slot = &free;
        break;
      }
    if (!slot) slot = &slots_.emplace_back();
    slot->position = position;
  }
  slot->pending.push_back(std::move(info));
  // The running routine will reach the new entry after its current wait.
  if (slot->spawning) return;
  // Must be set before the routine starts, since SpawnRoutine ends at once when it finds the flag
  // false.
  slot->spawning = true;
  StartRoutine(SpawnRoutine(position));
}

// The position is a copy because the routine outlives the call that started it. Three amounts
// queued together appear at 0, 0.2 and 0.4 s with the default delay, and the slot is released at
// 0.6 s.
engine::Routine SignifierContainer::SpawnRoutine(glm::vec3 position) {
  for (;;) {
    // Looked up anew at each step: spawning may add slots (and move them).
    Slot* slot = Find(position);
    if (!slot || !slot->spawning) co_return;
    if (slot->pending.empty()) {
      slot->spawning = false;  // drained: the slot is free for the next position
      co_return;
    }
    // The entry leaves the queue before Spawn runs, so the slot pointer is not needed afterwards.
    SignifierInfo info = std::move(slot->pending.front());
    slot->pending.erase(slot->pending.begin());
    Spawn(info);
    co_await engine::WaitForSeconds(delayTimeBetweenSignifiers);
  }
}

void SignifierContainer::Spawn(const SignifierInfo& info) {
  if (!signifierArchetype) return;
  engine::SceneNode* node =
      Quarn::SceneNodePool::Instantiate(signifierArchetype.Get(), cachedSceneNode());
  if (!node) return;
  if (auto* signifier = node->GetComponent<Signifier>()) {
    signifier->Initialize(info.origin, info.text, info.color, cachedCamera.Get());
  }
}

}  // namespace Orlin::UI

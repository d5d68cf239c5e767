/*
 * Follows each finger from contact to release and reports it as a swipe once it has moved far
 * enough. Update creates a pooled Swipe for a new finger, moves the known ones, ends those whose
 * finger is gone and then reports the rest. IsNew stays true until the threshold is passed, and it
 * holds back the update and end events until then.
 */
#include "ui_framework/input/swipe_manager.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "foundation/pools/object_pool_manager.h"
#include "platform/utilities/platform_utils.h"
#include "ui_framework/input/input_helper.h"

namespace Quarn {

namespace {
float Now() {
  return static_cast<float>(engine::Time::TimeSinceStart());
}
}  // namespace

void Swipe::FirstUpdate(const glm::vec2& position) {
  StartTime = CurrentTime = Now();
  Position = StartPosition = LastPosition = position;
}

void Swipe::Update() {
  // Must run before the new Position is stored, or the last and current positions would be equal.
  LastPosition = Position;
  CurrentTime = Now();
}

void Swipe::OnReturnedToPool() {
  FingerId = 0;
  IsNew = false;
  Position = StartPosition = LastPosition = glm::vec2(0.0f);
  StartTime = CurrentTime = 0.0f;
}

SwipeManager* SwipeManager::Instance() {
  if (SwipeManager* live = SceneBehaviourSingleton<SwipeManager>::Instance()) return live;
  // No manager is created while shutting down or outside play, so callers must expect null.
  if (CachedSceneBehaviour::IsApplicationShuttingDown() || !engine::Application::IsPlaying())
    return nullptr;
  return AutoCreatedSceneBehaviourSingleton<SwipeManager>::Instance();
}

engine::HideFlags SwipeManager::HideFlags() const {
  return engine::HideFlags::HideAndDontSave;
}

int SwipeManager::swipeCount() {
  SwipeManager* m = SceneBehaviourSingleton<SwipeManager>::Instance();
  return m ? static_cast<int>(m->m_swipes.size()) : 0;
}

Swipe* SwipeManager::GetSwipe(int fingerId) {
  SwipeManager* m = SceneBehaviourSingleton<SwipeManager>::Instance();
  if (!m) return nullptr;
  auto it = m->m_swipes.find(fingerId);
  // The map keeps ownership. The pointer must not be used after the swipe ends or Reset runs,
  // because the object then goes back to the pool.
  return it == m->m_swipes.end() ? nullptr : it->second.get();
}

std::vector<Swipe*> SwipeManager::Swipes() {
  std::vector<Swipe*> out;
  if (SwipeManager* m = SceneBehaviourSingleton<SwipeManager>::Instance())
    for (auto& [id, swipe] : m->m_swipes)
      if (swipe->IsValid()) out.push_back(swipe.get());
  return out;
}

void SwipeManager::Reset() {
  SwipeManager* m = SceneBehaviourSingleton<SwipeManager>::Instance();
  if (!m) return;
  // Swipes dropped here send no OnSwipeEnd. The loop leaves empty pointers in the map, so the
  // clear has to follow.
  for (auto& [id, swipe] : m->m_swipes) ObjectPoolManager::ReturnObject(std::move(swipe));
  m->m_swipes.clear();
}

void SwipeManager::OnShutdown() {
  Reset();
}

bool SwipeManager::Pause() {
  if (isPaused) return false;
  isPaused = true;
  return true;
}

bool SwipeManager::Continue() {
  if (!isPaused) return false;
  isPaused = false;
  return true;
}

void SwipeManager::Update() {
  // Swipes are kept during a pause; a finger lifted meanwhile ends its swipe at the first Update
  // afterwards.
  if (isPaused) return;
  candidates_.clear();
  // Starts with every known finger, and those still down are removed below. With 0 and 1 known and
  // 1 and 2 down, finger 2 is added and 0 ends.
  for (const auto& [id, swipe] : m_swipes) candidates_.push_back(id);
  const float threshold =
      PlatformUtils::IsTablet() ? minTabletSwipeDistance : minPhoneSwipeDistance;
  for (int id : InputHelper::FingerIds()) {
    if (id == -1) continue;
    const glm::vec2 location = InputHelper::GetTouchLocation(id);
    auto it = m_swipes.find(id);
    if (it == m_swipes.end()) {
      std::unique_ptr<Swipe> swipe = ObjectPoolManager::CreateObject<Swipe>();
      swipe->IsNew = true;
      swipe->FirstUpdate(location);
      swipe->FingerId = id;
      it = m_swipes.emplace(id, std::move(swipe)).first;
    }
    Swipe* swipe = it->second.get();
    swipe->Update();
    swipe->Position = location;
    candidates_.erase(std::remove(candidates_.begin(), candidates_.end(), id), candidates_.end());
    // Squares are compared to avoid a root: a threshold of 50 needs a squared distance above 2500.
    if (swipe->IsNew && swipe->SquaredDistanceFromStart() > threshold * threshold) {
      OnSwipeStart.Invoke(swipe);
      swipe->IsNew = false;
    }
  }
  for (int id : candidates_) {
    auto it = m_swipes.find(id);
    // An event handler may have emptied the map through Reset.
    if (it == m_swipes.end()) continue;
    // Taken out of the map first, so GetSwipe no longer finds it during OnSwipeEnd. Handlers must
    // not keep the pointer, since the object is returned to the pool right after.
    std::unique_ptr<Swipe> swipe = std::move(it->second);
    m_swipes.erase(it);
    if (!swipe->IsNew) OnSwipeEnd.Invoke(swipe.get());
    ObjectPoolManager::ReturnObject(std::move(swipe));
  }
  // A swipe that started in this pass gets its first update in the same frame.
  for (auto& [id, swipe] : m_swipes)
    if (!swipe->IsNew) OnSwipeUpdate.Invoke(swipe.get());
}

void SwipeManager::Reflect(engine::ClassBuilder<SwipeManager>& b) {
  ORLIN_PRIVATE_FIELDS(b, minPhoneSwipeDistance, minTabletSwipeDistance)
}

}  // namespace Quarn

ORLIN_CLASS(Quarn::SwipeManager, "Quarn.SwipeManager")

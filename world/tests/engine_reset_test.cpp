/*
 * Checks that static events, managers and settings do not carry over from one engine run to the
 * next within a process. The first app lives in an inner scope, where the test adds a handler to
 * each listed event, a record to the item manager and a tree delay. After that scope a second app
 * starts, and all of this has to be gone.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/testing/headless_app.h"
#include "world/localization/localization_manager.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::GameLogic {
namespace {

// A class-wide event of the game: a way to add a handler and to count them.
struct ClassWideEvent {
  // Printed on failure, to tell which event kept its handler.
  std::string name;
  std::function<void()> add;
  std::function<std::size_t()> count;
};

// The events have different argument lists, so the handler is a generic lambda that takes whatever
// is sent. Both functions hold the event by reference, which is sound for the static events listed
// here.
template <class E>
ClassWideEvent Of(std::string name, E& event) {
  return {std::move(name), [&event] { event.Add([](auto&&...) {}); },
          [&event] { return event.Count(); }};
}

TEST(WorldEngineReset, ASecondEngineStartSeesNoHandlerOrManagerOfTheFirst) {
  const std::vector<ClassWideEvent> events = {
      Of("LocalPlayer::OnEcoPointsChanged", LocalPlayer::OnEcoPointsChanged),
      Of("LocalPlayer::OnInitialize", LocalPlayer::OnInitialize),
      Of("TreeRecord::OnTreeLevelUpgraded", TreeRecord::OnTreeLevelUpgraded),
      Of("TreeRecord::OnUpgradeTick", TreeRecord::OnUpgradeTick),
      Of("SocketRecord::OnItemAddedToSocket", SocketRecord::OnItemAddedToSocket),
      Of("LocalizationManager::OnLanguageChanged", LocalizationManager::OnLanguageChanged),
      Of("BackendManager::OnReady", Backend::BackendManager::OnReady),
  };
  ItemManager* firstItems = nullptr;
  {
    engine::HeadlessApp first;
    for (const ClassWideEvent& e : events) {
      e.add();
      // Exactly 1 also shows that the event was empty before, so the later count of 0 means a real
      // reset.
      ASSERT_EQ(e.count(), 1u) << e.name;
    }
    firstItems = &ItemManager::Instance();
    firstItems->ItemRDB()->Add(std::make_shared<ItemRecord>());
    // Any value other than the default 0 would do, as it only has to be seen to disappear.
    TreeManager::upgradeTreeDelayInSeconds = 4;
  }
  engine::HeadlessApp second;
  for (const ClassWideEvent& e : events) EXPECT_EQ(e.count(), 0u) << e.name;
  EXPECT_EQ(TreeManager::upgradeTreeDelayInSeconds, 0) << "the rebuild delay of the first run";
  // A new manager, not the first one's records (the address may be reused: look at the state).
  EXPECT_TRUE(ItemManager::Instance().Records().empty());
}

}  // namespace
}  // namespace Orlin::GameLogic

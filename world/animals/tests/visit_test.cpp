// A visit on its own: the visitor's ticks, their production under the boosts, the visits counted
// and the faster ticks of the visit-speed booster.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/assets/archetype.h"
#include "engine/core/application.h"
#include "engine/core/scene_node.h"
#include "foundation/jobs/tasklet.h"
#include "world/animals/animal_controller.h"
#include "world/items/item_controller.h"
#include "world/managers/progress_managers.h"
#include "world/tests/economy_fixture.h"

namespace Orlin::GameLogic::Testing {
namespace {

using GameData::BoosterType;
using GameData::MoleRewardsType;

class VisitTest : public EconomyTest {
 protected:
  VisitTest() {
    socket_ = SocketNamed("Socket_1");
    item_ = ItemOf(kBurrow);
    // Room far beyond what these visits produce, so a full store never cuts an expected sum.
    item_->Settings()->Levels[1].Capacity = 100000;
    socket_->AddItemToSocket(item_);
    mythical_ = std::make_shared<GameData::MythicalData>();
    mythical_->Name = "Unicorn_V1";
    mythical_->Species = GameData::MythicalEnum::MythicalSpecies::Unicorn_V1;
    mythical_->Duration = 600;
    hub_->GameData().SetMythicalDatas({mythical_});
    MythicalManager::Instance().Initialize();
  }
  ~VisitTest() override {
    // The managers are singletons that outlive the fixture, so a boost left running would change
    // the next test's factors.
    BoosterManager::Instance().BoosterRDB()->Clear();
    EndMoleReward();
    Mythical(0);
  }
  // The creature of that boost at the tree; none for 0.
  void Mythical(int percent) {
    MythicalManager& mythicals = MythicalManager::Instance();
    if (const auto& current = mythicals.CurrentMythicalRecord()) current->Deactivate();
    if (!percent) return;
    mythical_->BoostPercentage = percent;
    mythicals.SpawnNextMythical();
    // A failed ASSERT returns from this helper only, not from the calling test.
    ASSERT_NE(mythicals.CurrentMythicalRecord(), nullptr);
  }
  // A visitor's object started on the socket's item (no built world).
  AnimalController& StartVisit(AnimalEnum::AnimalSpecies species = kButterfly) {
    // Initialize takes the visitor from the socket's item, so the animal has to be set first. The
    // first tick happens inside Initialize: the store and the visit counts have already changed
    // when this returns.
    item_->SetCurrentAnimal(socket_.get(), AnimalOf(species));
    auto* node = engine::SceneNode::Create("Visitor");
    auto* controller = node->AddComponent<AnimalController>();
    controller->Initialize(socket_);
    return *controller;
  }
  // Puts a running booster straight into the database without raising an activation event. That is
  // enough for production, whose factor is looked up when the visit ticks; the tick-speed test
  // raises the event itself.
  static void Booster(BoosterType type, int value) {
    auto row = std::make_shared<GameData::BoosterData>();
    row->Type = type;
    row->Levels = {GameData::BoosterLevels{1, value, 60, 600, 0}};
    auto record = std::make_shared<BoosterRecord>(row);
    record->SetCurrentLevel(1);
    record->SetRemainingDurationInSeconds(60);
    BoosterManager::Instance().BoosterRDB()->Add(record);
  }

  std::shared_ptr<SocketRecord> socket_;
  std::shared_ptr<ItemRecord> item_;
  std::shared_ptr<GameData::MythicalData> mythical_;
};

TEST_F(VisitTest, AVisitProducesAtItsStartAndOnEachTickUntilNothingIsLeft) {
  std::vector<float> ticks;
  const auto tickHandle = AnimalController::OnAnimalVisitTick.Add(
      [&](AnimalRecord*, float left) { ticks.push_back(left); });
  std::vector<std::string> order;
  const auto endHandle = AnimalController::OnAnimalVisitEnded.Add([&](SocketRecord*) {
    // Looks at the item during the event itself, which tells whether the visitor is removed before
    // or after it.
    order.push_back(item_->CurrentAnimal() ? "ended with visitor" : "ended without");
  });
  AnimalController& visit = StartVisit();
  EXPECT_EQ(item_->CurrentEcoPoints(), 10);
  Seconds(6);
  // The 3 s visit starts from 4: the opening tick leaves 3 and the next three leave 2, 1 and 0,
  // each adding 10, hence 40. The tick after that ends the visit without producing.
  EXPECT_EQ(ticks, (std::vector<float>{3, 2, 1, 0}));
  EXPECT_EQ(item_->CurrentEcoPoints(), 40) << "a 3 s visit produces 4 times";
  EXPECT_EQ(order, (std::vector<std::string>{"ended with visitor"}));
  EXPECT_EQ(item_->CurrentAnimal(), nullptr);
  EXPECT_EQ(visit.RemainingVisitTime(), 0);
  // The events are static and the handlers hold references to this test's locals, so they must go
  // before it returns.
  AnimalController::OnAnimalVisitTick.Remove(tickHandle);
  AnimalController::OnAnimalVisitEnded.Remove(endHandle);
}

TEST_F(VisitTest, TheBoostsAddUpToTheTicksFactorAndTheStoreTakesWholePoints) {
  struct Case {
    const char* name;
    int consumable, production, moleEcoGen, mythical;
    double pointsPerTick, expected;
  };
  // Consumable and booster percentages are summed: 150 and 200 give 1.5 + 2.0 = 3.5, so 10 points
  // become 35. A booster alone replaces the plain factor of 1 instead of adding to it, so 50
  // yields 5 and not 15. The last row drops the fraction, 10.9 to 10.
  const Case cases[] = {
      {"none", 0, 0, 0, 0, 10, 10},
      {"consumable 150", 1, 0, 0, 0, 10, 15},
      {"consumable 150 and booster 200", 1, 200, 0, 0, 10, 35},
      {"booster 50 alone", 0, 50, 0, 0, 10, 5},
      {"mole 100 and mythical 200", 0, 0, 100, 200, 10, 20},
      {"mythical 0", 0, 0, 0, 0, 10, 10},
      {"fractions", 0, 0, 0, 0, 10.9, 10},
  };
  for (const Case& c : cases) {
    BoosterManager::Instance().BoosterRDB()->Clear();
    EndMoleReward();
    Mythical(0);
    item_->StopActiveConsumable();
    if (c.consumable)
      item_->ActivateConsumable(hub_->GameData().GetConsumableDataById(c.consumable), 600);
    if (c.production) Booster(BoosterType::AnimalProduction, c.production);
    if (c.moleEcoGen) MoleReward(MoleRewardsType::EcoGen, c.moleEcoGen);
    Mythical(c.mythical);
    AnimalOf(kButterfly)->Settings()->EcoPointsData[0].EcoPointsPerSecond = c.pointsPerTick;
    // Emptied before the visit starts, because its opening tick is the one measured.
    item_->SetCurrentEcoPoints(0);
    AnimalController& visit = StartVisit();
    EXPECT_EQ(item_->CurrentEcoPoints(), c.expected) << c.name;
    visit.Node()->SetActive(false);
    item_->RemoveCurrentAnimal(socket_.get());
  }
}

TEST_F(VisitTest, TheMolesVisitRewardCountsSeveralVisits) {
  struct Case {
    int reward;
    int visits;
  };
  // One started visit counts as 3 under a reward of 250, while 99 is too small to add a second
  // one.
  for (const Case c : {Case{0, 1}, Case{250, 3}, Case{99, 1}}) {
    EndMoleReward();
    if (c.reward) MoleReward(MoleRewardsType::Visits, c.reward);
    auto animal = AnimalOf(kButterfly);
    const int before = animal->Visits();
    const int totalBefore = animal->TotalVisits();
    AnimalController& visit = StartVisit();
    EXPECT_EQ(animal->Visits() - before, c.visits) << c.reward;
    EXPECT_EQ(animal->TotalVisits() - totalBefore, c.visits) << c.reward;
    visit.Node()->SetActive(false);
    item_->RemoveCurrentAnimal(socket_.get());
  }
}

TEST_F(VisitTest, TheVisitSpeedBoosterTicksTwiceAsFastWithoutADoubleTick) {
  // A duration of 20 starts at 21, so the opening tick leaves 20 and two seconds bring it to 18.
  AnimalOf(kButterfly)->Settings()->EcoPointsData[0].VisitDuration = 20;
  AnimalController& visit = StartVisit();
  EXPECT_FALSE(visit.InFastMode());
  Seconds(2);
  EXPECT_EQ(visit.RemainingVisitTime(), 18) << "21 s, one tick at the start, one a second";
  // The record goes in before the event, so that a handler looking up the booster's value finds
  // it; 200 turns one tick a second into one every half second.
  Booster(BoosterType::BoostAnimalTick, 200);
  BoosterManager::Instance().OnBoosterActivated.Invoke(BoosterType::BoostAnimalTick);
  EXPECT_TRUE(visit.InFastMode());
  Seconds(2);
  // Four fast ticks take 18 to 14; a tracker tick still subscribed would have taken two more and
  // left 12.
  EXPECT_EQ(visit.RemainingVisitTime(), 14) << "four ticks in two seconds, none from the tracker";
  BoosterManager::Instance().BoosterRDB()->Clear();
  BoosterManager::Instance().OnBoosterDeactivated.Invoke(BoosterType::BoostAnimalTick);
  EXPECT_FALSE(visit.InFastMode());
  Seconds(2);
  EXPECT_EQ(visit.RemainingVisitTime(), 12);
}

TEST_F(VisitTest, TheShippedModelsCarryTheControllersAndTheVisitorLeavesOnItsAnimation) {
  engine::Application::SetDataPath((engine::testing::ProjectSourceDir() / "content").string());
  auto load = [&](auto row) {
    engine::AssetPtr<engine::Archetype> archetype;
    bool done = false;
    auto job = Quarn::Tasklet::Create(row->GetArchetype([&](const auto& a) {
      archetype = a;
      done = true;
    }));
    // At most 60 steps, so that a model that doesn't load fails the ASSERT on a null archetype
    // instead of hanging the test.
    for (int i = 0; i < 60 && !done; ++i) app_.Step();
    return archetype;
  };
  auto dandelion = Item("Dandelion", ItemEnum::ItemSort::Dandelion, {});
  dandelion->Type = ItemEnum::ItemType::Ground;
  auto itemModel = load(dandelion);
  ASSERT_TRUE(itemModel);
  auto* itemNode = itemModel->Instantiate();
  auto* item = itemNode->GetComponent<ItemController>();
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item->GetAnimalTransformBySize(AnimalEnum::AnimalSize::Micro),
            itemNode->GetTransform());
  EXPECT_NE(item->GetCameraTransformBySize(AnimalEnum::AnimalSize::Micro),
            itemNode->GetTransform());

  auto animalModel = load(AnimalOf(kButterfly)->Settings());
  ASSERT_TRUE(animalModel);
  auto* animalNode = animalModel->Instantiate();
  auto* visit = animalNode->GetComponent<AnimalController>();
  auto* animator = animalNode->GetComponent<engine::Animator>();
  ASSERT_NE(visit, nullptr);
  ASSERT_NE(animator, nullptr);
  item_->SetCurrentAnimal(socket_.get(), AnimalOf(kButterfly));
  visit->Initialize(socket_);
  // During a transition the target state is reported as the next one and not yet as the current
  // one, so both are checked.
  auto leaving = [&] {
    return animator->GetCurrentAnimatorStateInfo(0).IsName("move_out") ||
           animator->GetNextAnimatorStateInfo(0).IsName("move_out");
  };
  app_.Step(2);
  EXPECT_FALSE(leaving()) << "3 s left, the leave clip runs 2 s";
  // One more tick leaves 2 s, the length of the clip; the extra 0.1 s gives the frames after the
  // tick time to begin the transition.
  Seconds(1.1);
  EXPECT_TRUE(leaving());
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing

// The gallery menu on the shipped game scene: its tabs and their badges, the camera and the bottom
// bar while it is open, and the animal gallery's categories, cards, browsing and upgrade.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/game_data_names.h"
#include "collection/gallery/animal_gallery.h"
#include "collection/gallery/animal_gallery_detail.h"
#include "collection/gallery/gallery_common.h"
#include "collection/gallery/gallery_menu.h"
#include "collection/tests/collection_fixture.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "hud/menu_opening.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/cameras/abstract_camera_controller.h"

namespace Orlin::UI::Testing {
namespace {

using GameData::AnimalEnum;
using Status = AnimalEnum::AnimalCaptureStatus;
using CameraState = GameLogic::AbstractCameraController::CameraState;

// Checks the gallery from its list helpers up to the whole menu. Two plain tests feed the browsing
// and ordering helpers with small tables; the fixture's tests open the real menu, change records,
// badges and balance through their singletons and read the result back from the widgets. Because
// that state is shared with the running game, a test first clears what it counts, then sets its
// own values, and only then opens the animal tab. Cards and the detail view are driven by calling
// their handlers directly.
TEST(GalleryBrowsing, StepsToTheNextShownEntryAndStopsWhereNoneIs) {
  struct Case {
    const char* what;
    std::vector<bool> shown;
    int from, step;
    std::optional<int> expected;
  };
  // The start entry is examined last, after a full turn. From 3 stepping +1 through four entries,
  // index 0 is hidden and 1 is the answer; from 0 stepping -1, index 3 is hidden and 2 is found.
  // With only index 1 shown and a start of 1, the order is 2, 0, 1.
  const std::vector<Case> cases = {
      {"next skips hidden entries", {true, false, false, true}, 0, 1, 3},
      {"next wraps past the end", {false, true, false, false}, 3, 1, 1},
      {"prev wraps below the start", {true, false, true, false}, 0, -1, 2},
      {"prev skips hidden entries", {true, false, false, true}, 3, -1, 0},
      {"only the start is shown: it is found last", {false, true, false}, 1, 1, 1},
      {"nothing shown", {false, false, false}, 1, 1, std::nullopt},
      {"empty list", {}, 0, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    // The predicate indexes the vector unchecked, so the search may ask only for indexes from 0 to
    // the count minus one, and must not ask at all for the empty list.
    const auto found = Gallery::StepToShown(c.from, static_cast<int>(c.shown.size()), c.step,
                                            [&](int i) { return c.shown[i]; });
    EXPECT_EQ(found, c.expected) << c.what;
  }
  // A long list with no shown entry is walked once, not recursed into.
  int asked = 0;
  // The comma expression counts the call and then answers false, so the counter ends at the number
  // of entries examined: exactly one question for each of the 200000, the start included.
  EXPECT_EQ(Gallery::StepToShown(5, 200000, 1, [&](int) { return ++asked, false; }), std::nullopt);
  EXPECT_EQ(asked, 200000);
}

TEST(GalleryCards, RunFamilyByFamilyAndCommonToLegendaryWithinAFamily) {
  // Only the fields that the ordering reads are filled. The species numbers are cast from plain
  // integers, as just their relative size matters here.
  const auto row = [](std::string name, AnimalEnum::AnimalRarity rarity, int species) {
    auto data = std::make_shared<GameData::AnimalData>();
    data->Name = std::move(name);
    data->Rarity = rarity;
    data->Species = static_cast<AnimalEnum::AnimalSpecies>(species);
    return data;
  };
  using R = AnimalEnum::AnimalRarity;
  // The badger is Rare and entered third, yet comes first, because the family outranks rarity.
  // Among the foxes the two Normal ones precede the Epic one, and their tie is settled by species:
  // 399 (V3) before 401 (V2).
  const std::vector<std::shared_ptr<GameData::AnimalData>> rows = {
      row("Fox_V1", R::Epic, 400), row("Fox_V2", R::Normal, 401), row("Badger_V1", R::Rare, 300),
      row("Fox_V3", R::Normal, 399)};
  // The comparator decides only the order inside a family; grouping the families is the helper's
  // own work.
  const auto ordered = Gallery::FamilyOrder(rows, [](const auto& a, const auto& b) {
    if (a->Rarity != b->Rarity) return a->Rarity < b->Rarity;
    return a->Species < b->Species;
  });
  std::vector<std::string> names;
  for (const auto& r : ordered) names.push_back(r->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Badger_V1", "Fox_V3", "Fox_V2", "Fox_V1"}));
}

// Fixture that opens the gallery and shortens the way to its animal page. The page accessors
// dereference the menu's instance and its view pointers without a check, so they can be used only
// while the menu exists in the scene.
class GalleryTest : public CollectionTest {
 protected:
  static constexpr const char* kGallery = "Canvas/SafeArea/Menus/GalleryMenu/";
  static constexpr const char* kAnimals = "Canvas/SafeArea/Menus/GalleryMenu/Pages/Animals/";

  // A planted tree without items: no animal comes, so the records stay as a test sets them.
  void Play() { PlayAt(1, 100000); }
  // Through the bottom bar's gallery button (it unlocks with the first placement).
  void OpenGalleryFromTheBottomBar() {
    Placed(kFront, kRock);
    Tap("Canvas/SafeArea/Menus/HUD/BottomBar/GalleryButton");
    // ASSERT macros can only stand in functions returning void, hence the void helpers. A failure
    // ends the helper, not the test that called it.
    ASSERT_TRUE(StepUntil([] { return MenuActive(GalleryMenu::kMenuName); }))
        << engine::UiDriver::ScreenAsText();
    Settle();
  }
  // Opens the menu without the bottom bar, so no item has to be placed first and no visitor can
  // change the records a test has prepared.
  void OpenGallery() {
    ASSERT_TRUE(OpenMenuLockingCamera(GalleryMenu::kMenuName));
    ASSERT_TRUE(StepUntil([] { return MenuActive(GalleryMenu::kMenuName); }))
        << engine::UiDriver::ScreenAsText();
    Settle();
  }
  void OpenAnimalTab() {
    OpenGallery();
    Tap(std::string(kGallery) + "Tabs/Animals");
    Settle();
    ASSERT_TRUE(Shown(std::string(kAnimals) + "Categories"));
  }
  // Every animal unseen (the placed item's first visitors may have been seen already).
  static void Unseen() {
    // Overwrites the status of every record in the database, so it has to run before a test marks
    // its own animals as seen or captured.
    GameLogic::AnimalManager::Instance().AnimalRDB()->ForEach(
        [](const std::shared_ptr<GameLogic::AnimalRecord>& record) {
          record->SetCaptureStatus(Status::Unseen);
        });
  }
  static GameLogic::NotifierManager& Badges() { return GameLogic::NotifierManager::Instance(); }
  static std::shared_ptr<GameLogic::AnimalRecord> Animal(AnimalEnum::AnimalSpecies species) {
    return GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(species);
  }
  static AnimalGalleryMenu& AnimalPage() { return *GalleryMenu::Instance()->animalGallery; }
  static AnimalGalleryDetailView& Detail() { return *AnimalPage().detailView; }
  // Names come in child order, which is the order of the cards in the list. Inactive children are
  // passed over, so a row that is switched off does not count as a card.
  static std::vector<std::string> CardNames() {
    std::vector<std::string> names;
    engine::Transform* list = AnimalPage().rowsTransform.Get();
    for (std::size_t i = 0; i < list->ChildCount(); ++i)
      if (list->GetChild(i)->Node()->ActiveSelf())
        names.push_back(list->GetChild(i)->Node()->Name());
    return names;
  }
  // Gives null when the current category has no such card, which TapCard turns into a readable
  // failure.
  AnimalGalleryCard* CardOf(const std::string& name) {
    engine::SceneNode* node =
        engine::UiDriver::Find(std::string(kAnimals) + "List/Content/" + name);
    return node ? node->GetComponent<AnimalGalleryCard>() : nullptr;
  }
  // Calls the card's handler instead of sending a pointer event, then steps two frames so that the
  // page can react before the test looks at it.
  void TapCard(const std::string& name) {
    ASSERT_NE(CardOf(name), nullptr) << name;
    CardOf(name)->ToggleView();
    app_.Step(2);
  }
};

TEST_F(GalleryTest, TabBadgesFollowTheNotifierBadgesWhileTheCameraStaysLocked) {
  Play();
  auto* camera = GameLogic::AbstractCameraController::Instance();
  ASSERT_NE(camera, nullptr);
  OpenGalleryFromTheBottomBar();
  EXPECT_EQ(camera->CurrentState(), CameraState::Locked);
  EXPECT_FALSE(Shown("Canvas/SafeArea/Menus/HUD/BottomBar"));
  const std::string tabs = std::string(kGallery) + "Tabs/";
  const auto badge = [&](const char* tab) { return Shown(tabs + tab + "/Notifier"); };
  // Starts from zero badges: one left over from the placement or the opening would keep the tab's
  // badge lit after both test badges are released.
  Badges().ReleaseAllNotifiersOfType("AnimalNotifier");
  EXPECT_FALSE(badge("Animals"));

  // The two badges belong to different animal types, so the tab has to count across its categories
  // and not follow just one of them.
  Badges().RegisterNotifier("AnimalNotifier", "Bee_V1", AnimalEnum::AnimalType::Insect, -1);
  Badges().RegisterNotifier("AnimalNotifier", "Fox_V1", AnimalEnum::AnimalType::Carnivore, -1);
  EXPECT_TRUE(badge("Animals"));
  Badges().ReleaseNotifier("AnimalNotifier", "Bee_V1");
  EXPECT_TRUE(badge("Animals")) << "one of two released";
  // Another badge class leaves the tabs alone.
  const bool habitats = badge("Habitats"), mythicals = badge("Mythicals");
  // The other tabs are compared with their state just before, not with a fixed value, since the
  // game may have given them badges of its own.
  Badges().RegisterNotifier("TaskNotifier", "new_task_available", AnimalEnum::AnimalType::None, -1);
  EXPECT_EQ(badge("Habitats"), habitats);
  EXPECT_EQ(badge("Mythicals"), mythicals);
  Badges().ReleaseNotifier("AnimalNotifier", "Fox_V1");
  EXPECT_FALSE(badge("Animals")) << "the last released";

  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return !MenuActive(GalleryMenu::kMenuName); }));
  Settle();
  EXPECT_TRUE(Shown("Canvas/SafeArea/Menus/HUD/BottomBar"));
  EXPECT_EQ(camera->CurrentState(), CameraState::Free);
}

TEST_F(GalleryTest, AnimalCategoriesCountCapturedAnimalsAndOrderTheirCards) {
  Play();
  // Clearing comes first so that the counts below rest on the three statuses set here alone.
  Unseen();
  Animal(AnimalEnum::AnimalSpecies::Bee_V1)->SetCaptureStatus(Status::Captured);
  Animal(AnimalEnum::AnimalSpecies::Snail_V1)->SetCaptureStatus(Status::Captured);
  Animal(AnimalEnum::AnimalSpecies::Beetle_V1)->SetCaptureStatus(Status::Seen);
  OpenAnimalTab();
  std::vector<AnimalEnum::AnimalType> types;
  for (AnimalGalleryCategoryView* view : AnimalPage().Categories()) types.push_back(view->Type());
  using T = AnimalEnum::AnimalType;
  EXPECT_EQ(types, (std::vector<T>{T::Insect, T::Bird, T::Herbivore, T::Carnivore, T::Omnivore,
                                   T::Reptile}));
  AnimalGalleryCategoryView* insects = AnimalPage().Categories().front();
  // Two of the six insects captured; the seen beetle does not count.
  EXPECT_EQ(insects->collectedText->GetText(), "2/6");
  // No frame is stepped between the status change and the check, so an open page must update its
  // count as part of the change itself.
  Animal(AnimalEnum::AnimalSpecies::Beetle_V1)->SetCaptureStatus(Status::Captured);
  EXPECT_EQ(insects->collectedText->GetText(), "3/6");
  // Captured, seen and unseen animals all get a card: the butterflies and the caterpillar are
  // listed although still unseen.
  EXPECT_EQ(CardNames(), (std::vector<std::string>{"Bee_V1", "Beetle_V1", "Butterfly_V1",
                                                   "Butterfly_V2", "Caterpillar_V1", "Snail_V1"}));
  // The bird category fills the same list with its own cards.
  AnimalPage().Categories()[1]->SetIsOn(true);
  app_.Step(2);
  EXPECT_EQ(CardNames(), (std::vector<std::string>{"Owl_V1", "SmallBird_V1", "Woodpecker_V1"}));
  EXPECT_EQ(engine::UiDriver::Find(std::string(kAnimals) + "Header")
                ->GetComponent<engine::Text>()
                ->GetText(),
            Collection::Localized("GALLERY_ANIMALS_HEADER_TYPE_2"));
}

TEST_F(GalleryTest, BrowsingTheDetailViewSkipsUnseenAnimalsAndTheFirstViewReleasesTheBadge) {
  Play();
  Unseen();
  for (auto species : {AnimalEnum::AnimalSpecies::Bee_V1, AnimalEnum::AnimalSpecies::Beetle_V1})
    Animal(species)->SetCaptureStatus(Status::Captured);
  Animal(AnimalEnum::AnimalSpecies::Bee_V1)->SetSeenInDetail(true);
  Animal(AnimalEnum::AnimalSpecies::Snail_V1)->SetCaptureStatus(Status::Seen);
  // Cleared after the statuses are set, so badges raised by those changes go too and the snail's
  // is the only one left.
  Badges().ReleaseAllNotifiersOfType("AnimalNotifier");
  Badges().RegisterNotifier("AnimalNotifier", "Snail_V1", AnimalEnum::AnimalType::Insect, -1);
  OpenAnimalTab();
  AnimalGalleryCategoryView* insects = AnimalPage().Categories().front();
  EXPECT_TRUE(insects->categoryNotifier->ActiveSelf());
  EXPECT_TRUE(CardOf("Snail_V1")->notifier->ActiveSelf());
  EXPECT_FALSE(CardOf("Bee_V1")->notifier->ActiveSelf()) << "looked at before";

  // An unseen card does not open the view.
  TapCard("Butterfly_V1");
  EXPECT_FALSE(Detail().Node()->ActiveSelf());

  TapCard("Snail_V1");
  // Stops here if the view stayed closed, as the lines below read its current data.
  ASSERT_TRUE(Detail().Node()->ActiveSelf());
  EXPECT_EQ(Detail().CurrentData()->Name, "Snail_V1");
  EXPECT_EQ(Detail().nameText->GetText(), "???") << "seen, not captured";
  // One look has to reach the record, the notifier manager, the category and the tab. The snail
  // held the only badge, so both of the latter go dark.
  EXPECT_TRUE(Animal(AnimalEnum::AnimalSpecies::Snail_V1)->SeenInDetail());
  EXPECT_FALSE(Badges().HasNotifier("AnimalNotifier", "Snail_V1"));
  EXPECT_FALSE(insects->categoryNotifier->ActiveSelf());
  EXPECT_FALSE(Shown(std::string(kGallery) + "Tabs/Animals/Notifier"));

  // Snail is last: "next" wraps past the unseen butterflies and caterpillar to the bee.
  const auto browse = [&](bool next) {
    next ? Detail().OnNextClicked() : Detail().OnPrevClicked();
    return Detail().CurrentData()->Name;
  };
  EXPECT_EQ(browse(true), "Bee_V1");
  EXPECT_EQ(browse(true), "Beetle_V1");
  EXPECT_EQ(browse(true), "Snail_V1");
  // The list runs bee 0, beetle 1, two butterflies 2 and 3, caterpillar 4, snail 5. Going back
  // from 5 passes 4, 3 and 2 and lands on 1, then 0, then wraps to 5.
  EXPECT_EQ(browse(false), "Beetle_V1");
  EXPECT_EQ(Detail().nameText->GetText(), Collection::Localized("ANIMAL_NAME_BEETLE_V1"));
  EXPECT_EQ(browse(false), "Bee_V1");
  EXPECT_EQ(browse(false), "Snail_V1");

  // With every animal of the list unseen again, browsing stays put instead of looping.
  for (const auto& data : insects->CurrentAnimalDatas())
    Animal(data->Species)->SetCaptureStatus(Status::Unseen);
  Detail().OnNextClicked();
  Detail().OnPrevClicked();
  EXPECT_TRUE(Detail().Node()->ActiveSelf());
}

TEST_F(GalleryTest, TheDetailViewUpgradePaysOnlyForALevelUpItCanAfford) {
  Play();
  auto snail = Animal(AnimalEnum::AnimalSpecies::Snail_V1);
  snail->SetCaptureStatus(Status::Captured);
  OpenAnimalTab();
  TapCard("Snail_V1");
  ASSERT_TRUE(Detail().Node()->ActiveSelf());
  // A copy of the first level step's requirements, so the numbers stay fixed while the snail's own
  // level moves on.
  const GameData::PointData first = snail->Settings()->EcoPointsData[0];
  UpgradeButton& button = *Detail().upgradeButton;
  ASSERT_TRUE(button.Node()->ActiveSelf());

  struct Attempt {
    const char* what;
    int visits;
    double balance;
    bool levels;
  };
  // Each refused attempt misses by exactly one unit in one condition while the other is met. The
  // last meets both and holds 5 points more than the cost, so 5 must remain.
  const std::vector<Attempt> attempts = {
      {"visits missing", first.RequiredVisits - 1, 100000, false},
      {"balance short", first.RequiredVisits, first.UpgradeCosts - 1, false},
      {"both complete", first.RequiredVisits, first.UpgradeCosts + 5, true},
  };
  for (const Attempt& a : attempts) {
    // Visits and balance are set anew for each attempt, so no attempt depends on what the one
    // before left behind.
    snail->SetVisits(a.visits);
    LocalPlayer::Instance().SetEcoPoints(a.balance);
    const int level = snail->AnimalLevel();
    Detail().OnUpgradeAnimal(first.UpgradeCosts);
    EXPECT_EQ(snail->AnimalLevel(), level + (a.levels ? 1 : 0)) << a.what;
    // A refusal must leave the balance untouched; taking the points without raising the level
    // would show up here.
    EXPECT_DOUBLE_EQ(Balance(), a.levels ? 5 : a.balance) << a.what;
  }
  // The count-up blocks every tap until it ends, then the view shows the new level.
  EXPECT_TRUE(Detail().IsCountingUp());
  EXPECT_TRUE(GameLogic::WorldInputGate::IsInputBlocked());
  ASSERT_TRUE(StepUntil([] { return !Detail().IsCountingUp(); }));
  EXPECT_FALSE(GameLogic::WorldInputGate::IsInputBlocked());
  EXPECT_EQ(Detail().currentLevel->GetText(), "2");

  // At the highest level the upgrade button goes and the sheet shows no differences.
  snail->SetAnimalLevel(snail->Settings()->MaxAnimalLevel());
  // The level was written straight to the record, so the open view is refreshed by hand before its
  // button and sheet are checked.
  Detail().UpdateView("");
  EXPECT_FALSE(button.Node()->ActiveSelf());
  EXPECT_FALSE(Detail().dataSheet->ecoGenEntry->diffContainer->ActiveSelf());
  EXPECT_FALSE(Detail().dataSheet->visitEntry->diffContainer->ActiveSelf());
}

}  // namespace
}  // namespace Orlin::UI::Testing

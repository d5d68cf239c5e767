// The mythical creature's screens on the shipped game scene: its close-up (time left, photo,
// detail dialog, leaving) and the gallery's mythical tab reached from it.
#include <memory>
#include <string>
#include <vector>

#include "backend/art/utilities.h"
#include "backend/gamedata/mythical_data.h"
#include "backend/gamedata/row_names.h"
#include "collection/closeup/mythical_close_up_menu.h"
#include "collection/detail/creature_detail_dialogs.h"
#include "collection/gallery/gallery_common.h"
#include "collection/gallery/gallery_menu.h"
#include "collection/gallery/mythical_gallery.h"
#include "collection/tests/collection_fixture.h"
#include "engine/core/transform.h"
#include "engine/ui/controls/button.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/mythicals/mythical_controller.h"
#include "world/mythicals/mythical_manager.h"
#include "world/mythicals/mythical_record.h"

namespace Orlin::UI::Testing {
namespace {

using Species = GameData::MythicalEnum::MythicalSpecies;
using Status = GameData::MythicalEnum::MythicalCaptureStatus;
using GameLogic::MythicalManager;

// Checks the order of the mythical cards, then follows one creature through its close-up and the
// gallery on the game scene. The fixture sets how long the next creature stays, spawns it, clicks
// it and waits for the close-up. From then on its record ties the screens together: the time left,
// the capture status that reveals the name, and the flag for the first look in the detail view.
// The duration has to be set before the spawn, and the creature has to be still at the tree for
// the steps that use it.
TEST(MythicalGalleryCards, RunByFamilyAndWithinAFamilyBySpecies) {
  const auto row = [](std::string name, Species species) {
    auto data = std::make_shared<GameData::MythicalData>();
    data->Name = std::move(name);
    data->Species = species;
    return data;
  };
  // Both rules show in one list: the deer is entered second but comes first by family, and the two
  // unicorns, entered V2 before V1, are swapped by the species comparison.
  const auto ordered =
      Gallery::FamilyOrder(std::vector{row("Unicorn_V2", Species::Unicorn_V2),
                                       row("MysticalDeer_V1", Species::MysticalDeer_V1),
                                       row("Unicorn_V1", Species::Unicorn_V1)},
                           [](const auto& a, const auto& b) { return a->Species < b->Species; });
  std::vector<std::string> names;
  for (const auto& r : ordered) names.push_back(r->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"MysticalDeer_V1", "Unicorn_V1", "Unicorn_V2"}));
}

// Fixture that brings a creature to the tree and opens its close-up. The accessors dereference the
// menu and dialog instances, so both must exist in the scene.
class MythicalScreensTest : public CollectionTest {
 protected:
  static constexpr const char* kCloseUp = "Canvas/SafeArea/Menus/MythicalCloseUpMenu/";
  static constexpr const char* kPage = "Canvas/SafeArea/Menus/GalleryMenu/Pages/Mythicals/";

  static MythicalManager& Mythicals() { return MythicalManager::Instance(); }
  static MythicalCloseUpMenu& CloseUp() { return *MythicalCloseUpMenu::Instance(); }

  // A creature at the tree, staying `seconds`, and its close-up opened by a tap on it.
  void CreatureTappedStaying(int seconds) {
    PlayAt(5, 1000);
    Mythicals().NextMythicalRecord()->Data()->Duration = seconds;
    Mythicals().SpawnNextMythical();
    // The controller is not there at once after the spawn, and the click below dereferences it, so
    // the test steps until it appears.
    ASSERT_TRUE(StepUntil([] { return Mythicals().Controller() != nullptr; }));
    engine::PointerEventData click(nullptr);
    // The click goes straight to the controller, so neither the camera's view nor anything lying
    // over the creature plays a part.
    Mythicals().Controller()->OnPointerClick(click);
    ASSERT_TRUE(StepUntil([] { return MenuActive(MythicalCloseUpMenu::kMenuName); }))
        << engine::UiDriver::ScreenAsText();
    Settle();
  }
  std::string TimeLeft() { return TextAt(std::string(kCloseUp) + "Panel/Time"); }
  static MythicalDetailViewDialogue& Dialog() { return *MythicalDetailViewDialogue::Instance(); }
  // A dialog that is hiding counts as closed even while its node is still active, so a wait for
  // closing ends as soon as the hiding begins.
  static bool DialogOpen() { return Dialog().Node()->ActiveInHierarchy() && !Dialog().IsHiding(); }
};

TEST_F(MythicalScreensTest, TheCloseUpTicksTakesThePhotoOnceAndClosesWhenTheCreatureLeaves) {
  // Six seconds leave room for the tick and the photo, which use 2.1 of them. At most 3.9 then
  // remain, so the six second wait near the end surely outlasts the stay.
  CreatureTappedStaying(6);
  // Kept in a local because the manager gives no current record once the creature has left.
  const auto record = Mythicals().CurrentMythicalRecord();
  const std::string name = record->Data()->Name;
  EXPECT_EQ(TextAt(std::string(kCloseUp) + "Panel/Name"), "???") << "seen, not photographed";
  // Label and record are compared without a step in between, so both speak of the same moment.
  EXPECT_EQ(TimeLeft(), Utilities::FormatTime(record->RemainingDurationInSeconds()));
  const std::string before = TimeLeft();
  Seconds(1);
  EXPECT_NE(TimeLeft(), before);
  EXPECT_EQ(TimeLeft(), Utilities::FormatTime(record->RemainingDurationInSeconds()));

  // The photo: a background tap meanwhile is ignored; after a second the creature is captured
  // and its dialog opens with the unlock effect.
  CloseUp().HandleInfoButtonClickEvent();
  // The photo is a timed state: it begins within this call and switches the HUD's interactions off
  // until it ends.
  EXPECT_TRUE(CloseUp().IsCapturing());
  EXPECT_FALSE(Hud().AllInteractionsEnabled());
  // With no photo running, such a tap is what leaves the close-up; here the menu must still be
  // active two frames later.
  CloseUp().HandleMenuBackgroundClickedEvent(nullptr);
  app_.Step(2);
  EXPECT_TRUE(MenuActive(MythicalCloseUpMenu::kMenuName));
  // A little more than the one second the photo takes, so its end falls inside this wait.
  Seconds(1.1);
  EXPECT_FALSE(CloseUp().IsCapturing());
  EXPECT_TRUE(Hud().AllInteractionsEnabled());
  EXPECT_EQ(record->CaptureStatus(), Status::Captured);
  EXPECT_EQ(
      TextAt(std::string(kCloseUp) + "Panel/Name"),
      Collection::Localized("MYTHICAL_NAME_" + GameData::UpperName(record->Data()->CleanName()) +
                            "_" + record->Data()->Version()));
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(Dialog().CurrentData()->Name, name);
  EXPECT_EQ(Dialog().CaptureStatus(), Status::Captured);
  // The effect has to finish before the dialog is closed, so that the second opening can be seen
  // to start without one.
  ASSERT_TRUE(StepUntil([] { return !Dialog().IsPlayingUnlockEffect(); }));
  Dialog().OnCloseClicked();
  ASSERT_TRUE(StepUntil([] { return !DialogOpen(); }));
  // Captured: the info button opens the dialog without the effect and takes no photo.
  CloseUp().HandleInfoButtonClickEvent();
  EXPECT_FALSE(CloseUp().IsCapturing());
  app_.Step(2);
  EXPECT_TRUE(DialogOpen());
  EXPECT_FALSE(Dialog().IsPlayingUnlockEffect());
  Dialog().OnCloseClicked();
  ASSERT_TRUE(StepUntil([] { return !DialogOpen(); }));

  // The stay ends: the close-up closes through the HUD's back stack and the camera is free.
  Seconds(6);
  ASSERT_TRUE(StepUntil([] { return !MenuActive(MythicalCloseUpMenu::kMenuName); }));
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
  EXPECT_EQ(GameLogic::AbstractCameraController::Instance()->CurrentState(),
            GameLogic::AbstractCameraController::CameraState::Free);
  EXPECT_TRUE(Shown("Canvas/SafeArea/Menus/HUD/BottomBar"));
  CloseUp().UpdateVisitsView();
  // With no current record the refresh must empty the label instead of reading a creature that is
  // gone.
  EXPECT_EQ(CloseUp().visitDurationText->GetText(), "") << "no creature";
}

TEST_F(MythicalScreensTest, TheGalleryButtonOpensTheMythicalTabWithItsCardsCountAndBadges) {
  // A stay of 300 seconds keeps the creature at the tree for the whole test, so no departure
  // closes the screens midway.
  CreatureTappedStaying(300);
  const auto record = Mythicals().CurrentMythicalRecord();
  // Everything below rests on a creature that is seen but not captured: the question marks, the
  // count of zero and the badge.
  ASSERT_EQ(record->CaptureStatus(), Status::Seen);
  Tap(std::string(kCloseUp) + "Panel/GalleryButton");
  ASSERT_TRUE(StepUntil([] { return MenuActive(GalleryMenu::kMenuName); }));
  Settle();
  EXPECT_TRUE(Shown(kPage));
  EXPECT_EQ(GameLogic::AbstractCameraController::Instance()->CurrentState(),
            GameLogic::AbstractCameraController::CameraState::Locked);

  MythicalGalleryCategoryView* view = engine::UiDriver::Find(std::string(kPage) + "Categories")
                                          ->GetTransform()
                                          ->GetChild(0)
                                          ->Node()
                                          ->GetComponent<MythicalGalleryCategoryView>();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> cards;
  for (const auto& data : view->CurrentMythicalDatas()) cards.push_back(data->Name);
  EXPECT_EQ(cards, (std::vector<std::string>{"MysticalBear_V1", "MysticalDeer_V1", "Unicorn_V1"}));
  // Only captured creatures count, so the seen one leaves the count at 0 of 3.
  EXPECT_EQ(view->collectedText->GetText(), "0/3");
  // Another creature than the one at the tree, captured and unseen again.
  const Species other = record->GetSpecies() == Species::MysticalBear_V1 ? Species::MysticalDeer_V1
                                                                         : Species::MysticalBear_V1;
  Mythicals().GetRecordForMythicalSpecies(other)->SetCaptureStatus(Status::Captured);
  EXPECT_EQ(view->collectedText->GetText(), "1/3");
  // Put back to unseen so that the visitor is again the only entry that browsing may stop at.
  Mythicals().GetRecordForMythicalSpecies(other)->SetCaptureStatus(Status::Unseen);

  // The seen creature's first look in the detail view: "???", and its badge gone from the card,
  // the page and the tab.
  auto& badges = GameLogic::NotifierManager::Instance();
  // The test registers no badge itself; this one was raised by the game when the creature came or
  // was seen.
  ASSERT_TRUE(badges.HasNotifiersOfType("MythicalNotifier"));
  const std::string tab = "Canvas/SafeArea/Menus/GalleryMenu/Tabs/Mythicals/Notifier";
  EXPECT_TRUE(Shown(tab));
  auto* card = engine::UiDriver::Find(std::string(kPage) + "List/Content/" + record->Data()->Name)
                   ->GetComponent<MythicalGalleryCard>();
  EXPECT_TRUE(card->notifier->ActiveSelf());
  card->ToggleView();
  app_.Step(2);
  auto* detail = engine::UiDriver::Find(std::string(kPage) + "DetailView")
                     ->GetComponent<MythicalGalleryDetailView>();
  ASSERT_TRUE(detail->Node()->ActiveSelf());
  EXPECT_EQ(detail->nameText->GetText(), "???");
  EXPECT_EQ(detail->descriptionText->GetText(), "???");
  // The boost is shown with its real value even though name and description are still hidden.
  EXPECT_EQ(detail->dataSheet->ecoGenText->GetText(),
            "+ " + std::to_string(record->Data()->BoostPercentage) + "%");
  EXPECT_TRUE(record->SeenInDetail());
  EXPECT_FALSE(card->notifier->ActiveSelf());
  EXPECT_FALSE(view->categoryNotifier->ActiveSelf());
  EXPECT_FALSE(Shown(tab));
  // The other two are unseen: browsing either way stays on the one shown.
  detail->OnNextClicked();
  // The search wraps past the two hidden entries and comes back to its start, so the view keeps
  // the same creature.
  EXPECT_EQ(detail->CurrentData()->Name, record->Data()->Name);
  detail->OnPrevClicked();
  EXPECT_EQ(detail->CurrentData()->Name, record->Data()->Name);
}

}  // namespace
}  // namespace Orlin::UI::Testing

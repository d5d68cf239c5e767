// The animal half of the close-up: a photo of a visiting animal (captured, mirrored once, saved,
// its detail dialog with the unlock effect, input back afterwards even without the effect's
// clips) and the animal's upgrade from the panel and from the detail dialog; and a mythical
// creature's capture (kept on the device) with its detail dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "collection/closeup/animal_close_up_menu.h"
#include "collection/closeup/item_close_up_menu.h"
#include "collection/detail/creature_detail_dialogs.h"
#include "collection/sheets/mythical_gallery_sheet.h"
#include "collection/tests/collection_fixture.h"
#include "engine/anim/animation.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"
#include "ui_framework/text/advanced_text.h"
#include "world/animals/animal_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/items/item_manager.h"
#include "world/items/item_record.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/player_record.h"

namespace Orlin::UI::Testing {
namespace {

using GameData::AnimalEnum;
using Status = AnimalEnum::AnimalCaptureStatus;

inline constexpr const char* kAnimalPanel = "Canvas/SafeArea/Menus/CloseUpMenu/AnimalPanel/";
inline constexpr const char* kVisitor = "Canvas/SafeArea/Menus/CloseUpMenu/AnimalPanel/Visitor/";
inline constexpr const char* kAnimalDialog = "Canvas/SafeArea/Menus/AnimalDetailDialogue/Panel/";

class AnimalCloseUpTest : public CollectionTest {
 protected:
  // The settings on a file, so that "saved at once" can be read back from it.
  AnimalCloseUpTest() {
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(SettingsFile()));
    Quarn::StashManager::SetBool(GameLogic::PrivacyDialogue::kAgreedFlag, true);
  }
  std::filesystem::path SettingsFile() const { return dataDir_ / "settings.db"; }

  // Dandelion in the front socket with a Butterfly visiting it, the close-up on its animal tab.
  void VisitedCloseUp(Status status, int level = 0, int visits = 0, double ecoPoints = 1000) {
    PlayAt(3, ecoPoints);
    Placed(kFront, kDandelion);
    animal = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
        AnimalEnum::AnimalSpecies::Butterfly_V1);
    ASSERT_NE(animal, nullptr);
    animal->SetCaptureStatus(status);
    animal->SetAnimalLevel(level);
    animal->SetVisits(visits);
    Item(kDandelion)->SetCurrentAnimal(Socket(kFront).get(), animal);
    app_.Step(5);
    OpenCloseUp(kFront);
    Tap(std::string(kMenus) + "CloseUpMenu/AnimalTab");
    Settle();
    ASSERT_TRUE(Shown(std::string(kAnimalPanel) + "Visitor"));
  }
  std::size_t Mirrors() const {
    return services_.backend->Count("ExecuteFunction/UpdateAnimalUserData");
  }
  static AnimalCloseUpMenu& Panel() { return *CloseUpMenu::Instance()->animalContainer; }
  static AnimalDetailDialogue& Dialog() { return *AnimalDetailDialogue::Instance(); }
  static bool DialogOpen() { return Dialog().Node()->ActiveInHierarchy() && !Dialog().IsHiding(); }
  static bool Blocked() { return GameLogic::WorldInputGate::IsInputBlocked(); }
  // The status the settings file holds for the animal (what a restart would read).
  std::optional<Status> SavedStatus() const {
    engine::SettingsStore fresh(SettingsFile());
    const auto records = Quarn::Serialization::CustomSerializer::DeserializeFromString<
        GameLogic::AnimalRuntimeDatabase>(
        fresh.GetString(GameLogic::AnimalManager::kRecordKey, ""));
    std::shared_ptr<GameLogic::AnimalRecord> saved;
    if (!records || !records->TryGetByAnimalSettings(*animal->Settings(), saved)) return {};
    return saved->CaptureStatus();
  }
  static std::size_t AnimalLevelEvents(const std::vector<std::string>& events) {
    return static_cast<std::size_t>(std::count_if(events.begin(), events.end(), [](const auto& e) {
      return e.find("Type=Animal") != std::string::npos;
    }));
  }

  std::shared_ptr<GameLogic::AnimalRecord> animal;
};

TEST_F(AnimalCloseUpTest, APhotoCapturesTheAnimalMirrorsItOnceAndOpensItsDialogWithTheEffect) {
  VisitedCloseUp(Status::Seen);
  EXPECT_EQ(TextAt(std::string(kVisitor) + "Name"), "???");
  EXPECT_TRUE(Shown(std::string(kVisitor) + "Polaroid/NotCaptured"));
  EXPECT_EQ(TextAt(std::string(kVisitor) + "Level/Current"), "1");
  EXPECT_EQ(TextAt(std::string(kVisitor) + "Level/Max"), "/5");
  const std::size_t mirrorsBefore = Mirrors();

  Tap(std::string(kAnimalPanel) + "InfoButton");
  EXPECT_TRUE(Shown(std::string(kAnimalPanel) + "Flash"));
  EXPECT_TRUE(Blocked());
  EXPECT_FALSE(Hud().AllInteractionsEnabled());
  EXPECT_TRUE(CloseUpMenu::Instance()->IsCapturing());
  EXPECT_EQ(animal->CaptureStatus(), Status::Seen) << "captured only after a second";

  Seconds(1.05);
  EXPECT_EQ(animal->CaptureStatus(), Status::Captured);
  EXPECT_FALSE(Shown(std::string(kAnimalPanel) + "Flash"));
  ASSERT_TRUE(StepUntil([&] { return Mirrors() > mirrorsBefore; }, 10));
  ASSERT_TRUE(DialogOpen());
  EXPECT_TRUE(Dialog().IsPlayingUnlockEffect());
  EXPECT_TRUE(Blocked()) << "the effect holds the input";
  EXPECT_TRUE(Hud().AllInteractionsEnabled());
  EXPECT_FALSE(CloseUpMenu::Instance()->IsCapturing());
  EXPECT_EQ(SavedStatus(), Status::Captured) << "the capture reached the file at once";

  ASSERT_TRUE(StepUntil([] { return !Dialog().IsPlayingUnlockEffect(); }, 300));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(Mirrors(), mirrorsBefore + 1);
  EXPECT_EQ(Dialog().nameText->GetText(), "Butterfly");
  EXPECT_NE(Dialog().descriptionText->GetText(), "???");
  EXPECT_TRUE(Dialog().descriptionText->Node()->ActiveInHierarchy());
  EXPECT_EQ(TextAt(std::string(kVisitor) + "Name"), "Butterfly");
  EXPECT_FALSE(Shown(std::string(kVisitor) + "Polaroid/NotCaptured"));

  // Captured now: the same button opens the dialog without a photo or a mirror.
  Tap(std::string(kAnimalDialog) + "CloseButton");
  ASSERT_TRUE(StepUntil([] { return !Dialog().Node()->ActiveSelf(); }));
  EXPECT_EQ(Hud().CloseButtonActionCount(), 1u) << "the dialog's back action went with it";
  Tap(std::string(kAnimalPanel) + "InfoButton");
  ASSERT_TRUE(StepUntil([] { return DialogOpen(); }));
  EXPECT_FALSE(Dialog().IsPlayingUnlockEffect());
  EXPECT_FALSE(Blocked());
  Seconds(1.1);
  EXPECT_EQ(Mirrors(), mirrorsBefore + 1);
}

// However the effect ends, every tap comes back: with the clips, without them, and when the
// dialog is closed while it plays.
TEST_F(AnimalCloseUpTest, TheUnlockEffectAlwaysGivesTheInputBack) {
  VisitedCloseUp(Status::Unseen);
  struct Case {
    const char* name;
    bool removeClips;
    bool closeMidway;
  };
  const Case cases[] = {{"with clips", false, false},
                        {"closed while playing", false, true},
                        {"without clips", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.removeClips)
      for (engine::Animation* a : Dialog().Node()->GetComponentsInChildren<engine::Animation>(true))
        engine::Object::DestroyImmediate(a);
    animal->SetCaptureStatus(Status::Seen);
    Panel().HandleInfoButtonClickEvent();
    Seconds(1.05);
    ASSERT_EQ(animal->CaptureStatus(), Status::Captured);
    ASSERT_TRUE(DialogOpen());
    if (c.closeMidway) {
      ASSERT_TRUE(Dialog().IsPlayingUnlockEffect());
      Dialog().OnCloseClicked();
    }
    ASSERT_TRUE(StepUntil([] { return !Blocked(); }, c.removeClips ? 2 : 300));
    EXPECT_FALSE(Dialog().IsPlayingUnlockEffect());
    if (DialogOpen()) Dialog().OnCloseClicked();
    ASSERT_TRUE(StepUntil([] { return !Dialog().Node()->ActiveSelf(); }));
  }
}

// The upgrade asks for the visits and the eco points before it takes anything, on both screens
// (the button's state alone does not guard a click raised another way).
TEST_F(AnimalCloseUpTest, AnUpgradeWithoutTheVisitsOrThePointsTakesNothing) {
  VisitedCloseUp(Status::Captured);
  struct Screen {
    const char* name;
    std::function<void(double)> upgrade;
  };
  const Screen screens[] = {
      {"panel", [](double costs) { Panel().OnUpgradeAnimalButtonClick(costs); }},
      {"dialog",
       [&](double costs) {
         if (!DialogOpen()) {
           Tap(std::string(kAnimalPanel) + "InfoButton");
           ASSERT_TRUE(StepUntil([] { return DialogOpen(); }));
         }
         Dialog().OnUpgradeAnimal(costs);
       }},
  };
  struct Case {
    int visits;
    double balance;
  };
  // Level 1 of the Butterfly costs 40 and asks for 3 visits.
  const Case cases[] = {{2, 1000}, {0, 1000}, {3, 39}};
  for (const Screen& screen : screens)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(screen.name) + " visits " + std::to_string(c.visits));
      animal->SetVisits(c.visits);
      LocalPlayer::Instance().SetEcoPoints(c.balance);
      app_.Step(2);
      EXPECT_FALSE(Panel().upgradeButton->button->IsInteractable());
      screen.upgrade(40);
      EXPECT_EQ(animal->AnimalLevel(), 0);
      EXPECT_EQ(Balance(), c.balance);
      EXPECT_EQ(animal->Visits(), c.visits);
      EXPECT_FALSE(Blocked());
      EXPECT_EQ(AnimalLevelEvents(Events("level_reached")), 0u);
    }
}

// An upgrade's payment and the level it bought reach the disk together, at once: the item's from
// its panel, the animal's through the upgrade every animal screen runs.
TEST_F(AnimalCloseUpTest, AnUpgradeReachesTheDiskAtOnceWithItsPayment) {
  VisitedCloseUp(Status::Captured, 0, 100);
  const auto saved = [this]<class Records>(const char* key) {
    // What the commit handed to the writer, once written.
    EXPECT_TRUE(engine::SettingsStore::Default()->WaitUntilWritten());
    engine::SettingsStore fresh(SettingsFile());
    return Quarn::Serialization::CustomSerializer::DeserializeFromString<Records>(
        fresh.GetString(key, ""));
  };
  const auto savedBalance = [&] {
    const auto player =
        saved.template operator()<GameLogic::PlayerRecord>(GameLogic::LocalPlayer::kRecordKey);
    return player ? player->EcoPoints() : -1.0;
  };

  auto item = Item(kDandelion);
  CloseUpMenu::Instance()->itemContainer->HandleUpgradeMenuButtonClickEvent(30);
  ASSERT_EQ(item->ItemLevel(), 2);
  const auto items =
      saved.template operator()<GameLogic::ItemRuntimeDatabase>(GameLogic::ItemManager::kRecordKey);
  std::shared_ptr<GameLogic::ItemRecord> storedItem;
  ASSERT_TRUE(items && items->TryGetByItemSettings(*item->Settings(), storedItem));
  EXPECT_EQ(storedItem->ItemLevel(), 2);
  EXPECT_DOUBLE_EQ(savedBalance(), Balance());
  ASSERT_TRUE(
      StepUntil([] { return !CloseUpMenu::Instance()->itemContainer->IsCountingUp(); }, 600));

  const double cost = animal->CurrentPointData()->UpgradeCosts;
  ASSERT_TRUE(Collection::UpgradeAnimal(*animal, cost, nullptr, nullptr, nullptr));
  ASSERT_EQ(animal->AnimalLevel(), 1);
  const auto animals = saved.template operator()<GameLogic::AnimalRuntimeDatabase>(
      GameLogic::AnimalManager::kRecordKey);
  std::shared_ptr<GameLogic::AnimalRecord> storedAnimal;
  ASSERT_TRUE(animals && animals->TryGetByAnimalSettings(*animal->Settings(), storedAnimal));
  EXPECT_EQ(storedAnimal->AnimalLevel(), 1);
  EXPECT_DOUBLE_EQ(savedBalance(), Balance());
}

TEST_F(AnimalCloseUpTest, AnUpgradeWithTheVisitsLevelsTheAnimalAndItsProductionFollows) {
  // Level 3 of the Butterfly (index 2) makes 1 a second; the next makes 2 and costs 320.
  VisitedCloseUp(Status::Captured, 2, 15);
  auto item = Item(kDandelion);
  const auto earned = [&] {
    item->SetCurrentEcoPoints(0);
    Seconds(3);
    return item->CurrentEcoPoints();
  };
  const double before = earned();
  ASSERT_GT(before, 0) << "the visitor fills the store";
  EXPECT_EQ(TextAt(std::string(kVisitor) + "EcoPerSec/Next/Text"), "+1");
  ASSERT_TRUE(Panel().upgradeButton->button->IsInteractable());
  const double balance = Balance();
  const int visits = animal->Visits();
  Tap(std::string(kAnimalPanel) + "UpgradeButton");
  EXPECT_EQ(animal->AnimalLevel(), 3);
  EXPECT_EQ(animal->Visits(), visits - 15) << "the level's visits are spent";
  EXPECT_EQ(Balance(), balance - 320);
  EXPECT_EQ(Events("level_reached").back(), "Type=Animal Name=Butterfly_V1 Level=#3");
  EXPECT_TRUE(Panel().IsUpgrading());
  EXPECT_TRUE(Blocked());
  ASSERT_TRUE(StepUntil([] { return !Panel().IsUpgrading(); }, 600));
  EXPECT_FALSE(Blocked());
  EXPECT_EQ(TextAt(std::string(kVisitor) + "Level/Current"), "4");
  EXPECT_EQ(TextAt(std::string(kVisitor) + "EcoPerSec/Value"), "2");
  EXPECT_DOUBLE_EQ(earned(), 2 * before) << "the visit earns at the new level's rate";

  // At the top level the upgrade gives way to its stand-in and the visits bar is full.
  animal->SetVisits(30);
  LocalPlayer::Instance().SetEcoPoints(1000);
  Tap(std::string(kAnimalPanel) + "UpgradeButton");
  ASSERT_TRUE(StepUntil([] { return !Panel().IsUpgrading(); }, 600));
  EXPECT_EQ(animal->AnimalLevel(), 4);
  EXPECT_FALSE(Shown(std::string(kAnimalPanel) + "UpgradeButton"));
  EXPECT_TRUE(Shown(std::string(kAnimalPanel) + "MaxLevel"));
  EXPECT_FALSE(Shown(std::string(kVisitor) + "EcoPerSec/Next"));
  EXPECT_TRUE(Panel().visitsProgressBar->Maxed());
}

// The gallery button opens the gallery (the camera locked once it is there), but not while the
// HUD's interactions are off (during a photo).
TEST_F(AnimalCloseUpTest, TheGalleryButtonOpensTheGalleryUnlessTheHudIsBusy) {
  VisitedCloseUp(Status::Unseen);
  Hud().SetAllInteractionsEnabled(false);
  Panel().HandleGalleryButtonClickEvent();
  Settle();
  EXPECT_FALSE(MenuActive("GalleryMenu"));
  Hud().SetAllInteractionsEnabled(true);
  Tap(std::string(kAnimalPanel) + "GalleryButton");
  ASSERT_TRUE(StepUntil([] { return MenuActive("GalleryMenu"); }));
  Settle();
  EXPECT_EQ(GameLogic::AbstractCameraController::Instance()->CurrentState(),
            GameLogic::AbstractCameraController::CameraState::Locked);
}

// The backend keeps nothing of mythical creatures: a capture is saved on the device at once and
// sends nothing; its dialog plays the same effect and shows the creature's values.
TEST_F(AnimalCloseUpTest, AMythicalCaptureIsSavedAtOnceAndItsDialogShowsIt) {
  PlayAt(3, 1000);
  auto& mythicals = GameLogic::MythicalManager::Instance();
  mythicals.SpawnNextMythical();
  ASSERT_TRUE(StepUntil([&] { return mythicals.CurrentMythicalRecord() != nullptr; }, 60));
  const auto record = mythicals.CurrentMythicalRecord();
  using MStatus = GameData::MythicalEnum::MythicalCaptureStatus;
  ASSERT_NE(record->CaptureStatus(), MStatus::Captured);
  const std::size_t mirrors = Mirrors();
  const std::size_t calls = services_.backend->Local().Calls().size();

  EXPECT_TRUE(Collection::CaptureMythical(*record));
  EXPECT_EQ(record->CaptureStatus(), MStatus::Captured);
  EXPECT_FALSE(Collection::CaptureMythical(*record)) << "captured once";
  app_.Step(5);
  EXPECT_EQ(Mirrors(), mirrors) << "the animals are not mirrored for it";
  EXPECT_EQ(services_.backend->Local().Calls().size(), calls) << "nothing is sent";
  engine::SettingsStore fresh(SettingsFile());
  const auto saved = Quarn::Serialization::CustomSerializer::DeserializeFromString<
      GameLogic::MythicalRuntimeDatabase>(
      fresh.GetString(GameLogic::MythicalManager::kRecordKey, ""));
  std::shared_ptr<GameLogic::MythicalRecord> stored;
  ASSERT_TRUE(saved && saved->TryGetByMythicalData(*record->Data(), stored));
  EXPECT_EQ(stored->CaptureStatus(), MStatus::Captured);

  MythicalDetailViewDialogue& dialog = *MythicalDetailViewDialogue::Instance();
  dialog.SetCaptureStatus(record->CaptureStatus());
  dialog.SetCurrentData(record->Data());
  dialog.Show(true);
  EXPECT_TRUE(dialog.IsPlayingUnlockEffect());
  EXPECT_TRUE(Blocked());
  const std::map<std::string, std::string> names{{"MysticalDeer_V1", "Mystical deer"},
                                                 {"Unicorn_V1", "Unicorn"},
                                                 {"MysticalBear_V1", "Mystical bear"}};
  ASSERT_EQ(names.count(record->Data()->Name), 1u) << record->Data()->Name;
  EXPECT_EQ(dialog.nameText->GetText(), names.at(record->Data()->Name));
  EXPECT_EQ(dialog.dataSheet->ecoGenText->GetText(),
            "+ " + std::to_string(record->Data()->BoostPercentage) + "%");
  EXPECT_TRUE(record->SeenInDetail());
  EXPECT_EQ(Hud().CloseButtonActionCount(), 1u);
  ASSERT_TRUE(StepUntil([&] { return !dialog.IsPlayingUnlockEffect(); }, 300));
  EXPECT_FALSE(Blocked());
  Tap(kBack);
  ASSERT_TRUE(StepUntil([&] { return !dialog.Node()->ActiveSelf(); }));
  EXPECT_EQ(Hud().CloseButtonActionCount(), 0u);

  // Shown for a creature only seen, the texts are hidden.
  dialog.SetCaptureStatus(MStatus::Seen);
  dialog.SetCurrentData(record->Data());
  EXPECT_EQ(dialog.nameText->GetText(), "???");
  EXPECT_EQ(dialog.descriptionText->GetText(), "???");
}

}  // namespace
}  // namespace Orlin::UI::Testing

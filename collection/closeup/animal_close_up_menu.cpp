/*
 * Shows the visitor of one socket and keeps the panel in step with it. Activate stores the socket,
 * and every full refresh walks from it to the item and the animal, then caches the record and its
 * level data for the smaller update methods. While the panel is enabled, game events call either
 * the full refresh or just the update that fits the change. An upgrade pays first, lets the
 * counters run and then refreshes everything. Layout rebuilding is put off to the fixed update,
 * and OnDisable undoes the subscriptions made on enable.
 */
#include "collection/closeup/animal_close_up_menu.h"

#include "backend/art/utilities.h"
#include "backend/formatting/currency_utilities.h"
#include "backend/gamedata/animal_data.h"
#include "collection/consumables/consumable_menu.h"
#include "collection/detail/creature_detail_dialogs.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/particles/particle_system.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "foundation/jobs/tasklet.h"
#include "hud/counters/text_counter.h"
#include "hud/hud.h"
#include "hud/widgets/progress_bar.h"
#include "hud/widgets/upgrade_button.h"
#include "tutorial/tutorial_step_component.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/animals/animal_controller.h"
#include "world/animals/animal_record.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/consumables/active_consumable.h"
#include "world/items/item_record.h"
#include "world/managers/progress_managers.h"
#include "world/player/local_player.h"
#include "world/sockets/socket_controller.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_manager.h"

ORLIN_CLASS(Orlin::UI::AnimalCloseUpMenu, "Orlin.UI.AnimalCloseUpMenu")

namespace Orlin::UI {

namespace {
// The same key is used to test that the menu exists and to open it, so both have to agree.
constexpr const char* kGalleryMenu = "GalleryMenu";
using Status = GameData::AnimalEnum::AnimalCaptureStatus;
using Rarity = GameData::AnimalEnum::AnimalRarity;

// Builds the displayed name from a text key made of the prefix, the clean name and the version.
// Callers decide whether the name may be shown yet.
std::string AnimalName(const GameData::AnimalData& data) {
  return Collection::CreatureText("ANIMAL_NAME_", data.CleanName(), data.Version());
}
}  // namespace

void AnimalCloseUpMenu::Reflect(engine::ClassBuilder<AnimalCloseUpMenu>& b) {
  ORLIN_FIELDS(b, animalLevelUpStep, animalTapStep, galleryButton, collectButton, boosterButton,
               infoButton, boosterFillImage, upgradeButton, visitsProgressBar, frameImage,
               animalImage, animalBackgroundImage, animalCategoryImage, captureIconImage, nameText,
               currentLevelText, maxLevelText, nextLevelValueText, ecoPerSecText, visitDurationText,
               nextVisitValueText, nextLevelStatsContainer, nextVisitStatsContainer, ecoProgressBar,
               boostedCapacityColor, flashFX, maxUpgradeDummyButton, takePhotoSfx, buttonSfx,
               collectSocketSfx, rectsToForceRebuild, syncTextCounter, levelTextCounterElement,
               ecoGenTextCounterElement, animalNotifier, ecoPointCollectVfx, visitorContainer,
               noVisitorContainer)
}

// Wires the controls once. Each reference is optional, so a layout that lacks a button simply goes
// without that action. The game events are added on enable instead, because they must stop while
// the panel is off.
void AnimalCloseUpMenu::OnCachedAwake() {
  if (upgradeButton)
    upgradeButton->OnUpgrade.Add(this, &AnimalCloseUpMenu::OnUpgradeAnimalButtonClick);
  if (galleryButton)
    galleryButton->onClick.Add(this, &AnimalCloseUpMenu::HandleGalleryButtonClickEvent);
  if (boosterButton)
    boosterButton->onClick.Add(this, &AnimalCloseUpMenu::HandleBoosterButtonClickEvent);
  if (infoButton) infoButton->onClick.Add(this, &AnimalCloseUpMenu::HandleInfoButtonClickEvent);
  if (collectButton)
    collectButton->onClick.Add(this, &AnimalCloseUpMenu::HandleCollectButtonClickEvent);
  if (syncTextCounter)
    syncTextCounter->OnFinished.Add(this, &AnimalCloseUpMenu::HandleAnimalValueTextsUpdated);
  // The raw pointers are collected once here and handed to the count-up at each upgrade.
  textCounterElements = {levelTextCounterElement.Get(), ecoGenTextCounterElement.Get()};
  WholeViewRefresh();
}

// Walks from the socket to its record to the item and returns null as soon as one link is missing.
// The shared pointer it returns keeps the item alive while the caller works on it.
std::shared_ptr<GameLogic::ItemRecord> AnimalCloseUpMenu::CurrentItem() const {
  GameLogic::SocketController* socket = controller.Get();
  // The conditional yields a temporary, and binding it to a const reference keeps it alive until
  // the function returns.
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  return record ? record->CurrentItem() : nullptr;
}

std::shared_ptr<GameLogic::AnimalRecord> AnimalCloseUpMenu::CurrentAnimal() const {
  const auto item = CurrentItem();
  return item ? item->CurrentAnimal() : nullptr;
}

void AnimalCloseUpMenu::OnCachedEnable() {
  // The picture arrives through a callback, so the image stays off until UpdatePolaroidView's
  // callback sets the sprite and turns it on. Without this the previous animal's photo could show
  // for a moment.
  if (animalImage) animalImage->SetEnabled(false);
  WholeViewRefresh();
  // The flag pairs each round of Add calls with one round of Remove calls, so a repeated enable
  // cannot register the handlers twice.
  if (!subscribed) {
    subscribed = true;
    GameLogic::AnimalRecord::OnVisitsChanged.Add(this,
                                                 &AnimalCloseUpMenu::OnAnimalVisitsChangedEvent);
    GameLogic::AnimalController::OnAnimalVisitTick.Add(
        this, &AnimalCloseUpMenu::HandleVisitTimeChangedEvent);
    GameLogic::ItemRecord::OnAnimalAddedToItem.Add(this,
                                                   &AnimalCloseUpMenu::HandleAnimalChangedEvent);
    GameLogic::LocalPlayer::OnEcoPointsChanged.Add(this,
                                                   &AnimalCloseUpMenu::HandleEcoPointsChangedEvent);
    GameLogic::TreeManager::Instance().OnEcoPointsChanged.Add(
        this, &AnimalCloseUpMenu::HandleItemEcoPointsChangedEvent);
    // The item is remembered because the socket may hold another one by the time the panel is
    // disabled, and the handler has to be removed from the item it was added to.
    subscribedItem = CurrentItem();
    if (subscribedItem) {
      subscribedItem->OnConsumableActivated.Add(this,
                                                &AnimalCloseUpMenu::HandleConsumableActivatedEvent);
      // A consumable that was already running gave its activation event before this panel
      // listened. It is picked up here, and one tick is played by hand so the fill is right before
      // the next real tick. With none running the fill stands at 1, which is full.
      if (GameLogic::ActiveConsumable* running = subscribedItem->GetActiveConsumable()) {
        SubscribeConsumable(running);
        HandleConsumableTick(running->RemainingTimeInSeconds());
      } else if (boosterFillImage) {
        boosterFillImage->SetFillAmount(1);
      }
    }
  }
  for (const auto* step : {&animalLevelUpStep, &animalTapStep})
    if (*step) (*step)->Activate();
  WholeViewRefresh();
}

// Ending the count-up comes before the subscription check, so it happens even when there is
// nothing to unsubscribe.
void AnimalCloseUpMenu::OnDisable() {
  // A count-up cut short (the panel switched off under it) must not leave input blocked.
  countUp.Finish();
  if (!subscribed) return;
  subscribed = false;
  GameLogic::AnimalRecord::OnVisitsChanged.Remove(this,
                                                  &AnimalCloseUpMenu::OnAnimalVisitsChangedEvent);
  GameLogic::AnimalController::OnAnimalVisitTick.Remove(
      this, &AnimalCloseUpMenu::HandleVisitTimeChangedEvent);
  GameLogic::ItemRecord::OnAnimalAddedToItem.Remove(this,
                                                    &AnimalCloseUpMenu::HandleAnimalChangedEvent);
  GameLogic::LocalPlayer::OnEcoPointsChanged.Remove(
      this, &AnimalCloseUpMenu::HandleEcoPointsChangedEvent);
  // The manager may already be gone when the scene is torn down, so its existence is tested before
  // Instance is called.
  if (GameLogic::TreeManager::Exists())
    GameLogic::TreeManager::Instance().OnEcoPointsChanged.Remove(
        this, &AnimalCloseUpMenu::HandleItemEcoPointsChangedEvent);
  if (subscribedItem)
    subscribedItem->OnConsumableActivated.Remove(
        this, &AnimalCloseUpMenu::HandleConsumableActivatedEvent);
  // This has to come before the item is released, because UnsubscribeConsumable compares the
  // consumable with the one the item is running.
  UnsubscribeConsumable();
  subscribedItem.reset();
}

// Dropping the earlier consumable first means the panel follows at most one at a time. Passing
// null therefore just stops following.
void AnimalCloseUpMenu::SubscribeConsumable(GameLogic::ActiveConsumable* consumable) {
  UnsubscribeConsumable();
  if (!consumable) return;
  consumable->OnConsumableTick.Add(this, &AnimalCloseUpMenu::HandleConsumableTick);
  consumable->OnConsumableDeactivated.Add(this, &AnimalCloseUpMenu::HandleConsumableDeactivated);
  subscribedConsumable = consumable;
}

void AnimalCloseUpMenu::UnsubscribeConsumable() {
  // The member is cleared before the checks, so no early return can leave a pointer to a
  // consumable that has ended.
  GameLogic::ActiveConsumable* consumable = subscribedConsumable;
  subscribedConsumable = nullptr;
  // Only while the item still runs it: a finished consumable is gone with its events.
  if (!consumable || !subscribedItem || subscribedItem->GetActiveConsumable() != consumable) return;
  consumable->OnConsumableTick.Remove(this, &AnimalCloseUpMenu::HandleConsumableTick);
  consumable->OnConsumableDeactivated.Remove(this, &AnimalCloseUpMenu::HandleConsumableDeactivated);
}

// Sets the socket the panel works on. The time left is unknown at this point, so a dash stands in
// until the next visit tick for this animal writes the seconds.
void AnimalCloseUpMenu::Activate(GameLogic::SocketController* socketController) {
  controller = socketController;
  Collection::SetText(visitDurationText.Get(), "-");
  WholeViewRefresh();
}

// Levels count from zero and index the points table directly. With a maximum level of 4 and five
// entries, level 2 gives entry 3, while level 4 gives null. The table size is checked as well, so
// a table shorter than the maximum level also ends in null instead of a read past its end. The
// pointer leads into the settings' table and is not owned by the caller.
const GameData::PointData* AnimalCloseUpMenu::NextLevelPointData() const {
  if (!currentRecord || !currentRecord->Settings()) return nullptr;
  const auto& levels = currentRecord->Settings()->EcoPointsData;
  const int next = currentRecord->AnimalLevel() + 1;
  if (currentRecord->AnimalLevel() >= currentRecord->Settings()->MaxAnimalLevel() ||
      next >= static_cast<int>(levels.size()))
    return nullptr;
  return &levels[static_cast<std::size_t>(next)];
}

// Redraws the panel from the socket's present state. It may be called at any time, including with
// no socket, no item or no visitor, and it leaves the cached record and level data matching what
// is shown.
void AnimalCloseUpMenu::WholeViewRefresh() {
  const auto item = CurrentItem();
  // All three conditions are needed: the code after the early return uses the settings and the
  // level data without testing them again.
  const auto animal = item ? item->CurrentAnimal() : nullptr;
  // Without a visitor the animal part is blanked; the store's bar still shows the item.
  const bool visited = animal && animal->Settings() && animal->CurrentPointData();
  if (item && ecoProgressBar) {
    ecoProgressBar->SetMaxValue(item->CurrentBoostedCapacity());
    if (GameLogic::MoleManager::Instance().IsMoleBoosterOfTypeActive(
            GameData::MoleRewardsType::Capacity))
      ecoProgressBar->SetTextColor(boostedCapacityColor);
    else
      ecoProgressBar->ResetTextColorToDefault();
  }
  Collection::SetShown(visitorContainer, visited);
  Collection::SetShown(noVisitorContainer, !visited);
  // Clearing both cached values makes later events harmless, since handlers such as
  // HandleEcoPointsChangedEvent skip the upgrade button when no record is cached. The store is
  // still updated, because an item can hold eco points without a visitor.
  if (!visited) {
    currentRecord.reset();
    currentLevelPointData = nullptr;
    if (upgradeButton) upgradeButton->Node()->SetActive(false);
    Collection::SetShown(maxUpgradeDummyButton, false);
    UpdateCollectButtonView();
    return;
  }
  // This comes before the other updates because they read the cached record and level data rather
  // than asking the socket again.
  UpdateUsedRecordData();
  const GameData::AnimalData& data = *currentRecord->Settings();
  const Status status = currentRecord->CaptureStatus();
  Collection::SetText(nameText.Get(), status == Status::Captured ? AnimalName(data) : "???");
  // The stored level starts at zero but the player counts from one: level 0 with a maximum of 4 is
  // shown as 1 and /5.
  Collection::SetText(currentLevelText.Get(), std::to_string(currentRecord->AnimalLevel() + 1));
  Collection::SetText(maxLevelText.Get(), "/" + std::to_string(data.MaxAnimalLevel() + 1));
  // The bar's maximum is set here and not in UpdateVisitsView, so a change of level needs this
  // full refresh, while a new visit needs just the smaller update.
  if (visitsProgressBar) visitsProgressBar->SetMaxValue(currentLevelPointData->RequiredVisits);
  if (galleryButton) {
    if (auto* particles =
            galleryButton->Node()->GetComponentInChildren<engine::ParticleSystem>(true))
      particles->Node()->SetActive(status == Status::Unseen);
  }
  UpdatePolaroidView();
  UpdateEcoGenView();
  UpdateNextVisitTimeView();
  UpdateVisitsView();
  UpdateCollectButtonView();
  // The texts above may have changed size. The flag leaves the layout to the next fixed update, so
  // several refreshes before it cost one rebuild.
  refreshNeeded = true;
  Collection::SetShown(animalNotifier, !currentRecord->SeenInDetail());
}

// Refreshes both cached values together, so the level data belongs to the cached record. It has to
// run again after an upgrade, since the old pointer still leads to the previous level's entry.
void AnimalCloseUpMenu::UpdateUsedRecordData() {
  currentRecord = CurrentAnimal();
  currentLevelPointData = currentRecord ? currentRecord->CurrentPointData() : nullptr;
}

void AnimalCloseUpMenu::UpdatePolaroidView() {
  if (!currentRecord || !currentRecord->Settings()) return;
  const auto& data = currentRecord->Settings();
  const bool captured = currentRecord->CaptureStatus() == Status::Captured;
  // The callback holds a copy of the image reference and not the panel, so a sprite that arrives
  // after the image is destroyed finds null and is dropped.
  engine::Ref<engine::Image> image = animalImage;
  auto deliver = [image](const engine::AssetPtr<engine::Sprite>& sprite) {
    if (engine::Image* target = image.Get()) {
      target->SetSprite(sprite);
      target->SetEnabled(true);
    }
  };
  // An animal that is not captured yet gets the dark icon. The same callback serves both cases and
  // switches the image on once the sprite is there.
  Quarn::Tasklet::Create(captured ? data->GetIcon(deliver) : data->GetIconDark(deliver));
  if (captureIconImage) captureIconImage->Node()->SetActive(!captured);
  Utilities* art = Utilities::Instance();
  if (art)
    Collection::SetIcon(animalCategoryImage.Get(),
                        art->GetDarkAnimalCategoryIconByType(data->Type));
  if (art && frameImage) {
    // Stays null for a rarity outside the four cases, and the frame then keeps the sprite it has.
    const SpriteRef* sprite = nullptr;
    switch (data->Rarity) {
      case Rarity::Normal:
        sprite = &art->normalCloseUpPolaroid;
        break;
      case Rarity::Rare:
        sprite = &art->rareClosePolaroid;
        break;
      case Rarity::Epic:
        sprite = &art->epicClosePolaroid;
        break;
      case Rarity::Legendary:
        sprite = &art->legendaryClosePolaroid;
        break;
    }
    if (sprite) frameImage->SetSprite(sprite->Shared());
  }
  if (animalBackgroundImage) {
    const glm::vec4 c = data->GetBackgroundColor();
    animalBackgroundImage->SetColor(engine::Color(c.r, c.g, c.b, c.a));
  }
}

// Shows the present rate and what the next level would add to it, as a difference and not a new
// total: with 5 now and 8 next, the gain shown is 3. At the last level the gain is hidden.
void AnimalCloseUpMenu::UpdateEcoGenView() {
  if (!currentLevelPointData) return;
  Collection::SetText(ecoPerSecText.Get(), CurrencyUtilities::CurrencyToString(
                                               currentLevelPointData->EcoPointsPerSecond));
  const GameData::PointData* next = NextLevelPointData();
  Collection::SetShown(nextLevelStatsContainer, next != nullptr);
  if (next)
    Collection::SetText(
        nextLevelValueText.Get(),
        "+" + CurrencyUtilities::CurrencyToString(next->EcoPointsPerSecond -
                                                  currentLevelPointData->EcoPointsPerSecond));
}

// Shows how the next level changes the length of a visit. From 30 to 45 seconds the difference is
// +15; from 45 to 30 it is negative, so no plus is put in front.
void AnimalCloseUpMenu::UpdateNextVisitTimeView() {
  if (!currentLevelPointData) return;
  const GameData::PointData* next = NextLevelPointData();
  if (!next) {
    Collection::SetShown(nextVisitStatsContainer, false);
    return;
  }
  const float d = next->VisitDuration - currentLevelPointData->VisitDuration;
  // Equal durations subtract to exactly zero, so the exact comparison reliably hides a change of
  // nothing.
  Collection::SetShown(nextVisitStatsContainer, d != 0.0f);
  Collection::SetText(nextVisitValueText.Get(), std::string(d > 0.0f ? "+" : "") +
                                                    CurrencyUtilities::CurrencyToString(d) + " s");
}

// Without a next level the bar is put in its maxed state instead of showing a count. That state is
// taken back in the other case, since the same bar may show a different animal later.
void AnimalCloseUpMenu::UpdateVisitsView() {
  if (!visitsProgressBar || !currentRecord) return;
  if (!NextLevelPointData()) {
    visitsProgressBar->SetMaxed(true);
    return;
  }
  visitsProgressBar->SetCurrentValue(currentRecord->Visits());
  visitsProgressBar->SetMaxed(false);
}

// Brings the store bar up to date with the item's eco points and then the upgrade button, as both
// depend on amounts that a harvest can change.
void AnimalCloseUpMenu::UpdateCollectButtonView() {
  if (const auto item = CurrentItem())
    if (ecoProgressBar) ecoProgressBar->SetCurrentValue(item->CurrentEcoPoints());
  // Without a visitor there is nothing to upgrade.
  if (currentRecord) UpdateUpgradeButtonView();
}

// Expects a cached record with settings and level data and logs an error otherwise, so callers
// check for a visitor first.
void AnimalCloseUpMenu::UpdateUpgradeButtonView() {
  if (!currentRecord || !currentRecord->Settings() || !currentLevelPointData) {
    engine::Debug::LogError(std::string("UpdateUpgradeButtonView: ") +
                            (currentRecord && currentRecord->Settings()
                                 ? currentRecord->Settings()->Name
                                 : std::string("no animal")));
    return;
  }
  const bool atMax = currentRecord->AnimalLevel() >= currentRecord->Settings()->MaxAnimalLevel();
  // The dummy and the real upgrade button take turns: at the maximum level the dummy shows and the
  // real one is hidden, below it the reverse.
  Collection::SetShown(maxUpgradeDummyButton, atMax);
  if (!upgradeButton) return;
  upgradeButton->Node()->SetActive(!atMax);
  if (atMax) return;
  upgradeButton->SetCosts(currentLevelPointData->UpgradeCosts);
  // Both conditions must hold, and reaching the exact amount is enough. With a cost of 100 and 5
  // required visits, 120 points and 4 visits leave the button disabled, while 100 points and 5
  // visits enable it.
  const bool enabled =
      GameLogic::LocalPlayer::Instance().EcoPoints() >= currentLevelPointData->UpgradeCosts &&
      currentRecord->Visits() >= currentLevelPointData->RequiredVisits;
  upgradeButton->SetInteractable(enabled);
  // The listener is a separate component on the same node, so it is switched along with the button
  // to keep the two in agreement.
  if (auto* listener = upgradeButton->Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->SetEnabled(enabled);
}

void AnimalCloseUpMenu::Refresh() {
  for (const auto& rect : rectsToForceRebuild)
    if (rect) engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(rect.Get());
  refreshNeeded = false;
}

// The request stays pending while the panel is inactive or disabled and is carried out at the
// first fixed update after it is back.
void AnimalCloseUpMenu::FixedUpdate() {
  if (refreshNeeded && Node()->ActiveInHierarchy() && Enabled()) Refresh();
}

// The event is shared by all animal records, so other animals are filtered out by comparing
// pointers. The null test is needed because a null record would otherwise equal a missing visitor.
void AnimalCloseUpMenu::OnAnimalVisitsChangedEvent(GameLogic::AnimalRecord* record, int, int) {
  const auto animal = CurrentAnimal();
  if (!record || record != animal.get()) return;
  UpdateVisitsView();
  UpdateUpgradeButtonView();
}

// A change during a count-up is not drawn at once, as that would overwrite the running numbers. It
// is not lost, because the end of the count-up does a full refresh.
void AnimalCloseUpMenu::HandleAnimalChangedEvent(GameLogic::SocketRecord*) {
  if (!countUp.Running()) WholeViewRefresh();
}

// Animals are matched by the name in their settings and not by pointer, so a tick from another
// record of the same animal is accepted too.
void AnimalCloseUpMenu::HandleVisitTimeChangedEvent(GameLogic::AnimalRecord* animalRecord,
                                                    float visitTimeRemaining) {
  const auto animal = CurrentAnimal();
  if (!animal || !animal->Settings() || !animalRecord || !animalRecord->Settings() ||
      animal->Settings()->Name != animalRecord->Settings()->Name)
    return;
  Collection::SetText(visitDurationText.Get(), Collection::FloatText(visitTimeRemaining) + " s");
}

// The amounts passed in are not used, as the button update reads the player's balance itself. The
// record check keeps an empty socket from logging an error.
void AnimalCloseUpMenu::HandleEcoPointsChangedEvent(double, double) {
  if (currentRecord) UpdateUpgradeButtonView();
}

void AnimalCloseUpMenu::HandleItemEcoPointsChangedEvent(GameLogic::SocketRecord*) {
  UpdateCollectButtonView();
}

void AnimalCloseUpMenu::HandleConsumableTick(int remainingTimeInSeconds) {
  if (!boosterFillImage) return;
  boosterFillImage->SetFillAmount(
      Collection::ConsumableFill(CurrentItem().get(), remainingTimeInSeconds));
}

// The activation names the socket it happened on, and others are ignored. The immediate tick sets
// the fill without waiting for the consumable's first own tick.
void AnimalCloseUpMenu::HandleConsumableActivatedEvent(GameLogic::ActiveConsumable* c,
                                                       int socketActivatedOnId) {
  GameLogic::SocketController* socket = controller.Get();
  const auto& record = socket ? socket->GetSocketRecord() : nullptr;
  if (!c || !record || !record->Settings() || record->Settings()->ID != socketActivatedOnId) return;
  SubscribeConsumable(c);
  HandleConsumableTick(c->RemainingTimeInSeconds());
}

// The handlers are removed directly here, because UnsubscribeConsumable does nothing once the item
// no longer reports this consumable as active.
void AnimalCloseUpMenu::HandleConsumableDeactivated(GameLogic::ActiveConsumable* c) {
  if (c) {
    c->OnConsumableTick.Remove(this, &AnimalCloseUpMenu::HandleConsumableTick);
    c->OnConsumableDeactivated.Remove(this, &AnimalCloseUpMenu::HandleConsumableDeactivated);
    // The comparison protects a newer consumable that the panel may already be following.
    if (subscribedConsumable == c) subscribedConsumable = nullptr;
  }
  if (boosterFillImage) boosterFillImage->SetFillAmount(1);
}

// A click during a running count-up is ignored, so one upgrade has to finish showing before the
// next is paid for. If the upgrade is refused, the view stays as it is.
void AnimalCloseUpMenu::OnUpgradeAnimalButtonClick(double costs) {
  const auto animal = CurrentAnimal();
  if (!animal || countUp.Running()) return;
  // The visits are checked before paying, not only through the button's state.
  if (!Collection::UpgradeAnimal(*animal, costs, levelTextCounterElement.Get(),
                                 ecoGenTextCounterElement.Get(), nullptr))
    return;
  UpdateViewOverTime();
}

// Runs after the animal has gained its level. The cached level data is renewed first, so the
// button is judged by the new level's cost and visits. If the count-up does not start, its end
// handler is called directly instead of waiting for the counter's event.
void AnimalCloseUpMenu::UpdateViewOverTime() {
  UpdateUsedRecordData();
  if (currentRecord) UpdateUpgradeButtonView();
  if (!countUp.Start(syncTextCounter.Get(), textCounterElements)) HandleAnimalValueTextsUpdated();
}

void AnimalCloseUpMenu::HandleAnimalValueTextsUpdated() {
  // Finish reports whether there was a count-up to end. A late event after OnDisable has already
  // ended it therefore causes no refresh.
  if (!countUp.Finish()) return;
  WholeViewRefresh();
}

// The local shared pointer keeps the item alive through the harvest, and the bar is then redrawn
// from what is left in it.
void AnimalCloseUpMenu::HandleCollectButtonClickEvent() {
  const auto item = CurrentItem();
  if (!item) return;
  Collection::HarvestItem(*item, controller.Get(), ecoPointCollectVfx.Get(), collectButton.Get(),
                          collectSocketSfx);
  UpdateCollectButtonView();
}

// A missing HUD does not block the gallery, but one with its interactions switched off does, as
// during a photo.
void AnimalCloseUpMenu::HandleGalleryButtonClickEvent() {
  HUD* hud = Collection::Hud();
  if (hud && !hud->AllInteractionsEnabled()) return;
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  if (!menus || !menus->GetMenu(kGalleryMenu)) return;
  // The callback captures nothing, so it does not depend on this panel still existing when it
  // runs.
  menus->ActivateMenu(
      kGalleryMenu,
      [] {
        if (auto* camera = GameLogic::AbstractCameraController::Instance())
          camera->SetCurrentState(GameLogic::AbstractCameraController::CameraState::Locked);
      },
      Quarn::MenuDeactivationType::Deactivate);
}

void AnimalCloseUpMenu::HandleBoosterButtonClickEvent() {
  ConsumableMenu::Open(controller.Get());
  Collection::PlaySound(buttonSfx);
}

// The button has two roles: it photographs an animal that is not captured yet and opens the
// details of one that is.
void AnimalCloseUpMenu::HandleInfoButtonClickEvent() {
  const auto animal = CurrentAnimal();
  if (!animal || !animal->Settings()) return;
  if (animal->CaptureStatus() != Status::Captured) {
    HandleAnimalCapturing();
    return;
  }
  if (AnimalDetailDialogue* dialog = AnimalDetailDialogue::Instance()) {
    // Status and data are set before Show, so the dialog opens with this animal and not the one
    // shown before.
    dialog->SetCaptureStatus(animal->CaptureStatus());
    dialog->SetCurrentData(animal->Settings());
    dialog->Show(false);
  }
  Collection::SetShown(animalNotifier, false);
}

void AnimalCloseUpMenu::HandleAnimalCapturing() {
  const auto animal = CurrentAnimal();
  if (!animal) return;
  Collection::SetShown(flashFX, true);
  // The close-up handles this event by blocking input and starting its own one-second wait, at
  // whose end the capture is recorded. It is raised before the wait below begins, because
  // UpdatePolaroidView reads the capture status and would pick the dark icon again if the capture
  // had not been recorded.
  OnCameraButtonClicked.Invoke(flashFX.Get(), animal.get());
  // The panel can be destroyed during the wait, so the callback holds a reference it can test
  // instead of this.
  engine::Ref<AnimalCloseUpMenu> self(this);
  Quarn::Tasklet::WaitForSeconds(1.0, [self] {
    AnimalCloseUpMenu* panel = self.Get();
    if (!panel) return;
    Collection::SetShown(panel->animalNotifier, false);
    panel->UpdatePolaroidView();
    if (panel->currentRecord && panel->currentRecord->Settings())
      Collection::SetText(panel->nameText.Get(), AnimalName(*panel->currentRecord->Settings()));
  });
  Collection::PlaySound(takePhotoSfx);
}

}  // namespace Orlin::UI

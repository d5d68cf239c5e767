/*
 * Drives the detail dialogs of a creature on top of a shared frame that owns the HUD back action
 * and the unlock effect's input block. An opener sets the capture status first and the data
 * second, because SetCurrentData redraws at once from whatever status is stored. For animals,
 * visits and eco points flow in as events, pass through the progress bar or straight to the
 * upgrade button, and a paid upgrade runs a count-up before the card is redrawn. The mythical
 * dialog only draws its card and listens to no game events. In both, the enable handler's
 * PushCloseAction must be matched by ReleaseFrame on disable, or the HUD keeps a callback into the
 * dialog.
 */
#include "collection/detail/creature_detail_dialogs.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/game_data_names.h"
#include "backend/gamedata/mythical_data.h"
#include "collection/closeup/close_up_menu.h"
#include "collection/gallery/animal_gallery_detail.h"
#include "collection/sheets/mythical_gallery_sheet.h"
#include "engine/anim/animation.h"
#include "engine/core/scene_node.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "hud/counters/text_counter.h"
#include "hud/widgets/progress_bar.h"
#include "hud/widgets/upgrade_button.h"
#include "progression/progression_seams.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/local_player.h"
#include "world/time/orlin_time_manager.h"

ORLIN_CLASS(Orlin::UI::AnimalDetailDialogue, "Orlin.UI.AnimalDetailDialogue")
ORLIN_CLASS(Orlin::UI::MythicalDetailViewDialogue, "Orlin.UI.MythicalDetailViewDialogue")
ORLIN_CLASS(Orlin::UI::AnimalOverviewDialogue, "Orlin.UI.AnimalOverviewDialogue")

namespace Orlin::UI {

namespace {
double Balance() {
  return GameLogic::LocalPlayer::Instance().EcoPoints();
}

void ShowNodeOf(engine::Component* component, bool shown) {
  if (component) component->Node()->SetActive(shown);
}

// Puts the sprite into the image and enables it, if the image still exists.
Art::SpriteCallback Deliver(const engine::Ref<engine::Image>& image) {
  // The lambda holds a copy of the Ref and resolves it only when the sprite arrives, since the
  // load may outlive the image.
  return [image](const engine::AssetPtr<engine::Sprite>& sprite) {
    if (engine::Image* target = image.Get()) {
      target->SetSprite(sprite);
      target->SetEnabled(true);
    }
  };
}

void SetColor(engine::Image* image, const glm::vec4& c) {
  if (image) image->SetColor(engine::Color(c.r, c.g, c.b, c.a));
}
}  // namespace

// ---- the shared frame

template <class T>
template <class C>
void CreatureDetailDialog<T>::ReflectCreatureDialog(engine::ClassBuilder<C>& b) {
  // The fields are named through C rather than this template, so they register as members of the
  // concrete dialog, after those of the dialog base.
  C::ReflectGameDialog(b);
  b.template Field<&C::showDialogueSfx>("showDialogueSfx")
      .template Field<&C::buttonSfx>("buttonSfx")
      .template Field<&C::nameText>("nameText")
      .template Field<&C::descriptionText>("descriptionText")
      .template Field<&C::background>("background")
      .template Field<&C::icon>("icon")
      .template Field<&C::darkIcon>("darkIcon")
      .template Field<&C::frame>("frame")
      .template Field<&C::categoryIcon>("categoryIcon");
}

// With the effect, the data must be set beforehand: LoadDarkIcon requests nothing while
// currentData is empty, so no silhouette would arrive.
template <class T>
void CreatureDetailDialog<T>::Show(bool playUnlockInformationEffect) {
  this->ShowInternal(nullptr, nullptr);
  Collection::PlaySound(showDialogueSfx);
  if (playUnlockInformationEffect) PlayUnlockInformationEffect();
}

// The close button, the blocker and the HUD's back action all end here, so work common to closing
// belongs in this method. Only the close button's handler adds a sound.
template <class T>
void CreatureDetailDialog<T>::OnCloseClicked() {
  this->Hide(nullptr);
  if (HUD* hud = Collection::Hud()) hud->SetForHalfScreen(false, true);
}

template <class T>
void CreatureDetailDialog<T>::HandleCloseButtonClickedEvent(engine::SceneNode*) {
  Collection::PlaySound(buttonSfx);
  OnCloseClicked();
}

template <class T>
void CreatureDetailDialog<T>::HandleBlockerClickedEvent(engine::SceneNode*) {
  OnCloseClicked();
}

template <class T>
void CreatureDetailDialog<T>::PushCloseAction() {
  HUD* hud = Collection::Hud();
  if (!hud) return;
  hud->SetForFullScreen(false, true);
  // Zero means that no action is pushed. The test keeps a repeated enable from stacking a second
  // action whose id would overwrite the first.
  if (closeAction == 0)
    closeAction = hud->AddCustomCloseButtonAction([this] {
      // The id is cleared before hiding, so that a ReleaseFrame run by the hide does not try to
      // remove the action that is being executed right now.
      closeAction = 0;
      OnCloseClicked();
    });
}

template <class T>
void CreatureDetailDialog<T>::ReleaseFrame() {
  // The id is dropped even when the HUD is already gone, so the next enable can push a new action.
  if (closeAction != 0) {
    if (HUD* hud = Collection::Hud()) hud->RemoveCustomCloseButtonAction(closeAction);
    closeAction = 0;
  }
  // An effect cut short (the dialog closed under it) must not leave every tap blocked.
  if (fadeRunning) {
    fadeRunning = false;
    Collection::SetInputBlocked(false);
  }
}

// Hides the parts, requests the silhouette and hands the reveal to a routine. The flag set here
// records that this dialog owes an unblock, which either the routine's end or ReleaseFrame pays.
template <class T>
void CreatureDetailDialog<T>::PlayUnlockInformationEffect() {
  fadeRunning = true;
  Collection::SetInputBlocked(true);
  if (nameText) nameText->Node()->SetActive(false);
  // Only the image's Ref goes into the callback, not the dialog, so a late sprite cannot touch a
  // dialog that no longer exists.
  engine::Ref<engine::Image> dark = darkIcon;
  LoadDarkIcon([dark](const engine::AssetPtr<engine::Sprite>& sprite) {
    engine::Image* target = dark.Get();
    if (!target) return;
    target->SetSprite(sprite);
    target->SetEnabled(true);
    // Opaque white removes any tint or transparency left on the image, so the silhouette is drawn
    // as its sprite has it. It is switched on as soon as it loads, without waiting for its group's
    // turn.
    target->SetColor(engine::Color(1, 1, 1, 1));
    target->Node()->SetActive(true);
  });
  ShowNodeOf(icon.Get(), false);
  ShowNodeOf(descriptionText.Get(), false);
  const auto nodeOf = [](engine::Component* c) {
    return engine::Ref<engine::SceneNode>(c ? c->Node() : nullptr);
  };
  // The order inside a group matters, because its last node sets the wait. The icon stands after
  // the silhouette, so the description follows the icon's clip. A missing component becomes an
  // empty Ref, which the routine skips.
  FadeGroups groups{{nodeOf(nameText.Get())},
                    {nodeOf(darkIcon.Get()), nodeOf(icon.Get())},
                    {nodeOf(descriptionText.Get())}};
  this->StartRoutine(WaitForAnimationAndPlayNextFade(std::move(groups)));
}

// The groups are taken by value because a coroutine keeps its parameters in its own frame. A
// reference would dangle after the first wait, once the caller has returned.
template <class T>
engine::Routine CreatureDetailDialog<T>::WaitForAnimationAndPlayNextFade(FadeGroups groups) {
  for (const auto& group : groups) {
    float wait = 0.0f;
    for (const auto& ref : group) {
      engine::SceneNode* node = ref.Get();
      // The reset comes before the null check, so each node replaces the wait of the one before.
      // With clips of 2 s and then 0.5 s the group waits 0.5 s, and with an empty last node it
      // does not wait at all.
      wait = 0.0f;
      if (!node) continue;
      node->SetActive(true);
      auto* animation = node->GetComponent<engine::Animation>();
      if (animation && animation->Clip() && animation->Play()) wait = animation->Clip()->Length();
    }
    // A group without a clip passes on at once.
    if (wait > 0.0f) co_await engine::WaitForSeconds(wait);
  }
  // If the dialog was closed meanwhile, ReleaseFrame has already cleared the flag and freed input,
  // so it is not freed a second time here.
  if (fadeRunning) {
    fadeRunning = false;
    Collection::SetInputBlocked(false);
  }
}

// ---- the animal dialog

void AnimalDetailDialogue::Reflect(engine::ClassBuilder<AnimalDetailDialogue>& b) {
  ReflectCreatureDialog(b);
  ORLIN_FIELDS(b, currentLevel, maxLevel, upgradeButton, progressBar, dataSheet, syncTextCounter,
               levelTextCounterElement, ecoGenTextCounterElement, visitDurationTextCounterElement)
}

// The counter's finish handler is attached once here and is not detached in OnDisable, unlike the
// subscriptions made on enable. HandleAnimalValueTextsUpdated therefore checks for itself whether
// a count was under way.
void AnimalDetailDialogue::OnAwake() {
  CreatureDetailDialog<AnimalDetailDialogue>::OnAwake();
  if (syncTextCounter)
    syncTextCounter->OnFinished.Add(this, &AnimalDetailDialogue::HandleAnimalValueTextsUpdated);
  textCounterElements = {levelTextCounterElement.Get(), ecoGenTextCounterElement.Get(),
                         visitDurationTextCounterElement.Get()};
}

void AnimalDetailDialogue::OnCachedEnable() {
  PushCloseAction();
  // Guards against double subscription when enable runs twice without a disable. The back action
  // sits before this check because it has its own guard.
  if (subscribed) return;
  subscribed = true;
  GameLogic::LocalPlayer::OnEcoPointsChanged.Add(
      this, &AnimalDetailDialogue::HandleEcoPointsChangedEvent);
  GameLogic::AnimalRecord::OnVisitsChanged.Add(this, &AnimalDetailDialogue::OnVisitsChanged);
  if (progressBar)
    progressBar->OnProgressChanged.Add(this, &AnimalDetailDialogue::OnProgressChanged);
  if (upgradeButton) upgradeButton->OnUpgrade.Add(this, &AnimalDetailDialogue::OnUpgradeAnimal);
}

void AnimalDetailDialogue::OnDisable() {
  ReleaseFrame();
  // A count-up cut short must not leave input blocked.
  countUp.Finish();
  if (!subscribed) return;
  subscribed = false;
  GameLogic::LocalPlayer::OnEcoPointsChanged.Remove(
      this, &AnimalDetailDialogue::HandleEcoPointsChangedEvent);
  GameLogic::AnimalRecord::OnVisitsChanged.Remove(this, &AnimalDetailDialogue::OnVisitsChanged);
  if (progressBar)
    progressBar->OnProgressChanged.Remove(this, &AnimalDetailDialogue::OnProgressChanged);
  if (upgradeButton) upgradeButton->OnUpgrade.Remove(this, &AnimalDetailDialogue::OnUpgradeAnimal);
}

void AnimalDetailDialogue::LoadDarkIcon(Art::SpriteCallback deliver) const {
  if (currentData) Quarn::Tasklet::Create(currentData->GetIconDark(std::move(deliver)));
}

// An empty pointer is stored but redraws nothing: UpdateView returns before it touches the record
// or the card.
void AnimalDetailDialogue::SetCurrentData(std::shared_ptr<GameData::AnimalData> data) {
  currentData = std::move(data);
  UpdateView();
}

// The record is looked up anew on each redraw, and the data sheet receives the result even when it
// is null.
void AnimalDetailDialogue::UpdateUsedRecordData() {
  currentRecord =
      currentData
          ? GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(currentData->Species)
          : nullptr;
  if (dataSheet) dataSheet->SetRecord(currentRecord);
}

// The button handlers dereference CurrentPointData() without a null check and rely on this test
// having passed. Levels count from zero: with a maximum of 9, level 8 can still be upgraded and
// level 9 cannot.
bool AnimalDetailDialogue::Upgradable() const {
  return currentRecord && currentRecord->Settings() && currentRecord->EcoPointsdataAvailable() &&
         currentRecord->AnimalLevel() < currentRecord->Settings()->MaxAnimalLevel();
}

// Redraws the whole card from the data and its record, and returns early, leaving the card's
// elements as they were, when either or the record's settings are missing.
void AnimalDetailDialogue::UpdateView() {
  if (!currentData) return;
  UpdateUsedRecordData();
  if (!currentRecord || !currentRecord->Settings()) return;
  // Clears the maxed state a previous animal may have left, before the branch below decides it
  // again. Both images stay disabled until Deliver enables one, so the old photo is not shown
  // under the new name.
  if (progressBar) progressBar->SetMaxed(false);
  if (icon) icon->SetEnabled(false);
  if (darkIcon) darkIcon->SetEnabled(false);
  const GameData::AnimalData& data = *currentData;
  if (captureStatus == Status::Captured) {
    Collection::SetText(nameText.Get(),
                        Collection::CreatureText("ANIMAL_NAME_", data.CleanName(), data.Version()));
    Collection::SetText(
        descriptionText.Get(),
        Collection::CreatureText("ANIMAL_DESCRIPTION_", data.CleanName(), data.Version()));
  } else {
    Collection::SetText(nameText.Get(), "???");
    Collection::SetText(descriptionText.Get(), "???");
  }
  GameLogic::AnimalRecord& record = *currentRecord;
  SetColor(background.Get(), data.GetBackgroundColor());
  // Levels are stored from zero and shown from one: level 0 of a maximum of 9 reads "1" and "/10".
  Collection::SetText(currentLevel.Get(), std::to_string(record.AnimalLevel() + 1));
  Collection::SetText(maxLevel.Get(),
                      "/" + std::to_string(record.Settings()->MaxAnimalLevel() + 1));
  if (Utilities* art = Utilities::Instance())
    Collection::SetIcon(categoryIcon.Get(), art->GetDarkAnimalCategoryIconByType(data.Type));
  ColorizeCard();
  // The photo follows the record's own status, whatever the opener said.
  const bool captured = record.CaptureStatus() == Status::Captured;
  Quarn::Tasklet::Create(captured ? data.GetIcon(Deliver(icon)) : data.GetIconDark(Deliver(icon)));
  const GameData::PointData* now = record.CurrentPointData();
  if (progressBar) {
    if (record.EcoPointsdataAvailable() && now) {
      progressBar->SetMaxValue(now->RequiredVisits);
      progressBar->SetCurrentValue(record.Visits());
    } else {
      progressBar->SetMaxed(true);
    }
  }
  // The notifier is released only on the first redraw that finds the record unseen, and its key is
  // the species name.
  if (!record.SeenInDetail()) {
    record.SetSeenInDetail(true);
    GameLogic::NotifierManager::Instance().ReleaseNotifier("AnimalNotifier",
                                                           GameData::NameOf(data.Species));
  }
  // Settles the button directly, because the bar may be absent. Without point data the required
  // visits are passed as 0, which does no harm since Upgradable() then hides the button.
  OnProgressChanged(record.Visits(), now ? now->RequiredVisits : 0);
  HandleEcoPointsChangedEvent(Balance(), Balance());
}

void AnimalDetailDialogue::ColorizeCard() {
  Utilities* art = Utilities::Instance();
  if (!art || !frame || !currentData) return;
  using Rarity = GameData::AnimalEnum::AnimalRarity;
  // The normal frame is the starting value, so a rarity without its own case still gets a sprite.
  const SpriteRef* sprite = &art->normalBigPolaroid;
  switch (currentData->Rarity) {
    case Rarity::Rare:
      sprite = &art->rareBigPolaroid;
      break;
    case Rarity::Epic:
      sprite = &art->epicBigPolaroid;
      break;
    case Rarity::Legendary:
      sprite = &art->legendaryBigPolaroid;
      break;
    default:
      break;
  }
  frame->SetSprite(sprite->Shared());
}

void AnimalDetailDialogue::SetUpgradeInteractable(bool interactable) {
  if (!upgradeButton) return;
  upgradeButton->SetInteractable(interactable);
  // The node's event listener follows the button's state, so the two are switched together.
  if (auto* listener = upgradeButton->Node()->GetComponent<Quarn::WidgetEventListener>())
    listener->SetEnabled(interactable);
}

// Decides both whether the button is visible and whether it can be pressed. With 5 of 5 visits and
// a cost of 100, a balance of 120 enables it, while a balance of 99 leaves it visible but
// disabled.
void AnimalDetailDialogue::OnProgressChanged(double current, double max) {
  if (!upgradeButton) return;
  if (!Upgradable()) {
    upgradeButton->Node()->SetActive(false);
    return;
  }
  const double costs = currentRecord->CurrentPointData()->UpgradeCosts;
  upgradeButton->Node()->SetActive(true);
  upgradeButton->SetCosts(costs);
  SetUpgradeInteractable(current >= max && costs <= Balance());
}

// Applies the same two conditions using the balance carried by the event, and changes only
// interactability, not visibility. It stays out of the way while a count-up runs.
void AnimalDetailDialogue::HandleEcoPointsChangedEvent(double, double ecoPoints) {
  if (!Upgradable() || countUp.Running()) return;
  const GameData::PointData& now = *currentRecord->CurrentPointData();
  SetUpgradeInteractable(ecoPoints >= now.UpgradeCosts &&
                         currentRecord->Visits() >= now.RequiredVisits);
}

// The event is raised for any animal's record, so other species are filtered out. The new value
// goes to the bar, whose OnProgressChanged leads on to the upgrade button.
void AnimalDetailDialogue::OnVisitsChanged(GameLogic::AnimalRecord* record, int, int newVisits) {
  if (!record || !record->Settings() || !currentData ||
      record->Settings()->Species != currentData->Species || !progressBar)
    return;
  progressBar->SetCurrentValue(newVisits);
}

void AnimalDetailDialogue::OnUpgradeAnimal(double costs) {
  if (!Upgradable() || countUp.Running()) return;
  // The visits are checked here, before paying, not only through the button's state.
  if (!Collection::UpgradeAnimal(*currentRecord, costs, levelTextCounterElement.Get(),
                                 ecoGenTextCounterElement.Get(),
                                 visitDurationTextCounterElement.Get()))
    return;
  UpdateViewOverTime();
}

// Refreshes the button from the record at once, but leaves the level text and the bar to
// UpdateView when the count ends. If the count cannot start, the finish handler is called directly
// instead of waiting for OnFinished.
void AnimalDetailDialogue::UpdateViewOverTime() {
  const GameData::PointData* now = currentRecord ? currentRecord->CurrentPointData() : nullptr;
  OnProgressChanged(currentRecord ? currentRecord->Visits() : 0, now ? now->RequiredVisits : 0);
  HandleEcoPointsChangedEvent(Balance(), Balance());
  if (!countUp.Start(syncTextCounter.Get(), textCounterElements)) HandleAnimalValueTextsUpdated();
}

void AnimalDetailDialogue::HandleAnimalValueTextsUpdated() {
  // Finish is asked first so that a finish event with no count to end redraws nothing, and so that
  // the count is closed before UpdateView reaches the eco points handler, which ignores calls
  // during a count.
  if (!countUp.Finish()) return;
  UpdateView();
  CloseUpMenu::UpdateContainers();
}

// ---- the mythical dialog

void MythicalDetailViewDialogue::Reflect(engine::ClassBuilder<MythicalDetailViewDialogue>& b) {
  ReflectCreatureDialog(b);
  ORLIN_FIELDS(b, dataSheet)
}

void MythicalDetailViewDialogue::OnCachedEnable() {
  PushCloseAction();
}

void MythicalDetailViewDialogue::OnDisable() {
  ReleaseFrame();
}

void MythicalDetailViewDialogue::LoadDarkIcon(Art::SpriteCallback deliver) const {
  if (currentData) Quarn::Tasklet::Create(currentData->GetIconDark(std::move(deliver)));
}

void MythicalDetailViewDialogue::SetCurrentData(std::shared_ptr<GameData::MythicalData> data) {
  currentData = std::move(data);
  UpdateView();
}

void MythicalDetailViewDialogue::UpdateView() {
  if (!currentData) return;
  // The record is the manager's current one and is not looked up from currentData. It may be null,
  // in which case the dark icon is loaded and no notifier is released.
  const auto& record = GameLogic::MythicalManager::Instance().CurrentMythicalRecord();
  if (dataSheet) dataSheet->SetRecord(record);
  if (icon) icon->SetEnabled(false);
  if (darkIcon) darkIcon->SetEnabled(false);
  const GameData::MythicalData& data = *currentData;
  if (captureStatus == Status::Captured) {
    Collection::SetText(nameText.Get(), Collection::CreatureText("MYTHICAL_NAME_", data.CleanName(),
                                                                 data.Version()));
    Collection::SetText(
        descriptionText.Get(),
        Collection::CreatureText("MYTHICAL_DESCRIPTION_", data.CleanName(), data.Version()));
  } else {
    Collection::SetText(nameText.Get(), "???");
    Collection::SetText(descriptionText.Get(), "???");
  }
  SetColor(background.Get(), data.GetBackgroundColor());
  const bool captured = record && record->CaptureStatus() == Status::Captured;
  Quarn::Tasklet::Create(captured ? data.GetIcon(Deliver(icon)) : data.GetIconDark(Deliver(icon)));
  if (record && !record->SeenInDetail()) {
    record->SetSeenInDetail(true);
    GameLogic::NotifierManager::Instance().ReleaseNotifier("MythicalNotifier",
                                                           GameData::NameOf(record->GetSpecies()));
  }
}

// ---- the overview dialog

void AnimalOverviewDialogue::Reflect(engine::ClassBuilder<AnimalOverviewDialogue>& b) {
  ReflectGameDialog(b);
}

// The template's bodies live in this source file, so other files can link against them only
// through these instantiations, and another creature dialog needs its own line.
// ReflectCreatureDialog is itself a template and is instantiated by the Reflect methods above, so
// they must stay here too.
template class CreatureDetailDialog<AnimalDetailDialogue>;
template class CreatureDetailDialog<MythicalDetailViewDialogue>;

}  // namespace Orlin::UI

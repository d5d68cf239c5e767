/*
 * Builds the tiles of the boost list, shows a tile while its subject runs and keeps the fills
 * moving. The container makes the tiles in Initialize on its first enable and then works from
 * events: a tick first corrects which tiles of its kind are shown, then redraws the shown ones.
 * The tiles hold their own record or row, and the mole and mythical tiles also ask the container's
 * two static sources, which may be null or appear late. FollowSources therefore looks for those
 * sources again on every Update. Tiles that appear or vanish in an active list lead to a layout
 * refresh after the next fixed update.
 */
#include "hud/displays/hud_booster.h"

#include <utility>

#include "backend/art/utilities.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_group.h"
#include "foundation/pools/scene_node_pool.h"
#include "hud/hud.h"
#include "ui_framework/menus/menu_manager.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/boosters/booster_manager.h"

ORLIN_CLASS(Orlin::UI::DurationDisplayTile, "Orlin.UI.DurationDisplayTile")
ORLIN_CLASS(Orlin::UI::BoosterDurationDisplay, "Orlin.UI.BoosterDurationDisplay")
ORLIN_CLASS(Orlin::UI::MoleBoosterDurationDisplay, "Orlin.UI.MoleBoosterDurationDisplay")
ORLIN_CLASS(Orlin::UI::MythicalBoosterDurationDisplay, "Orlin.UI.MythicalBoosterDurationDisplay")
ORLIN_CLASS(Orlin::UI::BoosterDisplayContainer, "Orlin.UI.BoosterDisplayContainer")

namespace Orlin::UI {

namespace {
// The share of a run that has passed: 0 at the start, 1 at the end; 0 without a length.
float Elapsed(double total, double remaining) {
  // With a total of 600 and 150 remaining this gives (600 - 150) / 600 = 0.75. The test on total
  // keeps a zero length from dividing by zero.
  return total > 0 ? static_cast<float>((total - remaining) / total) : 0.0f;
}
void OpenMenu(const char* name) {
  if (auto* manager = Quarn::MenuManager::Instance())
    manager->ActivateMenu(name, nullptr, Quarn::MenuDeactivationType::Deactivate);
}
void OpenBoosterPage() {
  // The HUD's way also closes open dialogs, drops pending close actions and selects the booster
  // category. Without a HUD only the shop menu is opened, with no category chosen.
  if (HUD* hud = HUD::Instance())
    hud->OpenShopCategory(Shop::ShopCategory::BOOSTER);
  else
    OpenMenu(Shop::ShopMenu::kMenuName);
}
}  // namespace

void DurationDisplayTile::Reflect(engine::ClassBuilder<DurationDisplayTile>& b) {
  ORLIN_FIELDS(b, boosterIcon, currentDurationFillImage)
}
void BoosterDurationDisplay::Reflect(engine::ClassBuilder<BoosterDurationDisplay>&) {}
void MoleBoosterDurationDisplay::Reflect(engine::ClassBuilder<MoleBoosterDurationDisplay>&) {}
void MythicalBoosterDurationDisplay::Reflect(
    engine::ClassBuilder<MythicalBoosterDurationDisplay>& b) {
  ORLIN_FIELDS(b, timeDisplay)
}
void BoosterDisplayContainer::Reflect(engine::ClassBuilder<BoosterDisplayContainer>& b) {
  ORLIN_FIELDS(b, boosterDurationDisplayBlueprint, boosterContainer,
               moleBoosterDurationDisplayBlueprint, moleBoosterContainer,
               mythicalBoosterDurationDisplayBlueprint, mythicalBoosterContainer)
}

// ---- tiles -----------------------------------------------------------------------------------

void DurationDisplayTile::ListenForTaps() {
  // The handler may be added only once: a second one would make a single tap call HandleClick
  // twice.
  if (listening) return;
  listening = true;
  // Taps do not ask the HUD's gate: the list stays usable while the world is closed to taps.
  if (auto* listener = Quarn::WidgetEventListener::Get(Node()))
    listener->onPointerClick.Add([this](engine::SceneNode*) { HandleClick(); });
}

void DurationDisplayTile::SetFill(float fill) {
  if (currentDurationFillImage) currentDurationFillImage->SetFillAmount(fill);
}

void DurationDisplayTile::LoadIcon(engine::Routine (*load)(Art::SpriteCallback, std::string,
                                                           std::string),
                                   std::string id, std::string path) {
  Utilities* art = Utilities::Instance();
  if (!art || !boosterIcon) return;
  // The callback captures this copy of the reference and not the tile, so it touches no tile
  // member when the sprite arrives. Both are tested at that time, and a sprite that failed to load
  // leaves the image as it was.
  engine::Ref<engine::Image> icon = boosterIcon;
  // The routine belongs to the art object because the tile itself may be deactivated by the
  // visibility pass right after its creation.
  art->StartRoutine(load(
      [icon](const engine::AssetPtr<engine::Sprite>& sprite) {
        if (icon && sprite) icon->SetSprite(sprite);
      },
      std::move(id), std::move(path)));
}

void BoosterDurationDisplay::Initialize(std::shared_ptr<GameLogic::BoosterRecord> booster) {
  // The record must be stored first, since the icon name and UpdateView below both read it.
  displayedBooster = std::move(booster);
  ListenForTaps();
  // The sprite name is built from the data's ID, so ID 7 asks for "BOOSTER_7_Icon". A record
  // without data keeps the blueprint's icon.
  if (displayedBooster && displayedBooster->Data())
    LoadIcon(&Utilities::GetBoosterOfferIconById,
             "BOOSTER_" + std::to_string(displayedBooster->Data()->ID) + "_Icon", kIconBundle);
  UpdateView();
}

bool BoosterDurationDisplay::IsSubjectActive() const {
  // Exactly 0 seconds left already counts as ended, so the tile goes on the tick that reaches 0.
  return displayedBooster && displayedBooster->RemainingDurationInSeconds() > 0;
}

void BoosterDurationDisplay::UpdateView() {
  if (!displayedBooster) return;
  SetFill(Elapsed(displayedBooster->DurationInSeconds(),
                  displayedBooster->RemainingDurationInSeconds()));
}

void BoosterDurationDisplay::HandleClick() {
  OpenBoosterPage();
}

void MoleBoosterDurationDisplay::Initialize(std::shared_ptr<GameData::MoleRewardsData> row) {
  displayedMoleBooster = std::move(row);
  ListenForTaps();
  if (displayedMoleBooster)
    LoadIcon(&Utilities::GetMoleBoosterOfferIconById,
             "MOLEBOOSTER_" + std::to_string(displayedMoleBooster->ID) + "_Icon", kIconBundle);
  UpdateView();
}

bool MoleBoosterDurationDisplay::IsSubjectActive() const {
  const IMoleBoosterSource* mole = BoosterDisplayContainer::moleSource;
  // The source is asked by reward type here, while UpdateView asks for the remaining time by
  // reward ID. Without a source the tile counts as idle.
  return mole && displayedMoleBooster &&
         mole->IsMoleBoosterOfTypeActive(displayedMoleBooster->Type);
}

void MoleBoosterDurationDisplay::UpdateView() {
  const IMoleBoosterSource* mole = BoosterDisplayContainer::moleSource;
  if (!displayedMoleBooster) return;
  // No source means 0 remaining, which draws a full bar for a row with a positive Time.
  const int remaining =
      mole ? mole->GetRemainingMoleBoosterDurationInSeconds(displayedMoleBooster->ID) : 0;
  SetFill(Elapsed(displayedMoleBooster->Time, remaining));
}

void MoleBoosterDurationDisplay::HandleClick() {
  OpenBoosterPage();
}

void MythicalBoosterDurationDisplay::Initialize(std::shared_ptr<MythicalRecord> mythical) {
  record = std::move(mythical);
  ListenForTaps();
  UpdateView();
}

bool MythicalBoosterDurationDisplay::IsSubjectActive() const {
  const IMythicalBoosterSource* source = BoosterDisplayContainer::mythicalSource;
  if (!source || !record || !record->data) return false;
  const auto current = source->CurrentMythicalRecord();
  // Records are matched by species and not by pointer, so the source may hand out a different
  // record object for the same creature.
  return current && current->data && current->data->Species == record->data->Species;
}

void MythicalBoosterDurationDisplay::UpdateView() {
  // A negative remaining time leaves the last fill and text in place. Zero still passes and draws
  // the full bar.
  if (!record || !record->data || record->RemainingDurationInSeconds < 0) return;
  SetFill(Elapsed(record->data->Duration, record->RemainingDurationInSeconds));
  if (timeDisplay) timeDisplay->SetText(Utilities::FormatTime(record->RemainingDurationInSeconds));
}

void MythicalBoosterDurationDisplay::HandleClick() {
  OpenMenu("GalleryMenu");
}

// ---- the list --------------------------------------------------------------------------------

template <class Tile>
Tile* BoosterDisplayContainer::MakeTile(engine::SceneNode* blueprint, engine::SceneNode* parent) {
  // Null comes back for an unset blueprint, a failed instantiation or a node without the tile
  // component. Initialize stores non-null results only, which is why the passes below use their
  // tiles without a test.
  if (!blueprint) return nullptr;
  engine::SceneNode* node = Quarn::SceneNodePool::Instantiate(blueprint, parent);
  return node ? node->GetComponent<Tile>() : nullptr;
}

void BoosterDisplayContainer::OnCachedEnable() {
  // Enabling happens again each time the list is shown, and the flag keeps that from building a
  // second set of tiles.
  if (!isInitialized) Initialize();
}

void BoosterDisplayContainer::Initialize() {
  isInitialized = true;
  for (const auto& booster : GameLogic::BoosterManager::Instance().Records()) {
    // Records without data have nothing to draw, and InstantEco boosters get no tile.
    if (!booster->Data() || booster->Data()->Type == GameData::BoosterType::InstantEco) continue;
    if (auto* tile = MakeTile<BoosterDurationDisplay>(boosterDurationDisplayBlueprint.Get(),
                                                      boosterContainer.Get())) {
      tile->Initialize(booster);
      instantiatedDurationDisplays.push_back(tile);
    }
  }
  if (auto* hub = Backend::BackendManager::Instance()) {
    for (const auto& row : hub->GameData().MoleRewardsDatas()) {
      // Instant rewards pay out at once: nothing runs to show.
      if (!row || row->Type == GameData::MoleRewardsType::InstantEco ||
          row->Type == GameData::MoleRewardsType::InstantGoldenAcorns)
        continue;
      if (auto* tile = MakeTile<MoleBoosterDurationDisplay>(
              moleBoosterDurationDisplayBlueprint.Get(), moleBoosterContainer.Get())) {
        tile->Initialize(row);
        instantiatedMoleDurationDisplays.push_back(tile);
      }
    }
  }
  if (mythicalSource) {
    for (const auto& mythical : mythicalSource->Records()) {
      if (auto* tile = MakeTile<MythicalBoosterDurationDisplay>(
              mythicalBoosterDurationDisplayBlueprint.Get(), mythicalBoosterContainer.Get())) {
        tile->Initialize(mythical);
        instantiatedMythicalDurationDisplays.push_back(tile);
      }
    }
  }
  // New tiles have whatever active state the blueprint gave them. These passes set it from the
  // subjects now instead of waiting for the first tick of each kind.
  VisibilityPass(instantiatedDurationDisplays);
  VisibilityPass(instantiatedMoleDurationDisplays);
  VisibilityPass(instantiatedMythicalDurationDisplays);
  // Asked for even if the passes changed nothing, because the new tiles themselves need laying
  // out.
  StartLayoutRefresh();
  // Subscribed after the tiles exist, so the first tick meets complete lists.
  ticks_.Add(GameLogic::BoosterManager::Instance().OnBoosterTick.Subscribe(
      this, &BoosterDisplayContainer::HandleBoosterTick));
  FollowSources();
}

void BoosterDisplayContainer::Update() {
  // Before initialisation there are no tiles, and Initialize makes the first call itself.
  if (isInitialized) FollowSources();
}

void BoosterDisplayContainer::FollowSources() {
  // The mole's and the creatures' managers may come after the list's first enable (the world
  // builds them after the HUD wakes): their ticks are taken up when they appear.
  IMoleBoosterSource* mole = moleSource;
  // The pointer test catches a replaced source. The token test catches one whose event is gone
  // even if the new source happens to have the same address as the old.
  if (mole && (mole != subscribedMole_ || !moleTick_.Active())) {
    subscribedMole_ = mole;
    moleTick_ =
        mole->OnMoleBoosterTick.Subscribe(this, &BoosterDisplayContainer::HandleMoleBoosterTick);
    // Run once by hand so that tiles of a reward already running are right at once and not only
    // from its next tick.
    HandleMoleBoosterTick();
  }
  IMythicalBoosterSource* mythical = mythicalSource;
  // Same rule as for the mole: subscribe on a new source or a dead token, then refresh once.
  if (mythical && (mythical != subscribedMythical_ || !mythicalTick_.Active())) {
    subscribedMythical_ = mythical;
    mythicalTick_ =
        mythical->OnMythicalTick.Subscribe(this, &BoosterDisplayContainer::HandleMythicalTick);
    HandleMythicalTick();
  }
}

void BoosterDisplayContainer::OnDestroy() {
  // The handlers are bound to this object, so every token is dropped before it goes; the booster
  // manager and the sources may live on and keep ticking.
  ticks_.Clear();
  moleTick_.Reset();
  mythicalTick_.Reset();
}

template <class Tile>
bool BoosterDisplayContainer::VisibilityPass(const std::vector<Tile*>& tiles) {
  bool changed = false;
  for (Tile* tile : tiles) {
    const bool shown = tile->IsSubjectActive();
    // ActiveSelf is the tile's own flag, so a hidden parent does not make a shown tile look
    // changed. Tiles already in the right state are skipped and cost no layout refresh.
    if (tile->Node()->ActiveSelf() == shown) continue;
    tile->Node()->SetActive(shown);
    changed = true;
    // Each changed tile starts its own refresh: three tiles switched in one pass of an active list
    // start three.
    if (Node()->ActiveInHierarchy()) StartLayoutRefresh();
  }
  return changed;
}

template <class Tile>
void BoosterDisplayContainer::UpdateViews(const std::vector<Tile*>& tiles) {
  // Hidden tiles are left stale on purpose of cost; the visibility pass runs first, so a tile that
  // has just appeared is redrawn in the same tick.
  for (Tile* tile : tiles)
    if (tile->Node()->ActiveSelf()) tile->UpdateView();
}

void BoosterDisplayContainer::HandleBoosterTick() {
  VisibilityPass(instantiatedDurationDisplays);
  UpdateViews(instantiatedDurationDisplays);
}

void BoosterDisplayContainer::HandleMoleBoosterTick() {
  VisibilityPass(instantiatedMoleDurationDisplays);
  UpdateViews(instantiatedMoleDurationDisplays);
}

void BoosterDisplayContainer::HandleMythicalTick() {
  VisibilityPass(instantiatedMythicalDurationDisplays);
  UpdateViews(instantiatedMythicalDurationDisplays);
}

void BoosterDisplayContainer::StartLayoutRefresh() {
  // An inactive list starts no routine, and the counter counts only refreshes that really start.
  if (!Node()->ActiveInHierarchy()) return;
  ++layoutRefreshes;
  StartRoutine(LayoutRefresh());
}

engine::Routine BoosterDisplayContainer::LayoutRefresh() {
  // The wait lets the current round of activations finish, and the groups are collected only
  // afterwards.
  co_await engine::WaitForFixedUpdate{};
  for (engine::LayoutGroup* group : Node()->GetComponentsInChildren<engine::LayoutGroup>()) {
    // Skipping groups that are off matters because the toggle below would otherwise leave them
    // switched on.
    if (!group->IsActiveAndEnabled()) continue;
    // The group is switched off and on and then rebuilt immediately, so its new size does not wait
    // for a later layout pass.
    group->SetEnabled(false);
    group->SetEnabled(true);
    engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(group->Node()->GetRectTransform());
  }
}

}  // namespace Orlin::UI

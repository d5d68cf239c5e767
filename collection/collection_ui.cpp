/*
 * Provides the free functions and the small CountUp guard that collection views use to show
 * content and to change the player's records. The display helpers accept a missing node, text,
 * image or manager and then do nothing. The upgrade functions check first, change the record, then
 * pay, log and save, and they hand the old value and the difference to the counter elements.
 * CountUp runs such elements, blocking input in Start and freeing it in Finish.
 */
#include "collection/collection_ui.h"

#include "backend/gamedata/game_data_names.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/item_data.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "hud/counters/text_counter.h"
#include "hud/hud.h"
#include "ui_framework/menus/menu_manager.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/consumables/active_consumable.h"
#include "world/items/item_record.h"
#include "world/localization/localization_manager.h"
#include "world/mythicals/mythical_manager.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/sockets/socket_controller.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::UI::Collection {

void SetShown(const engine::Ref<engine::SceneNode>& node, bool shown) {
  if (node) node->SetActive(shown);
}

void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

std::string Localized(const std::string& key) {
  return GameLogic::LocalizationManager::Instance().GetLocalization(key);
}

std::string ItemText(const std::string& prefix, const GameData::ItemData& item) {
  std::string name = item.Name;
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char can hold for bytes above 127.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Localized(prefix + name);
}

std::string CreatureText(const std::string& prefix, const std::string& cleanName,
                         const std::string& version) {
  std::string name = cleanName;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return Localized(prefix + name + "_" + version);
}

std::string FloatText(float value) {
  // The stream's default format keeps six significant digits and drops trailing zeros, so 0.25
  // gives "0.25" and 1234567 gives "1.23457e+06".
  std::ostringstream out;
  out << value;
  return out.str();
}

void SetIcon(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
  if (!image) return;
  image->SetSprite(sprite);
  image->SetEnabled(sprite != nullptr);
}

void PlaySound(Audio::SoundEffect sfx) {
  if (Audio::OrlinAudioManager* audio = Audio::OrlinAudioManager::Instance())
    audio->PlaySoundEffect(sfx);
}

void RebuildLayouts(engine::SceneNode* node) {
  if (!node) return;
  std::vector<engine::LayoutGroup*> groups;
  node->GetComponentsInChildren<engine::LayoutGroup>(groups);
  for (engine::LayoutGroup* group : groups) {
    // Groups that are inactive or switched off are passed over; otherwise the toggle below would
    // leave a switched-off group enabled.
    if (!group->Node()->ActiveInHierarchy() || !group->Enabled()) continue;
    group->SetEnabled(false);
    group->SetEnabled(true);
    if (auto* rect = group->Node()->GetComponent<engine::RectTransform>())
      engine::CanvasUpdateRegistry::ForceRebuildLayoutImmediate(rect);
  }
}

void SetInputBlocked(bool blocked) {
  // The two blockers are set independently, so the world's gate follows the flag even when there
  // is no menu manager.
  GameLogic::WorldInputGate::SetInputBlocked(blocked);
  if (Quarn::MenuManager* menus = Quarn::MenuManager::Instance()) menus->SetInputBlocked(blocked);
}

HUD* Hud() {
  return HUD::Instance();
}

void LoadItemIcon(const std::shared_ptr<GameData::ItemData>& item, bool dark,
                  const engine::Ref<engine::Image>& image) {
  if (!item) return;
  // The callback holds a copy of the reference rather than a raw pointer, because the sprite may
  // arrive after the image is gone. An empty sprite leaves the image as it was.
  auto deliver = [image](const engine::AssetPtr<engine::Sprite>& sprite) {
    engine::Image* target = image.Get();
    if (!target || !sprite) return;
    target->SetSprite(sprite);
    target->SetEnabled(true);
  };
  Quarn::Tasklet::Create(dark ? item->GetIconDark(deliver) : item->GetIcon(deliver));
}

void LogEvent(const std::string& name, Backend::TrackingParameters parameters) {
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    hub->Tracking().LogEvent(name, std::move(parameters));
}

bool UpgradeItem(GameLogic::ItemRecord& item, double costs, const std::string& name,
                 UITextCounterElement* level, UITextCounterElement* capacity) {
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  if (costs > player.EcoPoints()) return false;
  // Level and capacity are read before LevelUp because the counters take a start value and a
  // difference: a capacity going from 100 to 150 is passed as 100 and 50.
  const int levelBefore = item.ItemLevel();
  const double capacityBefore = item.CurrentCapacity();
  if (!item.LevelUp()) {
    engine::Debug::Log("The tree's level does not allow the item's next level yet");
    return false;
  }
  player.ReduceEcoPoints(costs);
  if (level) level->UpdateValues(levelBefore, 1);
  if (capacity) capacity->UpdateValues(capacityBefore, item.CurrentCapacity() - capacityBefore);
  LogEvent("level_reached",
           {{"Type", std::string("Item")}, {"Name", name}, {"Level", item.ItemLevel()}});
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
  return true;
}

bool UpgradeAnimal(GameLogic::AnimalRecord& animal, double costs, UITextCounterElement* level,
                   UITextCounterElement* ecoGen, UITextCounterElement* visitDuration) {
  GameLogic::LocalPlayer& player = GameLogic::LocalPlayer::Instance();
  const GameData::PointData* now = animal.CurrentPointData();
  if (!now || !animal.Settings() || costs > player.EcoPoints()) return false;
  // Visits equal to the requirement suffice: with 5 required, 4 visits return false and 5 go on.
  if (animal.Visits() < now->RequiredVisits) return false;
  // The values are copied rather than kept by pointer, so the counters' start numbers do not
  // depend on what LevelUp does to the record.
  const GameData::PointData before = *now;
  const int levelBefore = animal.AnimalLevel();
  animal.LevelUp();
  // The outcome of LevelUp is read from the level itself. An unchanged level means nothing
  // happened, so the function returns before anything is paid or logged.
  if (animal.AnimalLevel() <= levelBefore) return false;
  player.ReduceEcoPoints(costs);
  const GameData::PointData* after = animal.CurrentPointData();
  if (level) level->UpdateValues(levelBefore + 1, 1);
  if (ecoGen && after)
    ecoGen->UpdateValues(before.EcoPointsPerSecond,
                         after->EcoPointsPerSecond - before.EcoPointsPerSecond);
  if (visitDuration && after)
    visitDuration->UpdateValues(before.VisitDuration, after->VisitDuration - before.VisitDuration);
  LogEvent("level_reached", {{"Type", std::string("Animal")},
                             {"Name", animal.Settings()->Name},
                             {"Level", animal.AnimalLevel()}});
  GameLogic::OrlinTimeManager::Instance().SaveEverything(true);
  return true;
}

bool CountUp::Start(UISyncTextCounter* counter, std::vector<UITextCounterElement*> elements) {
  // Input is blocked and the flag set before the counter is checked, so a false return leaves taps
  // blocked. The caller must then call Finish itself to free them.
  running = true;
  SetInputBlocked(true);
  if (!counter || !counter->Node()->ActiveInHierarchy() || !counter->Enabled()) return false;
  counter->StartCounter(std::move(elements));
  return true;
}

bool CountUp::Finish() {
  // A repeated call returns false here and does not free input that something else may have
  // blocked since.
  if (!running) return false;
  running = false;
  SetInputBlocked(false);
  return true;
}

void HarvestItem(GameLogic::ItemRecord& item, GameLogic::SocketController* socket,
                 engine::SceneNode* vfx, engine::Button* button, Audio::SoundEffect sfx) {
  // The amount is read and credited before the reset; in the other order the harvested points
  // would be lost.
  GameLogic::LocalPlayer::Instance().AddEcoPoints(item.CurrentEcoPoints());
  item.ResetCollectedEcoPoints();
  Quarn::MenuManager* menus = Quarn::MenuManager::Instance();
  if (menus && vfx && button) menus->PlayUiVfx(vfx, button->Node()->GetTransform()->Position());
  if (socket) {
    socket->OnCollectFX();
    socket->ActivateItemFX();
  }
  PlaySound(sfx);
}

float ConsumableFill(const GameLogic::ItemRecord* item, int remainingTimeInSeconds) {
  const GameLogic::ActiveConsumable* running = item ? item->GetActiveConsumable() : nullptr;
  if (!running || running->TotalDuration() <= 0) return 1.0f;
  // Both numbers are cast so the division keeps its fraction: 30 of 120 seconds left gives 0.25,
  // where integer division would give 0.
  return static_cast<float>(remainingTimeInSeconds) / static_cast<float>(running->TotalDuration());
}

bool CaptureAnimal(GameLogic::AnimalRecord& animal) {
  using Status = GameLogic::AnimalRecord::Status;
  if (animal.CaptureStatus() == Status::Captured) return false;
  // The status is set before the backend update, which is given no animal and so has to find the
  // new state in the records.
  animal.SetCaptureStatus(Status::Captured);
  if (Backend::BackendManager* hub = Backend::BackendManager::Instance())
    hub->User().SetAnimalUserData();
  GameLogic::SaveAndCommit(GameLogic::AnimalManager::Instance());
  return true;
}

bool CaptureMythical(GameLogic::MythicalRecord& mythical) {
  using Status = GameLogic::MythicalRecord::Status;
  if (mythical.CaptureStatus() == Status::Captured) return false;
  mythical.SetCaptureStatus(Status::Captured);
  GameLogic::SaveAndCommit(GameLogic::MythicalManager::Instance());
  return true;
}

std::string ItemNotifierTarget(int sort) {
  // The number is cast without a range check, so the caller must pass a valid ItemSort value.
  return GameData::NameOf(static_cast<GameData::ItemEnum::ItemSort>(sort));
}

}  // namespace Orlin::UI::Collection

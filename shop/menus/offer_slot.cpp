/*
 * Reads an offer's kind, number, name part and price from its id and price table, and writes them
 * into the widgets of an `OfferSlot`. `FillOfferSlot` picks its path by kind: a consumable shows
 * the owned count from the inventory, an animal shows the player's record together with that
 * species' settings. An empty or other offer leaves the slot as it was, so the caller has to set
 * up those looks itself.
 */
#include "shop/menus/offer_slot.h"

#include "backend/art/utilities.h"
#include "backend/gamedata/animal_data.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/jobs/tasklet.h"
#include "hud/widgets/progress_bar.h"
#include "shop/catalog_values.h"
#include "shop/menus/shop_ui.h"
#include "shop/shop_module.h"
#include "world/animals/animal_manager.h"
#include "world/animals/animal_record.h"
#include "world/inventory/inventory_manager.h"

namespace Orlin::Shop {

using namespace Screens;

namespace {
bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}
}  // namespace

// The empty id must match exactly, while the other two match anywhere in the id, so the first test
// that fits decides. An id with neither part is `Other`, which `FillOfferSlot` ignores.
OfferKind KindOf(const OfferData& offer) {
  if (offer.ItemId == "OFFER_EMPTY") return OfferKind::Empty;
  if (Contains(offer.ItemId, "OFFER_CONSUMABLE_")) return OfferKind::Consumable;
  if (Contains(offer.ItemId, "OFFER_ANIMAL_")) return OfferKind::Animal;
  return OfferKind::Other;
}

int OfferNumber(const OfferData& offer) {
  return NumberAfterLastUnderscore(offer.ItemId).value_or(0);
}

// Keeps everything behind the first underscore, number included: "OFFER_CONSUMABLE_3" gives
// "CONSUMABLE_3", and the header key becomes "MENU_SHOP_OFFER_CONSUMABLE_3_NAME".
std::string OfferNamePart(const OfferData& offer) {
  const auto underscore = offer.ItemId.find('_');
  return underscore == std::string::npos ? "" : offer.ItemId.substr(underscore + 1);
}

// An offer without a hard-currency price counts as costing 0.
int OfferPrice(const OfferData& offer) {
  const auto price = offer.VirtualCurrencyPrices.find(ShopModule::kHardCurrency);
  return price == offer.VirtualCurrencyPrices.end() ? 0 : static_cast<int>(price->second);
}

void FillOfferSlot(const OfferData& offer, const OfferSlot& slot) {
  const int number = OfferNumber(offer);
  const OfferKind kind = KindOf(offer);
  if (kind == OfferKind::Consumable) {
    SetText(slot.header, Localized("MENU_SHOP_OFFER_" + Upper(OfferNamePart(offer)) + "_NAME"));
    // A slot without a separate consumable picture uses the shared one; the amount below follows
    // the same rule.
    const auto& image = slot.consumableIcon ? slot.consumableIcon : slot.icon;
    LoadIcon(&Utilities::GetConsumableOfferIconById, Upper(OfferNamePart(offer)) + "_OfferIcon",
             "AssetBundles/consumableoffericons", image);
    SetText(
        slot.consumableAmount ? slot.consumableAmount : slot.amount,
        std::to_string(GameLogic::InventoryManager::Instance().GetConsumableAmountById(number)));
    SetText(slot.costs, std::to_string(OfferPrice(offer)));
    return;
  }
  if (kind != OfferKind::Animal) return;
  const auto record = GameLogic::AnimalManager::Instance().GetRecordForAnimalSpecies(
      static_cast<GameData::AnimalEnum::AnimalSpecies>(number));
  const auto data = record ? record->Settings() : nullptr;
  // Leaves before anything is written when the species has no record or settings.
  if (!data) return;
  SetText(slot.header,
          Localized("ANIMAL_NAME_" + Upper(data->CleanName()) + "_" + data->Version()));
  Utilities* art = Utilities::Instance();
  const AnimalGalleryPolaroids* polaroids =
      art ? art->GetAnimalGalleryPolaroidsByRarity(data->Rarity) : nullptr;
  if (slot.frame)
    slot.frame->SetSprite(polaroids ? std::shared_ptr<engine::Sprite>(polaroids->shop) : nullptr);
  if (slot.icon) {
    // The picture stays off until its sprite is delivered, so the previous offer's animal is not
    // shown meanwhile. The callback holds its own `Ref` because the slot may be a temporary that
    // is gone by then.
    slot.icon->SetEnabled(false);
    engine::Ref<engine::Image> icon = slot.icon;
    auto deliver = [icon](const engine::AssetPtr<engine::Sprite>& sprite) {
      if (!icon || !sprite) return;
      icon->SetSprite(sprite);
      icon->SetEnabled(true);
    };
    // An animal not yet captured gets the dark version of its icon.
    const bool captured =
        record->CaptureStatus() == GameData::AnimalEnum::AnimalCaptureStatus::Captured;
    Quarn::Tasklet::Create(captured ? data->GetIcon(deliver) : data->GetIconDark(deliver));
  }
  // Shows the level the purchase leads to: a record at level 2 shows 3.
  SetText(slot.amount, std::to_string(record->AnimalLevel() + 1));
  SetText(slot.costs, std::to_string(OfferPrice(offer)));
  if (slot.progressBar) {
    // Both ends are clamped. With 5 rows, level 7 reads row 4; a level of -1 reads row 0, where a
    // bare cast to `size_t` would turn it into a huge number and pick the last row.
    const auto level = static_cast<std::size_t>(std::max(record->AnimalLevel(), 0));
    const auto& rows = data->EcoPointsData;
    slot.progressBar->SetMaxValue(
        rows.empty() ? 0 : rows[std::min(level, rows.size() - 1)].RequiredVisits);
    slot.progressBar->SetCurrentValue(record->Visits());
  }
}

}  // namespace Orlin::Shop

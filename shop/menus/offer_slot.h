// What a daily offer card and its confirmation dialog show of one offer: the header, the
// picture with its frame, the amount, the progress of an animal's visits and the price.
#pragma once

#include "engine/core/object.h"
#include "shop/daily_offers_data.h"

namespace engine {
class Image;
class SceneNode;
class Text;
}  // namespace engine
namespace Orlin::UI {
class ProgressBar;
}

namespace Orlin::Shop {

struct OfferSlot {
  engine::Text* header = nullptr;
  engine::Image* frame = nullptr;
  engine::Ref<engine::Image> icon;
  engine::Text* amount = nullptr;
  UI::ProgressBar* progressBar = nullptr;
  engine::Text* costs = nullptr;
  // The consumable offer's own picture and amount, where they are apart from the animal's.
  engine::Ref<engine::Image> consumableIcon;
  engine::Text* consumableAmount = nullptr;
};

enum class OfferKind { Empty, Consumable, Animal, Other };
OfferKind KindOf(const OfferData& offer);
// The integer after the last "_" (0 when there is none) and the text after the first "_".
int OfferNumber(const OfferData& offer);
std::string OfferNamePart(const OfferData& offer);
int OfferPrice(const OfferData& offer);

// Fills the slot for a consumable or an animal offer (the header's key, picture, owned amount or
// the level the offer leads to, the visits, the price); shows or hides nothing else.
void FillOfferSlot(const OfferData& offer, const OfferSlot& slot);

}  // namespace Orlin::Shop

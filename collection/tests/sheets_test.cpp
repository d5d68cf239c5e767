// The item sheets' arithmetic: a chance as a percentage and its change, the item level that
// unlocks an animal, and the chance at the item's level and the next.
#include <gtest/gtest.h>

#include "backend/gamedata/item_data.h"
#include "collection/sheets/item_gallery_sheet.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/text/text.h"

namespace Orlin::UI {
namespace {

using Species = GameData::AnimalEnum::AnimalSpecies;

TEST(ItemGalleryAnimalCardTest, ChancesReadAsWholePercentagesAndChangesAsSignedOnes) {
  engine::HeadlessApp app;
  auto* node = engine::SceneNode::Create("Card");
  auto* card = node->AddComponent<ItemGalleryAnimalCard>();
  auto* change = engine::SceneNode::Create("Change", node)->AddComponent<engine::Text>();
  card->changepercentageText = change;
  struct Case {
    float probability;
    bool diff;
    std::string text;
  };
  const Case cases[] = {
      {0.25f, false, "25%"},
      {0.004f, false, "0%"},
      {0.125f, false, "12%"},
      {0.135f, false, "14%"},
      {1.0f, false, "100%"},
      // A change is the current chance less the next level's: a fall reads "-", a rise "+".
      {0.05f, true, "-5%"},
      {-0.05f, true, "+5%"},
      {0.005f, true, ""},
      {0.0f, true, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(card->GetLocaForProbability(c.probability, c.diff), c.text) << c.probability;
  card->GetLocaForProbability(0.05f, true);
  EXPECT_EQ(change->GetColor(), card->negativeChangeColor);
  card->GetLocaForProbability(-0.05f, true);
  EXPECT_EQ(change->GetColor(), card->positiveChangeColor);
}

TEST(ItemGalleryAnimalCardTest, AnAnimalUnlocksAtTheFirstGroupThatNamesIt) {
  engine::HeadlessApp app;
  auto* card = engine::SceneNode::Create("Card")->AddComponent<ItemGalleryAnimalCard>();
  auto item = std::make_shared<GameData::ItemData>();
  item->Animals = {{1, {{Species::Butterfly_V1, 0.7f}}},
                   {3, {{Species::Butterfly_V1, 0.5f}, {Species::Bee_V1, 0.5f}}}};
  card->Data = item;
  struct Case {
    Species species;
    int level;
  };
  for (const Case c :
       {Case{Species::Butterfly_V1, 1}, Case{Species::Bee_V1, 3}, Case{Species::Fox_V1, 0}}) {
    auto animal = std::make_shared<GameData::AnimalData>();
    animal->Species = c.species;
    card->SetSettings(animal);
    EXPECT_EQ(card->UnlockingLevel(), c.level) << static_cast<int>(c.species);
  }
}

}  // namespace
}  // namespace Orlin::UI

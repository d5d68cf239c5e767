// The gallery's habitat tab on the shipped game scene: categories by socket type, cards locked
// below their tree level, buying and upgrading in the detail view and browsing past locked items.
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/item_data.h"
#include "collection/gallery/gallery_menu.h"
#include "collection/gallery/item_gallery.h"
#include "collection/tests/collection_fixture.h"
#include "engine/core/transform.h"
#include "hud/menu_opening.h"
#include "progression/notifiers/notifier_manager.h"

namespace Orlin::UI::Testing {
namespace {

using ItemType = ItemEnum::ItemType;

class ItemGalleryTest : public CollectionTest {
 protected:
  static constexpr const char* kPage = "Canvas/SafeArea/Menus/GalleryMenu/Pages/Habitats/";

  void OpenHabitats(double ecoPoints) {
    PlayAt(1, ecoPoints);
    ASSERT_TRUE(OpenMenuLockingCamera(GalleryMenu::kMenuName));
    ASSERT_TRUE(StepUntil([] { return MenuActive(GalleryMenu::kMenuName); }));
    Settle();
    ASSERT_TRUE(Shown(kPage)) << "the first tab";
  }
  static ItemGalleryMenu& Page() {
    return *engine::UiDriver::Find(kPage)->GetComponent<ItemGalleryMenu>();
  }
  static ItemGalleryDetailView& Detail() { return *Page().detailView; }
  ItemGalleryCard* CardOf(const std::string& name) {
    engine::SceneNode* node = engine::UiDriver::Find(std::string(kPage) + "List/Content/" + name);
    return node ? node->GetComponent<ItemGalleryCard>() : nullptr;
  }
  void ShowCategory(ItemType type) {
    for (ItemGalleryCategoryView* view : Page().Categories())
      if (view->Type() == type) view->SetIsOn(true);
    app_.Step(2);
  }
};

TEST_F(ItemGalleryTest, CategoriesBySocketTypeLockCardsBelowTheirTreeLevel) {
  OpenHabitats(1000);
  std::vector<ItemType> types;
  for (ItemGalleryCategoryView* view : Page().Categories()) types.push_back(view->Type());
  EXPECT_EQ(types, (std::vector<ItemType>{ItemType::Root, ItemType::Ground, ItemType::Trunk,
                                          ItemType::Treetop}));
  ShowCategory(ItemType::Ground);
  ItemGalleryCategoryView* ground = Page().Categories()[1];
  // Dandelion and rock from tree level 1, the mushroom from 6, the heap of leaves from 11.
  EXPECT_EQ(ground->collectedText->GetText(), "2/4");
  struct Face {
    const char* item;
    bool locked;
  };
  for (const Face& f : std::vector<Face>{
           {"Dandelion", false}, {"Rock", false}, {"Mushroom", true}, {"HeapOfLeaves", true}}) {
    ItemGalleryCard* card = CardOf(f.item);
    ASSERT_NE(card, nullptr) << f.item;
    EXPECT_EQ(card->lockedContainer->ActiveSelf(), f.locked) << f.item;
    EXPECT_EQ(card->notBoughtContainer->ActiveSelf(), !f.locked) << f.item << ": not bought";
    EXPECT_FALSE(card->unlockedContainer->ActiveSelf()) << f.item;
  }
  EXPECT_EQ(CardOf("Rock")->notBoughtCurrentLevel->GetText(), "-");
  // A locked card does not open the detail view.
  CardOf("Mushroom")->ToggleView();
  app_.Step(2);
  EXPECT_FALSE(Detail().Node()->ActiveSelf());
}

TEST_F(ItemGalleryTest, TheDetailViewBuysAndUpgradesOnlyWhatItCanPayAndComplete) {
  OpenHabitats(10);
  ShowCategory(ItemType::Ground);
  CardOf("Dandelion")->ToggleView();
  app_.Step(2);
  ASSERT_TRUE(Detail().Node()->ActiveSelf());
  ASSERT_EQ(Detail().CurrentData()->Name, "Dandelion");
  const auto dandelion = Item(kDandelion);
  const double price = dandelion->Settings()->Costs;

  // Buying: nothing below the price, once at it; the card turns to its bought face.
  Detail().OnBuyItem(price);
  EXPECT_FALSE(dandelion->IsBought());
  EXPECT_DOUBLE_EQ(Balance(), 10);
  LocalPlayer::Instance().SetEcoPoints(1000);
  Detail().OnBuyItem(price);
  Detail().OnBuyItem(price);
  EXPECT_TRUE(dandelion->IsBought());
  EXPECT_DOUBLE_EQ(Balance(), 1000 - price);
  EXPECT_TRUE(CardOf("Dandelion")->unlockedContainer->ActiveSelf());
  EXPECT_FALSE(Detail().buyButton->Node()->ActiveSelf());

  // The next level needs tree level 3: the upgrade takes nothing until the tree allows it.
  const int level = dandelion->ItemLevel();
  const double cost = dandelion->Settings()->Levels[static_cast<std::size_t>(level)].UpgradeCosts;
  Detail().OnUpgradeItem(cost);
  EXPECT_EQ(dandelion->ItemLevel(), level);
  EXPECT_DOUBLE_EQ(Balance(), 1000 - price);
  Tree().SetTreeLevel(3);
  Detail().OnUpgradeItem(cost);
  EXPECT_EQ(dandelion->ItemLevel(), level + 1);
  EXPECT_DOUBLE_EQ(Balance(), 1000 - price - cost);
  ASSERT_TRUE(StepUntil([] { return !Detail().IsCountingUp(); }));
  EXPECT_EQ(Detail().currentLevel->GetText(), std::to_string(level + 1));
  EXPECT_EQ(CardOf("Dandelion")->currentLevel->GetText(), std::to_string(level + 1));
}

TEST_F(ItemGalleryTest, BrowsingSkipsLockedItemsAndTheFirstViewReleasesTheBadge) {
  OpenHabitats(1000);
  auto& badges = GameLogic::NotifierManager::Instance();
  badges.ReleaseAllNotifiersOfType("ItemNotifier");
  badges.RegisterNotifier("ItemNotifier", "Rock", GameData::AnimalEnum::AnimalType::None,
                          static_cast<int>(ItemType::Ground));
  const std::string tab = "Canvas/SafeArea/Menus/GalleryMenu/Tabs/Habitats/Notifier";
  EXPECT_TRUE(Shown(tab));
  ShowCategory(ItemType::Ground);
  EXPECT_TRUE(Page().Categories()[1]->categoryNotifier->ActiveSelf());
  EXPECT_FALSE(Page().Categories()[0]->categoryNotifier->ActiveSelf()) << "another type";
  CardOf("Dandelion")->ToggleView();
  app_.Step(2);
  // "prev" from the first item wraps past the locked heap of leaves and mushroom to the rock.
  Detail().OnPrevClicked();
  EXPECT_EQ(Detail().CurrentData()->Name, "Rock");
  EXPECT_FALSE(badges.HasNotifier("ItemNotifier", "Rock"));
  EXPECT_FALSE(Page().Categories()[1]->categoryNotifier->ActiveSelf());
  EXPECT_FALSE(Shown(tab));
  Detail().OnNextClicked();
  EXPECT_EQ(Detail().CurrentData()->Name, "Dandelion") << "wraps past the locked ones";
}

}  // namespace
}  // namespace Orlin::UI::Testing

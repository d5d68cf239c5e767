// The shop's screens on the shipped game scene: a planted tree at level 3, the shop opened on a
// category through the HUD, and the pages' cards and dialogs tapped on screen.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene_node.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "hud/hud.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "progression/progression_seams.h"
#include "shop/shop_menu.h"

namespace Orlin::Shop::Testing {

inline constexpr const char* kShop = "Canvas/SafeArea/Menus/ShopMenu/";
inline constexpr const char* kPages = "Canvas/SafeArea/Menus/ShopMenu/Pages/";
inline constexpr const char* kMenus = "Canvas/SafeArea/Menus/";
inline constexpr const char* kBack = "Canvas/SafeArea/Menus/HUD/BackButton";

class ShopScreenTest : public UI::Testing::ShippedGameTest {
 protected:
  // A tree at level 3 with an item placed (the HUD's shop buttons unlocked), the shop on
  // `category`.
  void OpenShop(ShopCategory category, double ecoPoints = 100) {
    PlayAt(3, ecoPoints);
    ShowShop(category);
  }
  void ShowShop(ShopCategory category) {
    GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
    app_.Step(2);
    UI::HUD::Instance()->OpenShopCategory(category);
    ASSERT_TRUE(StepUntil([] { return ShopMenu::Instance() && ShopMenu::Instance()->IsActive(); }));
    app_.Step(3);
  }
  static std::string TextAt(const std::string& path) {
    engine::SceneNode* node = engine::UiDriver::Find(path);
    auto* text = node ? node->GetComponent<engine::Text>() : nullptr;
    return text ? text->GetText() : "<no text at " + path + ">";
  }
  static bool Interactable(const std::string& path) {
    engine::SceneNode* node = engine::UiDriver::Find(path);
    auto* button = node ? node->GetComponent<engine::Button>() : nullptr;
    return button && button->IsInteractable();
  }
  // The node's child `index` below `path` (a list's content).
  static std::string Child(const std::string& path, std::size_t index) {
    engine::SceneNode* node = engine::UiDriver::Find(path);
    if (!node || index >= node->GetTransform()->ChildCount()) return path + "/<none>";
    return path + "/" + node->GetTransform()->GetChild(index)->Node()->Name();
  }
  bool TapNode(engine::SceneNode* node) {
    const auto rect = node ? engine::UiDriver::ScreenRect(node) : std::nullopt;
    if (!node || !node->ActiveInHierarchy() || !rect) return false;
    driver_.TapAt(rect->Center());
    return true;
  }
  void Back() {
    ASSERT_TRUE(driver_.Tap(kBack)) << engine::UiDriver::ScreenAsText();
    app_.Step(20);
  }
};

}  // namespace Orlin::Shop::Testing

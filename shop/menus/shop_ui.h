// Small steps the shop's screens share: texts, shown nodes, icons loaded from the bundles, the
// golden-acorn balance and price of a store item, analytics, the HUD's back button and the
// deferred layout refresh of a freshly filled card.
#pragma once

#include <optional>
#include <string>

#include "backend/art/art_lists.h"
#include "backend/art/utilities.h"
#include "backend/modules/tracking/tracking_parameters.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/services/backend/backend_types.h"

namespace engine {
class Image;
class SceneNode;
class Text;
class Component;
class Selectable;
}  // namespace engine
namespace Orlin::Shop {
class IShopModule;
}

namespace Orlin::Shop::Screens {

std::string Localized(const std::string& key);
std::string Upper(std::string text);
void SetText(engine::Text* text, const std::string& value);
void SetShown(engine::SceneNode* node, bool shown);
void SetShown(engine::Component* component, bool shown);
void SetInteractable(engine::Selectable* control, bool interactable);

// The shop module and the player's golden acorns; none before the backend hub exists.
IShopModule* ShopService();
double GoldenAcorns();
// The store item's golden-acorn price (0 without one).
int AcornPrice(const engine::services::StoreItem& item);
int AcornPrice(const engine::services::CatalogItem& item);

// The points the tree's next level needs (its current level's at the last); 0 without a tree.
double NextTreeStepPoints();
// A number in the default format: up to six significant digits, no trailing zeros (0.5, 2, 1.5).
std::string Number(double value);
// Rounded to two decimals, no trailing zeros (0.333 reads 0.33, 5 reads 5).
std::string TwoDecimals(double value);

using IconLoader = engine::Routine (*)(Art::SpriteCallback, std::string, std::string);
// Disables the image, then loads the sprite and shows it, if the image still exists then.
void LoadIcon(IconLoader load, const std::string& spriteName, const std::string& bundle,
              const engine::Ref<engine::Image>& image);
void SetIcon(engine::Image* image, const SpritePtr& sprite);

void LogEvent(const std::string& name, Backend::TrackingParameters parameters);
// "transaction_requested" of one unit of `packId`.
void LogTransactionRequested(const std::string& type, const std::string& packId);
// Presses the HUD's back button: the top close action runs (it hides the open dialog).
void PressBack();
// The HUD's full-screen layout with the tree level hidden and the top-bar background shown.
void HudFullScreen();

// After the next fixed step every layout group under `node` is switched off and on and rebuilt.
engine::Routine RefreshLayout(engine::Ref<engine::SceneNode> node);
// Starts that refresh on the behaviour when it is active.
template <class B>
void StartLayoutRefresh(B& behaviour) {
  if (behaviour.Node()->ActiveInHierarchy())
    behaviour.StartRoutine(RefreshLayout(engine::Ref<engine::SceneNode>(behaviour.Node())));
}

}  // namespace Orlin::Shop::Screens

/*
 * Turns an instant reward's RewardValue into the amount the mole dialogs show, reading it as a
 * percentage for eco points and as a tier number for golden acorns.
 */
#include "progression/mole/mole_reward_amounts.h"

#include <string>

#include "backend/gamedata/tree_data.h"
#include "backend/hub/backend_manager.h"
#include "shop/shop_module.h"
#include "world/trees/tree_manager.h"

namespace Orlin::UI {

double InstantEcoAmount(const GameData::MoleRewardsData& reward) {
  const auto& tree = GameLogic::TreeManager::Instance().CurrentTree();
  if (!tree) return 0;
  const GameData::UpdateSteps* step = tree->GetNextTreeData();
  if (!step) step = tree->GetCurrentTreeData();
  if (!step) return 0;
  // The cast keeps the fraction: 20 with 10,000 points gives 0.2 * 10,000 = 2,000, where integer
  // division would give 0.
  return static_cast<double>(reward.RewardValue) / 100.0 * step->PointsRequired;
}

std::int64_t InstantGoldenAcornsAmount(const GameData::MoleRewardsData& reward) {
  auto* hub = Backend::BackendManager::Instance();
  if (!hub) return 0;
  const auto* item =
      hub->Shop().GetCatalogItem("reward_tier_" + std::to_string(reward.RewardValue));
  // An item that is no bundle counts as 0, like a missing one.
  if (!item || !item->bundle) return 0;
  const auto& currencies = item->bundle->bundledVirtualCurrencies;
  const auto it = currencies.find(Shop::ShopModule::kHardCurrency);
  return it != currencies.end() ? static_cast<std::int64_t>(it->second) : 0;
}

}  // namespace Orlin::UI

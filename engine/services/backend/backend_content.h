// What the local backend serves from the content folder (content/backend/): title data, the
// catalogue, the stores, the server's own settings and the game-data files. The layout is
// described in docs/content.md. A missing or unreadable file is logged as an error and
// serves nothing (its keys are absent, its lists empty).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/backend/backend_types.h"

namespace engine::services {

struct DailyOfferSettings {
  int animalSlots = 3;
  int consumableSlots = 3;
  int available = 1;  // how many of one offer may be bought per day
};

class BackendContent {
 public:
  explicit BackendContent(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // The JSON text of a title-data value; none when the key is not there.
  std::optional<std::string> TitleValue(const std::string& key) const;

  const std::string& CatalogVersion() const { return catalogVersion_; }
  const std::vector<CatalogItem>& Catalog() const { return catalog_; }
  const CatalogItem* FindCatalogItem(const std::string& itemId) const;
  // None when the store does not exist.
  const std::vector<StoreItem>* Store(const std::string& storeId) const;

  const DailyOfferSettings& DailyOffers() const { return dailyOffers_; }
  const std::map<std::string, std::int64_t>& StartingBalances() const { return startBalances_; }
  bool RateFeatureActive() const { return rateFeatureActive_; }
  // The app whose store receipts the backend accepts ("StoreAppId"); empty: none.
  const std::string& StoreAppId() const { return storeAppId_; }
  // Seconds after taking a free offer until it may be taken again: the shortest
  // "FreeOfferCooldown" of the configurations in the title data "android_config_NEW", else a day.
  std::int64_t FreeOfferCooldownSeconds() const { return freeOfferCooldown_; }

  // The rows of the newest version of a game-data table in JSON/ (e.g. "Tasks" reads the
  // highest Tasks_v<N>.json); an empty list when there is none.
  nlohmann::json Table(const std::string& table) const;

  // The file a content key names, or none when the key could leave the content folder.
  std::optional<std::filesystem::path> ContentFile(const std::string& key) const;

 private:
  std::filesystem::path folder_;
  nlohmann::json titleData_ = nlohmann::json::object();
  std::string catalogVersion_;
  std::vector<CatalogItem> catalog_;
  std::map<std::string, std::vector<StoreItem>> stores_;
  DailyOfferSettings dailyOffers_;
  std::map<std::string, std::int64_t> startBalances_;
  bool rateFeatureActive_ = false;
  std::string storeAppId_;
  std::int64_t freeOfferCooldown_ = 86400;
};

}  // namespace engine::services

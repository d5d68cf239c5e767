/*
 * Loads the local backend's content from JSON files and answers lookups on it. The constructor
 * reads title data, catalogue, stores and server settings once, each on its own, so a broken file
 * costs its own part and not the others. The readers for items and prices let json exceptions
 * pass, and the constructor's catch blocks log them. Table reads the folder on each call, while
 * ContentFile only builds a path.
 */
#include "engine/services/backend/backend_content.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/backend/bounded_json.h"

namespace engine::services {
namespace {

using nlohmann::json;

// Turns both kinds of parse failure into a logged error and an empty result, so callers test one
// thing. With `required` false a file that cannot be opened is passed over in silence, but a
// malformed one is still logged.
std::optional<json> ReadJson(const std::filesystem::path& file, bool required) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (required) Debug::LogError("Backend: missing content file '" + file.string() + "'");
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return ParseBoundedJson(text.str());
  } catch (const json::exception& e) {
    Debug::LogError("Backend: content file '" + file.string() + "' is not valid JSON: " + e.what());
  } catch (const JsonTooDeep& e) {
    Debug::LogError("Backend: content file '" + file.string() + "' is refused: " + e.what());
  }
  return std::nullopt;
}

// An absent key gives an empty map; an amount given as text throws and is left to the
// constructor's catch.
std::map<std::string, std::uint32_t> Prices(const json& object, const char* key) {
  std::map<std::string, std::uint32_t> prices;
  if (!object.contains(key)) return prices;
  for (const auto& [code, amount] : object.at(key).items()) {
    prices[code] = amount.get<std::uint32_t>();
  }
  return prices;
}

// Custom data travels as the text of a JSON object; the file may hold the object or its text.
std::optional<std::string> CustomData(const json& object) {
  if (!object.contains("CustomData") || object.at("CustomData").is_null()) return std::nullopt;
  const json& data = object.at("CustomData");
  // Text is passed on as it stands, since dump() would add quotes and escapes to it.
  return data.is_string() ? data.get<std::string>() : data.dump();
}

// ItemId must be there: at() throws without it, and the constructor then drops the whole
// catalogue. The other fields may be absent.
CatalogItem ReadCatalogItem(const json& item) {
  CatalogItem result;
  result.itemId = item.at("ItemId").get<std::string>();
  result.displayName = item.value("DisplayName", std::string());
  result.virtualCurrencyPrices = Prices(item, "VirtualCurrencyPrices");
  result.realCurrencyPrices = Prices(item, "RealCurrencyPrices");
  result.customData = CustomData(item);
  if (item.contains("UsageCount")) result.usageCount = item.at("UsageCount").get<int>();
  if (item.contains("Bundle")) {
    const json& bundle = item.at("Bundle");
    CatalogBundle b;
    if (bundle.contains("BundledItems")) {
      b.bundledItems = bundle.at("BundledItems").get<std::vector<std::string>>();
    }
    b.bundledVirtualCurrencies = Prices(bundle, "BundledVirtualCurrencies");
    result.bundle = std::move(b);
  }
  return result;
}

StoreItem ReadStoreItem(const json& item) {
  return StoreItem{item.at("ItemId").get<std::string>(), Prices(item, "VirtualCurrencyPrices"),
                   Prices(item, "RealCurrencyPrices"), CustomData(item)};
}

// "Tasks_v12.json" gives 12 for the table "Tasks"; none for other names.
std::optional<int> TableVersion(const std::string& fileName, const std::string& table) {
  const std::string prefix = table + "_v";
  const std::string suffix = ".json";
  // The size test demands at least one character between prefix and suffix. For the table "Tasks",
  // "Tasks_v.json" has 12 characters, just 7 + 5, and is refused.
  if (fileName.size() <= prefix.size() + suffix.size() || fileName.rfind(prefix, 0) != 0 ||
      fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return std::nullopt;
  }
  const char* first = fileName.data() + prefix.size();
  const char* last = fileName.data() + fileName.size() - suffix.size();
  int version = 0;
  const auto [end, ec] = std::from_chars(first, last, version);
  // The whole middle part must be a number that fits an int: "Tasks_v12b.json" stops at the b and
  // gives none.
  if (ec != std::errc() || end != last) return std::nullopt;
  return version;
}

}  // namespace

BackendContent::BackendContent(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (auto title = ReadJson(folder_ / "title_data.json", true); title && title->is_object()) {
    titleData_ = std::move(*title);
  }
  if (const auto it = titleData_.find("android_config_NEW"); it != titleData_.end()) {
    // The configurations travel as a list or as the text of one.
    const json configs =
        it->is_string() ? ParseBoundedJsonOrDiscarded(it->get<std::string>()) : *it;
    std::optional<std::int64_t> shortest;
    // A value that is no list, or text that does not parse to one, leaves nothing to loop over,
    // and the default cooldown stays.
    for (const json& config : configs.is_array() ? configs : json::array()) {
      const json* setup =
          config.is_object() && config.contains("SetupData") ? &config.at("SetupData") : nullptr;
      if (setup == nullptr || !setup->is_object() || !setup->contains("FreeOfferCooldown"))
        continue;
      const json& cooldown = setup->at("FreeOfferCooldown");
      if (!cooldown.is_number() || cooldown.get<double>() < 0) continue;
      // Capped before the cast, because converting a double beyond the range of int64 is undefined
      // behaviour. Fractions are cut: cooldowns of 7200 and 3600.9 give a shortest of 3600.
      const auto seconds = static_cast<std::int64_t>(std::min(cooldown.get<double>(), 1e12));
      if (!shortest || seconds < *shortest) shortest = seconds;
    }
    if (shortest) freeOfferCooldown_ = *shortest;
  }
  try {
    if (auto catalog = ReadJson(folder_ / "catalog.json", true)) {
      catalogVersion_ = catalog->at("CatalogVersion").get<std::string>();
      for (const json& item : catalog->at("Items")) catalog_.push_back(ReadCatalogItem(item));
    }
  } catch (const json::exception& e) {
    // One bad item also discards those read before it, so a partial catalogue is not served.
    catalog_.clear();
    Debug::LogError(std::string("Backend: catalog.json does not have the expected shape: ") +
                    e.what());
  }
  try {
    if (auto stores = ReadJson(folder_ / "stores.json", true)) {
      for (const auto& [id, items] : stores->at("Stores").items()) {
        auto& list = stores_[id];
        for (const json& item : items) list.push_back(ReadStoreItem(item));
      }
    }
  } catch (const json::exception& e) {
    stores_.clear();
    Debug::LogError(std::string("Backend: stores.json does not have the expected shape: ") +
                    e.what());
  }
  try {
    // This file is optional: without it the member defaults stay. Passing the current value as the
    // fallback does the same for a single absent offer setting.
    if (auto server = ReadJson(folder_ / "server.json", false)) {
      if (server->contains("DailyOffers")) {
        const json& offers = server->at("DailyOffers");
        dailyOffers_.animalSlots = offers.value("AnimalSlots", dailyOffers_.animalSlots);
        dailyOffers_.consumableSlots =
            offers.value("ConsumableSlots", dailyOffers_.consumableSlots);
        dailyOffers_.available = offers.value("Available", dailyOffers_.available);
      }
      if (server->contains("StartingBalances")) {
        startBalances_ = server->at("StartingBalances").get<std::map<std::string, std::int64_t>>();
      }
      rateFeatureActive_ = server->value("RateFeatureActive", false);
      storeAppId_ = server->value("StoreAppId", std::string());
    }
  } catch (const json::exception& e) {
    Debug::LogError(std::string("Backend: server.json does not have the expected shape: ") +
                    e.what());
  }
}

std::optional<std::string> BackendContent::TitleValue(const std::string& key) const {
  const auto it = titleData_.find(key);
  if (it == titleData_.end()) return std::nullopt;
  // dump() gives JSON text, so a string value keeps its quotes.
  return it->dump();
}

const CatalogItem* BackendContent::FindCatalogItem(const std::string& itemId) const {
  for (const CatalogItem& item : catalog_) {
    // The pointer refers into catalog_, which only the constructor fills, so later lookups do not
    // invalidate it.
    if (item.itemId == itemId) return &item;
  }
  return nullptr;
}

const std::vector<StoreItem>* BackendContent::Store(const std::string& storeId) const {
  const auto it = stores_.find(storeId);
  return it != stores_.end() ? &it->second : nullptr;
}

nlohmann::json BackendContent::Table(const std::string& table) const {
  std::error_code ec;
  std::optional<int> best;
  std::filesystem::path bestFile;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "JSON", ec)) {
    const std::optional<int> version = TableVersion(entry.path().filename().string(), table);
    // Versions are compared as numbers, so 10 beats 9, where a comparison as text would pick 9.
    if (version && (!best || *version > *best)) {
      best = version;
      bestFile = entry.path();
    }
  }
  if (!best) return json::array();
  // If the newest file cannot be read the result is empty; an older version does not step in.
  std::optional<json> rows = ReadJson(bestFile, true);
  return rows && rows->is_array() ? *rows : json::array();
}

std::optional<std::filesystem::path> BackendContent::ContentFile(const std::string& key) const {
  const std::filesystem::path relative(key);
  // Joining with operator/ would drop folder_ for an absolute key, or on Windows for one that
  // names another drive, such as "D:x".
  if (key.empty() || relative.is_absolute() || relative.has_root_name()) return std::nullopt;
  // A ".." part is refused wherever it stands, even in "a/../b", which would stay inside the
  // folder.
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  return std::filesystem::absolute(folder_ / relative).lexically_normal();
}

}  // namespace engine::services

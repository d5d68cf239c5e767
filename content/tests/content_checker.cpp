#include "content/tests/content_checker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace orlin::content {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The fourteen tables, by the version field that names them in the configuration.
constexpr const char* kTables[] = {"Animals", "Items",        "Sockets",         "Trees",
                                   "Loca",    "Achievements", "DailyLoginBonus", "Consumables",
                                   "Booster", "Tasks",        "MoleRewards",     "FirefliesBonus",
                                   "Mole",    "Mythicals"};
constexpr const char* kTitleKeys[] = {"android_config_NEW", "advertisement_videos",
                                      "dailyOffersRerollItems", "referral_devkey",
                                      "currency_suffixes"};
constexpr const char* kLocaLanguages[] = {"DE", "EN", "FR", "IT"};
constexpr const char* kLocalizerLanguages[] = {"German", "English", "French", "Italian"};

// Enumeration values the checks need.
constexpr int kAnimalFamilyTarget = 2;
constexpr int kMoleGoldenAcorns = 4;
constexpr int kLoginHardCurrency = 2;
constexpr int kLoginConsumable = 3;
constexpr int kRerollVideo = 1;
constexpr int kRerollProduct = 2;
enum AchievementType {
  kAnimalVisit = 1,
  kDifferentAnimalVisits = 2,
  kReachTreeLevel = 6,
  kReachAnimalLevel = 7,
  kReachItemLevel = 8,
  kReachBoosterLevel = 11,
  kUseConsumable = 12,
};

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// Reads a member as the given type, or the fallback when it is missing or of another kind.
template <typename T>
T Get(const json& object, const char* key, T fallback = T()) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    return fallback;
  }
}

const json& Member(const json& object, const char* key) {
  static const json empty = json::array();
  if (!object.is_object()) return empty;
  auto it = object.find(key);
  return it == object.end() ? empty : *it;
}

class Checker {
 public:
  Checker(fs::path folder, std::string appVersion)
      : folder_(std::move(folder)), appVersion_(std::move(appVersion)) {}

  std::vector<std::string> Run() {
    LoadBackend();
    if (!config_.is_object()) return errors_;
    LoadTables();
    CheckAnimals();
    CheckItems();
    CheckSockets();
    CheckTrees();
    CheckBoosters();
    CheckConsumables();
    CheckMole();
    CheckMythicals();
    CheckTasks();
    CheckAchievements();
    CheckDailyLogin();
    CheckFireflies();
    CheckShop();
    CheckRewardTiers();
    CheckTexts();
    return errors_;
  }

 private:
  void Error(std::string message) { errors_.push_back(std::move(message)); }

  bool Load(const fs::path& relative, json& out) {
    std::ifstream in(folder_ / relative, std::ios::binary);
    if (!in) {
      Error(relative.generic_string() + ": missing");
      return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
      out = json::parse(text.str());
      return true;
    } catch (const json::exception& e) {
      Error(relative.generic_string() + ": not JSON (" + e.what() + ")");
      return false;
    }
  }

  void LoadBackend() {
    json title;
    if (Load("backend/title_data.json", title)) {
      for (const char* key : kTitleKeys)
        if (!title.contains(key)) Error(std::string("title data: no ") + Quoted(key));
      ads_ = Member(title, "advertisement_videos");
      rerolls_ = Member(title, "dailyOffersRerollItems");
      ChooseConfig(Member(title, "android_config_NEW"));
    }
    json catalog;
    if (Load("backend/catalog.json", catalog)) catalog_ = Member(catalog, "Catalog");
    Load("backend/stores.json", stores_);
    Load("resources/Localizer.json", localizer_);
  }

  // The entry whose version equals the first three numbers of the app version, else the first.
  void ChooseConfig(const json& entries) {
    if (!entries.is_array() || entries.empty()) {
      Error("android_config_NEW: no configuration entry");
      return;
    }
    int major = -1, minor = -1, build = -1;
    std::sscanf(appVersion_.c_str(), "%d.%d.%d", &major, &minor, &build);
    for (const json& entry : entries) {
      const json& version = Member(entry, "Version");
      if (Get<int>(version, "Major", -1) == major && Get<int>(version, "Minor", -1) == minor &&
          Get<int>(version, "Build", -1) == build) {
        config_ = entry;
        break;
      }
    }
    if (!config_.is_object()) {
      Error("android_config_NEW: no entry for the app version " + appVersion_);
      config_ = entries.front();
    }
    for (const char* key : {"Version", "JsonVersions", "SetupData"})
      if (!Member(config_, key).is_object())
        Error(std::string("android_config_NEW: the entry has no ") + key);
  }

  void LoadTables() {
    const json& versions = Member(config_, "JsonVersions");
    for (const char* table : kTables) {
      const std::string field = std::string(table) + "Version";
      const int version = Get<int>(versions, field.c_str(), 0);
      if (version < 1) {
        Error("android_config_NEW: " + field + " is " + std::to_string(version) +
              "; a table needs version 1 or more");
        tables_[table] = json::array();
        continue;
      }
      const std::string file = std::string(table) + "_v" + std::to_string(version) + ".json";
      json rows;
      if (Load(fs::path("backend/files/JSON") / file, rows) && !rows.is_array()) {
        Error("JSON/" + file + ": not a list of rows");
        rows = json::array();
      }
      tables_[table] = rows.is_array() ? rows : json::array();
    }
    // Rows switched off do not exist in the game.
    for (const char* table : {"Animals", "Items"}) {
      json kept = json::array();
      for (const json& row : tables_[table])
        if (Get<bool>(row, "Active", false)) kept.push_back(row);
      tables_[table] = kept;
    }
    json trees = json::array();
    for (json tree : tables_["Trees"]) {
      if (!Get<bool>(tree, "Active", false)) continue;
      json steps = json::array();
      for (const json& step : Member(tree, "TreeUpdateSteps"))
        if (Get<bool>(step, "Active", false)) steps.push_back(step);
      tree["TreeUpdateSteps"] = steps;
      trees.push_back(tree);
    }
    tables_["Trees"] = trees;
  }

  const json& Rows(const char* table) { return tables_[table]; }

  bool HasRow(const char* table, const char* key, int value) {
    for (const json& row : Rows(table))
      if (Get<int>(row, key, -1) == value) return true;
    return false;
  }
  bool HasSpecies(int species) { return HasRow("Animals", "Species", species); }
  bool HasSort(int sort) { return HasRow("Items", "Sort", sort); }

  const json* AnimalBySpecies(int species) {
    for (const json& row : Rows("Animals"))
      if (Get<int>(row, "Species", -1) == species) return &row;
    return nullptr;
  }

  // A text key built from a row; `from` names the row for the message.
  void NeedText(const std::string& key, const std::string& from) { textKeys_.emplace(key, from); }

  void NeedSprite(const std::string& bundle, const std::string& asset, const std::string& from) {
    const fs::path file = folder_ / "StreamingAssets/AssetBundles" / bundle / (asset + ".png");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
      Error(from + ": no sprite " + Quoted(asset) + " in AssetBundles/" + bundle);
  }

  void NeedLocalizerName(const std::string& id, const std::string& from) {
    localizerIds_.emplace(id, from);
  }

  void NeedConsumable(int id, const std::string& from) {
    if (!HasRow("Consumables", "ID", id))
      Error(from + ": consumable " + std::to_string(id) + " has no Consumables row");
  }

  void NeedTier(int tier, const std::string& from) { tiers_[tier].insert(from); }

  // Name: base "_" variant.
  bool SplitName(const json& row, const char* table, std::string& base, std::string& variant) {
    const std::string name = Get<std::string>(row, "Name");
    const auto split = name.find('_');
    if (split == std::string::npos || split == 0 || split + 1 == name.size()) {
      Error(std::string(table) + " " + Quoted(name) +
            ": the name needs a base, \"_\" and a variant");
      return false;
    }
    base = name.substr(0, split);
    variant = name.substr(split + 1);
    return true;
  }

  // Look-ups by a row's key return the first row, so a later row with the same key is lost.
  void NeedUnique(std::set<int>& seen, const json& row, const char* key, const char* what,
                  const std::string& from) {
    const int value = Get<int>(row, key, -1);
    if (!seen.insert(value).second)
      Error(from + ": " + what + " " + std::to_string(value) + " has an earlier row");
  }

  void CheckAnimals() {
    std::set<int> seen;
    for (const json& row : Rows("Animals")) {
      const std::string name = Get<std::string>(row, "Name");
      const std::string from = "Animals " + Quoted(name);
      NeedUnique(seen, row, "Species", "species", from);
      if (Member(row, "EcoPointsData").empty()) Error(from + ": no animal levels");
      animalTypes_.insert(Get<int>(row, "Type", -1));
      std::string base, variant;
      if (!SplitName(row, "Animals", base, variant)) continue;
      const std::string key = Upper(base) + "_" + variant;
      for (const char* prefix : {"ANIMAL_NAME_", "ANIMAL_NAME_PLURAL_", "ANIMAL_DESCRIPTION_"})
        NeedText(prefix + key, from);
      NeedText("ANIMAL_FAMILY_NAME_" + Upper(base), from);
      NeedLocalizerName(name, from);
      NeedSprite(Lower(base) + "animalsprites", "Icon_" + name, from);
      NeedSprite(Lower(base) + "darkanimalsprites", "Icon_Dark_" + name, from);
    }
  }

  void CheckItems() {
    std::set<int> seen;
    for (const json& row : Rows("Items")) {
      const std::string name = Get<std::string>(row, "Name");
      const std::string from = "Items " + Quoted(name);
      NeedUnique(seen, row, "Sort", "item sort", from);
      if (Member(row, "Levels").size() < 2) Error(from + ": needs level entries 0 and 1");
      if (Member(row, "Animals").empty()) Error(from + ": attracts no animals");
      for (const json& group : Member(row, "Animals"))
        for (const json& entry : Member(group, "Animals")) {
          const int species = Get<int>(entry, "Species", -1);
          if (!HasSpecies(species))
            Error(from + " item level " + std::to_string(Get<int>(group, "RequiredItemLevel")) +
                  ": species " + std::to_string(species) + " has no Animals row");
        }
      for (const json& consumable : Member(row, "Consumables"))
        NeedConsumable(consumable.is_number_integer() ? consumable.get<int>() : -1, from);
      itemTypes_.insert(Get<int>(row, "Type", -2));
      NeedText("ITEM_NAME_" + Upper(name), from);
      NeedText("ITEM_DESCRIPTION_" + Upper(name), from);
      NeedSprite("itemsprites", "Icon_" + name, from);
      NeedSprite("darkitemsprites", "Icon_Dark_" + name, from);
    }
  }

  void CheckSockets() {
    for (const json& row : Rows("Sockets")) {
      const std::string name = Get<std::string>(row, "Name");
      const std::string from = "Sockets " + Quoted(name);
      for (const json& group : Member(row, "AllowedItems"))
        for (const json& sort : Member(group, "Items"))
          if (!sort.is_number_integer() || !HasSort(sort.get<int>()))
            Error(from + " tree level " + std::to_string(Get<int>(group, "RequiredTreeLevel")) +
                  ": item sort " + sort.dump() + " has no Items row");
      NeedText("SOCKET_NAME_" + Upper(name), from);
      NeedLocalizerName(name, from);
    }
  }

  void CheckTrees() {
    const json& trees = Rows("Trees");
    if (trees.empty() || Get<int>(trees.front(), "ID", -1) != 1) {
      Error("Trees: the first active tree must have ID 1");
      if (trees.empty()) return;
    }
    for (const json& tree : trees) {
      const int id = Get<int>(tree, "ID", -1);
      const std::string from = "Trees " + std::to_string(id);
      const json& steps = Member(tree, "TreeUpdateSteps");
      if (steps.empty()) Error(from + ": no active steps");
      int last = -1;
      for (const json& step : steps) {
        const int level = Get<int>(step, "Level", -1);
        if (level <= last)
          Error(from + " level " + std::to_string(level) + ": steps must rise in level");
        last = level;
        const std::string socket = Get<std::string>(step, "SocketName");
        bool found = socket == "Empty";
        for (const json& row : Rows("Sockets"))
          found = found || Get<std::string>(row, "Name") == socket;
        if (!found)
          Error(from + " level " + std::to_string(level) + ": socket " + Quoted(socket) +
                " has no Sockets row");
      }
      NeedText("SEED_TREE_NAME_" + std::to_string(id), from);
      NeedLocalizerName(Get<std::string>(tree, "Name"), from);
    }
    maxTreeLevel_ = HighestLevel(trees.front());
  }

  static int HighestLevel(const json& tree) {
    int level = 0;
    for (const json& step : Member(tree, "TreeUpdateSteps"))
      level = std::max(level, Get<int>(step, "Level", 0));
    return level;
  }

  void CheckBoosters() {
    for (const json& row : Rows("Booster")) {
      const std::string id = std::to_string(Get<int>(row, "ID", -1));
      const std::string from = "Booster " + id;
      if (Member(row, "Levels").empty()) Error(from + ": no levels");
      for (const char* suffix : {"_NAME", "_DESCRIPTION", "_EFFECT"})
        NeedText("MENU_SHOP_BOOSTER_" + id + suffix, from);
      NeedSprite("boosteroffericons", "BOOSTER_" + id + "_Icon", from);
    }
  }

  void CheckConsumables() {
    for (const json& row : Rows("Consumables")) {
      const std::string id = std::to_string(Get<int>(row, "ID", -1));
      const std::string from = "Consumables " + id;
      if (Get<int>(row, "TargetType") == kAnimalFamilyTarget)
        for (const json& target : Member(row, "Targets"))
          if (!target.is_number_integer() || !HasSpecies(target.get<int>()))
            Error(from + ": species " + target.dump() + " has no Animals row");
      for (const char* suffix : {"_NAME", "_DESCRIPTION", "_TARGETS"})
        NeedText("MENU_SHOP_OFFER_CONSUMABLE_" + id + suffix, from);
      NeedSprite("consumableoffericons", "CONSUMABLE_" + id + "_OfferIcon", from);
      if (!StoreHas("CONSUMABLES", "CONSUMABLE_" + id))
        Error(from + ": store \"CONSUMABLES\" has no item " + Quoted("CONSUMABLE_" + id));
    }
  }

  // The mole takes the row at the list position equal to the tree level, so every level of the
  // tree needs its row, in order from level 0.
  void CheckMole() {
    const json& rows = Rows("Mole");
    std::set<int> levels;
    for (const json& row : rows) levels.insert(Get<int>(row, "TreeLevel", -1));
    bool missing = false;
    for (int level = 0; level <= maxTreeLevel_; ++level)
      if (!levels.count(level)) {
        Error("Mole: no row for tree level " + std::to_string(level));
        missing = true;
      }
    // A missing row shifts every later one; report the shift only when nothing is missing.
    for (std::size_t i = 0; !missing && i < rows.size(); ++i)
      if (Get<int>(rows[i], "TreeLevel", -1) != static_cast<int>(i)) {
        Error("Mole: row " + std::to_string(i) + " is for tree level " +
              std::to_string(Get<int>(rows[i], "TreeLevel", -1)) + "; rows must follow the levels");
        break;
      }
    const json& rewards = Rows("MoleRewards");
    for (const json& row : rows) {
      const std::string from = "Mole tree level " + std::to_string(Get<int>(row, "TreeLevel", -1));
      for (const json& reward : Member(row, "Rewards")) {
        const std::string id = reward.is_string() ? reward.get<std::string>() : reward.dump();
        const auto split = id.rfind('_');
        int n = 0;
        if (split != std::string::npos) std::sscanf(id.c_str() + split + 1, "%d", &n);
        if (n < 1 || n > static_cast<int>(rewards.size()))
          Error(from + ": reward " + Quoted(id) + " names MoleRewards row " + std::to_string(n) +
                " of " + std::to_string(rewards.size()));
        if (!HasPlacement(id))
          Error(from + ": reward " + Quoted(id) + " has no rewarded-video placement");
      }
    }
    for (const json& row : rewards) {
      const std::string id = std::to_string(Get<int>(row, "ID", -1));
      const std::string from = "MoleRewards " + id;
      if (Get<int>(row, "Type") == kMoleGoldenAcorns) NeedTier(Get<int>(row, "RewardValue"), from);
      NeedText("MOLE_BOOSTER_" + id + "_NAME", from);
      NeedText("MOLE_BOOSTER_" + id + "_DESCRIPTION", from);
      NeedSprite("moleboosteroffericons", "MOLEBOOSTER_" + id + "_Icon", from);
    }
  }

  void CheckMythicals() {
    for (const json& row : Rows("Mythicals")) {
      const std::string name = Get<std::string>(row, "Name");
      const std::string from = "Mythicals " + Quoted(name);
      std::string base, variant;
      if (!SplitName(row, "Mythicals", base, variant)) continue;
      NeedText("MYTHICAL_NAME_" + Upper(base) + "_" + variant, from);
      NeedText("MYTHICAL_DESCRIPTION_" + Upper(base) + "_" + variant, from);
      NeedSprite(Lower(base) + "mythicalsprites", "Icon_" + name, from);
      NeedSprite(Lower(base) + "darkmythicalsprites", "Icon_Dark_" + name, from);
      NeedSprite("daysevenmythicalsprites", name + "_Icon", from);
    }
  }

  void CheckTasks() {
    for (const json& row : Rows("Tasks")) {
      const std::string id = std::to_string(Get<int>(row, "ID", -1));
      NeedTier(Get<int>(row, "RewardTier"), "Tasks " + id);
      NeedText("TASK_NAME_" + id, "Tasks " + id);
      NeedText("TASK_DESCRIPTION_" + id, "Tasks " + id);
    }
  }

  void CheckAchievements() {
    for (const json& row : Rows("Achievements")) {
      const std::string id = std::to_string(Get<int>(row, "ID", -1));
      const int type = Get<int>(row, "Type");
      const json& levels = Member(row, "Levels");
      if (levels.empty()) Error("Achievements " + id + ": no levels");
      for (const json& level : levels) {
        const std::string from =
            "Achievements " + id + " level " + std::to_string(Get<int>(level, "Level"));
        NeedTier(Get<int>(level, "RewardTier"), from);
        if (Member(level, "Data").empty()) Error(from + ": no targets");
        for (const json& data : Member(level, "Data"))
          CheckTarget(type, Get<int>(data, "Target"), from);
      }
      NeedText("ACHIEVEMENT_HEADER_" + id, "Achievements " + id);
      NeedText("ACHIEVEMENT_DESCRIPTION_" + id, "Achievements " + id);
    }
  }

  void CheckTarget(int type, int target, const std::string& from) {
    const std::string what = std::to_string(target);
    switch (type) {
      case kAnimalVisit:
      case kDifferentAnimalVisits:
      case kReachAnimalLevel:
        if (const json* animal = AnimalBySpecies(target)) {
          std::string base, variant;
          if (type != kReachAnimalLevel && SplitName(*animal, "Animals", base, variant))
            NeedText("ANIMAL_NAME_PLURAL_" + Upper(base) + "_" + variant, from);
        } else {
          Error(from + ": species " + what + " has no Animals row");
        }
        break;
      case kReachTreeLevel:
        if (!HasRow("Trees", "ID", target)) Error(from + ": tree " + what + " has no Trees row");
        break;
      case kReachItemLevel:
        if (!HasSort(target)) Error(from + ": item sort " + what + " has no Items row");
        break;
      case kReachBoosterLevel:
        if (!HasRow("Booster", "ID", target))
          Error(from + ": booster " + what + " has no Booster row");
        break;
      case kUseConsumable:
        NeedConsumable(target, from);
        break;
      default:
        break;
    }
  }

  void CheckDailyLogin() {
    for (const json& row : Rows("DailyLoginBonus")) {
      const std::string from = "DailyLoginBonus day " + std::to_string(Get<int>(row, "Day"));
      for (const json& reward : Member(row, "Rewards")) {
        const double value = Get<double>(reward, "Value");
        const int type = Get<int>(reward, "Type");
        if (type != kLoginHardCurrency && type != kLoginConsumable) continue;
        if (value != std::floor(value)) {
          Error(from + ": " + std::to_string(value) + " is not a whole number");
          continue;
        }
        if (type == kLoginHardCurrency) {
          NeedTier(static_cast<int>(value), from);
        } else {
          NeedConsumable(static_cast<int>(value), from);
          const std::string item = "reward_consumable_" + std::to_string(static_cast<int>(value));
          if (!CatalogItem(item)) Error(from + ": no catalogue item " + Quoted(item));
        }
      }
    }
  }

  void CheckFireflies() {
    const json& rows = Rows("FirefliesBonus");
    if (rows.empty() || Member(rows.front(), "BonusForTreeLevel").empty())
      Error("FirefliesBonus: the first row needs a bonus by tree level");
  }

  bool HasPlacement(const std::string& id) {
    for (const json& entry : ads_)
      if (Get<std::string>(entry, "PlacementId") == id) return true;
    return false;
  }

  const json* CatalogItem(const std::string& id) {
    for (const json& item : catalog_)
      if (Get<std::string>(item, "ItemId") == id) return &item;
    return nullptr;
  }

  bool StoreHas(const char* store, const std::string& id) {
    for (const json& item : Member(stores_, store))
      if (Get<std::string>(item, "ItemId") == id) return true;
    return false;
  }

  void CheckShop() {
    for (const char* store : {"ECO_POINTS", "HARD_CURRENCY", "CONSUMABLES", "REROLLS", "MISC",
                              "PACKAGES", "REWARD_TIERS", "REWARD_CONSUMABLES"}) {
      if (!Member(stores_, store).is_array() || Member(stores_, store).empty())
        Error(std::string("stores: no store ") + Quoted(store));
      for (const json& item : Member(stores_, store)) {
        const std::string id = Get<std::string>(item, "ItemId");
        if (!CatalogItem(id))
          Error(std::string("store ") + Quoted(store) + ": item " + Quoted(id) +
                " is not in the catalogue");
      }
    }
    if (!StoreHas("MISC", "OFFLINE_SCORE_TRIPLE_HC"))
      Error("store \"MISC\": no item \"OFFLINE_SCORE_TRIPLE_HC\"");
    if (!HasPlacement("rewardFactor2"))
      Error("advertisement_videos: no placement \"rewardFactor2\"");
    for (const json& reroll : rerolls_) {
      const std::string name = Get<std::string>(reroll, "Name");
      const int type = Get<int>(reroll, "Type");
      if (type == kRerollVideo && !HasPlacement(name))
        Error("dailyOffersRerollItems " + Quoted(name) + ": no rewarded-video placement");
      if (type == kRerollProduct && !StoreHas("REROLLS", name))
        Error("dailyOffersRerollItems " + Quoted(name) + ": store \"REROLLS\" has no such item");
    }
  }

  void CheckRewardTiers() {
    for (const auto& [tier, users] : tiers_) {
      const std::string id = "reward_tier_" + std::to_string(tier);
      const json* item = CatalogItem(id);
      if (!item || !Member(Member(*item, "Bundle"), "BundledVirtualCurrencies").contains("HC"))
        Error("reward tier " + std::to_string(tier) + " (" + *users.begin() +
              "): no catalogue bundle " + Quoted(id) + " with \"HC\"");
    }
  }

  void CheckTexts() {
    for (int type : animalTypes_)
      NeedText("GALLERY_ANIMALS_HEADER_TYPE_" + std::to_string(type), "Animals");
    for (int type : itemTypes_)
      NeedText("GALLERY_ITEMS_HEADER_TYPE_" + std::to_string(type), "Items");

    std::map<std::string, json> loca;  // a later row with the same key wins
    for (const json& row : Rows("Loca")) loca[Get<std::string>(row, "KEY")] = row;
    for (const auto& [key, from] : textKeys_) {
      auto it = loca.find(key);
      if (it == loca.end()) {
        Error("Loca: no row for " + Quoted(key) + " (" + from + ")");
        continue;
      }
      for (const char* language : kLocaLanguages)
        if (Get<std::string>(it->second, language).empty())
          Error("Loca " + Quoted(key) + ": no " + language + " text");
    }

    std::map<std::string, std::set<std::string>> names;
    for (const json& row : Member(Member(localizer_, "localizationAsset"), "localizationData"))
      for (const json& value : Member(row, "values"))
        if (!Get<std::string>(value, "value").empty())
          names[Get<std::string>(row, "id")].insert(Get<std::string>(value, "language"));
    for (const auto& [id, from] : localizerIds_)
      for (const char* language : kLocalizerLanguages)
        if (!names[id].count(language))
          Error("Localizer " + Quoted(id) + ": no " + language + " text (" + from + ")");
  }

  fs::path folder_;
  std::string appVersion_;
  std::vector<std::string> errors_;
  json config_;
  json ads_ = json::array();
  json rerolls_ = json::array();
  json catalog_ = json::array();
  json stores_ = json::object();
  json localizer_ = json::object();
  std::map<std::string, json> tables_;
  std::map<std::string, std::string> textKeys_;
  std::map<std::string, std::string> localizerIds_;
  std::map<int, std::set<std::string>> tiers_;
  std::set<int> animalTypes_;
  std::set<int> itemTypes_;
  int maxTreeLevel_ = 0;
};

}  // namespace

std::vector<std::string> CheckContent(const std::filesystem::path& folder,
                                      const std::string& appVersion) {
  return Checker(folder, appVersion).Run();
}

}  // namespace orlin::content

/*
 * Checks a content folder as a whole and returns one message for each fault found. It reads the
 * raw backend and localizer JSON, then lets the real game data module do its start-up loads from
 * the same folder, with the module's logged errors taken over as faults. After that, one pass per
 * table checks the references between rows and collects the text keys, localizer names and reward
 * tiers the rows need. The collected needs are compared with the texts and the catalogue near the
 * end, so those passes must follow the ones that collect. Without a usable config the run stops
 * after the load.
 */
#include "content/tests/content_checker.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "backend/gamedata/game_data_module.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/game_data_services.h"
#include "backend/gamedata/row_names.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/application.h"
#include "engine/core/log.h"

namespace orlin::content {

namespace {

namespace fs = std::filesystem;
namespace gd = Orlin::GameData;
using nlohmann::json;

// The loads of start-up: the configuration, the ad placements, three title values and 14 tables.
constexpr int kExpectedLoads = Orlin::Backend::BackendManager::kExpectedLoads;
// The localizer table spells its languages out, unlike the Loca rows, which have the columns DE,
// EN, FR and IT.
constexpr const char* kLocalizerLanguages[] = {"German", "English", "French", "Italian"};

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}
std::string Text(int value) {
  return std::to_string(value);
}
template <class Enum>
int Value(Enum value) {
  return static_cast<int>(value);
}

// Looks up a member without throwing: a missing key, or an `object` that is no JSON object, gives
// a shared empty array. Calls can therefore be nested and the result looped over without checks.
// The result refers into `object`, so it must not outlive it.
const json& Member(const json& object, const char* key) {
  static const json empty = json::array();
  if (!object.is_object()) return empty;
  auto it = object.find(key);
  return it == object.end() ? empty : *it;
}

// A missing member and one that is not a string both give an empty text, so callers treat the two
// alike.
std::string TextOf(const json& object, const char* key) {
  const json& value = Member(object, key);
  return value.is_string() ? value.get<std::string>() : std::string();
}

// Puts the process-wide state the load touches back as it was.
class LoadScope {
 public:
  // The initialiser list saves the version and the services before the body changes the version.
  // The services are replaced later by the user of the scope; the destructor restores both.
  explicit LoadScope(const std::string& appVersion)
      : version_(engine::Application::Version()), services_(gd::GameDataServices::Current()) {
    engine::Application::SetVersion(appVersion);
    // The listener hears the log of the whole process while the scope lives, and keeps errors and
    // exceptions but no warnings.
    listener_ = engine::Debug::AddListener([this](const engine::LogEntry& entry) {
      if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
        errors_.push_back(entry.message);
    });
  }
  ~LoadScope() {
    // The listener holds `this`, so it must be gone before the members it writes to are destroyed.
    engine::Debug::RemoveListener(listener_);
    // The services set for the load hold a pointer to the checker; left in place, they would
    // dangle once the checker is gone.
    gd::GameDataServices::Set(std::move(services_));
    engine::Application::SetVersion(version_);
  }
  // A copy would remove the same listener and restore the same state a second time.
  LoadScope(const LoadScope&) = delete;
  LoadScope& operator=(const LoadScope&) = delete;

  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  std::string version_;
  gd::GameDataServices services_;
  std::uint64_t listener_ = 0;
  std::vector<std::string> errors_;
};

// Holds the loaded content, the needs collected from the rows and the errors of one run. Checks
// add messages and go on, so that one run shows as many faults as possible.
class Checker {
 public:
  Checker(fs::path folder, std::string appVersion)
      : folder_(std::move(folder)), appVersion_(std::move(appVersion)) {}

  // The order matters. CheckTrees finds the highest tree level that CheckMole uses; the mole,
  // task, achievement and daily login passes collect the tiers for CheckRewardTiers; CheckTexts
  // needs the keys and names from all the passes before it. A new pass that calls NeedText,
  // NeedLocalizerName or NeedTier belongs before the pass that resolves them.
  std::vector<std::string> Run() {
    Load("backend/title_data.json", title_);
    json catalog;
    // A file that fails to load is reported by Load, and the member keeps its empty default, so
    // later passes find no entries instead of crashing.
    if (Load("backend/catalog.json", catalog)) catalog_ = Member(catalog, "Items");
    json stores;
    if (Load("backend/stores.json", stores)) stores_ = Member(stores, "Stores");
    LoadLocalizer();
    // The passes below use the config without a null check, so they must not run when there is
    // none.
    if (!LoadGameData()) return errors_;

    CheckConfig();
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
    CheckPreLoca();
    CheckDocumentArt();
    return errors_;
  }

 private:
  void Error(std::string message) { errors_.push_back(std::move(message)); }

  // Reads and parses one file of the content folder. A missing or malformed file becomes an error
  // message and a false result; `out` is assigned only when parsing succeeds, so it keeps its
  // earlier value otherwise.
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

  // The framework's localizer resource holds its table.
  void LoadLocalizer() {
    json localizer;
    if (!Load("Resources/Localizer.asset.json", localizer)) return;
    // The rows are copied into the member, since the nested Member calls refer into the local
    // `localizer`.
    localizerRows_ =
        Member(Member(Member(localizer, "fields"), "localizationAsset"), "localizationData");
    // A table missing at any of the three nested names also ends up here, because Member then
    // gives an empty array.
    if (localizerRows_.empty()) Error("Resources/Localizer.asset.json: no localization table");
  }

  // The built-in start-up texts: Loca rows with all four texts.
  void CheckPreLoca() {
    json rows;
    if (!Load("Resources/PreLoca.json", rows)) return;
    // A row the reader cannot convert throws; caught here, it counts as a fault of the file and
    // the remaining checks still run.
    try {
      for (const auto& row : gd::GameDataReader("PreLoca").ReadListJson<gd::LocaData>(rows))
        CheckLocaTexts(*row, "PreLoca");
    } catch (const std::exception& e) {
      Error(std::string("Resources/PreLoca.json: ") + e.what());
    }
  }

  // Reports each empty text by itself, so a row without French and Italian texts gives two errors.
  // `table` only names the source, as both Loca and PreLoca rows are checked here.
  void CheckLocaTexts(const gd::LocaData& row, const std::string& table) {
    const std::pair<const char*, const std::string*> texts[] = {
        {"DE", &row.DE}, {"EN", &row.EN}, {"FR", &row.FR}, {"IT", &row.IT}};
    for (const auto& [language, value] : texts)
      if (value->empty()) Error(table + " " + Quoted(row.KEY) + ": no " + language + " text");
  }

  // The backend serves the title data and the content files from the folder, at once.
  gd::GameDataServices Services() const {
    // Both callbacks hold `this` and read `title_` and `folder_`, so the title data must be loaded
    // before the module asks for it, and the services must not be used after the checker is gone.
    gd::GameDataServices services;
    services.getTitleData = [this](const std::string& key,
                                   gd::GameDataServices::TitleDataCallback onResult,
                                   gd::GameDataServices::ErrorCallback) {
      // A missing key is answered with no value instead of an error, which leaves it to the module
      // to judge its absence.
      if (!title_.is_object() || !title_.contains(key)) return onResult(std::nullopt);
      // The callback takes text, so the value that was parsed with the whole file is written out
      // as JSON again.
      onResult(title_[key].dump());
    };
    services.getContentDownloadUrl = [this](const std::string& contentKey,
                                            std::function<void(const std::string&)> onUrl,
                                            gd::GameDataServices::ErrorCallback) {
      // A file URL lets the module fetch the tables through its usual download path, without a
      // server.
      onUrl("file://" + (folder_ / "backend" / contentKey).string());
    };
    return services;
  }

  // The loads of start-up, in its order. Every error the module logs is a fault of the content.
  bool LoadGameData() {
    // Sets the app version before the config is requested and must stay alive until the logged
    // errors are copied below.
    LoadScope scope(appVersion_);
    gd::GameDataServices::Set(Services());
    // The handler is set before the request for the placements, whose rows it stores in `ads_` for
    // HasPlacement.
    module_.SetAdvertisementDataHandler([this](const json& rows) { ads_ = rows; });
    module_.Initialize(kExpectedLoads);
    module_.GetAdvertisementVideoData();
    module_.GetConfigData([](std::shared_ptr<gd::ConfigData>) {});
    // Can be read straight after the request because the services answer within the call.
    const auto config = module_.Config();
    // Without a config there are no table versions to ask for, so the remaining loads are skipped
    // and also show up in the count of incomplete loads below.
    if (config) {
      auto versions = std::make_shared<gd::ConfigVersions>();
      versions->CreateVersionDatas();
      module_.SetConfigVersions(versions);
      module_.GetReferralDevKey(nullptr);
      module_.GetSuffixData(nullptr);
      module_.GetDailyOfersRerollData(nullptr);
      const gd::ConfigJsonVersions& v = *config->JsonVersions;
      // The module reports completion through callbacks, but nothing waits here: the result is
      // judged by the log and the remaining load count.
      const auto none = [] {};
      module_.GetAnimalData(versions->AnimalsVersionData(), v.AnimalsVersion, none, nullptr);
      module_.GetItemData(versions->ItemsVersionData(), v.ItemsVersion, none, nullptr);
      module_.GetSocketData(versions->SocketsVersionData(), v.SocketsVersion, none, nullptr);
      module_.GetTreeData(versions->TreesVersionData(), v.TreesVersion, none, nullptr);
      module_.GetLocaData(versions->LocaVersionData(), v.LocaVersion, nullptr);
      module_.GetAchievementData(versions->AchievementsVersionData(), v.AchievementsVersion, none,
                                 nullptr);
      module_.GetTasksData(versions->TasksVersionData(), v.TasksVersion, none, nullptr);
      module_.GetDailyLoginBonusData(versions->DailyLoginBonusVersionData(),
                                     v.DailyLoginBonusVersion, none, nullptr);
      module_.GetConsumablesData(versions->ConsumablesVersionData(), v.ConsumablesVersion, none,
                                 nullptr);
      module_.GetBoosterData(versions->BoosterVersionData(), v.BoosterVersion, none, nullptr);
      module_.GetMoleRewardsData(versions->MoleRewardsVersionData(), v.MoleRewardsVersion, none,
                                 nullptr);
      module_.GetFirefliesBonusData(versions->FirefliesBonusVersionData(), v.FirefliesBonusVersion,
                                    none, nullptr);
      module_.GetMoleData(versions->MoleVersionData(), v.MoleVersion, none, nullptr);
      module_.GetMythicalData(versions->MythicalsVersionData(), v.MythicalsVersion, none, nullptr);
    }
    // The prefix tells faults the module logged from those the passes of this checker find.
    for (const std::string& message : scope.Errors()) Error("game data: " + message);
    // A load can fail to complete without logging an error, so the module's own count is checked
    // as well. It starts at `kExpectedLoads` and must be down to 0.
    if (module_.LeftDataToLoadAmount() > 0)
      Error("game data: " + Text(module_.LeftDataToLoadAmount()) + " of " + Text(kExpectedLoads) +
            " loads did not complete");
    return config != nullptr;
  }

  void CheckConfig() {
    const gd::ConfigJsonVersions& v = *module_.Config()->JsonVersions;
    // Each table version is listed with its field name so that the message can name the field. A
    // table added to the config needs an entry here to be checked.
    const std::pair<const char*, int> versions[] = {
        {"AnimalsVersion", v.AnimalsVersion},
        {"ItemsVersion", v.ItemsVersion},
        {"SocketsVersion", v.SocketsVersion},
        {"TreesVersion", v.TreesVersion},
        {"LocaVersion", v.LocaVersion},
        {"AchievementsVersion", v.AchievementsVersion},
        {"DailyLoginBonusVersion", v.DailyLoginBonusVersion},
        {"ConsumablesVersion", v.ConsumablesVersion},
        {"BoosterVersion", v.BoosterVersion},
        {"TasksVersion", v.TasksVersion},
        {"MoleRewardsVersion", v.MoleRewardsVersion},
        {"FirefliesBonusVersion", v.FirefliesBonusVersion},
        {"MoleVersion", v.MoleVersion},
        {"MythicalsVersion", v.MythicalsVersion}};
    for (const auto& [field, version] : versions)
      if (version < 1)
        Error(std::string("android_config_NEW: ") + field + " is " + Text(version) +
              "; a table needs version 1 or more");
  }

  // Takes a plain number because references in the content, such as a consumable's targets, need
  // not match any species the code knows.
  bool HasSpecies(int species) {
    return module_.GetSettingsForAnimalSpecies(
               static_cast<gd::AnimalEnum::AnimalSpecies>(species)) != nullptr;
  }
  bool HasSort(int sort) {
    return module_.GetItemdataBySort(static_cast<gd::ItemEnum::ItemSort>(sort)) != nullptr;
  }

  // A text key built from a row; `from` names the row for the message.
  void NeedText(const std::string& key, const std::string& from) { textKeys_.emplace(key, from); }

  // A sprite is an entry of kind "sprite" in its bundle's manifest, with its file present.
  void NeedSprite(const std::string& bundlePath, const std::string& asset,
                  const std::string& from) {
    // The kind must be exactly "sprite", whereas CheckBundleNames accepts an entry of any kind
    // that is not empty.
    if (BundleEntryKind(bundlePath, asset) != "sprite")
      Error(from + ": no sprite " + Quoted(asset) + " in " + bundlePath);
  }

  // The kind of the bundle's entry `asset` whose file is present; empty when there is none.
  std::string BundleEntryKind(const std::string& bundlePath, const std::string& asset) {
    const fs::path bundle = fs::path("StreamingAssets") / bundlePath;
    auto found = manifests_.find(bundlePath);
    // Each manifest is read once and kept. A bundle without a manifest is kept as an empty list,
    // so its assets are reported by name by the callers, and a malformed manifest is reported only
    // the first time.
    if (found == manifests_.end()) {
      json manifest;
      std::error_code ec;
      if (fs::is_regular_file(folder_ / bundle / "manifest.json", ec))
        Load(bundle / "manifest.json", manifest);
      found = manifests_.emplace(bundlePath, Member(manifest, "assets")).first;
    }
    const json& entry = Member(found->second, asset.c_str());
    std::error_code ec;
    // An entry that is missing or names no file gives an empty file name. The path is then that of
    // the bundle folder, which is no regular file, so the result is empty as well.
    if (!fs::is_regular_file(folder_ / bundle / TextOf(entry, "file"), ec)) return {};
    return TextOf(entry, "kind");
  }

  // Every bundle asset the scenes and archetypes name ("bundle:icons/Eco"): the screens' icons
  // and frames are drawn pictures, so a name without its picture is a fault of the content.
  void CheckDocumentArt() {
    for (const char* top : {"scenes", "archetypes"}) {
      // The error_code overloads keep the walk from throwing; an error ends the loop for that
      // folder.
      std::error_code ec;
      for (fs::recursive_directory_iterator it(folder_ / top, ec), end; !ec && it != end;
           it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Names the document relative to the content folder, such as scenes/Game.json, with
        // forward slashes on every platform.
        const std::string from = it->path().lexically_relative(folder_).generic_string();
        json document;
        if (Load(it->path().lexically_relative(folder_), document))
          CheckBundleNames(document, from);
      }
    }
  }

  // Walks the document down to its strings. Looping over an object visits its values and not its
  // keys, so a bundle name used as a key is not looked at.
  void CheckBundleNames(const json& value, const std::string& from) {
    if (value.is_object() || value.is_array()) {
      for (const json& member : value) CheckBundleNames(member, from);
      return;
    }
    if (!value.is_string()) return;
    const std::string& text = value.get_ref<const std::string&>();
    constexpr std::string_view kPrefix = "bundle:";
    if (!text.starts_with(kPrefix)) return;
    const std::size_t slash = text.find('/', kPrefix.size());
    // Text with the prefix but no slash names no asset within a bundle and is left alone.
    if (slash == std::string::npos) return;
    const std::string bundle =
        "AssetBundles/" + text.substr(kPrefix.size(), slash - kPrefix.size());
    // Cuts the asset name off at a '#', if there is one. In "bundle:icons/Eco#1" the slash is at
    // 12 and the '#' at 16, so 16 - 12 - 1 = 3 characters remain: "Eco". Without a '#', `find`
    // gives npos and the huge length takes the rest of the text.
    const std::string asset = text.substr(slash + 1, text.find('#', slash) - slash - 1);
    if (BundleEntryKind(bundle, asset).empty())
      Error(from + ": no picture " + Quoted(asset) + " in " + bundle);
  }

  // Only notes the name; `emplace` keeps the first row that needs it, and that row is named in the
  // message.
  void NeedLocalizerName(const std::string& id, const std::string& from) {
    localizerIds_.emplace(id, from);
  }

  // Checked at once, unlike texts and tiers, because the Consumables table is already loaded when
  // any pass runs.
  void NeedConsumable(int id, const std::string& from) {
    if (!module_.GetConsumableDataById(id))
      Error(from + ": consumable " + Text(id) + " has no Consumables row");
  }

  // Only collects; CheckRewardTiers looks each tier up once, however many rows give it.
  void NeedTier(int tier, const std::string& from) { tiers_[tier].insert(from); }

  // Look-ups by a row's key return the first row, so a later row with the same key is lost.
  void NeedUnique(std::set<int>& seen, int value, const char* what, const std::string& from) {
    // `insert` tells whether the value is new. The first row with a value passes and each later
    // one is reported, so three equal rows give two errors.
    if (!seen.insert(value).second)
      Error(from + ": " + what + " " + Text(value) + " has an earlier row");
  }

  // Names of the form base "_" variant: art and text keys are built from both parts.
  bool HasVariant(const std::string& name, const std::string& from) {
    // The second condition rejects an empty base: in "_V1" the underscore is at 0. A name without
    // an underscore gives npos there, so it has to fail the first condition, the missing variant.
    if (!gd::VariantOf(name).empty() && name.find('_') != 0) return true;
    Error(from + ": the name needs a base, \"_\" and a variant");
    return false;
  }

  void CheckAnimals() {
    std::set<int> seen;
    for (const auto& row : module_.Animals()) {
      const std::string from = "Animals " + Quoted(row->Name);
      NeedUnique(seen, Value(row->Species), "species", from);
      if (row->EcoPointsData.empty()) Error(from + ": no animal levels");
      // Collected before the name check below, so a row with a malformed name still makes its
      // gallery header text needed.
      animalTypes_.insert(Value(row->Type));
      // The keys and icon names below are built from both parts of the name; with one missing they
      // would only add misleading errors.
      if (!HasVariant(row->Name, from)) continue;
      const std::string key = gd::UpperName(row->CleanName()) + "_" + row->Version();
      for (const char* prefix : {"ANIMAL_NAME_", "ANIMAL_NAME_PLURAL_", "ANIMAL_DESCRIPTION_"})
        NeedText(prefix + key, from);
      // The family name leaves the variant out, so all variants of an animal share one text row.
      NeedText("ANIMAL_FAMILY_NAME_" + gd::UpperName(row->CleanName()), from);
      NeedLocalizerName(row->Name, from);
      NeedSprite(row->IconBundle(), row->IconId(), from);
      NeedSprite(row->DarkIconBundle(), row->DarkIconId(), from);
    }
  }

  void CheckItems() {
    std::set<int> seen;
    for (const auto& row : module_.Items()) {
      const std::string from = "Items " + Quoted(row->Name);
      NeedUnique(seen, Value(row->Sort), "item sort", from);
      // Counts the entries only, so it takes two of them to cover the levels 0 and 1.
      if (row->Levels.size() < 2) Error(from + ": needs level entries 0 and 1");
      if (row->Animals.empty()) Error(from + ": attracts no animals");
      // A species is checked in each group that lists it, and the message gives the item level of
      // the group, since one item may name the same species at several levels.
      for (const gd::ItemAnimalData& group : row->Animals)
        for (const gd::AnimalProbabilityData& entry : group.Animals)
          if (!HasSpecies(Value(entry.Species)))
            Error(from + " item level " + Text(group.RequiredItemLevel) + ": species " +
                  Text(Value(entry.Species)) + " has no Animals row");
      for (int consumable : row->Consumables) NeedConsumable(consumable, from);
      itemTypes_.insert(Value(row->Type));
      NeedText("ITEM_NAME_" + gd::UpperName(row->Name), from);
      NeedText("ITEM_DESCRIPTION_" + gd::UpperName(row->Name), from);
      NeedSprite(gd::ItemData::IconBundle(), row->IconId(), from);
      NeedSprite(gd::ItemData::DarkIconBundle(), row->DarkIconId(), from);
    }
  }

  void CheckSockets() {
    for (const auto& row : module_.Sockets()) {
      const std::string from = "Sockets " + Quoted(row->Name);
      // Each sort a socket allows must exist as an active item row; the tree level in the message
      // tells which group of the socket to correct.
      for (const gd::AllowedItemsData& group : row->AllowedItems)
        for (gd::ItemEnum::ItemSort sort : group.Items)
          if (!HasSort(Value(sort)))
            Error(from + " tree level " + Text(group.RequiredTreeLevel) + ": item sort " +
                  Text(Value(sort)) + " has no Items row");
      NeedText("SOCKET_NAME_" + gd::UpperName(row->Name), from);
      NeedLocalizerName(row->Name, from);
    }
  }

  void CheckTrees() {
    const auto& trees = module_.Trees();
    if (trees.empty() || trees.front()->ID != 1) {
      Error("Trees: the first active tree must have ID 1");
      // The check goes on with a wrong first ID, but an empty list must end it here, because
      // `trees.front()` is used below.
      if (trees.empty()) return;
    }
    for (const auto& tree : trees) {
      const std::string from = "Trees " + Text(tree->ID);
      if (tree->TreeUpdateSteps.empty()) Error(from + ": no active steps");
      // Starts below 0 so that a first step of level 0 is accepted. Equal levels are refused too:
      // for the levels 0, 1, 1 the third step is reported.
      int last = -1;
      for (const gd::UpdateSteps& step : tree->TreeUpdateSteps) {
        const std::string at = from + " level " + Text(step.Level);
        if (step.Level <= last) Error(at + ": steps must rise in level");
        last = step.Level;
        // "Empty" stands for a step without a socket and needs no row.
        if (step.SocketName != "Empty" && !module_.GetSocketByName(step.SocketName))
          Error(at + ": socket " + Quoted(step.SocketName) + " has no Sockets row");
      }
      NeedText("SEED_TREE_NAME_" + Text(tree->ID), from);
      NeedLocalizerName(tree->Name, from);
    }
    // Only the first tree sets the highest level, which decides how many rows CheckMole asks for.
    for (const gd::UpdateSteps& step : trees.front()->TreeUpdateSteps)
      maxTreeLevel_ = std::max(maxTreeLevel_, step.Level);
  }

  void CheckBoosters() {
    for (const auto& row : module_.BoosterDatas()) {
      const std::string id = Text(row->ID);
      const std::string from = "Booster " + id;
      if (row->Levels.empty()) Error(from + ": no levels");
      // Booster 1, for example, needs MENU_SHOP_BOOSTER_1_NAME, MENU_SHOP_BOOSTER_1_DESCRIPTION
      // and MENU_SHOP_BOOSTER_1_EFFECT.
      for (const char* suffix : {"_NAME", "_DESCRIPTION", "_EFFECT"})
        NeedText("MENU_SHOP_BOOSTER_" + id + suffix, from);
      NeedSprite("AssetBundles/boosteroffericons", "BOOSTER_" + id + "_Icon", from);
    }
  }

  void CheckConsumables() {
    for (const auto& row : module_.ConsumableDatas()) {
      const std::string id = Text(row->ID);
      const std::string from = "Consumables " + id;
      // The targets are species only for this target type; for other types the numbers are not
      // checked.
      if (row->TargetType == gd::ConsumableTargetType::AnimalFamily)
        for (int target : row->Targets)
          if (!HasSpecies(target))
            Error(from + ": species " + Text(target) + " has no Animals row");
      for (const char* suffix : {"_NAME", "_DESCRIPTION", "_TARGETS"})
        NeedText("MENU_SHOP_OFFER_CONSUMABLE_" + id + suffix, from);
      NeedSprite("AssetBundles/consumableoffericons", "CONSUMABLE_" + id + "_OfferIcon", from);
      if (!StoreHas("CONSUMABLES", row->StoreItemId()))
        Error(from + ": store \"CONSUMABLES\" has no item " + Quoted(row->StoreItemId()));
    }
  }

  // The mole takes the row at the list position equal to the tree level, so every level of the
  // tree needs its row, in order from level 0.
  void CheckMole() {
    const auto& rows = module_.MoleDatas();
    // A set of the levels present, so that gaps are found whatever order the rows are in.
    std::set<int> levels;
    for (const auto& row : rows) levels.insert(row->TreeLevel);
    bool missing = false;
    // Includes both ends: with a highest tree level of 20, the 21 levels from 0 to 20 each need a
    // row.
    for (int level = 0; level <= maxTreeLevel_; ++level)
      if (!levels.count(level)) {
        Error("Mole: no row for tree level " + Text(level));
        missing = true;
      }
    // A missing row shifts every later one; the shift is reported only when nothing is missing.
    for (std::size_t i = 0; !missing && i < rows.size(); ++i)
      if (rows[i]->TreeLevel != static_cast<int>(i)) {
        Error("Mole: row " + std::to_string(i) + " is for tree level " + Text(rows[i]->TreeLevel) +
              "; rows must follow the levels");
        // One row out of place can shift all those after it, so only the first is reported.
        break;
      }
    // A reward's id serves as the id of its video placement too, so both must be spelled the same.
    for (const auto& row : rows)
      for (const std::string& reward : row->Rewards)
        if (!HasPlacement(reward))
          Error("Mole tree level " + Text(row->TreeLevel) + ": reward " + Quoted(reward) +
                " has no rewarded-video placement");
    for (const auto& row : module_.MoleRewardsDatas()) {
      const std::string id = Text(row->ID);
      const std::string from = "MoleRewards " + id;
      // Only for this type is the reward value a reward tier; for others the number means
      // something else and must not be looked up as one.
      if (row->Type == gd::MoleRewardsType::InstantGoldenAcorns) NeedTier(row->RewardValue, from);
      NeedText("MOLE_BOOSTER_" + id + "_NAME", from);
      NeedText("MOLE_BOOSTER_" + id + "_DESCRIPTION", from);
      NeedSprite("AssetBundles/moleboosteroffericons", "MOLEBOOSTER_" + id + "_Icon", from);
    }
  }

  void CheckMythicals() {
    for (const auto& row : module_.MythicalDatas()) {
      const std::string from = "Mythicals " + Quoted(row->Name);
      if (!HasVariant(row->Name, from)) continue;
      const std::string key = gd::UpperName(row->CleanName()) + "_" + row->Version();
      NeedText("MYTHICAL_NAME_" + key, from);
      NeedText("MYTHICAL_DESCRIPTION_" + key, from);
      NeedSprite(row->IconBundle(), row->IconId(), from);
      NeedSprite(row->DarkIconBundle(), row->DarkIconId(), from);
      // Mythicals need a third picture besides the light and dark icons, and it comes from a
      // bundle of its own.
      NeedSprite(gd::MythicalData::DaySevenIconBundle(), row->DaySevenIconId(), from);
    }
  }

  void CheckTasks() {
    for (const auto& row : module_.TaskDatas()) {
      const std::string from = "Tasks " + Text(row->ID);
      NeedTier(row->RewardTier, from);
      NeedText("TASK_NAME_" + Text(row->ID), from);
      NeedText("TASK_DESCRIPTION_" + Text(row->ID), from);
    }
  }

  void CheckAchievements() {
    for (const auto& row : module_.AchievementDatas()) {
      const std::string from = "Achievements " + Text(row->ID);
      if (row->Levels.empty()) Error(from + ": no levels");
      for (const gd::LevelData& level : row->Levels) {
        // Tiers and targets belong to a level, so the message names both the achievement and the
        // level.
        const std::string at = from + " level " + Text(level.Level);
        NeedTier(level.RewardTier, at);
        if (level.Data.empty()) Error(at + ": no targets");
        for (const gd::LevelTargetData& data : level.Data) CheckTarget(row->Type, data.Target, at);
      }
      NeedText("ACHIEVEMENT_HEADER_" + Text(row->ID), from);
      NeedText("ACHIEVEMENT_DESCRIPTION_" + Text(row->ID), from);
    }
  }

  // The same number names a species, tree, item sort, booster or consumable, depending on the
  // achievement type, so each type looks in its own table. A new type that refers to a row needs a
  // case here, or its targets go unchecked.
  void CheckTarget(gd::AchievementType type, int target, const std::string& from) {
    using Type = gd::AchievementType;
    switch (type) {
      case Type::AnimalVisit:
      case Type::DifferentAnimalVisits:
      case Type::ReachAnimalLevel:
        if (const auto animal = module_.GetSettingsForAnimalSpecies(
                static_cast<gd::AnimalEnum::AnimalSpecies>(target))) {
          // Visit descriptions name the animals in the plural.
          if (type != Type::ReachAnimalLevel)
            NeedText("ANIMAL_NAME_PLURAL_" + gd::UpperName(animal->CleanName()) + "_" +
                         animal->Version(),
                     from);
        } else {
          Error(from + ": species " + Text(target) + " has no Animals row");
        }
        break;
      // Despite the name of the type, the target is the ID of a tree and not a level.
      case Type::ReachTreeLevel:
        if (!module_.GetTreeDataById(target))
          Error(from + ": tree " + Text(target) + " has no Trees row");
        break;
      case Type::ReachItemLevel:
        if (!HasSort(target)) Error(from + ": item sort " + Text(target) + " has no Items row");
        break;
      case Type::ReachBoosterLevel:
        if (!module_.GetBoosterDataById(target))
          Error(from + ": booster " + Text(target) + " has no Booster row");
        break;
      case Type::UseConsumable:
        NeedConsumable(target, from);
        break;
      // The targets of the remaining types are not looked up in any table.
      default:
        break;
    }
  }

  void CheckDailyLogin() {
    using Type = gd::DailyLoginRewardType;
    // Raised before each comparison, so it is already 1 for the first row; the message subtracts 1
    // again to give the position counted from 0.
    int position = 0;
    for (const auto& row : module_.DailyLoginBonusDatas()) {
      const std::string from = "DailyLoginBonus day " + Text(row->Day);
      // The calendar finds the row to claim next by ID: the row at position i must be ID i + 1.
      if (++position != row->ID)
        Error(from + ": ID " + Text(row->ID) + " at position " + Text(position - 1) +
              " (the rows need IDs 1, 2, 3 ... in table order)");
      for (const gd::DailyLoginRewardData& reward : row->Rewards) {
        // For other reward types the value refers to no row, so fractions are allowed there.
        if (reward.Type != Type::HardCurrency && reward.Type != Type::Consumable) continue;
        // The value names a tier or a consumable by its shortest text: a whole number.
        if (reward.Value != std::floor(reward.Value)) {
          Error(from + ": " + std::to_string(reward.Value) + " is not a whole number");
          // Without this, the cast below would cut 1.5 down to 1 and check a tier or consumable
          // the row does not mean.
          continue;
        }
        const int value = static_cast<int>(reward.Value);
        if (reward.Type == Type::HardCurrency) {
          NeedTier(value, from);
          continue;
        }
        // A consumable reward needs two things: the row that describes it and a catalogue item
        // under which it is granted, for example reward_consumable_2 for the value 2.
        NeedConsumable(value, from);
        const std::string item = "reward_consumable_" + Text(value);
        if (!CatalogItem(item)) Error(from + ": no catalogue item " + Quoted(item));
      }
    }
  }

  void CheckFireflies() {
    // Only the first row is checked. The test for an empty list comes first because `front()`
    // needs a row.
    const auto& rows = module_.FirefliesBonusDatas();
    if (rows.empty() || rows.front()->BonusForTreeLevel.empty())
      Error("FirefliesBonus: the first row needs a bonus by tree level");
  }

  // Searches the rows the module handed over during the load. If that load failed, the list is
  // empty and each placement asked for is reported as missing.
  bool HasPlacement(const std::string& id) const {
    for (const json& entry : ads_)
      if (TextOf(entry, "PlacementId") == id) return true;
    return false;
  }

  // Points into `catalog_`, which is not changed after Run has loaded it, so the result stays
  // valid for the rest of the run. It is null when there is no such item.
  const json* CatalogItem(const std::string& id) const {
    for (const json& item : catalog_)
      if (TextOf(item, "ItemId") == id) return &item;
    return nullptr;
  }

  bool StoreHas(const char* store, const std::string& id) const {
    for (const json& item : Member(stores_, store))
      if (TextOf(item, "ItemId") == id) return true;
    return false;
  }

  void CheckShop() {
    for (const char* store : {"ECO_POINTS", "HARD_CURRENCY", "CONSUMABLES", "REROLLS", "MISC",
                              "PACKAGES", "REWARD_TIERS", "REWARD_CONSUMABLES"}) {
      // A store that is missing and one that has no items are reported alike; the loop below then
      // has nothing to visit.
      if (Member(stores_, store).empty()) Error(std::string("stores: no store ") + Quoted(store));
      for (const json& item : Member(stores_, store))
        if (!CatalogItem(TextOf(item, "ItemId")))
          Error(std::string("store ") + Quoted(store) + ": item " + Quoted(TextOf(item, "ItemId")) +
                " is not in the catalogue");
    }
    // A golden-acorn pack shows its "Currency"; the backend grants its bundle's "HC".
    for (const json& pack : Member(stores_, "HARD_CURRENCY")) {
      const std::string id = TextOf(pack, "ItemId");
      const json* item = CatalogItem(id);
      // The loop above has already reported a pack that is not in the catalogue.
      if (!item) continue;
      const json bundled = Member(Member(*item, "Bundle"), "BundledVirtualCurrencies");
      const json& data = Member(pack, "CustomData");
      const std::string shown = data.is_object() ? TextOf(data, "Currency") : std::string();
      if (Member(*item, "RealCurrencyPrices").empty())
        Error("store \"HARD_CURRENCY\": " + Quoted(id) + " is not sold for real money");
      // The amounts are compared as text: an "HC" of 100 needs a "Currency" of exactly "100".
      // Negative numbers and fractions such as 100.0 are not unsigned integers in the parsed JSON
      // and are refused before they are read.
      if (!bundled.contains("HC") || !bundled.at("HC").is_number_unsigned() ||
          shown != std::to_string(bundled.at("HC").get<std::uint64_t>()))
        Error("store \"HARD_CURRENCY\": the \"Currency\" of " + Quoted(id) +
              " is not the \"HC\" its bundle grants");
    }
    // This item and the placement after it are asked for by fixed names and not collected from
    // table rows.
    if (!StoreHas("MISC", "OFFLINE_SCORE_TRIPLE_HC"))
      Error("store \"MISC\": no item \"OFFLINE_SCORE_TRIPLE_HC\"");
    if (!HasPlacement("rewardFactor2"))
      Error("advertisement_videos: no placement \"rewardFactor2\"");
    // The name of a reroll is a placement id for the video type and a store item id for the
    // product type, so the type decides where to look.
    for (const auto& reroll : module_.DailyOffersRerollDatas()) {
      const std::string from = "dailyOffersRerollItems " + Quoted(reroll->Name);
      if (reroll->Type == Orlin::Shop::DailyOfferRerollType::Video && !HasPlacement(reroll->Name))
        Error(from + ": no rewarded-video placement");
      if (reroll->Type == Orlin::Shop::DailyOfferRerollType::Product &&
          !StoreHas("REROLLS", reroll->Name))
        Error(from + ": store \"REROLLS\" has no such item");
    }
  }

  void CheckRewardTiers() {
    // Each tier gives at most one error, with one of its users as an example. `users` has at least
    // one entry, because NeedTier creates the tier and adds the user together.
    for (const auto& [tier, users] : tiers_) {
      const std::string id = gd::RewardTierItemId(tier);
      const json* item = CatalogItem(id);
      if (!item || !Member(Member(*item, "Bundle"), "BundledVirtualCurrencies").contains("HC"))
        Error("reward tier " + Text(tier) + " (" + *users.begin() + "): no catalogue bundle " +
              Quoted(id) + " with \"HC\"");
    }
  }

  void CheckTexts() {
    // The gallery headers are needed once per type in use. They must be added before the loop over
    // `textKeys_` below, or they would not be checked.
    for (int type : animalTypes_) NeedText("GALLERY_ANIMALS_HEADER_TYPE_" + Text(type), "Animals");
    for (int type : itemTypes_) NeedText("GALLERY_ITEMS_HEADER_TYPE_" + Text(type), "Items");

    std::map<std::string, std::shared_ptr<gd::LocaData>> loca;  // a later row wins
    for (const auto& row : module_.LocaDatas()) loca[row->KEY] = row;
    for (const auto& [key, from] : textKeys_) {
      auto it = loca.find(key);
      if (it == loca.end()) {
        Error("Loca: no row for " + Quoted(key) + " (" + from + ")");
        // There is no row to look into, so the texts of the single languages are not reported as
        // well.
        continue;
      }
      CheckLocaTexts(*it->second, "Loca");
    }

    // For each id, the languages that have a text. A value with an empty text is left out and so
    // counts as missing.
    std::map<std::string, std::set<std::string>> names;
    for (const json& row : localizerRows_)
      for (const json& value : Member(row, "values"))
        if (!TextOf(value, "value").empty())
          names[TextOf(row, "id")].insert(TextOf(value, "language"));
    // `names[id]` gives an empty set for an unknown id, so a name that is missing altogether is
    // reported once for each of the four languages.
    for (const auto& [id, from] : localizerIds_)
      for (const char* language : kLocalizerLanguages)
        if (!names[id].count(language))
          Error("Localizer " + Quoted(id) + ": no " + language + " text (" + from + ")");
  }

  fs::path folder_;
  std::string appVersion_;
  std::vector<std::string> errors_;
  // Belongs to the checker, so each run starts with no tables loaded and the passes can keep
  // references to its rows.
  gd::GameDataModule module_;
  json title_ = json::object();
  json ads_ = json::array();
  json catalog_ = json::array();
  json stores_ = json::object();
  json localizerRows_ = json::array();
  // The "assets" part of each manifest read so far, by bundle path.
  std::map<std::string, json> manifests_;
  // Text keys the rows need, each with the first row that asked for it. The map is sorted, so the
  // errors come in the order of the keys.
  std::map<std::string, std::string> textKeys_;
  std::map<std::string, std::string> localizerIds_;
  // Each reward tier in use, with the rows that give it.
  std::map<int, std::set<std::string>> tiers_;
  std::set<int> animalTypes_;
  std::set<int> itemTypes_;
  int maxTreeLevel_ = 0;
};

}  // namespace

// A new checker for each call means no errors or tables carry over. The load replaces the app
// version and the game data services of the whole process for a while, so two checks must not run
// at the same time.
std::vector<std::string> CheckContent(const std::filesystem::path& folder,
                                      const std::string& appVersion) {
  return Checker(folder, appVersion).Run();
}

}  // namespace orlin::content

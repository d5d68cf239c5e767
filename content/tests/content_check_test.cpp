/*
 * Runs the content checker on the shipped content, which must give no errors, and on copies with
 * planted faults, which must give errors that name them. Each test first sets up a
 * GameEnvironment, since the check loads game data through the engine; the fault tests then make a
 * ContentCopy, edit or delete files in it and check the copy. The parameterised test takes its
 * faults from a table of a name, an edit and a part of the expected message. The folders are
 * temporary and are deleted when their objects go out of scope.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/tests/content_checker.h"
#include "engine/core/application.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = ORLIN_CONTENT_DIR;
constexpr const char* kAppVersion = ORLIN_APP_VERSION;

// Puts each error on its own indented line for a failure message; an empty list gives an empty
// text.
std::string Joined(const std::vector<std::string>& errors) {
  std::string text;
  for (const std::string& error : errors) text += "\n  " + error;
  return text;
}

// Compares by substring, so a test can name the fault without the prefix the checker puts before
// it.
bool AnyContains(const std::vector<std::string>& errors, const std::string& part) {
  for (const std::string& error : errors)
    if (error.find(part) != std::string::npos) return true;
  return false;
}

// What the check runs in: an engine with a fresh settings store and data folder (the table
// cache of the game data goes there).
class GameEnvironment {
 public:
  explicit GameEnvironment(const std::string& name)
      // One folder per process: two checkouts may run this test at once.
      : data_(fs::path(testing::TempDir()) /
              ("orlin-content-data-" + name + "-" + std::to_string(::getpid()))) {
    // Process ids are reused, so a folder left by a run that was cut short may bear the same name.
    fs::remove_all(data_);
    fs::create_directories(data_);
    engine::Application::SetDataDirectory(data_.string());
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
  }
  ~GameEnvironment() {
    engine::SettingsStore::SetDefault(nullptr);
    // The error_code overload reports a failed removal without throwing, which in a destructor
    // would end the program.
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

 private:
  engine::HeadlessApp app_;
  fs::path data_;
};

// A copy of the shipped content that a test may break.
class ContentCopy {
 public:
  explicit ContentCopy(const std::string& name)
      // One folder per process: two checkouts may run this test at once.
      : root_(fs::path(testing::TempDir()) /
              ("orlin-content-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    // The tests change only this copy, so `kContent` stays as shipped for the tests that read it
    // directly.
    fs::copy(kContent, root_, fs::copy_options::recursive);
  }
  ~ContentCopy() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Reads the JSON file, lets `change` alter it and writes it back. The inner block closes the
  // input before the same file is opened for writing. A failed ASSERT leaves only this method; the
  // test itself goes on.
  void Edit(const std::string& file, const std::function<void(json&)>& change) {
    json value;
    {
      std::ifstream in(root_ / file);
      ASSERT_TRUE(in) << file;
      in >> value;
    }
    change(value);
    // The temporary stream is closed at the end of this statement, so a following Check reads the
    // whole file.
    std::ofstream(root_ / file) << value.dump(1);
  }
  // `fs::remove` gives false for a file that does not exist, so a fault aimed at a renamed file
  // fails here instead of changing nothing.
  void Remove(const std::string& file) { ASSERT_TRUE(fs::remove(root_ / file)) << file; }

  std::vector<std::string> Check(const std::string& version = kAppVersion) const {
    return orlin::content::CheckContent(root_, version);
  }

 private:
  fs::path root_;
};

// Removes the first entry of `list` whose `key` equals `value`.
void Erase(json& list, const char* key, const json& value) {
  // The loop ends right after the erase, which makes `it` invalid. When nothing matches, the test
  // fails, since the fault would not have been planted.
  for (auto it = list.begin(); it != list.end(); ++it)
    if ((*it)[key] == value) {
      list.erase(it);
      return;
    }
  FAIL() << "no entry with " << key << " " << value.dump();
}

// Returns a reference into `list`, so that callers can alter the entry in place. FAIL needs a
// function that returns void, hence ADD_FAILURE and a static null value to refer to.
json& Find(json& list, const char* key, const json& value) {
  for (json& entry : list)
    if (entry[key] == value) return entry;
  ADD_FAILURE() << "no entry with " << key << " " << value.dump();
  static json none;
  return none;
}

constexpr const char* kTables = "backend/JSON/";

TEST(ContentCheck, ShippedContentIsConsistent) {
  GameEnvironment environment("shipped");
  const std::vector<std::string> errors = orlin::content::CheckContent(kContent, kAppVersion);
  EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST(ContentCheck, DanglingSpeciesMissingMoleRowAndMissingTierGiveThreeErrors) {
  GameEnvironment environment("three-faults");
  ContentCopy copy("three-faults");
  copy.Edit(std::string(kTables) + "Items_v1.json",
            [](json& items) { items[0]["Animals"][0]["Animals"][0]["Species"] = 999; });
  copy.Edit(std::string(kTables) + "Mole_v1.json", [](json& rows) { Erase(rows, "TreeLevel", 5); });
  copy.Edit("backend/catalog.json",
            [](json& catalog) { Erase(catalog["Items"], "ItemId", "reward_tier_3"); });
  // The store entry goes together with the catalogue item; left in, it would add a fourth error, a
  // store item that is not in the catalogue.
  copy.Edit("backend/stores.json", [](json& stores) {
    Erase(stores["Stores"]["REWARD_TIERS"], "ItemId", "reward_tier_3");
  });

  const std::vector<std::string> errors = copy.Check();
  // The exact count shows that no fault drags others along: the missing level 5, for example, must
  // not also report the rows after it as shifted.
  ASSERT_EQ(errors.size(), 3u) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "species 999 has no Animals row")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "Mole: no row for tree level 5")) << Joined(errors);
  EXPECT_TRUE(AnyContains(errors, "reward tier 3")) << Joined(errors);
}

struct Fault {
  // Also becomes part of the temporary folder names and the name of the test, so it must be unique
  // and hold only letters, digits and underscores.
  const char* name;
  std::function<void(ContentCopy&)> apply;
  const char* message;  // a part of the error that names the fault
};

class ContentFault : public testing::TestWithParam<Fault> {};

TEST_P(ContentFault, IsReportedByName) {
  GameEnvironment environment(GetParam().name);
  ContentCopy copy(GetParam().name);
  GetParam().apply(copy);
  const std::vector<std::string> errors = copy.Check();
  // Looks only for the named error, because one edit may cause several: a species switched off is
  // missed by each row that refers to it.
  EXPECT_TRUE(AnyContains(errors, GetParam().message)) << Joined(errors);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ContentFault,
    testing::Values(
        Fault{"socket_sort",
              [](ContentCopy& c) {
                c.Edit(std::string(kTables) + "Sockets_v1.json",
                       [](json& s) { s[0]["AllowedItems"][0]["Items"].push_back(999); });
              },
              "item sort 999 has no Items row"},
        Fault{"tree_socket",
              [](ContentCopy& c) {
                // Step 3 of the first tree is the one for level 3, which the expected message
                // names.
                c.Edit(std::string(kTables) + "Trees_v1.json",
                       [](json& doc) { doc[0]["TreeUpdateSteps"][3]["SocketName"] = "Attic"; });
              },
              "level 3: socket \"Attic\" has no Sockets row"},
        // A row switched off does not exist: rows that name it dangle.
        Fault{"inactive_animal",
              [](ContentCopy& c) {
                c.Edit(std::string(kTables) + "Animals_v1.json",
                       [](json& a) { Find(a, "Name", "Bear_V1")["Active"] = false; });
              },
              "species 515 has no Animals row"},
        Fault{"loca_row",
              [](ContentCopy& c) {
                c.Edit(std::string(kTables) + "Loca_v1.json",
                       [](json& l) { Erase(l, "KEY", "ITEM_NAME_ROCK"); });
              },
              "no row for \"ITEM_NAME_ROCK\""},
        Fault{"loca_language",
              [](ContentCopy& c) {
                c.Edit(std::string(kTables) + "Loca_v1.json",
                       [](json& l) { Find(l, "KEY", "MYTHICAL_NAME_UNICORN_V1").erase("IT"); });
              },
              "\"MYTHICAL_NAME_UNICORN_V1\": no IT text"},
        Fault{"localizer_name",
              [](ContentCopy& c) {
                c.Edit("Resources/Localizer.asset.json", [](json& r) {
                  Erase(r["fields"]["localizationAsset"]["localizationData"], "id", "Treetop");
                });
              },
              "Localizer \"Treetop\": no German text"},
        Fault{"sprite",
              [](ContentCopy& c) {
                // The manifest still lists the sprite, but its file is gone; the next fault is the
                // reverse, a file without its manifest entry.
                c.Remove("StreamingAssets/AssetBundles/itemsprites/Icon_Moss.png");
              },
              "no sprite \"Icon_Moss\" in AssetBundles/itemsprites"},
        Fault{"sprite_manifest",
              [](ContentCopy& c) {
                c.Edit("StreamingAssets/AssetBundles/unicornmythicalsprites/manifest.json",
                       [](json& m) { m["assets"].erase("Icon_Unicorn_V1"); });
              },
              "no sprite \"Icon_Unicorn_V1\" in AssetBundles/unicornmythicalsprites"},
        // The screens name their icons and frames: each must be drawn.
        Fault{"screen_icon",
              [](ContentCopy& c) { c.Remove("StreamingAssets/AssetBundles/icons/Calendar.png"); },
              "scenes/Game.json: no picture \"Calendar\" in AssetBundles/icons"},
        Fault{"dialog_frame",
              [](ContentCopy& c) {
                c.Edit("StreamingAssets/AssetBundles/frames/manifest.json",
                       [](json& m) { m["assets"].erase("Panel"); });
              },
              "archetypes/UI/Dialogs/RateMeDialogue.json: no picture \"Panel\" in "
              "AssetBundles/frames"},
        Fault{"preloca",
              [](ContentCopy& c) {
                c.Edit("Resources/PreLoca.json", [](json& p) { p[0]["FR"] = ""; });
              },
              ": no FR text"},
        Fault{"mole_placement",
              [](ContentCopy& c) {
                c.Edit("backend/title_data.json", [](json& doc) {
                  Erase(doc["advertisement_videos"], "PlacementId", "MOLE_VISITS_5");
                });
              },
              "reward \"MOLE_VISITS_5\" has no rewarded-video placement"},
        Fault{"mole_reward_position",
              [](ContentCopy& c) {
                c.Edit(std::string(kTables) + "Mole_v1.json",
                       [](json& m) { m[0]["Rewards"][0] = "MOLE_ECOGEN_7"; });
              },
              "reward id \"MOLE_ECOGEN_7\" names no MoleRewards row"},
        Fault{"reroll_product",
              [](ContentCopy& c) {
                c.Edit("backend/title_data.json", [](json& doc) {
                  doc["dailyOffersRerollItems"].push_back({{"Name", "REROLL_9"}, {"Type", 2}});
                });
              },
              "\"REROLL_9\": store \"REROLLS\" has no such item"},
        Fault{"table_version",
              [](ContentCopy& c) {
                c.Edit("backend/title_data.json", [](json& doc) {
                  doc["android_config_NEW"][0]["JsonVersions"]["MythicalsVersion"] = 0;
                });
              },
              "MythicalsVersion is 0"},
        Fault{"table_file",
              [](ContentCopy& c) { c.Remove(std::string(kTables) + "Booster_v1.json"); },
              "Booster_v1"},
        Fault{"login_tier",
              [](ContentCopy& c) {
                // The first reward of the second row becomes 1.5, which `std::to_string` prints as
                // 1.500000 in the message.
                c.Edit(std::string(kTables) + "DailyLoginBonus_v1.json",
                       [](json& d) { d[1]["Rewards"][0]["Value"] = 1.5; });
              },
              "DailyLoginBonus day 2: 1.500000 is not a whole number"},
        Fault{"login_ids_from_zero",
              [](ContentCopy& c) {
                c.Edit(std::string(kTables) + "DailyLoginBonus_v1.json", [](json& d) {
                  // Row 0 gets ID 0 where ID 1 is needed, so the first row is already reported.
                  for (std::size_t i = 0; i < d.size(); ++i) d[i]["ID"] = i;
                });
              },
              "DailyLoginBonus day 1: ID 0 at position 0"}),
    [](const testing::TestParamInfo<Fault>& param) { return std::string(param.param.name); });

TEST(ContentCheck, AppVersionWithoutConfigEntryIsReported) {
  GameEnvironment environment("version");
  // The folder is the shipped one, so the version that matches no config entry is the only thing
  // wrong here.
  const std::vector<std::string> errors = orlin::content::CheckContent(kContent, "9.9.9");
  EXPECT_TRUE(AnyContains(errors, "app version 9.9.9")) << Joined(errors);
}

}  // namespace

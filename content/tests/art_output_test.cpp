// The drawn art (scripts/make_art.py) as the game finds it: every icon the game data names is a
// sprite of its bundle with a transparent ground, drawn at twice the size it is shown, and
// every picture a screen shows in a slot of fixed size has at least two pixels per point there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/booster_data.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/item_data.h"
#include "backend/gamedata/mythical_data.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/application.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/testing/headless_app.h"

namespace {

namespace fs = std::filesystem;
namespace gd = Orlin::GameData;
using nlohmann::json;

const fs::path kContent = ORLIN_CONTENT_DIR;

// The sizes (points) the screens show each kind of icon at; the drawings are twice as big.
constexpr int kCreature = 72;  // animal, item and mythical icons
constexpr int kOffer = 80;     // booster, consumable and mole-booster icons

template <class Row>
std::vector<std::shared_ptr<Row>> ReadTable(const std::string& table) {
  std::ifstream in(kContent / "backend/JSON" / (table + "_v1.json"));
  std::stringstream text;
  text << in.rdbuf();
  return gd::GameDataReader(table).ReadList<Row>(text.str());
}

// A PNG's colour type (byte 25 of the file): 6 is RGBA, 4 grey with alpha.
int PngColourType(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[26] = {};
  in.read(header, sizeof header);
  return in ? static_cast<unsigned char>(header[25]) : -1;
}

struct Icon {
  std::string bundle;  // "AssetBundles/itemsprites"
  std::string asset;
  int points;
};

class ArtOutput : public testing::Test {
 protected:
  ArtOutput() { engine::Application::SetDataPath(kContent.string()); }

  std::shared_ptr<engine::Sprite> Load(const std::string& bundlePath, const std::string& asset) {
    auto& bundle = bundles_[bundlePath];
    if (!bundle) bundle = engine::AssetBundle::LoadFromFile(bundlePath);
    return bundle ? bundle->LoadAsset<engine::Sprite>(asset) : nullptr;
  }

  // The icons the rows name, each with the size it is shown at.
  static std::vector<Icon> NamedIcons() {
    std::vector<Icon> icons;
    for (const auto& row : ReadTable<gd::AnimalData>("Animals")) {
      icons.push_back({row->IconBundle(), row->IconId(), kCreature});
      icons.push_back({row->DarkIconBundle(), row->DarkIconId(), kCreature});
    }
    for (const auto& row : ReadTable<gd::ItemData>("Items")) {
      icons.push_back({gd::ItemData::IconBundle(), row->IconId(), kCreature});
      icons.push_back({gd::ItemData::DarkIconBundle(), row->DarkIconId(), kCreature});
    }
    for (const auto& row : ReadTable<gd::MythicalData>("Mythicals")) {
      icons.push_back({row->IconBundle(), row->IconId(), kCreature});
      icons.push_back({row->DarkIconBundle(), row->DarkIconId(), kCreature});
      icons.push_back({gd::MythicalData::DaySevenIconBundle(), row->DaySevenIconId(), kCreature});
    }
    for (const auto& row : ReadTable<gd::BoosterData>("Booster"))
      icons.push_back({"AssetBundles/boosteroffericons",
                       "BOOSTER_" + std::to_string(row->ID) + "_Icon", kOffer});
    for (const auto& row : ReadTable<gd::ConsumableData>("Consumables"))
      icons.push_back({"AssetBundles/consumableoffericons",
                       "CONSUMABLE_" + std::to_string(row->ID) + "_OfferIcon", kOffer});
    for (const auto& row : ReadTable<gd::MoleRewardsData>("MoleRewards"))
      icons.push_back({"AssetBundles/moleboosteroffericons",
                       "MOLEBOOSTER_" + std::to_string(row->ID) + "_Icon", kOffer});
    return icons;
  }

  engine::HeadlessApp app_;
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> bundles_;
};

TEST_F(ArtOutput, EveryIconTheGameDataNamesIsDrawnAtTwiceItsSizeOnATransparentGround) {
  const std::vector<Icon> icons = NamedIcons();
  ASSERT_GE(icons.size(), 15u * 2 + 10 * 2 + 3 * 3);
  for (const Icon& icon : icons) {
    const std::string what = icon.bundle + "/" + icon.asset;
    const auto sprite = Load(icon.bundle, icon.asset);
    ASSERT_TRUE(sprite) << what << " is not drawn";
    const auto& texture = *sprite->GetTexture();
    EXPECT_EQ(texture.Width(), 2 * icon.points) << what;
    EXPECT_EQ(texture.Height(), 2 * icon.points) << what;
    // Shown at its own size: its native size is its display size.
    EXPECT_FLOAT_EQ(sprite->GetRect().Size().x / sprite->PixelsPerUnit() * 100.0f,
                    static_cast<float>(icon.points))
        << what;
    const fs::path file = kContent / "StreamingAssets" / icon.bundle / (icon.asset + ".png");
    EXPECT_EQ(PngColourType(file), 6) << what << ": no alpha channel";
    // The picture stands on nothing: its corners are clear, and it fills a good part of its
    // square (not a dot, not a blank).
    EXPECT_EQ(texture.GetPixel(0, 0).a, 0) << what;
    EXPECT_EQ(texture.GetPixel(texture.Width() - 1, texture.Height() - 1).a, 0) << what;
    std::size_t drawn = 0;
    for (std::size_t i = 3; i < texture.Pixels().size(); i += 4) drawn += texture.Pixels()[i] > 0;
    EXPECT_GT(drawn * 5, texture.Pixels().size() / 4) << what << ": mostly blank";
  }
}

// Walks a scene document's nodes with their path.
void EachNode(const json& nodes, const std::string& parent,
              const std::function<void(const json&, const std::string&)>& visit) {
  for (const json& node : nodes) {
    const std::string path = parent + "/" + node.value("name", std::string("?"));
    visit(node, path);
    if (node.contains("children")) EachNode(node["children"], path, visit);
  }
}

// Every drawn picture a screen shows in a slot of fixed size (its anchors together), stretched
// or kept in proportion, has at least two of its pixels per point of the slot.
TEST_F(ArtOutput, ThePicturesOfTheScreensHaveTwoPixelsPerPointOfTheirSlots) {
  std::ifstream in(kContent / "scenes/Game.json");
  const json scene = json::parse(in);
  int checked = 0;
  EachNode(scene["nodes"], "", [&](const json& node, const std::string& path) {
    if (!node.contains("rectTransform") || !node.contains("components")) return;
    const json& rect = node["rectTransform"];
    if (rect.value("anchorMin", json()) != rect.value("anchorMax", json())) return;
    for (const json& component : node["components"]) {
      if (component.value("class", "") != "Engine.UI.Image" || !component.contains("fields"))
        continue;
      const json& fields = component["fields"];
      const std::string name = fields.value("m_Sprite", json()).is_string()
                                   ? fields["m_Sprite"].get<std::string>()
                                   : std::string();
      if (!name.starts_with("bundle:") || fields.value("m_Type", "") == "Sliced") continue;
      const std::size_t slash = name.find('/');
      const auto sprite = Load("AssetBundles/" + name.substr(7, slash - 7), name.substr(slash + 1));
      ASSERT_TRUE(sprite) << path << ": " << name;
      const float w = static_cast<float>(sprite->GetTexture()->Width());
      const float h = static_cast<float>(sprite->GetTexture()->Height());
      const float sx = rect["sizeDelta"][0].get<float>(), sy = rect["sizeDelta"][1].get<float>();
      // Points per pixel where the slot shows it.
      const float scale = fields.value("m_PreserveAspect", false) ? std::min(sx / w, sy / h)
                                                                  : std::max(sx / w, sy / h);
      EXPECT_LE(scale, 0.5f) << path << ": " << name << " is " << w << " x " << h
                             << " pixels in a slot of " << sx << " x " << sy;
      ++checked;
    }
  });
  // The counters', the side buttons' and the round buttons' pictures at least.
  EXPECT_GE(checked, 2 + 4 + 3);
}

}  // namespace

// The art lists on the engine's asset bundles, through the rows that start the loads.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "backend/art/art_lists.h"
#include "backend/art/utilities.h"
#include "backend/gamedata/animal_data.h"
#include "backend/gamedata/mythical_data.h"
#include "engine/core/application.h"
#include "engine/core/routine_scheduler.h"
#include "engine/render/screen_capture.h"
#include "engine/testing/headless_app.h"

namespace {

namespace fs = std::filesystem;
using namespace Orlin;

// Gives the tests a content folder on disk with one real bundle, a manifest and a 2 x 2 picture,
// so loads go through the engine's own bundle code. The data path and the art lists are global to
// the process, so both are put back afterwards.
class BundleArt : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test programs that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("orlin-art-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    saved_ = engine::Application::DataPath();
    engine::Application::SetDataPath(folder_.string());
    const fs::path bundle = folder_ / "StreamingAssets/AssetBundles/foxanimalsprites";
    fs::create_directories(bundle);
    // The stream is a temporary, so the manifest is written and closed by the end of this
    // statement, before anything can read it.
    std::ofstream(bundle / "manifest.json")
        << R"({"assets":{"Icon_Fox_V1":{"kind":"sprite","file":"Icon_Fox_V1.png"}}})";
    // Four bytes for each of the 2 x 2 pixels make 16; the screenshot call then turns this frame
    // buffer into the PNG that the manifest names.
    engine::FrameBuffer::Set(2, 2, std::vector<std::uint8_t>(16, 200));
    ASSERT_TRUE(engine::ScreenCapture::CaptureScreenshot((bundle / "Icon_Fox_V1.png").string()));
    Art::ResetArtLists();
  }
  void TearDown() override {
    // Loads are stopped before the lists are reset and the folder removed, so none resumes on a
    // cleared cache or on missing files.
    engine::RoutineScheduler::Main().StopAll(this);
    Art::ResetArtLists();
    engine::Application::SetDataPath(saved_);
    fs::remove_all(folder_);
  }
  // Takes done by reference because the callback sets it during the steps. Twenty frames is the
  // limit for a load, after which the test fails instead of hanging.
  void Run(engine::Routine routine, const bool& done) {
    engine::RoutineScheduler::Main().Start(std::move(routine), this);
    for (int i = 0; i < 20 && !done; ++i) app_.Step();
    ASSERT_TRUE(done);
  }

  engine::HeadlessApp app_;
  fs::path folder_;
  std::string saved_;
};

TEST_F(BundleArt, RowsLoadTheirIconsOrGetNone) {
  GameData::AnimalData fox;
  // The row makes both names from this one: the bundle foxanimalsprites and, in it, the asset
  // Icon_Fox_V1.
  fox.Name = "Fox_V1";
  bool done = false;
  SpritePtr icon;
  Run(fox.GetIcon([&](const SpritePtr& s) {
    icon = s;
    done = true;
  }),
      done);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->GetRect().Size(), glm::vec2(2, 2));

  fox.Name = "Fox_V2";  // no such asset in the bundle
  done = false;
  // Cleared along with the flag, so the icon of the first load cannot be mistaken for a result of
  // this one.
  icon = nullptr;
  Run(fox.GetIcon([&](const SpritePtr& s) {
    icon = s;
    done = true;
  }),
      done);
  EXPECT_FALSE(icon);

  GameData::MythicalData unicorn;  // no bundle at all: called back with none
  unicorn.Name = "Unicorn_V1";
  done = false;
  Run(unicorn.GetIcon([&](const SpritePtr& s) {
    icon = s;
    done = true;
  }),
      done);
  EXPECT_FALSE(icon);
  EXPECT_TRUE(app_.Log().Contains(
      engine::LogType::Log, "Failed to load AssetBundle! - AssetBundles/unicornmythicalsprites"));
  // Both fox rows share one cached bundle, and the unicorn's miss is kept in the mythical list,
  // not in this one.
  EXPECT_EQ(Art::AnimalSpriteList::Assets().size(), 1u);
}

TEST_F(BundleArt, EditorSetArtLookups) {
  auto white = std::make_shared<engine::Sprite>();
  auto later = std::make_shared<engine::Sprite>();
  auto dark = std::make_shared<engine::Sprite>();
  Utilities utilities;
  // Two entries for the same type: the lookup below must return the icon of the last one.
  utilities.animalCategoryIcons = {{GameData::AnimalEnum::AnimalType::Bird, white, dark},
                                   {GameData::AnimalEnum::AnimalType::Bird, later, dark}};
  utilities.itemCategoryIcons = {{GameData::ItemEnum::ItemType::Bark, white, dark}};
  utilities.ecoIcon = white;
  utilities.hcIcon = dark;
  EXPECT_EQ(utilities.GetWhiteAnimalCategoryIconByType(GameData::AnimalEnum::AnimalType::Bird),
            later);
  // A type without an entry gives no sprite rather than that of another type.
  EXPECT_FALSE(
      utilities.GetDarkAnimalCategoryIconByType(GameData::AnimalEnum::AnimalType::Reptile));
  // The flag picks the variant: false gives the dark icon.
  EXPECT_EQ(utilities.GetItemCategoryIconByType(GameData::ItemEnum::ItemType::Bark, false), dark);
  EXPECT_EQ(utilities.GetCurrencyIconByType(0), white);
  EXPECT_EQ(utilities.GetCurrencyIconByType(1), dark);
  // A currency number other than 0 and 1 gets the same icon as 1.
  EXPECT_EQ(utilities.GetCurrencyIconByType(7), dark);
  // No polaroids were set, so the lookup has nothing to return and gives null.
  EXPECT_EQ(utilities.GetAnimalGalleryPolaroidsByRarity(GameData::AnimalEnum::AnimalRarity::Epic),
            nullptr);
}

}  // namespace

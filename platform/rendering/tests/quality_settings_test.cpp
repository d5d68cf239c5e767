/*
 * Covers the path from device figures to a quality level and on to the settings applied for it.
 * Tests fake the device and screen, let the automatic choice run, then read the engine's level and
 * the values that depend on it. The estimate is checked first on its own, then the choice with its
 * per-level custom data, and last the component that passes a level on to cameras, reflections and
 * lights. The custom data comes from an asset that the fixture can provide or withhold during a
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/log_capture.h"
#include "platform/core/resource_asset.h"
#include "platform/rendering/game_quality_settings.h"
#include "platform/rendering/quality_level_estimate.h"
#include "platform/rendering/reflection_fx.h"
#include "platform/rendering/runtime_quality_settings.h"

namespace Quarn::Rendering {
namespace {

using engine::GraphicsDevice;
using engine::QualitySettings;

struct DeviceCase {
  int shaderLevel, processors, memory, expected;
};

// The expected values are a base from the shader level times a processor factor and a memory
// factor. Level 15 gives 1300 x 2 = 2600 with five processors, while level 25 gives 2000 x 3 =
// 6000 with six. In the last row two processors add nothing and 100 MB halves 1000 to 500. The
// rows sit on or beside the limits, as with 128 and 129 MB.
TEST(QualityLevelEstimateTest, DeviceEstimateFollowsShaderProcessorsAndMemory) {
  const DeviceCase cases[] = {
      {45, 8, 2048, 18000},  // 3000 x 3 x 2
      {45, 3, 128, 3000},    // three processors double, exactly 128 MB halves
      {5, 1, 512, 2000},     // exactly 512 MB doubles
      {15, 5, 300, 2600},    // five processors double; memory in between keeps
      {25, 6, 129, 6000},   {9, 2, 100, 500},
  };
  for (const DeviceCase& c : cases)
    EXPECT_EQ(QualityLevelEstimate::DeviceEstimate(c.shaderLevel, c.processors, c.memory),
              c.expected)
        << c.shaderLevel << " " << c.processors << " " << c.memory;
}

// The loader reads provide_ and asset_ at each call, so a test can make the asset appear or vanish
// midway. The destructor resets the screen to keep one test's resolution from reaching the next.
class QualityTest : public ::testing::Test {
 protected:
  QualityTest() {
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      if (name == "RuntimeQualitySettings" && provide_) return asset_;
      return nullptr;
    });
  }
  ~QualityTest() override { engine::Screen::Reset(); }

  void Device(int shader, int processors, int memory, int width, int height) {
    GraphicsDevice::SetShaderLevel(shader);
    GraphicsDevice::SetProcessorCount(processors);
    GraphicsDevice::SetMemorySize(memory);
    engine::Screen::SetResolution(width, height);
  }
  // The pairs keep their order, which matters because the first of two equal keys is the one
  // found.
  static RuntimeQualitySettings::CustomQualitySettings Level(
      std::vector<RuntimeQualitySettings::CustomQualitySettings::Pair> pairs) {
    RuntimeQualitySettings::CustomQualitySettings s;
    s.data = std::move(pairs);
    return s;
  }

  engine::HeadlessApp app_;
  std::shared_ptr<RuntimeQualitySettings> asset_ = std::make_shared<RuntimeQualitySettings>();
  bool provide_ = true;
};

// Both x figures fit 3.6 + 0.00003 per pixel: 1080 x 1920 is 2073600 pixels, giving 62.208 + 3.6 =
// 65.808. The limits around the weak device are x times 30 and x times 80, which leads to level 1.
TEST_F(QualityTest, WeakAndStrongDevicesGetTheirLevels) {
  engine::LogCapture log;
  // A strong phone: 1080 x 1920, x = 65.808; 65.808 x 200 < 18000 <= 65.808 x 320.
  Device(45, 8, 2048, 1080, 1920);
  RuntimeQualitySettings::AutoChooseQualityLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_TRUE(
      log.Contains(engine::LogType::Log, "1080x1920 need 65.808 has 18000 = Beautiful level"));
  // A weak one: 540 x 960, x = 19.152, has = 2000 / 2 = 1000: 574.6 < 1000 < 1532.
  Device(25, 2, 128, 540, 960);
  RuntimeQualitySettings::AutoChooseQualityLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
}

TEST_F(QualityTest, SingleLevelAndMoreLevelsThanThresholds) {
  // At 320 x 480, x is only 8.208, and 8.208 x 320 = 2626.6 is far below 18000. The device is past
  // the highest threshold, so only the number of levels can hold the result down.
  Device(45, 8, 2048, 320, 480);
  QualitySettings::SetLevels({{"Only"}});
  RuntimeQualitySettings::AutoChooseQualityLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  // Eight levels: the threshold table's last level is the highest chosen.
  QualitySettings::SetLevels(std::vector<engine::QualityLevel>(8, engine::QualityLevel{"L"}));
  RuntimeQualitySettings::AutoChooseQualityLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST_F(QualityTest, CustomSettingsByLevelKeyAndType) {
  asset_->customQualitySettings = {
      Level({{"shaderLOD", "150"}, {"planarReflection", "False"}, {"shaderLOD", "999"}}),
      Level({{"shaderLOD", ""}, {"planarReflectionQuality", "3"}, {"bad", "many"}}),
  };
  // Each Get names its default in the second argument and the level in the third. The defaults
  // differ from the stored values, so a wrong fallback would show.
  EXPECT_EQ(asset_->Get<int>("shaderLOD", 300, 0), 150);  // the first pair wins
  EXPECT_FALSE(asset_->Get<bool>("planarReflection", true, 0));
  EXPECT_EQ(asset_->Get<int>("shaderLOD", 300, 1), 300);  // an empty value is not set
  // Above the last entry: the last entry.
  EXPECT_EQ(
      asset_->Get<ReflectionFx::Quality>("planarReflectionQuality", ReflectionFx::Quality::Low, 9),
      ReflectionFx::Quality::Ultra);
  EXPECT_EQ(asset_->Get<int>("missing", 7, 0), 7);
  // A negative level is the current one, clamped into the entries.
  QualitySettings::SetQualityLevel(0);
  // No level is passed here, so the current level 0 set above selects the first entry and its 150.
  EXPECT_EQ(RuntimeQualitySettings::GetCustomData<int>("shaderLOD", 1), 150);
  {
    engine::LogCapture log;
    // Text that does not parse as the requested type gives the default and logs an error naming
    // the key, unlike the empty value above.
    EXPECT_EQ(asset_->Get<int>("bad", 5, 1), 5);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "\"bad\""));
  }
  // Withholding the asset is not enough if it was already found and kept, so its entries are
  // cleared too; either way 42 comes back.
  provide_ = false;
  asset_->customQualitySettings.clear();
  EXPECT_EQ(RuntimeQualitySettings::GetCustomData<int>("shaderLOD", 42), 42);
}

TEST_F(QualityTest, ApplyingSetsTheShaderLodAndRaisesTheEvent) {
  asset_->customQualitySettings = {Level({{"shaderLOD", "200"}})};
  int raised = 0;
  RuntimeQualitySettings::OnQualityChanged().Add([&] { ++raised; });
  // Without an asset the choice is made but nothing is applied.
  provide_ = false;
  Device(45, 8, 2048, 1080, 1920);
  // A marker value: it is still 1 afterwards only if nothing wrote the shader LOD.
  QualitySettings::SetGlobalMaximumLOD(1);
  RuntimeQualitySettings::AutoChooseQualityLevel();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(QualitySettings::GlobalMaximumLOD(), 1);
  EXPECT_EQ(raised, 0);
  // The asset is looked for again at every access until found.
  provide_ = true;
  RuntimeQualitySettings::AutoChooseQualityLevel();
  EXPECT_EQ(QualitySettings::GlobalMaximumLOD(), 200);
  EXPECT_EQ(raised, 1);
}

class GameQualityTest : public QualityTest {
 protected:
  // Fields are filled while the node is inactive, because the component reads them when it is
  // activated. A forced level of -1 leaves the choice to the device figures; null cameras and
  // lights are left out of the lists.
  GameQualitySettings* Make(int forced, engine::Camera* camera, engine::Light* light) {
    engine::SceneNode* node = engine::SceneNode::Create("Quality");
    node->SetActive(false);
    auto* q = node->AddComponent<GameQualitySettings>();
    q->forcedQualityLevel = forced;
    if (camera) q->cameras.emplace_back(camera);
    if (light) q->lights.emplace_back(light);
    node->SetActive(true);
    return q;
  }
};

TEST_F(GameQualityTest, ZeroFillRateChoosesTheLowestLevel) {
  Device(45, 8, 2048, 1080, 1920);
  // The same device and screen reach level 4 in the tests above, so level 0 here comes from the
  // fill rate alone.
  GraphicsDevice::SetPixelFillrate(0);
  Make(-1, nullptr, nullptr);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
  EXPECT_EQ(GameQualitySettings::Settings().overallQuality, 0);
  EXPECT_FALSE(GameQualitySettings::Settings().bloom);
}

TEST_F(GameQualityTest, TopLevelReachesCamerasReflectionsAndLights) {
  // The small screen puts this device at the top level, 5, without forcing it.
  Device(45, 8, 2048, 320, 480);
  auto* camera = engine::SceneNode::Create("Cam")->AddComponent<engine::Camera>();
  auto* fx = camera->Node()->AddComponent<ReflectionFx>();
  auto* light = engine::SceneNode::Create("Sun")->AddComponent<engine::Light>();
  // An unusual colour, so that the later check shows the ambient light was left as the scene had
  // it.
  engine::RenderSettings::SetAmbientLight({0.1f, 0.2f, 0.3f, 1});
  Make(-1, camera, light);
  // A reference, so the checks after the second Make read the new values through the same name.
  const auto& s = GameQualitySettings::Settings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(camera->GetRenderingPath(), engine::RenderingPath::DeferredLighting);
  EXPECT_EQ(camera->GetDepthTextureMode(), engine::DepthTextureMode::DepthNormals);
  EXPECT_EQ(fx->quality, ReflectionFx::Quality::High);
  EXPECT_TRUE(fx->updateQuality);
  EXPECT_TRUE(fx->Enabled());
  EXPECT_EQ(s.realtimeReflectionQuality, 128);
  EXPECT_FLOAT_EQ(light->ShadowStrength(), 0.75f);
  EXPECT_EQ(engine::RenderSettings::AmbientLight(), glm::vec4(0.1f, 0.2f, 0.3f, 1));
  // Without render targets the reflections go off.
  GraphicsDevice::SetSupportsRenderTextures(false);
  auto* q = Make(4, camera, light);
  q->ApplyForcedQualitySettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_FALSE(s.planarReflectionFx);
  EXPECT_FALSE(fx->Enabled());
  EXPECT_EQ(s.realtimeReflectionQuality, 64);
}

// Two routes treat the forced level differently: activation passes 7 on and ends at 5 without a
// message, while ApplyForcedQualitySettings checks the range first, logs and chooses
// automatically. The device alone would give 0, as its 1000 is below 65.808 x 30 = 1974, so the 5
// can only come from the forced value.
TEST_F(GameQualityTest, ForcedLevelOutsideTheTable) {
  Device(25, 2, 128, 1080, 1920);  // would choose level 0
  auto* light = engine::SceneNode::Create("Sun")->AddComponent<engine::Light>();
  engine::LogCapture log;
  auto* q = Make(7, nullptr, light);
  // Taken as it is by the automatic choice: the engine clamps it to its last level, whose
  // values are then captured again.
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(GameQualitySettings::Settings().overallQuality, 5);
  EXPECT_FALSE(log.Contains(engine::LogType::Log, "forcedQualityLevel invalid"));
  q->ApplyForcedQualitySettings();
  EXPECT_TRUE(log.Contains(engine::LogType::Log,
                           "forcedQualityLevel invalid, put it between 0-5, auto-choosing "
                           "quality level"));
  // Inside the range the value is applied as given, and the light's shadow strength follows the
  // level: 0.65 here against 0.75 at level 5.
  q->forcedQualityLevel = 1;
  q->ApplyForcedQualitySettings();
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
  EXPECT_FLOAT_EQ(light->ShadowStrength(), 0.65f);
}

}  // namespace
}  // namespace Quarn::Rendering

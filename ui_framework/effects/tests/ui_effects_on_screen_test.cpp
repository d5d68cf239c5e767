// The menus' UI effects drawn: a reward effect played by the menu manager through the effect
// player, its particles baked into the effect canvas over a menu. With ORLIN_SCREENSHOT_DIR set
// the picture is written there as ui_particles.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/gl/frame_renderer.h"
#include "engine/render/gl/graphics_context.h"
#include "engine/render/material.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "ui_framework/effects/effect_manager.h"
#include "ui_framework/effects/shadow_effects.h"
#include "ui_framework/effects/ui_particle_system.h"
#include "ui_framework/tests/menu_scene.h"

namespace Quarn {
namespace {

using testing_menus::MenuScene;

// Four bytes a pixel, row after row, of which the alpha is dropped. With a width of 800, (400,
// 280) starts at (280 × 800 + 400) × 4 = 897600. Nothing checks the range, so callers must stay
// inside the frame.
glm::ivec3 PixelAt(int x, int y) {
  const auto& p = engine::FrameBuffer::Pixels();
  const std::size_t i = (static_cast<std::size_t>(y) * engine::FrameBuffer::Width() + x) * 4;
  return glm::ivec3(p[i], p[i + 1], p[i + 2]);
}

// The template goes from the menu manager to a pooled player, which shows a copy of it under the
// effects node. The copy's renderer turns its particles into a canvas mesh. The test checks that
// path twice, in the counts of the frame and in the pixels.
TEST(UiEffectsOnScreenTest, ARewardEffectsParticlesShowOverTheMenu) {
  MenuScene s;
  std::string error;
  auto renderer =
      engine::FrameRenderer::Create(engine::GraphicsContext::CreateOffscreen(error), error);
  // A machine without such a context skips the test instead of failing it.
  if (!renderer) GTEST_SKIP() << "no offscreen OpenGL 3.3 context here: " << error;
  renderer->Install();
  EffectManager::SetInstance(std::make_shared<EffectManager>());

  // A menu: a dark green panel with an outlined title.
  Menu* menu = s.AddMenu("Rewards", 0.0f);
  engine::SceneNode* panel = s.ui.Element("Panel", {150, 100, 500, 400}, menu->Node());
  panel->AddComponent<engine::Image>()->SetColor({0.16f, 0.33f, 0.2f, 1.0f});
  engine::SceneNode* title = s.ui.Element("Title", {200, 400, 400, 60}, panel);
  auto* text = title->AddComponent<engine::Text>();
  text->SetText("Daily reward");
  text->SetFontSize(36);
  text->SetColor({1.0f, 0.95f, 0.7f, 1.0f});
  auto* outline = title->AddComponent<AdvancedOutline>();
  outline->SetEffectColor({0.05f, 0.1f, 0.05f, 1.0f});
  outline->SetEffectDistance({2, 2});
  // The copies are shown under this node, so its child count tells at the end whether they were
  // taken away again.
  engine::SceneNode* effects = s.ui.Element("Effects", {0, 0, 800, 600});
  s.Start("Rewards");
  s.manager->uiVfxCanvasTransform = effects->GetTransform();
  s.manager->uiCanvasTransform = s.ui.canvas->GetTransform();

  // The effect template: golden sparks bursting from a point, drawn inside the UI.
  engine::SceneNode* sparks = engine::SceneNode::CreateWithRectTransform("ClaimSparks");
  auto* ps = sparks->AddComponent<engine::ParticleSystem>();
  ps->SetShape(engine::ParticleShape::Sphere);
  ps->SetDuration(1.0f);
  ps->SetLoop(false);
  ps->SetRateOverTime(120.0f);
  ps->SetStartSpeed(260.0f);
  ps->SetStartLifetime(1.0f);
  ps->SetStartSize(18.0f);
  ps->SetStartColor({1.0f, 0.8f, 0.15f, 1.0f});
  ps->SetSimulationSpace(engine::ParticleSystemSimulationSpace::World);
  // Drawn with a soft round spot from the particle renderer's material.
  auto spot = std::make_shared<engine::Texture2D>(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // 15.5 is the middle of pixels 0 to 31. The pixels next to it get an alpha of 232, while a
      // corner lies 1.37 radii away and is clamped to 0, so the square's edges don't show.
      const float d = glm::length(glm::vec2(x - 15.5f, y - 15.5f)) / 16.0f;
      const float a = glm::clamp(1.0f - d, 0.0f, 1.0f);
      spot->SetPixel(x, y, glm::u8vec4(255, 255, 255, static_cast<std::uint8_t>(a * a * 255)));
    }
  auto material = std::make_shared<engine::Material>();
  material->SetTexture("_MainTex", spot);
  sparks->AddComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(material);
  sparks->AddComponent<UIParticleSystemRenderer>();
  sparks->SetActive(false);

  s.manager->PlayUiVfx(sparks, glm::vec3(400, 280, 0));
  // Half of the emission time. About 60 sparks exist by now, none has reached its lifetime of 1 s,
  // and the oldest have flown about 260 × 0.5 = 130 units.
  s.app.AdvanceSeconds(0.5);
  // Has to stop the test on failure, as the next line reads the first entry.
  ASSERT_EQ(EffectManager::Instance().ActiveEffects().size(), 1u);
  EffectComponent* player = EffectManager::Instance().ActiveEffects()[0].Get();
  ASSERT_NE(player->CurrentCopy(), nullptr);
  auto* drawn = player->CurrentCopy()->GetComponent<UIParticleSystemRenderer>();
  ASSERT_NE(drawn, nullptr);
  EXPECT_GT(drawn->Mesh().CurrentVertCount(), 100) << "the sparks are in the canvas's mesh";
  EXPECT_GT(renderer->LastFrame().uiGraphics, 2) << "drawn with the canvas";
  EXPECT_EQ(renderer->LastFrame().particles, 0) << "not drawn a second time by the world";
  if (const char* dir = std::getenv("ORLIN_SCREENSHOT_DIR"))
    engine::ScreenCapture::CaptureScreenshot(std::string(dir) + "/ui_particles.png");

  // Around the burst's centre the sparks' gold covers the panel's green.
  int gold = 0;
  // The square reaches up to y = 370 and so stays below the title, whose light text could
  // otherwise pass for gold.
  for (int dx = -90; dx <= 90; dx += 6)
    for (int dy = -90; dy <= 90; dy += 6) {
      const glm::ivec3 c = PixelAt(400 + dx, 280 + dy);
      // The panel's red is about 41, far below 120, so bare panel doesn't count. A spark in full
      // colour is about (255, 204, 38).
      if (c.r > 120 && c.g > 100 && c.b < 110) ++gold;
    }
  EXPECT_GT(gold, 5);
  // Nearly 300 units from the centre, out of reach of the sparks; the panel's green there is 0.33
  // × 255 = 84.
  const glm::ivec3 corner = PixelAt(160, 110);
  EXPECT_NEAR(corner.g, 84, 12) << "the panel elsewhere";

  // 2.5 s in all: emission ends at 1 s and the last spark dies at about 2 s.
  s.app.AdvanceSeconds(2.0);
  EXPECT_TRUE(EffectManager::Instance().ActiveEffects().empty()) << "played and returned";
  EXPECT_EQ(effects->ChildCount(), 0u);
}

}  // namespace
}  // namespace Quarn

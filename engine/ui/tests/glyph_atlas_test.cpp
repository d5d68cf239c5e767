/*
 * Checks that the atlas keeps one entry per face, character and snapped size, that growing it
 * keeps the pixels but moves the coordinates, and that fonts fall back when a face is missing.
 * Most tests use an atlas of their own; the growth test needs the shared one, because a text's
 * mesh goes out of date with it. The default font folder is also shared by the whole process, so
 * each test that changes it sets it again before it ends.
 */
#include "engine/ui/text/glyph_atlas.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"

namespace engine {
namespace {

// The largest coverage inside the glyph's rectangle of the atlas texture.
int CoverageAt(const Texture2D& t, const GlyphAtlas::Entry& e) {
  int most = 0;
  // Texture coordinates run from 0 to 1, so times the side they give pixels: 0.25 of a side of 256
  // is pixel 64. The upper ends are exclusive, and an empty box gives 0.
  const int x0 = static_cast<int>(e.uvMin.x * t.Width()),
            x1 = static_cast<int>(e.uvMax.x * t.Width());
  const int y0 = static_cast<int>(e.uvMin.y * t.Height()),
            y1 = static_cast<int>(e.uvMax.y * t.Height());
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) most = std::max(most, static_cast<int>(t.GetPixel(x, y).a));
  return most;
}

TEST(GlyphAtlasTest, RasterisesEachGlyphOnceAtASnappedSize) {
  // Sizes go up to the next step, so 13 becomes 16 and 16.5 becomes 20 while 16 stays. Zero and
  // negative sizes give the smallest step, 8, and huge ones stop at 256.
  const std::pair<float, int> snaps[] = {{0.0f, 8},   {-3.0f, 8},  {13.0f, 16},
                                         {16.0f, 16}, {16.5f, 20}, {1e9f, 256}};
  for (const auto& [size, snapped] : snaps) EXPECT_EQ(GlyphAtlas::SnapSize(size), snapped) << size;

  GlyphAtlas atlas;
  const Font& font = *Font::Default();
  const GlyphAtlas::Entry a = atlas.Get(font, U'A', 15);
  ASSERT_TRUE(a.drawn);
  EXPECT_EQ(atlas.Get(font, U'A', 16).uvMin, a.uvMin);  // same snapped size: the same glyph
  EXPECT_EQ(atlas.GlyphCount(), 1u);
  atlas.Get(font, U'A', 40);
  atlas.Get(*Font::Default(FontStyle::Bold), U'A', 16);
  // Sizes 15 and 16 share one entry, size 40 adds a second, and the bold face a third.
  EXPECT_EQ(atlas.GlyphCount(), 3u);
  EXPECT_FALSE(atlas.Get(font, U' ', 16).drawn);  // blanks take no room

  // The quad covers the glyph's outline (in em, around the pen), the texture holds its pixels.
  const Font::Glyph& g = font.GetGlyph(U'A');
  // The quad may reach beyond the outline but must not cut into it, hence bounds and not equality.
  EXPECT_LE(a.min.x, g.min.x);
  EXPECT_GE(a.max.y, g.max.y);
  EXPECT_EQ(CoverageAt(*atlas.GetTexture(), a), 255);
}

TEST(GlyphAtlasTest, GrowsKeepingItsGlyphsAndTellsTextsTheirCoordinatesMoved) {
  HeadlessApp app;
  testing_ui::UiScene ui(200, 100);
  GlyphAtlas& atlas = GlyphAtlas::Shared();
  // The shared atlas may hold glyphs from elsewhere in the process, and the loop below adds
  // nothing unless the atlas is at its starting width.
  atlas.Clear();
  Text* text = ui.Element("label", Rect(0, 0, 200, 100))->AddComponent<Text>();
  text->SetText("W");
  CanvasUpdateRegistry::PerformUpdate();
  EXPECT_FALSE(text->MeshOutdated());

  const Font& font = *Font::Default();
  // Kept by value, because the old coordinates are compared after the growth has moved the glyph.
  const GlyphAtlas::Entry first = atlas.Get(font, U'W', 14);
  const std::uint64_t generation = atlas.Generation();
  // Large glyphs until the first page is full.
  for (char32_t c = U'A'; atlas.Width() == GlyphAtlas::kStartSide; ++c) atlas.Get(font, c, 256);
  EXPECT_GT(atlas.Generation(), generation);
  EXPECT_TRUE(text->MeshOutdated());
  const GlyphAtlas::Entry moved = atlas.Get(font, U'W', 14);
  EXPECT_EQ(moved.min, first.min);
  // The quad is measured in em and stays, but the same pixels are a smaller share of a larger
  // texture: if the side doubled, 0.5 would become 0.25.
  EXPECT_NE(moved.uvMax, first.uvMax);
  EXPECT_EQ(CoverageAt(*atlas.GetTexture(), moved), 255);
  text->Rebuild();
  EXPECT_FALSE(text->MeshOutdated());
  atlas.Clear();
  // Cleared, a glyph asked again is placed again (nothing answers from before).
  EXPECT_EQ(atlas.GlyphCount(), 0u);
  EXPECT_TRUE(atlas.Get(font, U'W', 14).drawn);
  EXPECT_EQ(atlas.GlyphCount(), 1u);
  atlas.Clear();
}

TEST(GlyphAtlasTest, TheStandInFontDrawsBoxes) {
  Font::SetDefaultFolder("/nonexistent");
  GlyphAtlas atlas;
  const GlyphAtlas::Entry e = atlas.Get(*Font::Default(), U'x', 20);
  // Set again before the first assertion, since a failing ASSERT leaves the test at once and later
  // tests would keep the missing folder.
  Font::SetDefaultFolder("");
  ASSERT_TRUE(e.drawn);
  EXPECT_EQ(CoverageAt(*atlas.GetTexture(), e), 255);
}

TEST(GlyphAtlasTest, AMissingStyleFallsBackToTheRegularFaceSayingSoOnce) {
  HeadlessApp app;
  // The system's faces, found through fontconfig: each style its own face.
  Font::SetDefaultFolder("");
  const auto regular = Font::Default(FontStyle::Normal);
  ASSERT_FALSE(regular->IsStandIn());
  EXPECT_NE(Font::Default(FontStyle::Italic), regular);
  EXPECT_NE(Font::Default(FontStyle::BoldAndItalic), Font::Default(FontStyle::Bold));
  // No warning so far, so the one counted at the end comes from the missing italic face.
  EXPECT_EQ(app.Log().Count(LogType::Warning), 0u);

  // A folder with the regular face only.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orlin-fonts-" + std::to_string(::getpid()));
  // The process id in the name keeps test runs side by side out of each other's folder.
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(regular->Path(), folder / "DejaVuSans.ttf",
                             std::filesystem::copy_options::overwrite_existing);
  Font::SetDefaultFolder(folder.string());
  const auto fallback = Font::Default(FontStyle::Italic);
  // The second request must return the same font and add no second warning.
  EXPECT_EQ(Font::Default(FontStyle::Italic), fallback);
  EXPECT_EQ(fallback, Font::Default(FontStyle::Normal));
  EXPECT_FALSE(fallback->IsStandIn());
  EXPECT_EQ(app.Log().Count(LogType::Warning), 1u);
  Font::SetDefaultFolder("");
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine

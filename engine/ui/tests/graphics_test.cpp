// Images, texts, mesh modifiers and masks generate what they should, and bad input stays sane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/input.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"
#include "engine/ui/text/text_generator.h"

namespace engine {
namespace {

using testing_ui::UiScene;

// Builds images, texts and masks under a headless app and compares the geometry they generate with
// values worked out by hand. Image checks sum triangle areas through MeshArea, which ignores
// winding and counts overlapping triangles twice, while MakeSprite supplies the bordered sprite
// they draw. Some tests call Rebuild or Layout and read the result at once; others step the app so
// that modifiers, masks and injected touches take part as in a real frame. NaN, negative, infinite
// or huge sizes are fed in as well, to show that generation still ends with a bounded result.
float MeshArea(const VertexHelper& vh) {
  float area = 0;
  const auto& v = vh.Vertices();
  const auto& idx = vh.Indices();
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const glm::vec2 a(v[static_cast<std::size_t>(idx[i])].position);
    const glm::vec2 b(v[static_cast<std::size_t>(idx[i + 1])].position);
    const glm::vec2 c(v[static_cast<std::size_t>(idx[i + 2])].position);
    area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

// The sprite covers the whole texture, which lets callers expect texture coordinates from 0 to 1.
// A failed Create is reported with its error text, but the null pointer is still returned, because
// EXPECT does not stop the test.
std::shared_ptr<Sprite> MakeSprite(int w, int h, glm::vec4 border) {
  auto tex = std::make_shared<Texture2D>(w, h);
  std::string error;
  auto s = Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                          {0.5f, 0.5f}, 100.0f, border, error);
  EXPECT_TRUE(s) << error;
  return s;
}

TEST(GraphicsTest, ImageMeshesCoverWhatTheirTypeAndFillSay) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("image", Rect(0, 0, 100, 100));
  auto* image = node->AddComponent<Image>();
  // Borders of 10 on a 40 x 40 sprite leave a 20 x 20 centre. Stretched over the 100 x 100
  // element, the corners keep their 10 px and the centre becomes 80 x 80.
  auto sliced = MakeSprite(40, 40, {10, 10, 10, 10});
  using T = Image::Type;
  using F = Image::FillMethod;
  struct Case {
    const char* name;
    T type;
    F fill;
    int origin;
    float amount;
    bool center;
    float area;
    // Radial fills skip this check and rely on the area alone; an empty fill still uses it, with
    // 0.
    int quads;  // -1: not checked
  };
  // The element covers 100 * 100 = 10000. Slicing gives a 3 x 3 grid of quads; without the centre,
  // 10000 - 6400 = 3600 remains in 8 quads. Tiles of 40 px need three a side (40 + 40 + 20), so 9
  // quads with the last ones cut. For radial fills, a quarter of 360 degrees is one quadrant,
  // 2500; half of 180 is a right angle from the middle of a side, 5000; half of 90 from a corner
  // runs along the diagonal, also 5000.
  const Case cases[] = {
      {"simple", T::Simple, F::Horizontal, 0, 1, true, 10000, 1},
      {"sliced", T::Sliced, F::Horizontal, 0, 1, true, 10000, 9},
      {"sliced without centre", T::Sliced, F::Horizontal, 0, 1, false, 10000 - 80 * 80, 8},
      {"tiled 40 px over 100 px", T::Tiled, F::Horizontal, 0, 1, true, 10000, 9},
      {"horizontal quarter", T::Filled, F::Horizontal, 0, 0.25f, true, 2500, 1},
      {"vertical from the top", T::Filled, F::Vertical, 1, 0.6f, true, 6000, 1},
      {"radial 360 half", T::Filled, F::Radial360, 0, 0.5f, true, 5000, -1},
      {"radial 360 a quarter", T::Filled, F::Radial360, 2, 0.25f, true, 2500, -1},
      {"radial 180 half", T::Filled, F::Radial180, 0, 0.5f, true, 5000, -1},
      {"radial 90 half", T::Filled, F::Radial90, 3, 0.5f, true, 5000, -1},
      {"radial 360 full", T::Filled, F::Radial360, 1, 1.0f, true, 10000, -1},
      {"nothing filled", T::Filled, F::Radial360, 0, 0.0f, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One image serves all the cases, so each case sets every property it depends on; otherwise
    // the fill or centre flag of the case before would carry over.
    image->SetSprite(sliced);
    image->SetType(c.type);
    image->SetFillMethod(c.fill);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    image->SetFillCenter(c.center);
    // Building the mesh directly avoids stepping a frame, so Mesh() can be read on the next line.
    image->Rebuild();
    EXPECT_NEAR(MeshArea(image->Mesh()), c.area, 0.5f);
    if (c.quads >= 0) {
      // Quads do not share vertices, so nine slices make 36 vertices, not the 16 of a shared grid.
      EXPECT_EQ(image->Mesh().CurrentVertCount(), c.quads * 4);
    }
    // Cut tiles and partial fills must interpolate inside the sprite; the small slack only absorbs
    // float rounding.
    for (const UIVertex& v : image->Mesh().Vertices()) {
      EXPECT_GE(v.uv0.x, -1e-5f);
      EXPECT_LE(v.uv0.x, 1.0f + 1e-5f);
    }
  }
  image->SetType(T::Sliced);
  // The left and right borders, 10 + 10, are the least a sliced image needs; a simple one asks for
  // the full 40 px of its sprite.
  EXPECT_FLOAT_EQ(image->PreferredSize(0), 20.0f) << "a sliced image prefers its borders";
  image->SetType(T::Simple);
  EXPECT_FLOAT_EQ(image->PreferredSize(0), 40.0f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN fails every ordered comparison and can slip through a plain clamp, so the setter has to
  // turn it into a definite value, here 0.
  image->SetFillAmount(nan);
  EXPECT_EQ(image->FillAmount(), 0.0f);
  node->GetRectTransform()->SetSizeDelta({-50, 20});
  image->Rebuild();
  EXPECT_EQ(image->Mesh().CurrentVertCount(), 0) << "a negative size draws nothing";
  node->GetRectTransform()->SetSizeDelta({nan, 20});
  image->Rebuild();  // must not crash or loop
  // At 40 px a tile, one side would need 25000 tiles and the whole area 625 million quads. The cap
  // of 5000 quads, four vertices each, keeps the build bounded.
  node->GetRectTransform()->SetSizeDelta({1e6f, 1e6f});
  image->SetType(T::Tiled);
  image->Rebuild();
  EXPECT_LE(image->Mesh().CurrentVertCount(), 4 * 5000) << "tiles are capped";
}

// Moves every vertex up by 5 and adds a tint: stands for the shadow and gradient effects.
class Lift final : public Behaviour, public MeshModifier {
 public:
  // Edits the vertices in place and adds none, so the quad keeps its four. Only red is
  // overwritten, which leaves green free for the later colour check.
  void ModifyMesh(VertexHelper& vh) override {
    for (UIVertex& v : vh.Vertices()) {
      v.position.y += 5;
      v.color.r = 0.5f;
    }
  }
};

TEST(GraphicsTest, MeshModifiersChangeTheBuiltVerticesInTheLayoutPhase) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("image", Rect(0, 0, 10, 10));
  auto* image = node->AddComponent<Image>();
  auto* lift = node->AddComponent<Lift>();
  app.Step();
  // Stops the test when the quad is missing, since vertex 0 is read next.
  ASSERT_EQ(image->Mesh().CurrentVertCount(), 4);
  EXPECT_FLOAT_EQ(image->Mesh().Vertices()[0].position.y, 0 + 5);
  EXPECT_FLOAT_EQ(image->Mesh().Vertices()[0].color.r, 0.5f);
  // With the modifier off, the next step must build from the rect again: y returns to 0 instead of
  // keeping the earlier 5, which shows that lifts do not pile up in the stored mesh.
  lift->SetEnabled(false);
  image->SetColor({0, 1, 0, 1});
  app.Step();
  EXPECT_FLOAT_EQ(image->Mesh().Vertices()[0].position.y, 0);
  EXPECT_FLOAT_EQ(image->Mesh().Vertices()[0].color.g, 1.0f);
}

TEST(GraphicsTest, RichTextTagsAreMarkupOnlyWhenWellFormed) {
  // A tag disappears only when it has a matching partner and a readable value. An unclosed tag, a
  // bad hex colour or a negative size stays in the text as typed, so the user's characters are not
  // lost.
  const struct {
    const char* in;
    const char* plain;
  } cases[] = {
      {"<b>bold</b> and <i>it</i>", "bold and it"},
      {"<color=#ff0000>red</color>", "red"},
      {"<color=red><size=20>big</size></color>", "big"},
      {"<b>open", "<b>open"},
      {"close</b>", "close</b>"},
      {"<b><i>crossed</b></i>", "<b>crossed</b>"},  // only the inner pair nests
      {"<color=#zz0000>x</color>", "<color=#zz0000>x</color>"},
      {"<size=-3>x</size>", "<size=-3>x</size>"},
      {"a < b > c", "a < b > c"},
      {"<", "<"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RichText::Plain(c.in, true), c.plain) << c.in;
  // With markup switched off, even well-formed tags are plain characters.
  EXPECT_EQ(RichText::Plain("<b>x</b>", false), "<b>x</b>");
  // The text before the tag is a run of its own, so the coloured letter is run 1. The last hex
  // pair is alpha: 80 is 128, giving 128 / 255.
  const auto runs = RichText::Parse("a<color=#00ff0080>b</color>", true);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].color, glm::vec4(0, 1, 0, 128.0f / 255.0f));
}

TEST(GraphicsTest, TextIsMeasuredWithTheFontsMetrics) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("label", Rect(0, 0, 300, 100));
  auto* text = node->AddComponent<Text>();
  text->SetFontSize(100);
  // A lone space has no visible shape but must still count its advance: 100 * 651 / 2048 is about
  // 31.79 px.
  text->SetText(" ");
  // DejaVu Sans: a space advances 651 of 2048 units per em.
  EXPECT_NEAR(text->PreferredSize(0), 100.0f * 651 / 2048, 0.01f);
  text->SetText("iiii");
  const float narrow = text->PreferredSize(0);
  text->SetText("WWWW");
  // Comparing four wide letters with four narrow ones proves that each glyph's own advance is
  // used; a fixed advance would give equal widths.
  EXPECT_GT(text->PreferredSize(0), narrow * 2.5f);
  text->SetText("<b>WWWW</b>");
  EXPECT_EQ(text->PlainText(), "WWWW");
  EXPECT_GT(text->Layout().size.x, 0.0f);

  text->SetFontSize(20);
  text->SetText("one two three four five six seven eight nine ten");
  node->GetRectTransform()->SetSizeDelta({120, 50});  // room for two lines
  // Lines beyond the 50 px height are dropped under the vertical mode in force here, while the
  // preferred height below still counts every wrapped line. That is how a parent can learn that
  // the label needs more room.
  const TextLayout wrapped = text->Layout();
  EXPECT_EQ(wrapped.lines.size(), 2u) << text->VisibleText();
  for (const TextLine& l : wrapped.lines) EXPECT_LE(l.width, 120.0f);
  EXPECT_GT(text->PreferredSize(1), 50.0f) << "all the wrapped lines";
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_GT(text->Layout().lines.size(), 2u);

  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(4);
  text->SetResizeTextMaxSize(60);
  // Truncation must be back on, so that the height limits the fit again. At size 20 the text
  // needed more than two lines, so the fitted size has to lie below 20 but not under the minimum
  // of 4.
  text->SetVerticalOverflow(VerticalWrapMode::Truncate);
  const TextLayout fitted = text->Layout();
  EXPECT_LT(fitted.fontSize, 20.0f);
  EXPECT_GE(fitted.fontSize, 4.0f);
  // Each break swallows one space, so every line adds its length plus one, and the last line's
  // extra is taken off. Lines "one two" and "three" would give 8 + 6 - 1 = 13, the length of "one
  // two three".
  EXPECT_EQ(RichText::Plain(text->GetText(), true).size(), [&] {
    std::size_t n = 0;
    for (const TextLine& l : fitted.lines) n += l.text.size() + 1;
    return n - 1;
  }()) << "best fit shows the whole text";
}

// Lines break where Unicode's line-break rules allow: after a hyphen, between ideographs, not
// inside a word that fits on the next line.
TEST(GraphicsTest, LinesBreakWhereTheLineBreakRulesAllow) {
  HeadlessApp app;
  TextSettings s;
  s.fontSize = 20;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  // Measures on a copy of the settings with horizontal overflow, so the text stays on one line and
  // its full width comes back.
  const auto width = [&](const std::string& text) {
    TextSettings one = s;
    one.horizontalOverflow = HorizontalWrapMode::Overflow;
    return TextGenerator::Generate(text, one).size.x;
  };
  // The second string fits the width but ends inside a word, so the line has to fall back to the
  // last allowed break. The hyphen stays on the first line, while the space at a break is dropped.
  const struct {
    std::string text;
    std::string fits;  // the width allows this much on the first line
    std::string firstLine;
  } cases[] = {
      {"eco-friendly", "eco-frien", "eco-"},
      {"habitat items", "habitat it", "habitat"},
      // Between ideographs, but never before the iteration mark: its ideograph goes with it.
      {"\u68EE\u306E\u6728\u3005", "\u68EE\u306E\u6728", "\u68EE\u306E"},
  };
  for (const auto& c : cases) {
    // Half a pixel of slack keeps rounding from pushing out text that should just fit, yet is too
    // little for another glyph.
    s.extents = {width(c.fits) + 0.5f, 100};
    const TextLayout layout = TextGenerator::Generate(c.text, s);
    ASSERT_GE(layout.lines.size(), 2u) << c.text;
    EXPECT_EQ(layout.lines[0].text, c.firstLine) << c.text;
  }
}

TEST(GraphicsTest, BadTextInputStaysSane) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* node = ui.Element("label", Rect(0, 0, 100, 100));
  auto* text = node->AddComponent<Text>();
  text->SetFontPath("/no/such/font.ttf");
  // The missing file is reported once, and the text goes on with a usable font.
  EXPECT_EQ(app.Log().Count(LogType::Warning), 1u);
  EXPECT_FALSE(text->GetFont()->IsStandIn()) << "the default font stands in";
  text->SetText("word");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (glm::vec2 size : {glm::vec2(nan, nan), glm::vec2(-10, -10), glm::vec2(0, 0),
                         glm::vec2(std::numeric_limits<float>::infinity(), 10)}) {
    node->GetRectTransform()->SetSizeDelta(size);
    text->Rebuild();  // must end, without a crash
  }
  // One pixel is narrower than an x, so no character fits. Each line must take one anyway, or
  // wrapping would never advance; vertical overflow keeps the 1000 px height from cutting the 2000
  // lines.
  node->GetRectTransform()->SetSizeDelta({1, 1000});
  text->SetText(std::string(2000, 'x'));
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
  EXPECT_EQ(text->Layout().lines.size(), 2000u) << "one character per line at least";
  text->SetFontSize(nan);
  EXPECT_GT(text->FontSize(), 0.0f);
  // The bytes ff and fe never occur in valid UTF-8. Decoding has to get past them and still
  // produce glyphs for the rest.
  text->SetText("\xff\xfe broken utf-8");
  EXPECT_GT(text->Layout().glyphs.size(), 0u);
}

TEST(GraphicsTest, RectMasksClipAndStopTapsOutside) {
  HeadlessApp app;
  UiScene ui;
  SceneNode* viewport = ui.Element("viewport", Rect(100, 100, 100, 100));
  viewport->AddComponent<RectMask2D>();
  // The content runs from x 100 to 400, but the viewport shows only 100 to 200, so most of it lies
  // beyond the mask.
  SceneNode* content = ui.BoxAt("content", Rect(100, 100, 300, 100), viewport);
  SceneNode* outside = ui.BoxAt("outside", Rect(250, 100, 50, 50), viewport);
  std::vector<std::string> log;
  ui.Record(content, log);
  InputInjector::TouchDown(0, {150, 150});
  InputInjector::TouchUp(0, {150, 150});
  app.Step(2);
  EXPECT_EQ(log.size(), 5u) << "inside the mask";
  log.clear();
  // x 280 is inside the content's own rect, so only the mask can stop this tap. The box named
  // outside also lies there, but it is not recorded.
  InputInjector::TouchDown(0, {280, 150});
  InputInjector::TouchUp(0, {280, 150});
  app.Step(2);
  EXPECT_TRUE(log.empty()) << "outside the mask";
  // A graphic starting at 250 shares nothing with the mask and is culled whole; the content
  // overlaps it and is clipped to the viewport's rect instead.
  EXPECT_TRUE(outside->GetComponent<Graphic>()->IsCulled());
  EXPECT_FALSE(content->GetComponent<Graphic>()->IsCulled());
  const auto clip = content->GetComponent<Graphic>()->ClipRect();
  ASSERT_TRUE(clip);
  EXPECT_EQ(*clip, Rect(100, 100, 100, 100));
}

}  // namespace
}  // namespace engine

#include "engine/render/gl/ui_batcher.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/testing/headless_app.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/graphics/mask.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/glyph_atlas.h"
#include "engine/ui/text/text.h"

namespace engine {
namespace {

using testing_ui::UiScene;
using Kind = UiDrawCommand::Kind;

struct Fixture {
  HeadlessApp app;
  UiScene ui{200, 200};
  std::shared_ptr<Sprite> red = Sprite::FromTexture(std::make_shared<Texture2D>(2, 2));
  std::shared_ptr<Sprite> blue = Sprite::FromTexture(std::make_shared<Texture2D>(2, 2));

  Image* ImageAt(const char* name, const Rect& r, std::shared_ptr<Sprite> sprite,
                 SceneNode* parent = nullptr) {
    Image* image = ui.Element(name, r, parent)->AddComponent<Image>();
    image->SetSprite(std::move(sprite));
    return image;
  }
  UiDrawList Build() {
    CanvasUpdateRegistry::PerformUpdate();
    UiDrawList list;
    UiBatcher().Build(*ui.canvas->GetComponent<Canvas>(), list);
    return list;
  }
};

std::string Shape(const UiDrawList& list) {
  std::string s;
  for (const UiDrawCommand& c : list.commands) {
    if (!s.empty()) s += ' ';
    s += c.kind == Kind::Draw ? "draw" : c.kind == Kind::StencilPush ? "push" : "pop";
    s += std::to_string(c.stencil);
    if (c.kind == Kind::Draw) s += "x" + std::to_string(c.indexCount / 6);  // quads
  }
  return s;
}

struct Case {
  const char* name;
  std::function<void(Fixture&)> build;
  const char* shape;  // the commands: kind, stencil level, quads drawn
  int graphics;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class UiBatcherCases : public ::testing::TestWithParam<Case> {};

TEST_P(UiBatcherCases, GroupsGraphicsIntoFewDrawCalls) {
  Fixture f;
  GetParam().build(f);
  const UiDrawList list = f.Build();
  EXPECT_EQ(Shape(list), GetParam().shape);
  EXPECT_EQ(list.graphics, GetParam().graphics);
}

INSTANTIATE_TEST_SUITE_P(
    Batching, UiBatcherCases,
    ::testing::Values(
        Case{"one_texture_many_elements",
             [](Fixture& f) {
               for (int i = 0; i < 10; ++i)
                 f.ImageAt("i", Rect(static_cast<float>(i) * 20, 0, 18, 18), f.red);
             },
             "draw0x10", 10},
        // Rows of an icon and a label side by side: the hierarchy alternates the textures,
        // nothing overlaps, so each texture is one draw call.
        Case{"interleaved_textures_apart",
             [](Fixture& f) {
               for (int i = 0; i < 10; ++i) {
                 const float y = static_cast<float>(i) * 20;
                 f.ImageAt("icon", Rect(0, y, 18, 18), f.red);
                 f.ImageAt("label", Rect(20, y, 100, 18), f.blue);
               }
             },
             "draw0x10 draw0x10", 20},
        // Stacked on one spot the order must hold: red, blue, red are three calls.
        Case{"interleaved_textures_stacked",
             [](Fixture& f) {
               f.ImageAt("a", Rect(0, 0, 50, 50), f.red);
               f.ImageAt("b", Rect(10, 10, 50, 50), f.blue);
               f.ImageAt("c", Rect(20, 20, 50, 50), f.red);
             },
             "draw0x1 draw0x1 draw0x1", 3},
        // A red under the blue one keeps its place; a red apart joins the first call.
        Case{"apart_joins_earlier_call",
             [](Fixture& f) {
               f.ImageAt("a", Rect(0, 0, 50, 50), f.red);
               f.ImageAt("b", Rect(10, 10, 50, 50), f.blue);
               f.ImageAt("c", Rect(120, 120, 50, 50), f.red);
             },
             "draw0x2 draw0x1", 3},
        // A rect mask: a clip of its own (one more call), graphics wholly outside culled.
        Case{"rect_mask_clips_and_culls",
             [](Fixture& f) {
               f.ImageAt("before", Rect(0, 150, 20, 20), f.red);
               SceneNode* view = f.ui.Element("view", Rect(0, 0, 100, 100));
               view->AddComponent<RectMask2D>();
               // Rows 0..2 inside, 3 across the edge, 4.. outside.
               for (int i = 0; i < 7; ++i)
                 f.ImageAt("row", Rect(0, static_cast<float>(i) * 30, 100, 20), f.red, view);
             },
             "draw0x1 draw0x4", 5},
        // A stencil mask: its graphic raises the stencil, the children test it, it is lowered.
        Case{"stencil_mask",
             [](Fixture& f) {
               Image* m = f.ImageAt("mask", Rect(0, 0, 100, 100), f.blue);
               m->Node()->AddComponent<Mask>();
               f.ImageAt("inside", Rect(10, 10, 20, 20), f.red, m->Node());
               f.ImageAt("also", Rect(50, 50, 20, 20), f.red, m->Node());
               f.ImageAt("after", Rect(150, 150, 20, 20), f.red);
             },
             "push0 draw1x2 pop1 draw0x1", 4},
        // Invisible (alpha 0 through a canvas group, for images and plain graphics alike),
        // disabled and inactive graphics are left out.
        Case{"invisible_left_out",
             [](Fixture& f) {
               SceneNode* faded = f.ui.Element("faded", Rect(0, 0, 100, 100));
               faded->AddComponent<CanvasGroup>()->SetAlpha(0.0f);
               f.ImageAt("in_faded", Rect(0, 0, 20, 20), f.red, faded);
               f.ui.BoxAt("plain_in_faded", Rect(0, 30, 20, 20), faded);
               f.ImageAt("disabled", Rect(30, 0, 20, 20), f.red)->SetEnabled(false);
               f.ImageAt("inactive", Rect(60, 0, 20, 20), f.red)->Node()->SetActive(false);
               f.ImageAt("shown", Rect(90, 0, 20, 20), f.red);
             },
             "draw0x1", 1},
        // A nested canvas that sorts on its own is not part of its parent's list.
        Case{"override_sorting_canvas_apart",
             [](Fixture& f) {
               f.ImageAt("a", Rect(0, 0, 20, 20), f.red);
               SceneNode* nested = f.ui.Element("nested", Rect(0, 0, 100, 100));
               Canvas* c = nested->AddComponent<Canvas>();
               c->SetOverrideSorting(true);
               f.ImageAt("in_nested", Rect(50, 50, 20, 20), f.red, nested);
             },
             "draw0x1", 1}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

TEST(UiBatcher, KeepsTheCanvasSpaceAndTheOrderOfStackedGraphics) {
  Fixture f;
  f.ImageAt("under", Rect(10, 20, 50, 50), f.red);
  f.ImageAt("over", Rect(30, 40, 50, 50), f.blue);
  const UiDrawList list = f.Build();
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].texture, f.red->GetTexture());
  EXPECT_EQ(list.commands[1].texture, f.blue->GetTexture());
  // The overlay canvas's space is centred on the screen, in canvas units.
  glm::vec2 mn(1e9f), mx(-1e9f);
  for (std::size_t i = 0; i < 6; ++i) {
    const UiDrawCommand& c = list.commands[0];
    const glm::vec3 p = list.vertices[c.baseVertex + list.indices[c.firstIndex + i]].position;
    mn = glm::min(mn, glm::vec2(p));
    mx = glm::max(mx, glm::vec2(p));
  }
  EXPECT_EQ(mn, glm::vec2(10 - 100, 20 - 100));
  EXPECT_EQ(mx, glm::vec2(60 - 100, 70 - 100));
}

TEST(UiBatcher, DrawnCanvasesComeInSortingOrder) {
  Fixture f;
  SceneNode* high = SceneNode::CreateWithRectTransform("High");
  high->AddComponent<Canvas>()->SetSortingOrder(5);
  SceneNode* low = SceneNode::CreateWithRectTransform("Low");
  low->AddComponent<Canvas>()->SetSortingOrder(-1);
  std::vector<std::string> names;
  for (Canvas* c : UiBatcher::DrawnCanvases()) names.push_back(c->Node()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Low", "Canvas", "High"}));
}

TEST(UiBatcher, TextsDrawFromTheGlyphAtlas) {
  Fixture f;
  Text* text = f.ui.Element("text", Rect(0, 0, 200, 40))->AddComponent<Text>();
  text->SetText("Hi there");
  text->SetFontSize(20);
  const UiDrawList list = f.Build();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].texture, GlyphAtlas::Shared().GetTexture());
  EXPECT_EQ(list.commands[0].indexCount, 7u * 6u);  // seven glyphs, the blank draws nothing
  for (const UiDrawVertex& v : list.vertices) {
    EXPECT_GE(v.uv.x, 0.0f);
    EXPECT_LE(v.uv.x, 1.0f);
  }
}

// 16-bit indices: graphics of one texture past 65,536 vertices go on in a second command with
// its own base vertex, and every index still names the graphic's own vertices.
TEST(UiBatcher, StartsANewBaseVertexBeforeSixteenBitIndicesRunOut) {
  Fixture f;
  const std::string letters(10000, 'x');  // 40,000 vertices a text
  for (const char* name : {"first", "second"}) {
    Text* text = f.ui.Element(name, Rect(0, 0, 200, 40))->AddComponent<Text>();
    text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    text->SetText(letters);
  }
  const UiDrawList list = f.Build();
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].baseVertex, 0u);
  EXPECT_EQ(list.commands[1].baseVertex, 40000u);
  for (const UiDrawCommand& c : list.commands) {
    EXPECT_EQ(c.indexCount, 10000u * 6u);
    for (std::size_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
      ASSERT_LT(c.baseVertex + list.indices[i], c.baseVertex + 40000u);
  }
  EXPECT_EQ(list.vertices.size(), 80000u);
}

}  // namespace
}  // namespace engine

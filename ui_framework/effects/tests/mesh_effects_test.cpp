// The mesh effects on UI graphics: shadows and outlines, colour and gradient shading, texture
// flips, the typewriter reveal and the sine bend, on the vertices a graphic's rebuild hands them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/headless_app.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "engine/ui/text/text.h"
#include "ui_framework/effects/color_effects.h"
#include "ui_framework/effects/quad_effects.h"
#include "ui_framework/effects/shadow_effects.h"

namespace Quarn {
namespace {

using engine::Color;
using engine::Color32;
using engine::UIVertex;
using engine::VertexHelper;

// The effects sit on real nodes, but `ModifyMesh` is mostly called directly on meshes made by
// `Quads`, so that each vertex has a known place and colour. Only where the rebuild itself matters
// does a test step the app and read the mesh of the graphic.
class MeshEffectsTest : public ::testing::Test {
 protected:
  // Declared before `ui_`, because members are constructed in this order and destroyed in reverse:
  // the scene is built while the app exists and goes before it.
  engine::HeadlessApp app_;
  engine::testing_ui::UiScene ui_;

  // A node under the canvas covering (x, y, w, h) with a plain image.
  engine::SceneNode* ImageAt(const engine::Rect& r) {
    engine::SceneNode* n = ui_.Element("image", r);
    n->AddComponent<engine::Image>();
    return n;
  }

  // `quads` quads side by side, 10 wide, 20 high, the i-th starting at x = 10 i, each in
  // `color`, texture coordinates 0..1.
  static VertexHelper Quads(int quads, Color color = Color(1.0f)) {
    // Each quad adds four vertices, bottom left first and then clockwise: vertex 1 is top left, 2
    // top right. Effects that work on the triangle stream turn these four into six, which explains
    // the different counts in the tests.
    VertexHelper vh;
    for (int i = 0; i < quads; ++i)
      vh.AddQuad({10.0f * i, 0.0f}, {10.0f * i + 10.0f, 20.0f}, color);
    return vh;
  }
};

// A pass puts four offset copies in front of the source, or eight with `nicerOutline`, hence the
// factors 5 and 9. A second pass treats the whole result as its source: 6 vertices become 30, then
// 150.
TEST_F(MeshEffectsTest, OutlinesMultiplyTheVerticesAndKeepTheSourceLast) {
  const struct {
    int iterations;
    bool nicer;
    int factor;
  } cases[] = {{1, false, 5}, {2, false, 25}, {1, true, 9}};
  for (const auto& c : cases) {
    auto* outline = ImageAt({0, 0, 10, 10})->AddComponent<AdvancedOutline>();
    outline->iterations = c.iterations;
    outline->nicerOutline = c.nicer;
    outline->SetEffectDistance({2, 3});
    VertexHelper vh = Quads(1);
    // `ModifyMesh` rewrites its argument, so the source is kept aside for comparison.
    VertexHelper source = vh;
    std::vector<UIVertex> sourceStream;
    source.GetUIVertexStream(sourceStream);
    outline->ModifyMesh(vh);
    // Six for one quad, its two triangles written out, not the four vertices `Quads` added.
    const int n = static_cast<int>(sourceStream.size());
    ASSERT_EQ(vh.CurrentVertCount(), n * c.factor) << c.iterations << " " << c.nicer;
    EXPECT_EQ(vh.CurrentIndexCount(), vh.CurrentVertCount()) << "a triangle list";
    // After two passes the blocks hold copies of copies, so the simple offsets below hold for a
    // single pass only.
    if (c.iterations != 1) continue;
    // Block 0 is offset by (+dx, +dy), block 1 by (+dx, -dy); the source vertices come last.
    const float k = c.nicer ? 0.71f : 1.0f;
    // For the nicer outline the diagonal copies move by (2 × 0.71, 3 × 0.71) = (1.42, 2.13)
    // instead of (2, 3).
    EXPECT_EQ(vh.Vertices()[0].position, sourceStream[0].position + glm::vec3(2, 3, 0) * k);
    EXPECT_EQ(vh.Vertices()[n].position, sourceStream[0].position + glm::vec3(2, -3, 0) * k);
    EXPECT_FLOAT_EQ(vh.Vertices()[2 * n].position.x, sourceStream[0].position.x - 2 * k);
    // Triangles are drawn in list order, so the source has to come last to lie on top of its
    // outline.
    EXPECT_EQ(vh.Vertices()[static_cast<std::size_t>(vh.CurrentVertCount() - n)], sourceStream[0]);
    // The full colour with its alpha comes back because the quad is opaque and `alphaFactor` is 1.
    EXPECT_EQ(engine::ToColor32(vh.Vertices()[0].color), engine::ToColor32(outline->EffectColor()));
  }
}

TEST_F(MeshEffectsTest, OutlineIterationsStopBeforeTheGraphicsVertexLimit) {
  auto* outline = ImageAt({0, 0, 10, 10})->AddComponent<AdvancedOutline>();
  // Far more than fit, so only the vertex limit can end the loop.
  outline->iterations = 1000;
  VertexHelper vh = Quads(1);
  outline->ModifyMesh(vh);
  EXPECT_LE(vh.CurrentVertCount(), AdvancedOutline::kMaxVertices);
  // Five passes give 18750 vertices. A sixth would give 93750, more than 65536, and must be left
  // out whole.
  EXPECT_EQ(vh.CurrentVertCount(), 6 * 5 * 5 * 5 * 5 * 5) << "as many iterations as fit";
}

// The factor divides by the maximum less one, so a maximum of 1 would divide by zero. In that case
// it has to be 1.
TEST_F(MeshEffectsTest, BestFitTextsScaleTheOutlineAndAMaximumOfOneKeepsItFinite) {
  engine::SceneNode* node = ui_.Element("label", {0, 0, 200, 50});
  auto* text = node->AddComponent<engine::Text>();
  text->SetText("Hi");
  text->SetResizeTextForBestFit(true);
  auto* outline = node->AddComponent<AdvancedOutline>();
  EXPECT_FLOAT_EQ(outline->SizeFactor(), text->Layout().fontSize / 39.0f) << "maximum 40";
  // The minimum is lowered first, so that it does not exceed the maximum between the two calls.
  text->SetResizeTextMinSize(1);
  text->SetResizeTextMaxSize(1);
  EXPECT_EQ(outline->SizeFactor(), 1.0f);
  VertexHelper vh = Quads(1);
  outline->ModifyMesh(vh);
  // An infinite factor would spread through the offsets into every copy, which a check of the
  // count alone would not notice.
  for (const UIVertex& v : vh.Vertices()) EXPECT_TRUE(std::isfinite(v.position.x));
  text->SetResizeTextForBestFit(false);
  EXPECT_EQ(outline->SizeFactor(), 1.0f);
}

// Both alphas are bytes, and the product is cut to a whole number before the power is taken. In
// the last case 78.43 becomes 78 first, and the root is taken of 78 / 255.
TEST_F(MeshEffectsTest, ShadowAlphaFollowsTheGraphicAndTheFactor) {
  const struct {
    std::uint8_t effect, vertex;
    bool useGraphic;
    float factor;
    std::uint8_t expected;
  } cases[] = {
      {128, 255, true, 2.0f, 64},    // (128 / 255)^2 * 255 = 64.25
      {128, 255, true, 1.0f, 128},   //
      {128, 255, false, 2.0f, 128},  // the graphic's alpha unused: no factor either
      {255, 128, true, 1.0f, 128},   //
      {200, 100, true, 0.5f, 141},   // 200 * 100 / 255 = 78, sqrt(78 / 255) * 255 = 141.03
  };
  for (const auto& c : cases) {
    auto* shadow = ImageAt({0, 0, 10, 10})->AddComponent<AdvancedShadow>();
    shadow->SetEffectColor(engine::ToColor(Color32(10, 20, 30, c.effect)));
    shadow->SetUseGraphicAlpha(c.useGraphic);
    shadow->alphaFactor = c.factor;
    shadow->SetEffectDistance({4, -4});
    VertexHelper vh = Quads(1, engine::ToColor(Color32(255, 255, 255, c.vertex)));
    shadow->ModifyMesh(vh);
    // Six shadow vertices and then six of the source, so index 0 is the shadow and index 6 the
    // original.
    ASSERT_EQ(vh.CurrentVertCount(), 12);
    const Color32 got = engine::ToColor32(vh.Vertices()[0].color);
    EXPECT_EQ(got, Color32(10, 20, 30, c.expected)) << int(c.effect) << " " << c.factor;
    EXPECT_EQ(vh.Vertices()[0].position, glm::vec3(4, -4, 0));
    EXPECT_EQ(engine::ToColor32(vh.Vertices()[6].color).a, c.vertex) << "the source follows";
  }
}

// The other outline tests call the effect themselves; here the graphic does it during its rebuild.
// Switching the effect on or off has to mark the graphic for a rebuild, or the old mesh would
// stay.
TEST_F(MeshEffectsTest, EffectsRunWhenTheGraphicIsRebuiltAndFollowTheirEnabledFlag) {
  engine::SceneNode* node = ImageAt({0, 0, 10, 10});
  auto* image = node->GetComponent<engine::Image>();
  auto* outline = node->AddComponent<AdvancedOutline>();
  app_.Step();
  EXPECT_EQ(image->Mesh().CurrentVertCount(), 6 * 5);
  outline->SetEnabled(false);
  app_.Step();
  // Without an effect the image keeps its four shared vertices; only the effect writes out the
  // triangles.
  EXPECT_EQ(image->Mesh().CurrentVertCount(), 4) << "disabling rebuilds without the effect";
  outline->SetEnabled(true);
  app_.Step();
  EXPECT_EQ(image->Mesh().CurrentVertCount(), 30);
}

// Add caps at 255 (200 + 100) and Subtract stops at 0 (50 - 100). AdditiveBlend takes the mean,
// (200 + 100) / 2 = 150, and Multiply gives 200 × 100 / 255 = 78.
TEST(ColorCombineTest, ModesCombineInThirtyTwoBits) {
  const Color32 a(200, 100, 50, 255), b(100, 100, 100, 128);
  const struct {
    Mode mode;
    Color32 expected;
  } cases[] = {
      {Mode::Add, {255, 200, 150, 255}},
      {Mode::Subtract, {100, 0, 0, 255}},  // the alpha of A
      {Mode::AdditiveBlend, {150, 100, 75, 191}},
      {Mode::Multiply, {78, 39, 19, 128}},
      {Mode::Overwrite, b},
  };
  for (const auto& c : cases) {
    const Color32 got = CombineColors(a, b, c.mode);
    // One step of tolerance accepts either way of rounding, such as 191 or 192 for the mean of 255
    // and 128.
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(got[i], c.expected[i], 1) << static_cast<int>(c.mode) << " channel " << i;
  }
}

// Two modes are at work: the parent's mode joins the parent's colour with the child's, and the
// child's own mode then applies the result to the vertices.
TEST_F(MeshEffectsTest, ColorEffectsFollowTheirParentWhenAsked) {
  engine::SceneNode* parentNode = ImageAt({0, 0, 100, 100});
  auto* parent = parentNode->AddComponent<ColorEffect>();
  parent->mode = Mode::Add;
  parent->color = {100, 0, 0, 0};
  engine::SceneNode* childNode = ui_.Element("child", {0, 0, 10, 10}, parentNode);
  childNode->AddComponent<engine::Image>();
  auto* child = childNode->AddComponent<ColorEffect>();
  child->color = {200, 50, 0, 255};
  child->mode = Mode::Multiply;
  EXPECT_EQ(child->Color(), Color32(200, 50, 0, 255)) << "ignoreParent by default";
  child->ignoreParent = false;
  EXPECT_EQ(child->ParentEffect(), parent);
  // 100 + 200 is capped at 255, while the parent's zeros leave the other channels, alpha included,
  // as the child has them.
  EXPECT_EQ(child->Color(), Color32(255, 50, 0, 255)) << "the parent's Add, capped";

  VertexHelper vh = Quads(1, engine::ToColor(Color32(255, 128, 255, 255)));
  child->ModifyMesh(vh);
  ASSERT_EQ(vh.CurrentVertCount(), 6);
  const Color32 shaded = engine::ToColor32(vh.Vertices()[0].color);
  // Green is 128 × 50 / 255 = 25. Blue becomes 0 although the vertices had it in full, because the
  // combined colour has none.
  EXPECT_EQ(shaded, Color32(255, 25, 0, 255)) << "vertices multiplied by the result";

  parent->SetEnabled(false);
  EXPECT_EQ(child->Color(), child->color) << "a disabled parent counts for nothing";
  parent->SetEnabled(true);
  parent->mode = Mode::Overwrite;
  // Overwrite gives the second of the two colours, and that is the child's.
  EXPECT_EQ(child->Color(), child->color);

  // Moved under another parent, the child looks for its parent effect again.
  childNode->SetParent(ui_.canvas);
  // The canvas carries no colour effect, so a parent remembered from before the move would show up
  // here.
  EXPECT_EQ(child->ParentEffect(), nullptr);

  child->mode = Mode::Overwrite;
  VertexHelper over = Quads(1);
  child->ModifyMesh(over);
  EXPECT_EQ(engine::ToColor32(over.Vertices()[3].color), child->color);
}

TEST_F(MeshEffectsTest, GradientsShadeFromTheTopOrByCorner) {
  auto* gradient = ImageAt({0, 0, 10, 10})->AddComponent<Gradient>();
  // No alpha keys are given, and the colours are still expected to be opaque.
  gradient->gradient = engine::Gradient({{{1, 0, 0}, 0}, {{0, 0, 1}, 1}}, {});
  // Overwrite lets the gradient's colour through unmixed, so the vertices can be compared with it
  // directly.
  gradient->gradientMode = Mode::Overwrite;
  const Color32 red(255, 0, 0, 255), blue(0, 0, 255, 255);
  // Returns the first vertex at exactly this height. If there is none, the transparent black it
  // falls back to equals neither red nor blue, so the check fails.
  auto colourAt = [](const VertexHelper& vh, float y) {
    for (const UIVertex& v : vh.Vertices())
      if (v.position.y == y) return engine::ToColor32(v.color);
    return Color32(0);
  };
  VertexHelper vh = Quads(2);
  gradient->ModifyMesh(vh);
  EXPECT_EQ(colourAt(vh, 20), red) << "the start colour at the top";
  EXPECT_EQ(colourAt(vh, 0), blue);
  gradient->flip = true;
  // A fresh mesh for each call, since `ModifyMesh` changes the one it is given.
  vh = Quads(2);
  gradient->ModifyMesh(vh);
  EXPECT_EQ(colourAt(vh, 20), blue);

  // Horizontal: left to right; every vertex on one x gets the middle, not a division by zero.
  gradient->flip = false;
  gradient->direction = GradientDirection::Horizontal;
  vh = Quads(2);
  gradient->ModifyMesh(vh);
  EXPECT_EQ(engine::ToColor32(vh.Vertices()[0].color), red) << "x = 0";
  // Three vertices at x = 5 make the width 0. The position along the gradient is then taken as one
  // half, which gives red and blue 128 each.
  VertexHelper line;
  for (int i = 0; i < 3; ++i) line.AddVert({5, 5.0f * i, 0}, Color(1), {0, 0});
  line.AddTriangle(0, 1, 2);
  gradient->ModifyMesh(line);
  const Color32 middle = engine::ToColor32(line.Vertices()[0].color);
  EXPECT_NEAR(middle.r, 128, 1);
  EXPECT_NEAR(middle.b, 128, 1);

  // Local vertical: corners 0 and 3 of each four get the end, 1 and 2 the start.
  gradient->global = false;
  gradient->direction = GradientDirection::Vertical;
  vh = Quads(1);
  gradient->ModifyMesh(vh);
  EXPECT_EQ(engine::ToColor32(vh.Vertices()[0].color), blue);
  EXPECT_EQ(engine::ToColor32(vh.Vertices()[1].color), red);
  EXPECT_EQ(engine::ToColor32(vh.Vertices()[4].color), blue) << "index 4 is corner 0 of four";

  // An unknown direction combines each vertex with its own colour.
  gradient->direction = static_cast<GradientDirection>(7);
  gradient->gradientMode = Mode::Multiply;
  vh = Quads(1, engine::ToColor(Color32(128, 255, 255, 255)));
  gradient->ModifyMesh(vh);
  // 128 × 128 / 255 = 64: the vertex colour is multiplied by itself.
  EXPECT_NEAR(engine::ToColor32(vh.Vertices()[0].color).r, 64, 1);
}

TEST_F(MeshEffectsTest, FlipSwapsTextureCornersOfWholeQuadsOnly) {
  auto* flip = ImageAt({0, 0, 10, 10})->AddComponent<Flip>();
  const struct {
    bool x, y;
    glm::vec2 corner0;  // what vertex 0 (bottom left) shows
  } cases[] = {
      {false, false, {0, 0}}, {true, false, {1, 0}}, {false, true, {0, 1}}, {true, true, {1, 1}}};
  for (const auto& c : cases) {
    // Both flags are set for every case because one component serves them all.
    flip->SetFlipX(c.x);
    flip->SetFlipY(c.y);
    VertexHelper vh = Quads(1);
    vh.AddVert({0, 0, 0}, Color(1), {0.25f, 0.5f});  // a stray fifth vertex
    flip->ModifyMesh(vh);
    EXPECT_EQ(vh.Vertices()[0].uv0, c.corner0) << c.x << c.y;
    EXPECT_EQ(vh.Vertices()[0].position, glm::vec3(0)) << "positions stay";
    // A group of fewer than four has no corners to swap with, so the stray vertex keeps its
    // coordinates.
    EXPECT_EQ(vh.Vertices()[4].uv0, glm::vec2(0.25f, 0.5f));
  }
}

TEST_F(MeshEffectsTest, TypewriterRevealsLettersOverTime) {
  engine::SceneNode* node = ImageAt({0, 0, 10, 10});
  auto* typewriter = node->AddComponent<TypewriterText>();
  // One digit per vertex, so four per letter. The mesh is a copy, but the typewriter is not:
  // `ModifyMesh` ends the play once all letters show, so even this look can change its state.
  auto alphas = [&](VertexHelper vh) {
    typewriter->ModifyMesh(vh);
    std::string out;
    for (int i = 0; i < vh.CurrentVertCount(); i += 1)
      out += vh.Vertices()[i].color.a > 0.5f ? '1' : '0';
    return out;
  };
  EXPECT_EQ(alphas(Quads(2)), "11111111") << "not started: everything shown";
  typewriter->Play();
  EXPECT_EQ(alphas(Quads(2)), "00000000");
  // At 0.005 s a letter, 0.006 s makes 1.2 letters, and only the whole one is shown.
  typewriter->SetProgress(0.006f);
  EXPECT_EQ(alphas(Quads(2)), "11110000") << "200 letters a second";
  EXPECT_TRUE(typewriter->IsPlaying());
  typewriter->SetProgress(1.0f);
  EXPECT_EQ(alphas(Quads(2)), "11111111");
  EXPECT_FALSE(typewriter->IsPlaying()) << "done once every letter shows";
  // -1 stands for "not playing", which keeps it apart from 0, a play that has just begun and shows
  // nothing.
  EXPECT_EQ(typewriter->currentProgress, -1.0f);

  // No time per letter: the whole text at once, not 0 / 0.
  typewriter->Play();
  // The speed is the time per letter in seconds, so a smaller value is faster and 0 is instant.
  typewriter->SetSpeed(0.0f);
  EXPECT_EQ(alphas(Quads(2)), "11111111");

  // A count that is not a multiple of four leaves the stray vertices alone.
  typewriter->SetSpeed(0.005f);
  typewriter->Play();
  VertexHelper odd = Quads(1);
  odd.AddVert({0, 0, 0}, Color(1), {0, 0});
  // The only letter is hidden at progress 0, while the fifth vertex belongs to none and stays
  // visible.
  EXPECT_EQ(alphas(odd), "00001");

  // Played by the frame (on a node without a graphic, whose rebuild would end the play):
  // 0.0525 s at 0.01 s a letter shows 5 of 8 letters.
  typewriter = ui_.Element("bare", {0, 0, 1, 1})->AddComponent<TypewriterText>();
  typewriter->SetSpeed(0.01f);
  typewriter->Play();
  // Three frames of 0.0175 s. 5.25 letters are cut to 5, which makes 20 visible vertices of 32.
  app_.AdvanceSeconds(0.0525, 0.0175);
  EXPECT_NEAR(typewriter->currentProgress, 0.0525f, 1e-4f);
  EXPECT_EQ(alphas(Quads(8)), std::string(20, '1') + std::string(12, '0'));
  typewriter->Stop();
  EXPECT_EQ(alphas(Quads(8)), std::string(32, '1'));
}

TEST_F(MeshEffectsTest, BendMovesLettersWholeOrEachVertex) {
  auto* bend = ImageAt({0, 0, 10, 10})->AddComponent<VertexBendEffect>();
  bend->scale = 0.1f;
  bend->amplitude = 2.0f;
  VertexHelper vh = Quads(2);
  bend->ModifyMesh(vh);
  // The second letter starts at x = 10, so it moves by sin(1) × 2 = 1.68. Its right edge at x = 20
  // would get 1.82 by itself, which is how the checks tell a whole letter from single vertices.
  const float s1 = std::sin(10 * 0.1f) * 2.0f;
  EXPECT_FLOAT_EQ(vh.Vertices()[4].position.y, 0 + s1) << "the letter's first x decides";
  EXPECT_FLOAT_EQ(vh.Vertices()[6].position.y, 20 + s1) << "the whole letter moves";

  // Adds the amplitude to each offset. The sine then moves vertices between 0 and 4 upwards and
  // never below their line.
  bend->keepBaseLine = true;
  bend->keepCharacter = false;
  vh = Quads(2);
  vh.AddVert({3, 0, 0}, Color(1), {0, 0});
  bend->ModifyMesh(vh);
  EXPECT_FLOAT_EQ(vh.Vertices()[6].position.y, 20 + std::sin(20 * 0.1f) * 2.0f + 2.0f);
  // With `keepCharacter` off no groups of four are needed, so the stray ninth vertex bends too:
  // sin(0.3) × 2 + 2 = 2.59.
  EXPECT_FLOAT_EQ(vh.Vertices()[8].position.y, std::sin(0.3f) * 2.0f + 2.0f);
}

}  // namespace
}  // namespace Quarn

// Links in text: the drawn text and the vertex ranges, boxes per line, clicks (callback, browser,
// refused targets) and rebuilds.
#include "ui_framework/text/hyperlink_text.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace Quarn {
namespace {

using engine::Rect;

// A text of size 20 in a box of the given width, which decides where lines wrap. Opened addresses
// are recorded in `opened` instead of reaching a browser. The opener captures `this`, so the scene
// has to stay where it was constructed.
struct LinkScene {
  engine::HeadlessApp app;
  engine::testing_ui::UiScene ui;
  HyperLinkText* text = nullptr;
  std::vector<std::string> opened;
  explicit LinkScene(float width = 400) {
    engine::SceneNode* n = ui.Element("Text", Rect(0, 0, width, 200));
    text = n->AddComponent<HyperLinkText>();
    text->SetFontSize(20);
    engine::Application::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
  }
  void Show(std::string raw) {
    text->SetText(std::move(raw));
    // One frame, in which the text can rebuild before a test reads its links and boxes.
    app.Step();
  }
  glm::vec2 Centre(const engine::Rect& box) const { return box.Position() + box.Size() * 0.5f; }
};

TEST(HyperLinkTextTest, LinksBecomeColouredRunsWithTheirVertexRanges) {
  LinkScene s;
  s.Show("no links at all");
  EXPECT_EQ(s.text->GetText(), "no links at all");
  EXPECT_TRUE(s.text->Hyperlinks().empty());

  s.Show("See <a href=https://example.org>here</a> now");
  EXPECT_EQ(s.text->GetText(), "See <color=#0645ADFF>here</color> now");
  EXPECT_EQ(s.text->InternalText(), "See <a href=https://example.org>here</a> now");
  ASSERT_EQ(s.text->Hyperlinks().size(), 1u);
  const HyperlinkInfo& link = s.text->Hyperlinks()[0];
  // Four vertices per character of the drawn text, tags counted: "See " is 4 characters and the
  // colour tag 17, so "here" starts at 21 * 4 = 84. Its last letter is character 24, whose last
  // vertex is 24 * 4 + 3 = 99.
  EXPECT_EQ(link.startIndex, 84);
  EXPECT_EQ(link.endIndex, 99);
  EXPECT_EQ(link.data, "https://example.org");
  ASSERT_EQ(link.boxes.size(), 1u);
  EXPECT_EQ(s.text->VisibleText(), "See here now");

  s.Show("<a href=has space>x</a>");
  EXPECT_EQ(s.text->GetText(), "<a href=has space>x</a>") << "a target ends at white space";
  EXPECT_TRUE(s.text->Hyperlinks().empty());

  s.text->SetHyperlinkStyle(engine::FontStyle::BoldAndItalic);
  s.Show("<a href=https://a.org>A</a>");
  // The style tags go around the colour tag, with bold inside italic.
  EXPECT_EQ(s.text->GetText(), "<i><b><color=#0645ADFF>A</color></b></i>");
}

TEST(HyperLinkTextTest, AClickOpensTheLinkOrHandsItToTheCallback) {
  LinkScene s;
  s.Show("Read <a href=https://example.org/terms>the terms</a>.");
  ASSERT_EQ(s.text->Hyperlinks().size(), 1u);
  const glm::vec2 at = s.Centre(s.text->Hyperlinks()[0].boxes.at(0));
  EXPECT_FALSE(s.text->ClickAt({-500, -500})) << "outside every box";
  EXPECT_TRUE(s.text->ClickAt(at));
  EXPECT_EQ(s.opened, (std::vector<std::string>{"https://example.org/terms"}));
  EXPECT_TRUE(s.text->Hyperlinks()[0].clicked);

  // Through the event system: a tap at the link's screen point.
  engine::UiDriver driver(s.app);
  const auto screen = engine::UiDriver::ScreenRect(s.text->Node());
  ASSERT_TRUE(screen);
  // Link boxes are measured from the text's pivot, while the screen rect starts at its corner.
  // Pivot times size gives the pivot's place in the rect, and adding `at` gives the tap point.
  // This holds while one canvas unit is one screen pixel.
  const glm::vec2 pivot = s.text->GetRectTransform()->Pivot() * screen->Size();
  driver.TapAt(screen->Position() + pivot + at);
  EXPECT_EQ(s.opened.size(), 2u);
  // The text itself has not changed, so the rebuild that shows the clicked colour is asked for
  // here.
  s.text->SetVerticesDirty();
  s.app.Step();
  EXPECT_NE(s.text->GetText().find("#663366FF"), std::string::npos)
      << "the clicked colour from the next mesh build on";

  std::vector<std::string> handed;
  s.text->CustomClickCallback.Add([&](const std::string& d) { handed.push_back(d); });
  s.text->ClickAt(at);
  EXPECT_EQ(handed, (std::vector<std::string>{"https://example.org/terms"}));
  EXPECT_EQ(s.opened.size(), 2u) << "a subscriber takes the place of the browser";
}

TEST(HyperLinkTextTest, OnlyWebAddressesAreOpened) {
  // A script, a local file and a non-web transfer scheme. Each still becomes a link and its click
  // counts as handled, but the click ends in a warning instead of an opened address. A new scene
  // per target keeps the logs and lists apart.
  for (const char* target : {"javascript:alert(1)", "file:///etc/passwd", "ftp://x.org"}) {
    LinkScene s;
    s.Show(std::string("go <a href=") + target + ">there</a>");
    ASSERT_EQ(s.text->Hyperlinks().size(), 1u) << target;
    EXPECT_TRUE(s.text->ClickAt(s.Centre(s.text->Hyperlinks()[0].boxes.at(0))));
    EXPECT_TRUE(s.opened.empty()) << target;
    EXPECT_TRUE(s.app.Log().Contains(engine::LogType::Warning, "Link not opened")) << target;
  }
}

TEST(HyperLinkTextTest, AWrappedLinkHasABoxPerLineUnlessItStartsTheLine) {
  // 150 wide instead of the default 400, so that the link breaks onto a second line.
  LinkScene s(150);
  s.Show("Go to <a href=https://example.org>our link text</a>");
  ASSERT_EQ(s.text->Hyperlinks().size(), 1u);
  // Refers into the text's own link list, which the next Show rebuilds, so it is used no further
  // than the loop below.
  const auto& boxes = s.text->Hyperlinks()[0].boxes;
  ASSERT_EQ(boxes.size(), 2u) << s.text->VisibleText();
  EXPECT_LT(boxes[1].y, boxes[0].y) << "the second line is lower";
  for (const engine::Rect& b : boxes) {
    s.opened.clear();
    EXPECT_TRUE(s.text->ClickAt(s.Centre(b)));
    EXPECT_EQ(s.opened.size(), 1u);
  }

  // This link wraps too, but nothing stands before it in the text, and then a single box is
  // expected.
  s.Show("<a href=https://example.org>a link that starts the line and wraps</a>");
  ASSERT_EQ(s.text->Hyperlinks().size(), 1u);
  EXPECT_EQ(s.text->Hyperlinks()[0].boxes.size(), 1u) << "one box spanning the lines";
}

TEST(HyperLinkTextTest, ANewTextRebuildsTheLinksUnclicked) {
  LinkScene s;
  s.Show("<a href=https://one.org>one</a>");
  // Marks the first link as clicked. The next text holds the same target again, which shows that
  // the mark is not carried over by address.
  s.text->ClickAt(s.Centre(s.text->Hyperlinks()[0].boxes.at(0)));
  s.Show("<a href=https://one.org>one</a> and <a href=https://two.org>two</a>");
  ASSERT_EQ(s.text->Hyperlinks().size(), 2u);
  EXPECT_FALSE(s.text->Hyperlinks()[0].clicked);
  EXPECT_FALSE(s.text->Hyperlinks()[1].clicked);
  EXPECT_EQ(s.text->Hyperlinks()[1].data, "https://two.org");
  // Ranges follow the order of the text and do not overlap.
  EXPECT_GT(s.text->Hyperlinks()[1].startIndex, s.text->Hyperlinks()[0].endIndex);
}

}  // namespace
}  // namespace Quarn

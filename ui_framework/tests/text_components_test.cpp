// Labels that read the localization table, fonts that follow a shared reference, and button
// sounds bound to one pointer event.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/scene_data.h"
#include "engine/core/application.h"
#include "engine/core/system_info.h"
#include "platform/core/resource_asset.h"
#include "platform/localization/localizer.h"
#include "platform/localization/xlsx_localization_database.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/tests/ui_sounds.h"
#include "ui_framework/text/advanced_text.h"
#include "ui_framework/text/button_sound.h"
#include "ui_framework/text/localize_label.h"
#include "ui_framework/widgets/widget_event_listener.h"

namespace Quarn {
namespace {

// The table, the localizer and the scene are members, so they exist before the constructor body
// fills the table and installs the loader. Each test then adds its labels and calls Start, which
// wakes them together with the manager's node.
class TextComponentsTest : public ::testing::Test {
 protected:
  TextComponentsTest() {
    table_->settings.defaultLanguage = "English";
    table_->localizationData = {
        LocalizationData{"Hello", {{"English", "Hello {name}"}, {"German", "Hallo {name}"}}},
        LocalizationData{"Play", {{"English", "Play"}, {"German", "Spielen"}}},
    };
    localizer_->localizationAsset = table_;
    // Hands out the one localizer under the name "Localizer" and null for other names, so the
    // labels read the small table above.
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      return name == "Localizer" ? localizer_ : nullptr;
    });
    // Pins the language the system reports, so the result does not depend on the machine running
    // the test. The destructor undoes it.
    engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
  }
  ~TextComponentsTest() override { engine::SystemInfo::Reset(); }

  // A text below the menu manager showing `shown`, with a label of `key`.
  LocalizeLabel* Label(const std::string& name, const std::string& shown, const std::string& key,
                       int y) {
    engine::SceneNode* node =
        s_.ui.Element(name, engine::Rect(0, static_cast<float>(y), 400, 40), s_.managerNode);
    // The node is off while its components are added, so the label has its key before it can wake,
    // even if the manager is already running.
    node->SetActive(false);
    node->AddComponent<AdvancedText>()->SetText(shown);
    auto* label = node->AddComponent<LocalizeLabel>();
    label->key = key;
    node->SetActive(true);
    return label;
  }

  // A path that is not on screen gives "<missing>", which differs from a text that is there but
  // empty.
  std::string Shown(const std::string& path) {
    for (const auto& t : engine::UiDriver::ReadScreen())
      if (t.path == path) return t.text;
    return "<missing>";
  }

  std::shared_ptr<XLSXLocalizationDatabase> table_ = std::make_shared<XLSXLocalizationDatabase>();
  std::shared_ptr<Localizer> localizer_ = std::make_shared<Localizer>();
  testing_menus::MenuScene s_;
};

TEST_F(TextComponentsTest, LabelShowsTheCurrentLanguageAndFollowsChanges) {
  LocalizeLabel* hello = Label("Hello", "", "Hello", 0);
  // Fills the {name} placeholder: "Hello {name}" becomes "Hello Ada" and, after the switch, "Hallo
  // Ada".
  hello->parameters = {{"name", "Ada"}};
  Label("Play", "Play", "", 100);  // the shown text is the key
  s_.Start("");
  s_.app.Step();
  EXPECT_EQ(Shown("Canvas/Menus/Hello"), "Hello Ada");
  EXPECT_EQ(Shown("Canvas/Menus/Play"), "Play");

  // The label without its own key has to find the "Play" entry from its text and still reach
  // "Spielen" after the switch.
  Localizer::SetCurrentLanguage("German");
  s_.app.Step();
  EXPECT_EQ(Shown("Canvas/Menus/Hello"), "Hallo Ada");
  EXPECT_EQ(Shown("Canvas/Menus/Play"), "Spielen");
  EXPECT_EQ(s_.manager->Node()->GetComponentInChildren<LocalizeLabel>()->Key(), "Hello");
}

TEST_F(TextComponentsTest, LabelInTheCurrentLanguageIgnoresTheMessage) {
  LocalizeLabel* label = Label("Play", "Play", "Play", 0);
  s_.Start("");
  s_.app.Step();
  // Changes the text behind the label's back. The language stays English, so the message must
  // leave it alone; a refill would bring "Play" back.
  label->Node()->GetComponent<engine::Text>()->SetText("changed by hand");
  s_.managerNode->BroadcastMessage("OnLocalize", engine::SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(label->Node()->GetComponent<engine::Text>()->GetText(), "changed by hand");
}

TEST_F(TextComponentsTest, TextsFollowTheirReferenceFont) {
  s_.Start("");
  auto reference = std::make_shared<ReferenceFont>();
  engine::SceneNode* shown = s_.ui.Element("Shown", engine::Rect(0, 0, 10, 10));
  engine::SceneNode* hidden = s_.ui.Element("Hidden", engine::Rect(0, 0, 10, 10));
  auto* a = shown->AddComponent<AdvancedText>();
  auto* b = hidden->AddComponent<AdvancedText>();
  a->SetReferenceFont(reference);
  b->SetReferenceFont(reference);
  // Disabling drops this text's handler on the reference, so the SetFont below reaches the other
  // text alone. This one catches up in OnEnable.
  hidden->SetActive(false);
  auto font = engine::Font::Default(engine::FontStyle::Bold);
  // If the text already had the bold font, the check after SetFont would prove nothing.
  ASSERT_NE(a->GetFont(), font);
  reference->SetFont(font);
  EXPECT_EQ(a->GetFont(), font);
  hidden->SetActive(true);
  EXPECT_EQ(b->GetFont(), font) << "a disabled text takes the font when enabled again";
}

TEST_F(TextComponentsTest, ButtonSoundPlaysOnItsEventOnly) {
  testing_menus::UiSounds sounds;
  sounds.Add("tap");
  s_.Start("");
  struct Case {
    engine::EventTriggerType type;
    bool plays;
  };
  // A tap sends both an up and a click but no drag, so a sound bound to Drag must stay silent.
  const Case cases[] = {{engine::EventTriggerType::PointerUp, true},
                        {engine::EventTriggerType::PointerClick, true},
                        {engine::EventTriggerType::Drag, false}};
  int i = 0;
  for (const Case& c : cases) {
    const std::string name = "Button" + std::to_string(i);
    engine::SceneNode* node =
        s_.ui.BoxAt(name, engine::Rect(100.0f * static_cast<float>(i++), 0, 80, 40));
    // Buttons are 80 wide and start at 0, 100 and 200, so they never overlap and a tap lands on
    // one of them. The name was built before i moves on.
    node->SetActive(false);
    auto* sound = node->AddComponent<ButtonSound>();
    sound->eventType = c.type;
    sound->sound = "tap";
    node->SetActive(true);
    s_.app.Step();
    // Starts add up over all cases, so each one is measured as a difference: the second case
    // begins with the first one's start already counted.
    const int before = sounds.Starts("tap");
    ASSERT_TRUE(s_.driver.Tap("Canvas/" + name));
    s_.app.Step();
    EXPECT_EQ(sounds.Starts("tap") - before, c.plays ? 1 : 0) << static_cast<int>(c.type);
    // Locks the button that was just tapped, so the silence that follows comes from the lock and
    // not from a wrong path or event type.
    WidgetEventListener::Get(node)->SetInteractable(false);
    const int unlocked = sounds.Starts("tap");
    s_.driver.Tap("Canvas/" + name);
    s_.app.Step();
    EXPECT_EQ(sounds.Starts("tap"), unlocked) << "a locked button is silent";
  }
}

TEST_F(TextComponentsTest, SceneDataNamesOneSharedReferenceFont) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("orlin-uifw-fonts-" + std::to_string(getpid()));
  std::filesystem::create_directories(data / "Resources" / "UI");
  {
    // The enclosing braces end the stream's life, so the asset is flushed and closed before
    // anything loads it.
    std::ofstream out(data / "Resources" / "UI" / "InterfaceFont.asset.json");
    out << R"({"class": "Quarn.ReferenceFont", "fields": {"font": null}})";
  }
  // Set before the scene is built, because "UI/InterfaceFont" is looked up below this folder's
  // Resources directory, without the file's ".asset.json" ending.
  engine::Application::SetDataPath(data.string());
  const auto scene = engine::SceneData::Parse(R"({"nodes": [{"name": "Texts", "children": [
      {"name": "A", "rectTransform": {}, "components": [
        {"class": "Quarn.AdvancedText", "fields": {"referenceFont": "UI/InterfaceFont"}}]},
      {"name": "B", "rectTransform": {}, "components": [
        {"class": "Quarn.AdvancedText", "fields": {"referenceFont": "UI/InterfaceFont"}}]}]}]})");
  ASSERT_TRUE(scene.Ok()) << scene.Errors().front();
  const engine::SceneInstance built = scene.Instantiate(s_.ui.canvas);
  ASSERT_TRUE(built.Ok() && built.roots.size() == 1);
  engine::SceneNode* root = built.roots.front();
  auto* a = root->FindChild("A")->GetComponent<AdvancedText>();
  auto* b = root->FindChild("B")->GetComponent<AdvancedText>();
  // Checked first, since two references that both failed to load would be null and compare equal.
  ASSERT_TRUE(a->ReferenceFont());
  EXPECT_EQ(a->ReferenceFont(), b->ReferenceFont());
  auto bold = engine::Font::Default(engine::FontStyle::Bold);
  // The font is set through A's reference and read from B, which works only if both nodes hold the
  // same object and B listens to it.
  a->ReferenceFont()->SetFont(bold);
  EXPECT_EQ(b->GetFont(), bold);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace Quarn

/*
 * Checks the facade from outside by registering fake plug-ins that write every call they receive
 * into a list of texts, then comparing that list with the expected one. One helper calls all the
 * services in a fixed order, so the same sequence can be run with no plug-in, with the wrong
 * platform and under either plug-in name. The iOS class is tested directly, as the facade does not
 * select it. The device queries are driven by setting the engine's screen, data path and page
 * address. These settings are global, so the fixture puts them back after each test.
 */
#include "platform/utilities/platform_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/plugin_registry.h"
#include "engine/core/web_page.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "platform/core/resource_asset.h"
#include "platform/settings/runtime_player_settings.h"
#include "platform/utilities/fix_kindle_fire_orientation.h"
#include "platform/utilities/ios_platform_utils.h"

namespace Quarn {
namespace {

using engine::PluginValue;
using Kind = engine::PluginValueKind;

// "name(arg, arg, ...)" with texts quoted, lists in brackets, nothing as "-".
std::string Describe(const std::string& name, const std::vector<PluginValue>& args) {
  // Turns a call into one line of text, so that a failed comparison shows the name, order, kind
  // and value of the arguments at once.
  std::string out = name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    const PluginValue& v = args[i];
    // Each get_if matches only the kind the value really holds, so a bool prints as true and never
    // as 1. A double is cut to four characters and marked with f: 48 becomes "48.000000", then
    // "48.0f", which keeps it distinct from the integer 48.
    if (auto* s = std::get_if<std::string>(&v))
      out += "'" + *s + "'";
    else if (auto* b = std::get_if<bool>(&v))
      out += *b ? "true" : "false";
    else if (auto* n = std::get_if<std::int64_t>(&v))
      out += std::to_string(*n);
    else if (auto* d = std::get_if<double>(&v))
      out += std::to_string(*d).substr(0, 4) + "f";
    else if (auto* l = std::get_if<std::vector<std::string>>(&v)) {
      out += "[";
      // The separator depends on the index, so two entries print as 'OK', 'No' with no comma left
      // over.
      for (std::size_t j = 0; j < l->size(); ++j) out += (j ? ", '" : "'") + (*l)[j] + "'";
      out += "]";
    } else {
      // Reached by the empty value, and also by a kind not tested above, such as a plug-in object.
      out += "-";
    }
  }
  return out + ")";
}

// A plug-in whose operations record their calls; notifications answer 7.
std::shared_ptr<engine::PluginObject> Recorder(
    const std::string& typeName, std::vector<std::string>& calls,
    const std::vector<std::pair<std::string, std::vector<Kind>>>& ops) {
  // The type name is what the registry will find the plug-in by, so one recorder can stand under
  // different names.
  auto plugin = std::make_shared<engine::PluginObject>(typeName);
  for (const auto& [name, kinds] : ops) {
    // The name is copied into the closure because the operation outlives the table entry it comes
    // from, which may be a temporary list. The call list is captured by reference, so it must
    // outlive every use of the plug-in.
    plugin->AddOperation(name, kinds, [&calls, name = name](const std::vector<PluginValue>& a) {
      calls.push_back(Describe(name, a));
      return name == "scheduleNotification" ? PluginValue{std::int64_t{7}} : PluginValue{};
    });
  }
  return plugin;
}

const Kind S = Kind::String, B = Kind::Bool, I = Kind::Int;

// Each entry lists the argument kinds of one form of an operation. showAlert, showEmailComposer
// and scheduleNotification appear twice because the plug-in has two forms of each, told apart by
// their arguments.
const std::vector<std::pair<std::string, std::vector<Kind>>> kAndroidOps = {
    {"askForReviewSetButtonTitles", {S, S, S}},
    {"askForReview", {I, I, I, S, S, B}},
    {"askForReviewNow", {S, S, B}},
    {"resetAskForReview", {}},
    {"showToast", {S, B}},
    {"showAlert", {S, S, S}},
    {"showAlert", {S, S, S, S}},
    {"showAlertPrompt", {S, S, S, S, S, S}},
    {"showAlertPromptWithTwoFields", {S, S, S, S, S, S, S, S}},
    {"showProgressDialog", {S, S}},
    {"hideProgressDialog", {}},
    {"showEmailComposer", {S, S, S, B}},
    {"showEmailComposer", {S, S, S, B, S}},
    {"scheduleNotification", {I, S, S, S, S, I}},
    {"scheduleNotification", {I, S, S, S, S, S, S, I}},
    {"cancelAllNotifications", {}},
    {"cancelNotification", {I}},
};

// Makes seventeen calls, and the expected list in the Android test follows the same order; a call
// added or moved here must be matched there. Only the two scheduling calls add to ids.
void CallEveryService(std::vector<std::int32_t>& ids) {
  PlatformUtils::AskForReviewSetButtonTitles("later", "never", "rate");
  // Three different numbers, so that swapped arguments would show in the recorded text.
  PlatformUtils::AskForReview(3, 24, 48, "Rate", "Like it?");
  PlatformUtils::AskForReviewNow("Rate", "Now?");
  PlatformUtils::ResetAskForReview();
  PlatformUtils::ShowToast("hi", true);
  PlatformUtils::ShowAlert("T", "M", "OK");
  PlatformUtils::ShowAlert("T", "M", "OK", "No");
  // Hint and text differ for the same reason; equal values would hide an exchange.
  PlatformUtils::ShowAlertPrompt("T", "M", "hint", "text", "OK", "No");
  PlatformUtils::ShowAlertPromptWithTwoFields("T", "M", "h1", "t1", "h2", "t2", "OK", "No");
  PlatformUtils::ShowProgressDialog("Wait", "loading");
  PlatformUtils::HideProgressDialog();
  PlatformUtils::ShowEmailComposer("a@b.c", "S", "body", false);
  PlatformUtils::ShowEmailComposer("a@b.c", "S", "body", true, "/tmp/f.png");
  ids.push_back(PlatformUtils::ScheduleNotification(60, "T", "B", "ding"));
  ids.push_back(
      PlatformUtils::ScheduleNotification(60, "T", "Sub", "ding", "tick", "x", "si", "li"));
  PlatformUtils::CancelAllNotifications();
  PlatformUtils::CancelNotification(7);
}

// Gives each test a headless engine and its own call list, and remembers the platform so that it
// can be restored.
class PlatformUtilsTest : public ::testing::Test {
 protected:
  // The body runs before the members are destroyed, so the headless app still exists while the
  // global values are reset. Without the reset, the platform, screen or page address of one test
  // would carry over into the next.
  ~PlatformUtilsTest() override {
    engine::Application::SetPlatform(platform_);
    engine::Screen::Reset();
    engine::WebPage::SetAbsoluteURL("");
  }

  engine::HeadlessApp app_;
  // Recorders write here through a reference; a test that repeats its calls has to clear it first.
  std::vector<std::string> calls_;
  // Read when the fixture is built, before the test body can change the platform; being declared
  // after app_, it sees the value in force once the app has started.
  engine::RuntimePlatform platform_ = engine::Application::Platform();
};

TEST_F(PlatformUtilsTest, WithoutPluginsNothingHappensAndNotificationsAnswerMinusOne) {
  // The two platforms reach -1 by different paths: on Linux the facade has no implementation,
  // while on Android the implementation finds no plug-in.
  for (auto platform : {engine::RuntimePlatform::LinuxPlayer, engine::RuntimePlatform::Android}) {
    engine::Application::SetPlatform(platform);
    std::vector<std::int32_t> ids;
    CallEveryService(ids);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{-1, -1}));
  }
  // The plug-in on a platform without an implementation is not reached.
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  // The Android plug-in is registered while Linux is the platform, so an empty call list shows
  // that the platform decides and not the presence of the plug-in.
  engine::PluginRegistry::Register(Recorder("DeviceDialogsAndroid", calls_, kAndroidOps));
  std::vector<std::int32_t> ids;
  CallEveryService(ids);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(PlatformUtilsTest, AndroidPassesTheArgumentsInOrder) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  // The same sequence under each name shows that the second lookup works as fully as the first.
  for (const char* name : {"DeviceDialogsAndroid", "NativeDialogs.DeviceDialogsAndroid"}) {
    // Without this the recorder under the bare name would still be found first, and the qualified
    // name would go untested.
    engine::PluginRegistry::Clear();
    // Drops the first round's lines; otherwise the second comparison would see both rounds.
    calls_.clear();
    engine::PluginRegistry::Register(Recorder(name, calls_, kAndroidOps));
    std::vector<std::int32_t> ids;
    CallEveryService(ids);
    // The recorder answers 7 as a 64-bit integer, so this also checks that the plug-in's answer
    // travels back through the facade.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{7, 7})) << name;
    // The last false on the review lines and the last -1 on the notification lines are not passed
    // by the caller; they are added on the way to the plug-in. The sound name "ding" appears in
    // neither notification line.
    EXPECT_EQ(calls_, (std::vector<std::string>{
                          "askForReviewSetButtonTitles('later', 'never', 'rate')",
                          "askForReview(3, 24, 48, 'Rate', 'Like it?', false)",
                          "askForReviewNow('Rate', 'Now?', false)",
                          "resetAskForReview()",
                          "showToast('hi', true)",
                          "showAlert('T', 'M', 'OK')",
                          "showAlert('T', 'M', 'OK', 'No')",
                          "showAlertPrompt('T', 'M', 'hint', 'text', 'OK', 'No')",
                          "showAlertPromptWithTwoFields('T', 'M', 'h1', 't1', 'h2', 't2', 'OK', "
                          "'No')",
                          "showProgressDialog('Wait', 'loading')",
                          "hideProgressDialog()",
                          "showEmailComposer('a@b.c', 'S', 'body', false)",
                          "showEmailComposer('a@b.c', 'S', 'body', true, '/tmp/f.png')",
                          "scheduleNotification(60, 'T', 'B', '', '', -1)",
                          "scheduleNotification(60, 'T', 'Sub', 'tick', 'x', 'si', 'li', -1)",
                          "cancelAllNotifications()",
                          "cancelNotification(7)",
                      }))
        << name;
  }
}

// Covers a plug-in that is present but offers only one operation: scheduling answers -1 and
// records nothing, and the toast after it still gets through.
TEST_F(PlatformUtilsTest, PluginLackingAnOperationAnswersMinusOne) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::PluginRegistry::Register(
      Recorder("DeviceDialogsAndroid", calls_, {{"showToast", {S, B}}}));
  EXPECT_EQ(PlatformUtils::ScheduleNotification(1, "T", "B", "s"), -1);
  PlatformUtils::ShowToast("x", false);
  EXPECT_EQ(calls_, (std::vector<std::string>{"showToast('x', false)"}));
}

// Both plug-ins are present on Android, so the test shows precedence and not merely that the box
// works.
TEST_F(PlatformUtilsTest, MessageBoxPluginTakesAlertsAndProgressDialogs) {
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  engine::PluginRegistry::Register(Recorder("DeviceDialogsAndroid", calls_, kAndroidOps));
  // Shares the call list with the device plug-in, so one comparison proves both the order and
  // which of the two took each call.
  auto box = Recorder("MessageBoxObject", calls_,
                      {{"ShowMessageBox", {S, S, Kind::StringList, B, Kind::None}},
                       {"ShowProgressDialog", {S, S, B, B}},
                       {"HideProgressDialog", {}}});
  auto plugin = std::make_shared<engine::PluginObject>("NativeMessageBox");
  // The closure holds a copy of the shared pointer, which keeps the box alive with its plug-in.
  // The answer wraps it in a PluginValue, the form MessageBox() unpacks.
  plugin->AddOperation("Instance", {},
                       [box](const std::vector<PluginValue>&) { return PluginValue{box}; });
  engine::PluginRegistry::Register(plugin);
  PlatformUtils::ShowAlert("T", "M", "OK");
  PlatformUtils::ShowAlert("T", "M", "OK", "No");
  PlatformUtils::ShowProgressDialog("Wait", "loading");
  PlatformUtils::HideProgressDialog();
  PlatformUtils::ShowToast("hi", false);  // not a message-box call
  // Names starting with a capital belong to the box and the lower-case showToast to the device
  // plug-in. An alert passed to both would add an extra line here.
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "ShowMessageBox('T', 'M', ['OK'], true, -)",
                        "ShowMessageBox('T', 'M', ['OK', 'No'], true, -)",
                        "ShowProgressDialog('Wait', 'loading', false, true)",
                        "HideProgressDialog()",
                        "showToast('hi', false)",
                    }));
}

// Leaves the platform as it is, because the class is called directly and does not look at it.
TEST_F(PlatformUtilsTest, OtherPhonePlatformPassesItsOwnArguments) {
  auto settings = std::make_shared<RuntimePlayerSettings>();
  settings->data = {{"iTunesAppId", "12345"}};
  // Answers every resource request with the same settings object, whatever the name, so that
  // AppId() finds the "12345" set above.
  ResourceLoading::SetLoader(
      [settings](std::string_view) -> std::shared_ptr<engine::Object> { return settings; });
  // Double in the second place of the first entry requires the hours to be sent as a floating
  // value. The two showAlertWithButtons entries differ only in text against list.
  const std::vector<std::pair<std::string, std::vector<Kind>>> ops = {
      {"askForReview", {I, Kind::Double, S, S, S}},
      {"askForReview", {S, S, S}},
      {"showAlertWithButtons", {S, S, S}},
      {"showAlertWithButtons", {S, S, Kind::StringList}},
      {"showActivityViewWithLabel", {S}},
      {"showMailComposerWithAttachment", {S, Kind::None, Kind::None, S, S, S, B}},
  };
  engine::PluginRegistry::Register(Recorder("DeviceDialogsIOS", calls_, ops));
  iOSPlatformUtils& ios = iOSPlatformUtils::Instance();
  ios.AskForReview(3, 24, 48, "Rate", "Like it?");
  ios.AskForReviewNow("Rate", "Now?");
  ios.ShowAlert("T", "M", "OK");
  ios.ShowAlert("T", "M", "OK", "No");
  ios.ShowProgressDialog("Wait", "loading");
  ios.ShowEmailComposer("a@b.c", "S", "body", true, "/tmp/f.png");
  ios.ShowToast("hi", true);
  // No scheduling operation is registered, and none is needed: this is the inherited default
  // answering.
  EXPECT_EQ(ios.ScheduleNotification(1, "T", "B", "s"), -1);
  // The 24 hours before the first prompt and the text "loading" are absent, as this platform drops
  // both. The store id closes each review line.
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "askForReview(3, 48.0f, 'Rate', 'Like it?', '12345')",
                        "askForReview('Rate', 'Now?', '12345')",
                        "showAlertWithButtons('T', 'M', 'OK')",
                        "showAlertWithButtons('T', 'M', ['OK', 'No'])",
                        "showActivityViewWithLabel('Wait')",
                        "showMailComposerWithAttachment('/tmp/f.png', -, -, 'a@b.c', 'S', 'body', "
                        "true)",
                    }));
  // The toast left no line in the call list; its only effect is this warning.
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning, "Not implemented"));
}

// Pairs of cases lie close on either side of the limit, so a change of the limit or of the
// comparison would turn at least one of them.
TEST_F(PlatformUtilsTest, TabletFromTheScreenDiagonal) {
  struct Case {
    int width, height;
    float dpi;
    bool tablet;
  };
  // At 321 dpi the diagonal of 2240 pixels gives 6.98 inches, just under the limit. For 60000 x
  // 60000 the squares add up to 7,200,000,000, beyond any 32-bit integer, while the true diagonal
  // is about 884 inches.
  const std::vector<Case> cases = {
      {1920, 1200, 320.0f, true},                             // about 7.07 inches
      {1920, 1200, 330.0f, false},                            // about 6.86
      {1344, 1792, 320.0f, true},                             // exactly 7
      {1344, 1792, 321.0f, false}, {1920, 1200, 0.0f, true},  // no density: counts as large
      {60000, 60000, 96.0f, true},                            // the squares overflow 32 bits
      {46341, 0, 9000.0f, false},  // 46341 squared is just past 32 bits; 5.1 inches
  };
  for (const Case& c : cases) {
    engine::Screen::SetResolution(c.width, c.height);
    engine::Screen::SetDpi(c.dpi);
    // The size and density are added to the message because all cases share this one line.
    EXPECT_EQ(PlatformUtils::IsTablet(), c.tablet) << c.width << "x" << c.height << "@" << c.dpi;
  }
}

TEST_F(PlatformUtilsTest, StreamingAssetsPaths) {
  engine::Application::SetDataPath("/opt/game/content");
  EXPECT_EQ(PlatformUtils::GetStreamingAssetsPath("a/b.json"),
            "/opt/game/content/StreamingAssets/a/b.json");
  // A data path that is only the root must not lead to a doubled slash at the front.
  engine::Application::SetDataPath("/");
  EXPECT_EQ(PlatformUtils::GetStreamingAssetsPath("x"), "/StreamingAssets/x");

  // From here on the base comes from the page address, and the data path set above no longer
  // matters.
  engine::Application::SetPlatform(engine::RuntimePlatform::WebGLPlayer);
  struct Case {
    std::string page, file, expected;
  };
  const std::vector<Case> cases = {
      {"https://example.org/game/index.html", "a.json",
       "https://example.org/game/StreamingAssets/a.json"},
      {"file://C:\\games\\tree\\index.html", "a.json",
       "file://C:/games/tree/StreamingAssets/a.json"},
      {"file:/C:/game/index.html", "b://c", "file:/C:/game/StreamingAssets/b://c"},
      {"file:/C:/game/index.html", "x:/y", "file://C:/game/StreamingAssets/x:/y"},
  };
  for (const Case& c : cases) {
    engine::WebPage::SetAbsoluteURL(c.page);
    EXPECT_EQ(PlatformUtils::GetStreamingAssetsPath(c.file), c.expected) << c.page;
  }
}

// Needs no fixture, since it reads only a static list. Size, first and last entry together catch a
// model lost at either end.
TEST(FixKindleFireOrientationTest, CarriesTheEightModels) {
  EXPECT_EQ(FixKindleFireOrientation::kindleModels.size(), 8u);
  EXPECT_EQ(FixKindleFireOrientation::kindleModels.front(), "Amazon KFTT");
  EXPECT_EQ(FixKindleFireOrientation::kindleModels.back(), "Amazon KFSOWI");
}

}  // namespace
}  // namespace Quarn

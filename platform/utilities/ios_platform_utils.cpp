/*
 * Turns each supported service into one named plug-in operation, with the arguments packed in the
 * order and kinds that operation takes. The plug-in is looked up again on each call, so nothing is
 * cached and one registered later is still found. Both review calls add the app's store id, read
 * from the runtime player settings at that moment. Toasts and text prompts never reach the plug-in
 * and end in a logged warning.
 */
#include "platform/utilities/ios_platform_utils.h"

#include "engine/core/log.h"
#include "platform/settings/runtime_player_settings.h"

namespace Quarn {

namespace {
using engine::PluginValue;
// Shared by the overrides that have no plug-in operation, so such a call leaves a trace in the log
// where an inherited default would be silent.
void NotImplemented() {
  engine::Debug::LogWarning("Not implemented");
}
}  // namespace

iOSPlatformUtils& iOSPlatformUtils::Instance() {
  // Built on the first call and kept until the program ends; the language makes this
  // initialisation happen once even when threads race for it.
  static iOSPlatformUtils instance;
  return instance;
}

void iOSPlatformUtils::Call(const char* operation, const std::vector<PluginValue>& args) {
  // Without the plug-in the call is dropped silently. The answer of Invoke is ignored, since no
  // operation used here returns a value to the caller.
  if (auto plugin = engine::PluginRegistry::Find(kPluginName)) plugin->Invoke(operation, args);
}

// The store's id of the app; empty when the build does not set it.
std::string iOSPlatformUtils::AppId() {
  // Settings may be absent, so their presence is checked before a value is asked for.
  if (RuntimePlayerSettings::Instance() == nullptr) return std::string();
  return RuntimePlayerSettings::GetString("iTunesAppId");
}

void iOSPlatformUtils::AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt,
                                    int hoursBetweenPrompts, const std::string& title,
                                    const std::string& message) {
  (void)hoursUntilFirstPrompt;  // the platform's prompt has no such delay
  // The kinds matter as much as the order: the launch count goes as a 64-bit integer and the hours
  // as a double. (3, 24, 48, "Rate", "Like it?") sends 3, 48.0, the two texts and the store id;
  // the 24 is dropped.
  Call("askForReview", {std::int64_t{launchesUntilPrompt}, static_cast<double>(hoursBetweenPrompts),
                        title, message, AppId()});
}

void iOSPlatformUtils::AskForReviewNow(const std::string& title, const std::string& message) {
  // Same operation name as the delayed prompt; sending three texts and no counts selects the
  // immediate form.
  Call("askForReview", {title, message, AppId()});
}

void iOSPlatformUtils::ShowToast(const std::string&, bool) {
  NotImplemented();
}

void iOSPlatformUtils::ShowAlert(const std::string& title, const std::string& message,
                                 const std::string& positiveButton) {
  // A single button goes as a plain text, not as a list of one.
  Call("showAlertWithButtons", {title, message, positiveButton});
}

void iOSPlatformUtils::ShowAlert(const std::string& title, const std::string& message,
                                 const std::string& positiveButton,
                                 const std::string& negativeButton) {
  // Two buttons go as one list with the positive button first, which gives the call a different
  // third argument kind from the form with one button.
  Call("showAlertWithButtons",
       {title, message, std::vector<std::string>{positiveButton, negativeButton}});
}

void iOSPlatformUtils::ShowAlertPrompt(const std::string&, const std::string&, const std::string&,
                                       const std::string&, const std::string&, const std::string&) {
  NotImplemented();
}

void iOSPlatformUtils::ShowAlertPromptWithTwoFields(const std::string&, const std::string&,
                                                    const std::string&, const std::string&,
                                                    const std::string&, const std::string&,
                                                    const std::string&, const std::string&) {
  NotImplemented();
}

void iOSPlatformUtils::ShowProgressDialog(const std::string& title, const std::string& message) {
  (void)message;  // the activity indicator shows one label
  // The braces make a list of one argument out of the title.
  Call("showActivityViewWithLabel", {title});
}

void iOSPlatformUtils::HideProgressDialog() {
  Call("hideActivityView");
}

void iOSPlatformUtils::ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                         const std::string& text, bool isHTML) {
  Call("showMailComposer", {toAddress, subject, text, isHTML});
}

void iOSPlatformUtils::ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                         const std::string& text, bool isHTML,
                                         const std::string& attachmentFilePath) {
  // This operation puts the attachment path first and takes two empty values after it; the
  // remaining four arguments keep the order of the plain composer. The empty values hold places,
  // so leaving them out would shift everything behind them.
  Call("showMailComposerWithAttachment",
       {attachmentFilePath, PluginValue{}, PluginValue{}, toAddress, subject, text, isHTML});
}

}  // namespace Quarn

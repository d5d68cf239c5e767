/*
 * Routes each device service to whoever can perform it at the moment of the call. Alerts and
 * progress dialogs try the message-box plug-in first and go on to the platform implementation only
 * when that plug-in gives no object; the other services go straight to the implementation. Both
 * lookups are repeated on every call and nothing is remembered between calls. The two device
 * queries at the end use no plug-in: they work from the engine's screen, platform and path values.
 */
#include "platform/utilities/platform_utils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/plugin_registry.h"
#include "engine/core/web_page.h"
#include "engine/render/screen.h"
#include "platform/utilities/android_platform_utils.h"

namespace Quarn {

namespace {

using engine::PluginValue;

// The message-box plug-in's object, when the plug-in is there and gives one.
std::shared_ptr<engine::PluginObject> MessageBox() {
  // Three things can fail on the way, and each gives null: the plug-in is not registered, its
  // "Instance" operation gives no answer, or the answer is not a plug-in object. Callers therefore
  // need a single null test before falling back.
  auto plugin = engine::PluginRegistry::Find(PlatformUtils::kMessageBoxPluginName);
  if (!plugin) return nullptr;
  std::optional<PluginValue> instance = plugin->Invoke("Instance");
  if (!instance) return nullptr;
  // get_if gives null instead of throwing when the answer holds another kind of value. A held
  // pointer that is itself empty is passed on as null too.
  auto* object = std::get_if<std::shared_ptr<engine::PluginObject>>(&*instance);
  return object != nullptr ? *object : nullptr;
}

// True means that a box object exists and was given the call, which is what stops the caller from
// showing a second alert through the platform implementation. It says nothing about the user's
// answer.
bool ShowOnMessageBox(const std::string& title, const std::string& message,
                      std::vector<std::string> buttons) {
  auto box = MessageBox();
  if (!box) return false;
  // The buttons always go as a list, even a single one: "OK" and "No" arrive as ['OK', 'No'],
  // followed by true and an empty value.
  box->Invoke("ShowMessageBox", {title, message, std::move(buttons), true, PluginValue{}});
  return true;
}

}  // namespace

// Null on every platform but Android, so each forwarding method below tests the pointer first. The
// platform is asked for on each call, which lets a test switch it midway.
IPlatformUtils* PlatformUtils::Implementation() {
  if (engine::Application::Platform() == engine::RuntimePlatform::Android)
    return &AndroidPlatformUtils::Instance();
  return nullptr;
}

void PlatformUtils::AskForReviewSetButtonTitles(const std::string& remindMeLaterTitle,
                                                const std::string& dontAskAgainTitle,
                                                const std::string& rateItTitle) {
  if (auto* impl = Implementation())
    impl->AskForReviewSetButtonTitles(remindMeLaterTitle, dontAskAgainTitle, rateItTitle);
}

void PlatformUtils::AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt,
                                 int hoursBetweenPrompts, const std::string& title,
                                 const std::string& message) {
  if (auto* impl = Implementation())
    impl->AskForReview(launchesUntilPrompt, hoursUntilFirstPrompt, hoursBetweenPrompts, title,
                       message);
}

void PlatformUtils::AskForReviewNow(const std::string& title, const std::string& message) {
  if (auto* impl = Implementation()) impl->AskForReviewNow(title, message);
}

void PlatformUtils::ResetAskForReview() {
  if (auto* impl = Implementation()) impl->ResetAskForReview();
}

void PlatformUtils::ShowToast(const std::string& text, bool useShortDuration) {
  if (auto* impl = Implementation()) impl->ShowToast(text, useShortDuration);
}

void PlatformUtils::ShowAlert(const std::string& title, const std::string& message,
                              const std::string& positiveButton) {
  // The box is tried before the platform is looked at, so an alert can appear even where
  // Implementation() is null.
  if (ShowOnMessageBox(title, message, {positiveButton})) return;
  if (auto* impl = Implementation()) impl->ShowAlert(title, message, positiveButton);
}

void PlatformUtils::ShowAlert(const std::string& title, const std::string& message,
                              const std::string& positiveButton,
                              const std::string& negativeButton) {
  // The positive button must stay first in the list, as the list carries no other mark of which is
  // which.
  if (ShowOnMessageBox(title, message, {positiveButton, negativeButton})) return;
  if (auto* impl = Implementation())
    impl->ShowAlert(title, message, positiveButton, negativeButton);
}

void PlatformUtils::ShowAlertPrompt(const std::string& title, const std::string& message,
                                    const std::string& promptHint, const std::string& promptText,
                                    const std::string& positiveButton,
                                    const std::string& negativeButton) {
  if (auto* impl = Implementation())
    impl->ShowAlertPrompt(title, message, promptHint, promptText, positiveButton, negativeButton);
}

void PlatformUtils::ShowAlertPromptWithTwoFields(
    const std::string& title, const std::string& message, const std::string& promptHintOne,
    const std::string& promptTextOne, const std::string& promptHintTwo,
    const std::string& promptTextTwo, const std::string& positiveButton,
    const std::string& negativeButton) {
  if (auto* impl = Implementation())
    impl->ShowAlertPromptWithTwoFields(title, message, promptHintOne, promptTextOne, promptHintTwo,
                                       promptTextTwo, positiveButton, negativeButton);
}

void PlatformUtils::ShowProgressDialog(const std::string& title, const std::string& message) {
  // Held in a local so that the object found by the test is the one that is called, and stays
  // alive during the call.
  if (auto box = MessageBox()) {
    box->Invoke("ShowProgressDialog", {title, message, false, true});
    return;
  }
  if (auto* impl = Implementation()) impl->ShowProgressDialog(title, message);
}

void PlatformUtils::HideProgressDialog() {
  // Makes the same choice as ShowProgressDialog, so the dialog is hidden by the route that showed
  // it, provided the plug-in's registration has not changed in between.
  if (auto box = MessageBox()) {
    box->Invoke("HideProgressDialog");
    return;
  }
  if (auto* impl = Implementation()) impl->HideProgressDialog();
}

void PlatformUtils::ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                      const std::string& text, bool isHTML) {
  if (auto* impl = Implementation()) impl->ShowEmailComposer(toAddress, subject, text, isHTML);
}

void PlatformUtils::ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                      const std::string& text, bool isHTML,
                                      const std::string& attachmentFilePath) {
  if (auto* impl = Implementation())
    impl->ShowEmailComposer(toAddress, subject, text, isHTML, attachmentFilePath);
}

std::int32_t PlatformUtils::ScheduleNotification(int secondsFromNow, const std::string& title,
                                                 const std::string& body,
                                                 const std::string& soundName) {
  // Here a missing implementation needs an explicit answer; -1 matches the interface's own
  // default.
  auto* impl = Implementation();
  return impl ? impl->ScheduleNotification(secondsFromNow, title, body, soundName) : -1;
}

std::int32_t PlatformUtils::ScheduleNotification(
    int secondsFromNow, const std::string& title, const std::string& subtitle,
    const std::string& soundName, const std::string& tickerText, const std::string& extraData,
    const std::string& smallIcon, const std::string& largeIcon) {
  auto* impl = Implementation();
  return impl ? impl->ScheduleNotification(secondsFromNow, title, subtitle, soundName, tickerText,
                                           extraData, smallIcon, largeIcon)
              : -1;
}

void PlatformUtils::CancelAllNotifications() {
  if (auto* impl = Implementation()) impl->CancelAllNotifications();
}

void PlatformUtils::CancelNotification(int notificationId) {
  if (auto* impl = Implementation()) impl->CancelNotification(notificationId);
}

// Takes the diagonal in pixels by Pythagoras and divides by the density. 1920 x 1200 gives about
// 2264 pixels: at 320 dpi that is 7.07 inches, a tablet, and at 330 dpi 6.86 inches, not one.
bool PlatformUtils::IsTablet() {
  const int width = engine::Screen::Width();
  const int height = engine::Screen::Height();
  const float dpi = engine::Screen::Dpi();
  // Squares summed in 64 bits: large pixel counts must not overflow.
  const auto w = static_cast<std::int64_t>(width);
  // Both sides are widened before multiplying, since widening the finished product would come too
  // late. Even two sides of the largest int value, squared and summed, fit in 64 bits.
  const auto h = static_cast<std::int64_t>(height);
  const double diagonalPixels = std::sqrt(static_cast<double>(w * w + h * h));
  // Written as a negated comparison so that a density that is not a number is caught along with
  // zero and negative ones, all before the division. A screen of 0 x 0 without density answers
  // false.
  if (!(dpi > 0.0f)) return diagonalPixels > 0.0;  // an unknown density counts as large
  // The limit is inclusive: 1344 x 1792 has a diagonal of exactly 2240 pixels, which at 320 dpi is
  // 7.0 and counts as a tablet.
  return diagonalPixels / static_cast<double>(dpi) >= 7.0;
}

std::string PlatformUtils::GetStreamingAssetsPath() {
  if (engine::Application::Platform() != engine::RuntimePlatform::WebGLPlayer)
    return engine::Application::StreamingAssetsPath();
  std::string url = engine::WebPage::AbsoluteURL();
  // Must come before the search for the last slash: a page opened from a Windows folder may
  // separate its path with backslashes, and the cut would then fall in the wrong place.
  std::replace(url.begin(), url.end(), '\\', '/');
  const std::size_t slash = url.find_last_of('/');
  // Cuts the page's own name off together with its slash, which the suffix brings back. An address
  // with no slash at all gives just "/StreamingAssets".
  return (slash == std::string::npos ? std::string() : url.substr(0, slash)) + "/StreamingAssets";
}

std::string PlatformUtils::GetStreamingAssetsPath(const std::string& filePath) {
  std::string path = GetStreamingAssetsPath();
  // The empty test comes first because back() on an empty string is undefined. Checking the last
  // character avoids a doubled slash.
  if (path.empty() || path.back() != '/') path += '/';
  path += filePath;
  if (engine::Application::Platform() == engine::RuntimePlatform::WebGLPlayer &&
      path.find("://") == std::string::npos) {
    // Only the scheme's separator: a later ":/" belongs to the path.
    if (const std::size_t colon = path.find(":/"); colon != std::string::npos)
      path.insert(colon + 1, "/");
  }
  return path;
}

}  // namespace Quarn

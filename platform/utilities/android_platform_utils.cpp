/*
 * Forwards notification, dialog, review and e-mail requests to an Android plug-in by operation
 * name. Each method packs its arguments in a fixed order and hands them to one of two helpers: one
 * drops the plug-in's answer, the other turns it into a notification id. The plug-in is looked up
 * again on each call, so it may be registered after this object is created. Without it, the first
 * helper does nothing and the second returns -1, so callers need no check of their own.
 */
#include "platform/utilities/android_platform_utils.h"

#include <cstdint>
#include <limits>

namespace Quarn {

namespace {

using engine::PluginValue;
using Int = std::int64_t;

// The answer of a plug-in's notification operation as an id; -1 when there is none.
std::int32_t NotificationId(const std::optional<PluginValue>& answer) {
  if (!answer) return -1;
  const Int* id = std::get_if<Int>(&*answer);
  // The answer is 64 bits wide, so it is checked before narrowing: 3000000000 lies above
  // 2147483647 and gives -1 instead of wrapping round to another id. An answer that isn't an
  // integer makes `id` null and ends the same way.
  if (id == nullptr || *id < std::numeric_limits<std::int32_t>::min() ||
      *id > std::numeric_limits<std::int32_t>::max())
    return -1;
  return static_cast<std::int32_t>(*id);
}

}  // namespace

AndroidPlatformUtils& AndroidPlatformUtils::Instance() {
  // Created on first use and kept until the program ends, so the returned reference stays valid
  // while the program runs.
  static AndroidPlatformUtils instance;
  return instance;
}

std::shared_ptr<engine::PluginObject> AndroidPlatformUtils::Plugin() {
  // The short name wins if both are registered; the qualified name is only the fallback. The
  // result is null when neither is found.
  if (auto plugin = engine::PluginRegistry::Find(kPluginName)) return plugin;
  return engine::PluginRegistry::Find(kPluginQualifiedName);
}

void AndroidPlatformUtils::Call(const char* operation, const std::vector<PluginValue>& args) {
  // The local shared_ptr keeps the plug-in alive during the call, even if it is removed from the
  // registry meanwhile.
  if (auto plugin = Plugin()) plugin->Invoke(operation, args);
}

std::int32_t AndroidPlatformUtils::CallForId(const char* operation,
                                             const std::vector<PluginValue>& args) {
  auto plugin = Plugin();
  // The caller can't tell a missing plug-in from one that gave no usable id: both are -1.
  if (!plugin) return -1;
  return NotificationId(plugin->Invoke(operation, args));
}

void AndroidPlatformUtils::AskForReviewSetButtonTitles(const std::string& remindMeLaterTitle,
                                                       const std::string& dontAskAgainTitle,
                                                       const std::string& rateItTitle) {
  Call("askForReviewSetButtonTitles", {remindMeLaterTitle, dontAskAgainTitle, rateItTitle});
}

void AndroidPlatformUtils::AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt,
                                        int hoursBetweenPrompts, const std::string& title,
                                        const std::string& message) {
  // Integers travel as 64-bit values, so each int is widened explicitly. The closing false is
  // fixed here and can't be chosen by the caller.
  Call("askForReview", {Int{launchesUntilPrompt}, Int{hoursUntilFirstPrompt},
                        Int{hoursBetweenPrompts}, title, message, false});
}

void AndroidPlatformUtils::AskForReviewNow(const std::string& title, const std::string& message) {
  // Ends with the same fixed false as AskForReview, but sends no launch or hour limits.
  Call("askForReviewNow", {title, message, false});
}

void AndroidPlatformUtils::ResetAskForReview() {
  Call("resetAskForReview");
}

void AndroidPlatformUtils::ShowToast(const std::string& text, bool useShortDuration) {
  Call("showToast", {text, useShortDuration});
}

void AndroidPlatformUtils::ShowAlert(const std::string& title, const std::string& message,
                                     const std::string& positiveButton) {
  // Both overloads use one operation name; the plug-in can tell them apart by the number of
  // arguments, three here and four with a negative button.
  Call("showAlert", {title, message, positiveButton});
}

void AndroidPlatformUtils::ShowAlert(const std::string& title, const std::string& message,
                                     const std::string& positiveButton,
                                     const std::string& negativeButton) {
  Call("showAlert", {title, message, positiveButton, negativeButton});
}

void AndroidPlatformUtils::ShowAlertPrompt(const std::string& title, const std::string& message,
                                           const std::string& promptHint,
                                           const std::string& promptText,
                                           const std::string& positiveButton,
                                           const std::string& negativeButton) {
  // The arguments are matched by position and are all strings, so a swapped hint and text would go
  // unnoticed by the compiler.
  Call("showAlertPrompt", {title, message, promptHint, promptText, positiveButton, negativeButton});
}

void AndroidPlatformUtils::ShowAlertPromptWithTwoFields(
    const std::string& title, const std::string& message, const std::string& promptHintOne,
    const std::string& promptTextOne, const std::string& promptHintTwo,
    const std::string& promptTextTwo, const std::string& positiveButton,
    const std::string& negativeButton) {
  // Each field's hint comes directly before its text, and the first field is complete before the
  // second begins.
  Call("showAlertPromptWithTwoFields", {title, message, promptHintOne, promptTextOne, promptHintTwo,
                                        promptTextTwo, positiveButton, negativeButton});
}

void AndroidPlatformUtils::ShowProgressDialog(const std::string& title,
                                              const std::string& message) {
  Call("showProgressDialog", {title, message});
}

void AndroidPlatformUtils::HideProgressDialog() {
  Call("hideProgressDialog");
}

void AndroidPlatformUtils::ShowEmailComposer(const std::string& toAddress,
                                             const std::string& subject, const std::string& text,
                                             bool isHTML) {
  Call("showEmailComposer", {toAddress, subject, text, isHTML});
}

void AndroidPlatformUtils::ShowEmailComposer(const std::string& toAddress,
                                             const std::string& subject, const std::string& text,
                                             bool isHTML, const std::string& attachmentFilePath) {
  // Same operation as the overload above, with the attachment path added as a fifth argument.
  Call("showEmailComposer", {toAddress, subject, text, isHTML, attachmentFilePath});
}

std::int32_t AndroidPlatformUtils::ScheduleNotification(int secondsFromNow,
                                                        const std::string& title,
                                                        const std::string& body,
                                                        const std::string& soundName) {
  (void)soundName;  // the plug-in takes no sound
  // Sends six arguments. The two empty strings stand at the positions where the longer overload
  // passes ticker text and extra data, and the final -1 is fixed. The result is the plug-in's id,
  // or -1 if there is none.
  return CallForId("scheduleNotification",
                   {Int{secondsFromNow}, title, body, std::string(), std::string(), Int{-1}});
}

std::int32_t AndroidPlatformUtils::ScheduleNotification(
    int secondsFromNow, const std::string& title, const std::string& subtitle,
    const std::string& soundName, const std::string& tickerText, const std::string& extraData,
    const std::string& smallIcon, const std::string& largeIcon) {
  (void)soundName;
  // Sends eight arguments: the two icons come in before the fixed -1, which therefore stays last
  // in both forms.
  return CallForId("scheduleNotification", {Int{secondsFromNow}, title, subtitle, tickerText,
                                            extraData, smallIcon, largeIcon, Int{-1}});
}

void AndroidPlatformUtils::CancelAllNotifications() {
  Call("cancelAllNotifications");
}

void AndroidPlatformUtils::CancelNotification(int notificationId) {
  // The id is passed on as given, including a -1 from a scheduling call that yielded no id, so
  // callers should test for that first.
  Call("cancelNotification", {Int{notificationId}});
}

}  // namespace Quarn

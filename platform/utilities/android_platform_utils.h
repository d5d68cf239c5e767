// The Android device services: each call goes to the optional device-dialog plug-in, found by
// its type name (the bare name first, then under its vendor's namespace). Without the plug-in,
// or when it lacks the operation, a call does nothing and the notification forms answer -1.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/plugin_registry.h"
#include "platform/utilities/i_platform_utils.h"

namespace Quarn {

// Overrides all seventeen operations of the interface, so none of them falls back to the empty
// defaults when Android is running. An operation added to IPlatformUtils has no effect on this
// platform until it gets an override here as well.
class AndroidPlatformUtils : public IPlatformUtils {
 public:
  // The registry looks plug-ins up by this exact text, so it must match the name the plug-in
  // registers under.
  static constexpr const char* kPluginName = "DeviceDialogsAndroid";
  static constexpr const char* kPluginQualifiedName = "NativeDialogs.DeviceDialogsAndroid";

  // PlatformUtils::Implementation() hands out the address of this object as a plain pointer, so
  // callers never own or delete it.
  static AndroidPlatformUtils& Instance();

  void AskForReviewSetButtonTitles(const std::string& remindMeLaterTitle,
                                   const std::string& dontAskAgainTitle,
                                   const std::string& rateItTitle) override;
  // The plug-in receives six arguments: the three counts as integers, the two texts, then a flag.
  // A call with 3, 24, 48, "Rate" and "Like it?" arrives as askForReview(3, 24, 48, 'Rate', 'Like
  // it?', false).
  void AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt, int hoursBetweenPrompts,
                    const std::string& title, const std::string& message) override;
  void AskForReviewNow(const std::string& title, const std::string& message) override;
  void ResetAskForReview() override;
  void ShowToast(const std::string& text, bool useShortDuration) override;
  void ShowAlert(const std::string& title, const std::string& message,
                 const std::string& positiveButton) override;
  // Uses the same plug-in operation name as the form with one button; the fourth text tells the
  // two apart.
  void ShowAlert(const std::string& title, const std::string& message,
                 const std::string& positiveButton, const std::string& negativeButton) override;
  void ShowAlertPrompt(const std::string& title, const std::string& message,
                       const std::string& promptHint, const std::string& promptText,
                       const std::string& positiveButton,
                       const std::string& negativeButton) override;
  void ShowAlertPromptWithTwoFields(const std::string& title, const std::string& message,
                                    const std::string& promptHintOne,
                                    const std::string& promptTextOne,
                                    const std::string& promptHintTwo,
                                    const std::string& promptTextTwo,
                                    const std::string& positiveButton,
                                    const std::string& negativeButton) override;
  void ShowProgressDialog(const std::string& title, const std::string& message) override;
  void HideProgressDialog() override;
  void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                         const std::string& text, bool isHTML) override;
  void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                         const std::string& text, bool isHTML,
                         const std::string& attachmentFilePath) override;
  // The sound name is not among the values that reach the plug-in: (60, "T", "B", "ding") arrives
  // as 60, 'T', 'B', two empty texts and -1.
  std::int32_t ScheduleNotification(int secondsFromNow, const std::string& title,
                                    const std::string& body, const std::string& soundName) override;
  // Arrives as eight values, again without the sound name: seconds, title, subtitle, ticker text,
  // extra data, small icon, large icon, then -1.
  std::int32_t ScheduleNotification(int secondsFromNow, const std::string& title,
                                    const std::string& subtitle, const std::string& soundName,
                                    const std::string& tickerText, const std::string& extraData,
                                    const std::string& smallIcon,
                                    const std::string& largeIcon) override;
  void CancelAllNotifications() override;
  void CancelNotification(int notificationId) override;

 private:
  // The shared pointer keeps the plug-in object alive for as long as the caller holds it; it is
  // empty when neither name is registered.
  static std::shared_ptr<engine::PluginObject> Plugin();
  // The empty default for args serves operations that take nothing, such as resetAskForReview.
  static void Call(const char* operation, const std::vector<engine::PluginValue>& args = {});
  // For operations that answer with a number: the plug-in's 64-bit integer comes back as the
  // 32-bit id.
  static std::int32_t CallForId(const char* operation,
                                const std::vector<engine::PluginValue>& args);
};

}  // namespace Quarn

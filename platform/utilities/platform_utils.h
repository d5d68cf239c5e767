// The framework's facade for device services the engine does not offer: native alerts, prompts,
// toasts, progress dialogs, the store-review prompt, the e-mail composer and local
// notifications, forwarded to the running platform's implementation (Android's only, in this
// build); alerts and progress dialogs go to the optional message-box plug-in first. Without
// plug-ins every call does nothing and the notification forms answer -1. Also two device
// queries: IsTablet and the streaming-assets path.
#pragma once

#include <cstdint>
#include <string>

#include "platform/utilities/i_platform_utils.h"

namespace Quarn {

class PlatformUtils {
 public:
  PlatformUtils() = delete;

  // The message-box plug-in; its "Instance" operation gives the object to call.
  static constexpr const char* kMessageBoxPluginName = "NativeMessageBox";

  // The running platform's implementation; null where there is none.
  static IPlatformUtils* Implementation();

  static void AskForReviewSetButtonTitles(const std::string& remindMeLaterTitle,
                                          const std::string& dontAskAgainTitle,
                                          const std::string& rateItTitle);
  static void AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt,
                           int hoursBetweenPrompts, const std::string& title,
                           const std::string& message);
  static void AskForReviewNow(const std::string& title, const std::string& message);
  static void ResetAskForReview();
  static void ShowToast(const std::string& text, bool useShortDuration);
  static void ShowAlert(const std::string& title, const std::string& message,
                        const std::string& positiveButton);
  static void ShowAlert(const std::string& title, const std::string& message,
                        const std::string& positiveButton, const std::string& negativeButton);
  static void ShowAlertPrompt(const std::string& title, const std::string& message,
                              const std::string& promptHint, const std::string& promptText,
                              const std::string& positiveButton, const std::string& negativeButton);
  static void ShowAlertPromptWithTwoFields(const std::string& title, const std::string& message,
                                           const std::string& promptHintOne,
                                           const std::string& promptTextOne,
                                           const std::string& promptHintTwo,
                                           const std::string& promptTextTwo,
                                           const std::string& positiveButton,
                                           const std::string& negativeButton);
  static void ShowProgressDialog(const std::string& title, const std::string& message);
  static void HideProgressDialog();
  static void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                const std::string& text, bool isHTML);
  static void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                const std::string& text, bool isHTML,
                                const std::string& attachmentFilePath);
  static std::int32_t ScheduleNotification(int secondsFromNow, const std::string& title,
                                           const std::string& body, const std::string& soundName);
  static std::int32_t ScheduleNotification(
      int secondsFromNow, const std::string& title, const std::string& subtitle,
      const std::string& soundName, const std::string& tickerText, const std::string& extraData,
      const std::string& smallIcon, const std::string& largeIcon);
  static void CancelAllNotifications();
  static void CancelNotification(int notificationId);

  // The screen diagonal is at least 7 inches. A screen that reports no density counts as a
  // tablet unless it has no pixels either.
  static bool IsTablet();
  // On a web-browser player the folder of the page plus "/StreamingAssets"; elsewhere the
  // engine's streaming-assets path.
  static std::string GetStreamingAssetsPath();
  // The base path, "/" unless it ends with one, then filePath. On a web-browser player a result
  // whose scheme lost a slash ("file:/C:/game") gets it back; nothing else is changed.
  static std::string GetStreamingAssetsPath(const std::string& filePath);
};

}  // namespace Quarn

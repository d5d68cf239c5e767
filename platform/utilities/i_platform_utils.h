// The device services behind PlatformUtils, one implementation per phone platform. An operation
// the platform does not offer keeps the default here: it does nothing, and the notification
// forms answer -1.
#pragma once

#include <cstdint>
#include <string>

namespace Quarn {

// None of the operations is pure, so a subclass compiles whatever subset it overrides, and a
// mistyped signature is caught only by writing override. A subclass that overrides one form of an
// overloaded operation hides the other form from calls made through the subclass type; calls
// through this interface still find both.
class IPlatformUtils {
 public:
  // Virtual so that destroying an implementation through this type also runs the subclass
  // destructor.
  virtual ~IPlatformUtils() = default;

  virtual void AskForReviewSetButtonTitles(const std::string& remindMeLaterTitle,
                                           const std::string& dontAskAgainTitle,
                                           const std::string& rateItTitle);
  // Three neighbouring integers: swapping them compiles without complaint, so keep the order
  // launches, hours before the first prompt, hours between prompts.
  virtual void AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt,
                            int hoursBetweenPrompts, const std::string& title,
                            const std::string& message);
  virtual void AskForReviewNow(const std::string& title, const std::string& message);
  virtual void ResetAskForReview();
  virtual void ShowToast(const std::string& text, bool useShortDuration);
  virtual void ShowAlert(const std::string& title, const std::string& message,
                         const std::string& positiveButton);
  virtual void ShowAlert(const std::string& title, const std::string& message,
                         const std::string& positiveButton, const std::string& negativeButton);
  virtual void ShowAlertPrompt(const std::string& title, const std::string& message,
                               const std::string& promptHint, const std::string& promptText,
                               const std::string& positiveButton,
                               const std::string& negativeButton);
  // All eight parameters are texts, so only their order tells them apart: each field's hint comes
  // before its text, and the positive button before the negative one.
  virtual void ShowAlertPromptWithTwoFields(const std::string& title, const std::string& message,
                                            const std::string& promptHintOne,
                                            const std::string& promptTextOne,
                                            const std::string& promptHintTwo,
                                            const std::string& promptTextTwo,
                                            const std::string& positiveButton,
                                            const std::string& negativeButton);
  virtual void ShowProgressDialog(const std::string& title, const std::string& message);
  virtual void HideProgressDialog();
  virtual void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                 const std::string& text, bool isHTML);
  // The attachment form is an overload rather than a default argument, so a platform can map it to
  // a different plug-in operation, as iOSPlatformUtils does.
  virtual void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                                 const std::string& text, bool isHTML,
                                 const std::string& attachmentFilePath);
  // Answers the notification's id, or -1 when nothing was scheduled, so test for -1 before keeping
  // the id for CancelNotification.
  virtual std::int32_t ScheduleNotification(int secondsFromNow, const std::string& title,
                                            const std::string& body, const std::string& soundName);
  // Chosen by its eight arguments; the third is a subtitle here, where the short form takes the
  // body.
  virtual std::int32_t ScheduleNotification(
      int secondsFromNow, const std::string& title, const std::string& subtitle,
      const std::string& soundName, const std::string& tickerText, const std::string& extraData,
      const std::string& smallIcon, const std::string& largeIcon);
  virtual void CancelAllNotifications();
  virtual void CancelNotification(int notificationId);
};

}  // namespace Quarn

/*
 * Gives each operation of the interface a body without effect, so a platform class overrides just
 * what it can do and callers need not ask first what is supported. The parameters stay unnamed
 * because no body reads them. The two notification forms have to return something and use -1, the
 * value PlatformUtils also answers when there is no implementation at all.
 */
#include "platform/utilities/i_platform_utils.h"

namespace Quarn {

// iOSPlatformUtils inherits this default, so button titles set there are dropped.
void IPlatformUtils::AskForReviewSetButtonTitles(const std::string&, const std::string&,
                                                 const std::string&) {}
void IPlatformUtils::AskForReview(int, int, int, const std::string&, const std::string&) {}
void IPlatformUtils::AskForReviewNow(const std::string&, const std::string&) {}
void IPlatformUtils::ResetAskForReview() {}
void IPlatformUtils::ShowToast(const std::string&, bool) {}
void IPlatformUtils::ShowAlert(const std::string&, const std::string&, const std::string&) {}
void IPlatformUtils::ShowAlert(const std::string&, const std::string&, const std::string&,
                               const std::string&) {}
void IPlatformUtils::ShowAlertPrompt(const std::string&, const std::string&, const std::string&,
                                     const std::string&, const std::string&, const std::string&) {}
void IPlatformUtils::ShowAlertPromptWithTwoFields(const std::string&, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const std::string&, const std::string&) {}
void IPlatformUtils::ShowProgressDialog(const std::string&, const std::string&) {}
void IPlatformUtils::HideProgressDialog() {}
void IPlatformUtils::ShowEmailComposer(const std::string&, const std::string&, const std::string&,
                                       bool) {}
void IPlatformUtils::ShowEmailComposer(const std::string&, const std::string&, const std::string&,
                                       bool, const std::string&) {}
// Also the answer of iOSPlatformUtils, which overrides neither notification form.
std::int32_t IPlatformUtils::ScheduleNotification(int, const std::string&, const std::string&,
                                                  const std::string&) {
  return -1;
}
// A separate default for the long form: overriding the short one alone leaves this in place.
std::int32_t IPlatformUtils::ScheduleNotification(int, const std::string&, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const std::string&) {
  return -1;
}
// Goes with the scheduling defaults: a platform that schedules nothing has nothing to cancel.
void IPlatformUtils::CancelAllNotifications() {}
void IPlatformUtils::CancelNotification(int) {}

}  // namespace Quarn

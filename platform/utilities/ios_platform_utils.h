// The device services of the other phone platform, through its device-dialog plug-in. This
// build never selects it. Operations it does not offer keep the interface's defaults; toasts
// and prompts log the warning "Not implemented"; notifications answer -1.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/plugin_registry.h"
#include "platform/utilities/i_platform_utils.h"

namespace Quarn {

// Left to the interface's defaults are the review button titles, the review reset, and the
// scheduling and cancelling of notifications. The class holds no data, so its single instance can
// be used at any time.
class iOSPlatformUtils : public IPlatformUtils {
 public:
  // The only name tried; unlike the Android class there is no second lookup under a namespace.
  static constexpr const char* kPluginName = "DeviceDialogsIOS";

  // PlatformUtils::Implementation() never returns this object, so the tests call it directly.
  static iOSPlatformUtils& Instance();

  // hoursUntilFirstPrompt is accepted to match the interface but has no effect.
  void AskForReview(int launchesUntilPrompt, int hoursUntilFirstPrompt, int hoursBetweenPrompts,
                    const std::string& title, const std::string& message) override;
  void AskForReviewNow(const std::string& title, const std::string& message) override;
  // Both arguments are ignored; the call only logs.
  void ShowToast(const std::string& text, bool useShortDuration) override;
  void ShowAlert(const std::string& title, const std::string& message,
                 const std::string& positiveButton) override;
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
  // Only the title is shown; the message is dropped.
  void ShowProgressDialog(const std::string& title, const std::string& message) override;
  void HideProgressDialog() override;
  void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                         const std::string& text, bool isHTML) override;
  // Uses a plug-in operation of its own, with the path moved to the front of the arguments.
  void ShowEmailComposer(const std::string& toAddress, const std::string& subject,
                         const std::string& text, bool isHTML,
                         const std::string& attachmentFilePath) override;

 private:
  // Does nothing when the plug-in is not registered, and gives the caller no sign of it.
  static void Call(const char* operation, const std::vector<engine::PluginValue>& args = {});
  // Read on each review call instead of being stored, so a change in the settings takes effect at
  // the next prompt.
  static std::string AppId();
};

}  // namespace Quarn

// The bridge to two social networks. Every operation goes to the network's optional plug-in,
// found by type name; without it operations do nothing and queries answer false.
//
// Plug-ins and what the bridge calls on them (each operation may be missing):
//   "FacebookBinding": "init"(bool), "setSessionLoginBehavior"(int), "isSessionValid"() -> bool,
//     "loginWithReadPermissions"(list), "logout"(), "showDialog"(type, [key, value...]),
//     "showFacebookShareDialog"([key, value...]).
//   "FacebookManager": the bridge adds the operation "sessionOpenedEvent"(), which the plug-in
//     calls when a session opens.
//   "Facebook": "instance"() -> the shared API object, which offers "postMessage"(message),
//     "postMessageWithLink"(message, link, name), "postMessageWithLinkAndLinkToImage"(message,
//     link, name, image link, caption), "graphRequest"(path, method, [key, value...]) and
//     "postScore"(score) -> bool. A post's answer goes to the caller's callback.
//   "TwitterBinding": "init"(key, secret), "isLoggedIn"() -> bool, "showLoginDialog"(),
//     "postStatusUpdate"(text), "postStatusUpdateWithImage"(text, image bytes),
//     "postStatusUpdateWithImageFile"(text, path), "performRequest"(method, path,
//     [key, value...]). Its events reach the Twitter_* handlers.
//   "PluginUtils": "logObject"(value).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/plugin_registry.h"

namespace Quarn {

class SocialNetworkingManager {
 public:
  enum class LoginStatus {
    None = 0,
    PendingInitialization = 1,
    Initialized = 2,
    PendingLogin = 3,
    SessionOpened = 4,
    PendingReauthorization = 5,
    LoggedIn = 6,
    FailedLogin = 7,
  };

  using PostCallback = std::function<void(const std::string& text, const engine::PluginValue&)>;
  using TextMap = std::map<std::string, std::string>;

  static constexpr const char* kFacebookBinding = "FacebookBinding";
  static constexpr const char* kFacebookManager = "FacebookManager";
  static constexpr const char* kFacebookApi = "Facebook";
  static constexpr const char* kTwitterBinding = "TwitterBinding";
  static constexpr const char* kPluginUtils = "PluginUtils";

  SocialNetworkingManager() = delete;

  static engine::Event<>& OnFacebookSessionOpened();
  static engine::Event<>& OnFacebookSessionClosed();

  static bool IsFacebookPluginPresent();
  static bool IsTwitterPluginPresent();
  static bool IsFacebookSessionValid();
  static bool IsFacebookLoggedIn() { return IsFacebookSessionValid(); }
  static bool IsTwitterLoggedIn();
  static LoginStatus TwitterLoginStatus();

  static void Initialize();
  static void InitFacebook();
  static void InitTwitter(const std::string& twitterKey, const std::string& twitterSecret);

  static void LoginToFacebook();
  static void LoginToFacebook(const std::vector<std::string>& permissions);
  static void LogoutFromFacebook();
  static void PostFacebookMessage(const std::string& message, PostCallback onCompleted);
  static void PostFacebookMessageWithLink(const std::string& message, const std::string& link,
                                          const std::string& linkName, PostCallback onCompleted);
  static void PostFacebookMessageWithLinkAndLinkToImage(
      const std::string& message, const std::string& link, const std::string& linkName,
      const std::string& imageLink, const std::string& imageCaption, PostCallback onCompleted);
  static void ShowFacebookShowDialog(const std::string& dialogType, const TextMap& parameters);
  static void ShowFacebookShareDialog(const TextMap& parameters);
  static void FacebookLike(const std::string& userFBId, const std::string& target);
  static void FacebookPostScore(int score, std::function<void(bool)> onComplete = nullptr);

  static void LoginToTwitter(std::function<void(bool)> onComplete);
  static void PostTwitterUpdate(const std::string& update);
  static void PostTwitterUpdateWithImage(const std::string& update,
                                         const std::vector<std::uint8_t>& image);
  static void PostTwitterUpdateWithImage(const std::string& update, const std::string& pathToImage);
  static void FollowOnTwitter(const std::string& screenName);

  static void Twitter_loginSucceededEvent(const std::string& userName);
  static void Twitter_loginFailedEvent(const std::string& error);
  static void Twitter_postSucceededEvent(const engine::PluginValue& result);
  static void Twitter_postFailedEvent(const std::string& error);
  static void Twitter_requestSucceededEvent(const engine::PluginValue& result);
  static void Twitter_requestFailedEvent(const std::string& error);

 private:
  static void HandleSessionOpenedEvent();
  static void CallFacebookApi(const char* operation, std::vector<engine::PluginValue> args,
                              const PostCallback& onCompleted);
  static void RunTwitterRequest(const char* operation, std::vector<engine::PluginValue> args,
                                bool follow, std::string screenName);
};

}  // namespace Quarn

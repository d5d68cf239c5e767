/*
 * Passes game calls on to the Facebook and Twitter plug-ins, which are looked up by name when a
 * call is made. Facebook calls run straight through, and the answer to a post or score goes to the
 * caller's callback within the same call. Twitter logins and requests run as tasklets that share
 * one status: starting one sets PendingLogin, the Twitter_* handlers move the status on, and
 * waiting tasklets look at it again every frame. InitTwitter has to come before LoginToTwitter,
 * because a login opens its dialog only from Initialized.
 */
#include "platform/social/social_networking_manager.h"

#include <functional>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "foundation/jobs/tasklet.h"
#include "platform/core/engine_reset_static.h"
#include "platform/settings/runtime_player_settings.h"

namespace Quarn {

namespace {

using engine::PluginValue;
using Status = SocialNetworkingManager::LoginStatus;

struct State {
  // The binding's session-validity query, bound on first use (empty when it has none).
  std::optional<std::function<bool()>> isSessionValidMethod;
  // PendingLogin covers an open login dialog and a running post or request alike, so requests
  // started meanwhile wait until a handler changes it.
  Status twitterLoginStatus = Status::None;
};

// The state is built on the first call, not during static initialization, so the order in which
// source files are initialized does not matter.
State& S() {
  static EngineResetStatic<State> state;
  return *state;
}

std::shared_ptr<engine::PluginObject> Find(const char* name) {
  return engine::PluginRegistry::Find(name);
}

// A missing answer, an answer of another kind and a plain false all read as false.
bool AsBool(const std::optional<PluginValue>& answer) {
  const bool* value = answer ? std::get_if<bool>(&*answer) : nullptr;
  return value != nullptr && *value;
}

// Pairs come out in key order, because the map is sorted: {b: 2, a: 1} becomes a, 1, b, 2. Keys
// sit at even positions, each followed by its value.
std::vector<std::string> Flatten(const SocialNetworkingManager::TextMap& map) {
  std::vector<std::string> flat;
  for (const auto& [key, value] : map) {
    flat.push_back(key);
    flat.push_back(value);
  }
  return flat;
}

// A player setting; empty when the build has no settings.
std::string Setting(const std::string& key) {
  const RuntimePlayerSettings* settings = RuntimePlayerSettings::Instance();
  return settings ? settings->GetData(key, "") : std::string();
}

// After a post or request the binding's own state tells whether the user is still logged in.
void SettleAfterRequest() {
  // Any other status stays as it is, so an event that arrives when nothing is pending cannot undo
  // a login or its failure.
  if (S().twitterLoginStatus == Status::PendingLogin)
    S().twitterLoginStatus =
        SocialNetworkingManager::IsTwitterLoggedIn() ? Status::LoggedIn : Status::Initialized;
}

}  // namespace

// This event and the closed event have the same type but are separate objects, since each function
// owns its own static.
engine::Event<>& SocialNetworkingManager::OnFacebookSessionOpened() {
  static EngineResetStatic<engine::Event<>> event;
  return *event;
}

engine::Event<>& SocialNetworkingManager::OnFacebookSessionClosed() {
  static EngineResetStatic<engine::Event<>> event;
  return *event;
}

bool SocialNetworkingManager::IsFacebookPluginPresent() {
  return Find(kFacebookBinding) != nullptr;
}

bool SocialNetworkingManager::IsTwitterPluginPresent() {
  return Find(kTwitterBinding) != nullptr;
}

SocialNetworkingManager::LoginStatus SocialNetworkingManager::TwitterLoginStatus() {
  return S().twitterLoginStatus;
}

// The cached query has three states: no value before the first lookup, an empty function when the
// binding lacks the operation, and a callable otherwise. Storing the empty function first means a
// missing operation is looked up only once.
bool SocialNetworkingManager::IsFacebookSessionValid() {
  auto binding = Find(kFacebookBinding);
  if (!binding) return false;
  if (!S().isSessionValidMethod) {
    S().isSessionValidMethod = std::function<bool()>();
    if (binding->HasOperation("isSessionValid", {}))
      S().isSessionValidMethod = [weak = std::weak_ptr<engine::PluginObject>(binding)] {
        // The weak pointer keeps the cached query from holding the plug-in alive; once the plug-in
        // is gone, the query answers false.
        auto bound = weak.lock();
        return bound && AsBool(bound->Invoke("isSessionValid"));
      };
  }
  return *S().isSessionValidMethod && (*S().isSessionValidMethod)();
}

bool SocialNetworkingManager::IsTwitterLoggedIn() {
  auto binding = Find(kTwitterBinding);
  return binding && AsBool(binding->Invoke("isLoggedIn"));
}

void SocialNetworkingManager::Initialize() {
  InitFacebook();
  InitTwitter(Setting("twitterKey"), Setting("twitterSecret"));
}

void SocialNetworkingManager::HandleSessionOpenedEvent() {
  OnFacebookSessionOpened().Invoke();
}

// The session handler is added before "init", so a session that opens during initialization
// already finds it. A missing manager is logged but does not stop the binding's setup, whereas a
// missing binding ends it.
void SocialNetworkingManager::InitFacebook() {
  if (auto manager = Find(kFacebookManager)) {
    manager->AddOperation("sessionOpenedEvent", {}, [](const std::vector<PluginValue>&) {
      HandleSessionOpenedEvent();
      return PluginValue{};
    });
  } else {
    engine::Debug::LogError("Facebook manager not present");
  }
  auto binding = Find(kFacebookBinding);
  if (!binding) {
    engine::Debug::LogError("Facebook plugin not present");
    return;
  }
  binding->Invoke("init", {true});
  binding->Invoke("setSessionLoginBehavior", {std::int64_t{1}});
}

// Without the binding the status is left unchanged, so after a fresh start it stays None and a
// login answers false.
void SocialNetworkingManager::InitTwitter(const std::string& twitterKey,
                                          const std::string& twitterSecret) {
  auto binding = Find(kTwitterBinding);
  if (!binding) return;
  binding->Invoke("init", {twitterKey, twitterSecret});
  S().twitterLoginStatus = Status::Initialized;
}

void SocialNetworkingManager::LoginToFacebook() {
  // The empty list selects the other overload, which checks the session again before asking for a
  // login with no named permissions.
  if (!IsFacebookSessionValid()) LoginToFacebook(std::vector<std::string>{});
}

void SocialNetworkingManager::LoginToFacebook(const std::vector<std::string>& permissions) {
  if (IsFacebookSessionValid()) return;
  if (auto binding = Find(kFacebookBinding))
    binding->Invoke("loginWithReadPermissions", {permissions});
}

// The closed event follows the "logout" call whatever that call answers, but it is not raised when
// there is no binding.
void SocialNetworkingManager::LogoutFromFacebook() {
  auto binding = Find(kFacebookBinding);
  if (!binding) return;
  binding->Invoke("logout");
  OnFacebookSessionClosed().Invoke();
}

// Works in two steps: "instance" yields the shared API object, and the operation is then invoked
// on that object. The callback runs only if the operation gave an answer, so callers must not
// count on it being called.
void SocialNetworkingManager::CallFacebookApi(const char* operation, std::vector<PluginValue> args,
                                              const PostCallback& onCompleted) {
  auto api = Find(kFacebookApi);
  if (!api) return;
  auto instance = api->Invoke("instance");
  const auto* shared =
      instance ? std::get_if<std::shared_ptr<engine::PluginObject>>(&*instance) : nullptr;
  // The instance may be absent, of another kind or a null pointer; each case ends the call before
  // the operation is tried.
  if (shared == nullptr || !*shared) return;
  auto answer = (*shared)->Invoke(operation, args);
  if (!answer || !onCompleted) return;
  const std::string* text = std::get_if<std::string>(&*answer);
  // The text is empty when the answer is not a string, so callers expecting another kind read the
  // second argument, as FacebookPostScore does.
  onCompleted(text ? *text : std::string(), *answer);
}

void SocialNetworkingManager::PostFacebookMessage(const std::string& message,
                                                  PostCallback onCompleted) {
  CallFacebookApi("postMessage", {message}, onCompleted);
}

void SocialNetworkingManager::PostFacebookMessageWithLink(const std::string& message,
                                                          const std::string& link,
                                                          const std::string& linkName,
                                                          PostCallback onCompleted) {
  CallFacebookApi("postMessageWithLink", {message, link, linkName}, onCompleted);
}

void SocialNetworkingManager::PostFacebookMessageWithLinkAndLinkToImage(
    const std::string& message, const std::string& link, const std::string& linkName,
    const std::string& imageLink, const std::string& imageCaption, PostCallback onCompleted) {
  CallFacebookApi("postMessageWithLinkAndLinkToImage",
                  {message, link, linkName, imageLink, imageCaption}, onCompleted);
}

void SocialNetworkingManager::ShowFacebookShowDialog(const std::string& dialogType,
                                                     const TextMap& parameters) {
  if (auto binding = Find(kFacebookBinding))
    binding->Invoke("showDialog", {dialogType, Flatten(parameters)});
}

void SocialNetworkingManager::ShowFacebookShareDialog(const TextMap& parameters) {
  if (auto binding = Find(kFacebookBinding))
    binding->Invoke("showFacebookShareDialog", {Flatten(parameters)});
}

void SocialNetworkingManager::FacebookLike(const std::string& userFBId, const std::string& target) {
  // A user id of "42" gives the path "42/og.likes". The null callback means the answer is dropped.
  CallFacebookApi(
      "graphRequest",
      {userFBId + "/og.likes", std::string("POST"), std::vector<std::string>{"object", target}},
      nullptr);
}

void SocialNetworkingManager::FacebookPostScore(int score, std::function<void(bool)> onComplete) {
  CallFacebookApi("postScore", {std::int64_t{score}},
                  [onComplete](const std::string&, const PluginValue& answer) {
                    // The callback is checked here because the wrapping lambda itself is never
                    // empty. An answer that is not a bool counts as failure.
                    const bool* ok = std::get_if<bool>(&answer);
                    if (onComplete) onComplete(ok != nullptr && *ok);
                  });
}

namespace {

// Answers true at once when already logged in, and false without a dialog from None. A call made
// during PendingLogin opens no second dialog and reports the status that follows. The callback is
// taken by value because the coroutine outlives its caller.
engine::Routine TwitterLogin(std::function<void(bool)> onComplete) {
  while (S().twitterLoginStatus == Status::PendingInitialization) co_await engine::NextFrame{};
  if (S().twitterLoginStatus == Status::Initialized) {
    auto binding = engine::PluginRegistry::Find(SocialNetworkingManager::kTwitterBinding);
    if (SocialNetworkingManager::IsTwitterLoggedIn()) {
      S().twitterLoginStatus = Status::LoggedIn;
    } else if (binding) {
      // Set before the dialog is opened: a handler called from inside Invoke would otherwise have
      // its result overwritten by PendingLogin, and the loop below would keep waiting.
      S().twitterLoginStatus = Status::PendingLogin;
      binding->Invoke("showLoginDialog");
    } else {
      S().twitterLoginStatus = Status::FailedLogin;
    }
  }
  while (S().twitterLoginStatus == Status::PendingLogin) co_await engine::NextFrame{};
  if (onComplete) onComplete(S().twitterLoginStatus == Status::LoggedIn);
}

// Requests go out one at a time: each waits out PendingLogin and then sets it again, so a second
// waiting request finds it set. The operation name is a bare pointer and must outlive the wait,
// which the string literals passed by the callers do.
engine::Routine TwitterRequest(const char* operation, std::vector<PluginValue> args, bool follow,
                               std::string screenName) {
  while (S().twitterLoginStatus == Status::PendingLogin) co_await engine::NextFrame{};
  if (follow) {
    // Replaces whatever arguments were passed in; for the name "abc" the last one is the pair
    // screen_name, abc.
    args = {std::string("POST"), std::string("1.1/friendships/create.json"),
            std::vector<std::string>{"screen_name", screenName}};
    engine::Debug::Log("Twitter: request - start following: " + screenName);
  }
  auto binding = engine::PluginRegistry::Find(SocialNetworkingManager::kTwitterBinding);
  if (!binding) co_return;
  // Comes before Invoke so that an event raised during the call can still settle the status
  // afterwards.
  S().twitterLoginStatus = Status::PendingLogin;
  binding->Invoke(operation, args);
}

}  // namespace

void SocialNetworkingManager::LoginToTwitter(std::function<void(bool)> onComplete) {
  Tasklet::Create(TwitterLogin(std::move(onComplete)));
}

void SocialNetworkingManager::RunTwitterRequest(const char* operation,
                                                std::vector<PluginValue> args, bool follow,
                                                std::string screenName) {
  Tasklet::Create(TwitterRequest(operation, std::move(args), follow, std::move(screenName)));
}

void SocialNetworkingManager::PostTwitterUpdate(const std::string& update) {
  engine::Debug::Log("Twitter: posting update: " + update);
  RunTwitterRequest("postStatusUpdate", {update}, false, {});
}

void SocialNetworkingManager::PostTwitterUpdateWithImage(const std::string& update,
                                                         const std::vector<std::uint8_t>& image) {
  // Building the string from iterators keeps the full byte count, including zero bytes inside the
  // image.
  RunTwitterRequest("postStatusUpdateWithImage", {update, std::string(image.begin(), image.end())},
                    false, {});
}

void SocialNetworkingManager::PostTwitterUpdateWithImage(const std::string& update,
                                                         const std::string& pathToImage) {
  RunTwitterRequest("postStatusUpdateWithImageFile", {update, pathToImage}, false, {});
}

void SocialNetworkingManager::FollowOnTwitter(const std::string& screenName) {
  RunTwitterRequest("performRequest", {}, true, screenName);
}

void SocialNetworkingManager::Twitter_loginSucceededEvent(const std::string&) {
  S().twitterLoginStatus = Status::LoggedIn;
}

void SocialNetworkingManager::Twitter_loginFailedEvent(const std::string& error) {
  // Returns to Initialized rather than FailedLogin, so the waiting login answers false and a later
  // one can open the dialog again.
  S().twitterLoginStatus = Status::Initialized;
  engine::Debug::LogError(error);
}

void SocialNetworkingManager::Twitter_postSucceededEvent(const PluginValue&) {
  engine::Debug::Log("Twitter: post update successful!");
  SettleAfterRequest();
}

void SocialNetworkingManager::Twitter_postFailedEvent(const std::string& error) {
  engine::Debug::LogError(error);
  // Failures settle the status as well; otherwise it would stay PendingLogin and hold up the
  // requests waiting behind this one.
  SettleAfterRequest();
}

void SocialNetworkingManager::Twitter_requestSucceededEvent(const PluginValue& result) {
  engine::Debug::Log("Twitter: request successful!");
  if (auto utils = Find(kPluginUtils)) utils->Invoke("logObject", {result});
  SettleAfterRequest();
}

void SocialNetworkingManager::Twitter_requestFailedEvent(const std::string& error) {
  engine::Debug::LogError(error);
  SettleAfterRequest();
}

}  // namespace Quarn

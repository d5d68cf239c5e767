/*
 * Turns calls on the social plug-in into plain values and callbacks. Yes-or-no operations go
 * through one helper that reduces the plug-in's answer to a bool, while loading achievements asks
 * for the ids first and then for the details of each. A loaded achievement keeps its own copy of
 * the progress and reports it back through SocialPlatform.
 */
#include "platform/social/social_platform.h"

#include <utility>
#include <vector>

namespace Quarn {

namespace {

using engine::PluginValue;

bool AsBool(const std::optional<PluginValue>& answer) {
  if (!answer) return false;
  const bool* value = std::get_if<bool>(&*answer);
  return value != nullptr && *value;
}

// A plug-in may answer with a whole number: an integer 30 becomes 30.0. No answer or another kind
// gives 0.
double AsDouble(const std::optional<PluginValue>& answer) {
  if (!answer) return 0;
  if (const double* value = std::get_if<double>(&*answer)) return *value;
  if (const std::int64_t* value = std::get_if<std::int64_t>(&*answer))
    return static_cast<double>(*value);
  return 0;
}

bool Call(const char* operation, const std::vector<PluginValue>& args = {}) {
  auto plugin = SocialPlatform::Plugin();
  return plugin && AsBool(plugin->Invoke(operation, args));
}

}  // namespace

std::shared_ptr<engine::PluginObject> SocialPlatform::Plugin() {
  return engine::PluginRegistry::Find(kPluginName);
}

bool SocialPlatform::IsLocalUserAuthenticated() {
  return Call("isAuthenticated");
}

void SocialPlatform::Authenticate(const std::function<void(bool)>& onAnswer) {
  const bool success = Call("authenticate");
  if (onAnswer) onAnswer(success);
}

void SocialPlatform::LoadAchievements(const std::function<void(PlatformAchievements)>& onAnswer) {
  PlatformAchievements loaded;
  if (auto plugin = Plugin()) {
    auto ids = plugin->Invoke("loadAchievementIds");
    // No answer or one of another kind leaves the list empty, and the callback below still runs
    // with it.
    if (const auto* list = ids ? std::get_if<std::vector<std::string>>(&*ids) : nullptr) {
      for (const std::string& id : *list) {
        loaded.push_back(std::make_shared<SocialPlatformAchievement>(
            id, AsDouble(plugin->Invoke("achievementPercent", {id})),
            AsBool(plugin->Invoke("achievementCompleted", {id})),
            AsBool(plugin->Invoke("achievementHidden", {id}))));
      }
    }
  }
  if (onAnswer) onAnswer(std::move(loaded));
}

void SocialPlatform::ReportProgress(const std::string& id, double percent,
                                    const std::function<void(bool)>& onAnswer) {
  const bool success = Call("reportProgress", {id, percent});
  if (onAnswer) onAnswer(success);
}

void SocialPlatform::ReportScore(std::int64_t score, const std::string& leaderboardId,
                                 const std::function<void(bool)>& onAnswer) {
  const bool success = Call("reportScore", {score, leaderboardId});
  if (onAnswer) onAnswer(success);
}

void SocialPlatform::ShowAchievementsUI() {
  Call("showAchievementsUI");
}

void SocialPlatform::ShowLeaderboardUI() {
  Call("showLeaderboardUI");
}

SocialPlatformAchievement::SocialPlatformAchievement(std::string id, double percent, bool completed,
                                                     bool hidden)
    : id_(std::move(id)),
      percent_(percent),
      completed_(completed),
      hidden_(hidden),
      lastReported_(engine::DateTime::Today()) {}

// Sends the stored percentage, so SetPercentCompleted must be called first. The date moves before
// the answer arrives, even if the report is then refused.
void SocialPlatformAchievement::ReportProgress(std::function<void(bool)> callback) {
  lastReported_ = engine::DateTime::Today();
  SocialPlatform::ReportProgress(id_, percent_, callback);
}

}  // namespace Quarn

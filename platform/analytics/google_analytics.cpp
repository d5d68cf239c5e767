/*
 * Each Log call starts from DefaultParameters, adds the fields of its own hit and hands the form
 * to MakeRequest, which posts it and leaves a routine to await the answer. The calls share one
 * static state holding the account id, the current screen and the last request, so a screen or
 * session call affects the hits after it. A failed request is only logged, not sent again.
 */
#include "platform/analytics/google_analytics.h"

#include <charconv>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/system_info.h"
#include "engine/render/screen.h"
#include "engine/web/web_request.h"
#include "foundation/jobs/tasklet.h"
#include "platform/core/engine_reset_static.h"
#include "platform/settings/runtime_player_settings.h"

namespace Quarn {

namespace {

struct State {
  // Starts as an empty string rather than unset; IsSessionStarted treats both as no session.
  std::optional<std::string> googlyAnalyticsId = std::string();
  std::optional<std::string> currentScreen;
  // Weak, so this state does not keep a finished request alive; LastRequest returns null once the
  // other owners are gone.
  std::weak_ptr<engine::WebRequest> lastRequest;
};

State& S() {
  static EngineResetStatic<State> state;
  return *state;
}

// A player setting; `fallback` when the build has no settings or the value is empty.
std::string Setting(const std::string& key, const std::string& fallback = {}) {
  const RuntimePlayerSettings* settings = RuntimePlayerSettings::Instance();
  return settings ? settings->GetData(key, fallback) : fallback;
}

// Takes the getter as a function pointer so that it runs only when the settings instance exists.
std::string BuildValue(std::string (*read)()) {
  return RuntimePlayerSettings::Instance() ? read() : std::string();
}

std::string Size(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// The operation is taken by value and the request held in a local because both must outlive the
// suspension; a reference could dangle once MakeRequest returns.
engine::Routine AwaitAnswer(std::shared_ptr<engine::WebRequestAsyncOperation> operation) {
  const std::shared_ptr<engine::WebRequest> request = operation->Request();
  co_await std::static_pointer_cast<engine::AsyncOperation>(operation);
  if (request->Result() != engine::WebRequestResult::Success)
    engine::Debug::Log("WWW Error: " + request->Error());
}

}  // namespace

std::string GoogleAnalytics::Endpoint() {
  return Setting(kEndpointSetting, kDefaultEndpoint);
}

std::shared_ptr<engine::WebRequest> GoogleAnalytics::LastRequest() {
  return S().lastRequest.lock();
}

bool GoogleAnalytics::IsSessionStarted() {
  return S().googlyAnalyticsId && !S().googlyAnalyticsId->empty();
}

void GoogleAnalytics::ResetState() {
  S() = State{};
}

std::string GoogleAnalytics::FormatPrice(float price) {
  char text[32];
  // Writes the shortest text that reads back as the same float, with a point in any locale: 4.99f
  // gives "4.99". No terminator is written, so the end pointer bounds the string.
  const auto end = std::to_chars(text, text + sizeof text, price).ptr;
  return std::string(text, end);
}

engine::WebForm GoogleAnalytics::DefaultParameters() {
  engine::WebForm form;
  form.AddField("v", "1");
  std::string trackingId = Setting("googleAnalyticsId");
  // The build's setting wins; the id given to SessionStart is used only when the setting is empty.
  if (trackingId.empty()) trackingId = S().googlyAnalyticsId.value_or(std::string());
  form.AddField("tid", trackingId);
  form.AddField("cid", engine::SystemInfo::DeviceUniqueIdentifier());
  form.AddField("an", BuildValue(&RuntimePlayerSettings::ProductName));
  form.AddField("av", BuildValue(&RuntimePlayerSettings::BundleVersion));
  form.AddField("aid", BuildValue(&RuntimePlayerSettings::BundleIdentifier));
  form.AddField("vp", Size(engine::Screen::Width(), engine::Screen::Height()));
  form.AddField("sr", Size(engine::Screen::Width(), engine::Screen::Height()));
  form.AddField("ul", std::string(engine::SystemLanguageName(engine::SystemInfo::Language())));
  form.AddField("cd1", engine::SystemInfo::OperatingSystem());
  form.AddField("cd2", Setting("affiliation"));
  // Left out until LogScreenView has stored a non-empty name, then sent with the later hits of
  // every type.
  if (S().currentScreen && !S().currentScreen->empty()) form.AddField("cd", *S().currentScreen);
  return form;
}

void GoogleAnalytics::LogEvent(const std::string& category, const std::string& action,
                               const std::string& label, int value) {
  engine::WebForm form = DefaultParameters();
  form.AddField("t", "event");
  form.AddField("ec", category);
  form.AddField("ea", action);
  // The value travels only with a label: an empty label with value 5 sends neither field.
  if (!label.empty()) {
    form.AddField("el", label);
    form.AddField("ev", std::to_string(value));
  }
  MakeRequest(form);
}

void GoogleAnalytics::LogItemHit(const std::string& name, const std::string& sku, float price,
                                 const std::string& transactionId,
                                 const std::string& currencyCode) {
  // One purchase becomes two posts tied together by transactionId. Both use this same price text,
  // and as the quantity is fixed at 1, the transaction's total equals the item's price.
  const std::string priceText = FormatPrice(price);
  engine::WebForm transaction = DefaultParameters();
  transaction.AddField("t", "transaction");
  transaction.AddField("ti", transactionId);
  transaction.AddField("ta", Setting("affiliation"));
  transaction.AddField("tr", priceText);
  transaction.AddField("cu", currencyCode);
  transaction.AddField("pa", "purchase");
  transaction.AddField("pr1id", sku);
  transaction.AddField("pr1qt", "1");
  transaction.AddField("pr1pr", priceText);
  MakeRequest(transaction);

  // A fresh form, because adding to the first would mix the transaction's fields, including its
  // "t", into the item hit. LastRequest refers to this second post afterwards.
  engine::WebForm item = DefaultParameters();
  item.AddField("t", "item");
  item.AddField("ti", transactionId);
  item.AddField("in", name);
  item.AddField("ic", sku);
  item.AddField("ip", priceText);
  item.AddField("iq", "1");
  item.AddField("cu", currencyCode);
  MakeRequest(item);
}

void GoogleAnalytics::LogException(const std::string& exception, bool fatal) {
  engine::WebForm form = DefaultParameters();
  form.AddField("t", "exception");
  form.AddField("exd", exception);
  form.AddField("exf", fatal ? "1" : "0");
  MakeRequest(form);
}

void GoogleAnalytics::LogTiming(const std::string& category, const std::string& name, int timing,
                                const std::string& label) {
  engine::WebForm form = DefaultParameters();
  form.AddField("t", "timing");
  form.AddField("utc", category);
  form.AddField("utv", name);
  form.AddField("utt", std::to_string(timing));
  if (!label.empty()) form.AddField("utl", label);
  MakeRequest(form);
}

void GoogleAnalytics::LogScreenView(const std::string& screenName) {
  // Stored before the form is built, since DefaultParameters reads it; this hit would otherwise
  // carry the previous screen.
  S().currentScreen = screenName;
  engine::WebForm form = DefaultParameters();
  form.AddField("t", "screenview");
  MakeRequest(form);
}

void GoogleAnalytics::SessionStart(const std::string& accountId) {
  // Must precede DefaultParameters, which may take the tracking id from here.
  S().googlyAnalyticsId = accountId;
  engine::WebForm form = DefaultParameters();
  form.AddField("sc", "start");
  MakeRequest(form);
}

void GoogleAnalytics::SessionEnd() {
  S().googlyAnalyticsId.reset();
  engine::WebForm form = DefaultParameters();
  form.AddField("sc", "end");
  MakeRequest(form);
}

void GoogleAnalytics::MakeRequest(const engine::WebForm& form) {
  auto request = engine::WebRequest::Post(Endpoint(), form);
  S().lastRequest = request;
  // The routine holds the request until the answer arrives, so callers return at once and learn
  // nothing of a failure.
  Tasklet::Create(AwaitAnswer(request->Send()));
}

}  // namespace Quarn

/*
 * Carries out the named server functions, item purchases and item consumption on the player's
 * stored state, with the content tables as the rules. Run looks a name up in a handler table and
 * runs the handler inside one store transaction: a thrown ScriptFailure undoes its writes, while a
 * returned "error" field is an ordinary answer that commits. Purchase and Consume return
 * BackendError values instead and open no transaction of their own. Several claims work in two
 * steps: the function records the claim and adds an entitlement, and Purchase later hands out the
 * reward item at price 0 against it. Daily offers, tree clocks and cooldowns are JSON documents in
 * the store, timed by the same server clock.
 */
#include "engine/services/backend/server_functions.h"

#include "engine/services/backend/bounded_json.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <utility>

#include "engine/core/clocks.h"
#include "engine/services/purchases/store_receipt.h"

namespace engine::services {
namespace {

using nlohmann::json;

// One server day in clock ticks. At 100 ns a tick that is 864,000,000,000, far above the 32-bit
// range, so day arithmetic has to stay in 64 bits.
constexpr std::int64_t kTicksPerDay = 86400 * kTicksPerSecond;
// The currency in which tier rewards are paid and tree upgrades are charged. Purchase does not
// assume it; there the caller names the currency.
constexpr const char* kCurrency = "HC";

// A script error: the function stops, its transaction is rolled back.
struct ScriptFailure {
  // The kind of failure, "InvalidArguments" or "RequestRefused" in this code. Run copies it with
  // the message into the ScriptError of the answer.
  std::string name;
  std::string message;
};

// Ends a handler by throwing, so whatever the handler wrote before is rolled back with the
// transaction. Being noreturn, it can stand as the last statement of a function that must return a
// value.
[[noreturn]] void Refuse(std::string message) {
  throw ScriptFailure{"RequestRefused", std::move(message)};
}

// The reference returned points into `args`, which Run keeps alive for the whole handler. A
// request without arguments arrives as JSON null and fails here as a missing argument; a key that
// is present with a null value passes and is caught by the type checks of the callers.
const json& Arg(const json& args, const char* key) {
  if (!args.is_object() || !args.contains(key)) {
    throw ScriptFailure{"InvalidArguments", std::string("missing argument '") + key + "'"};
  }
  return args.at(key);
}

// Accepts JSON integers only: 3 passes, while 3.0 and "3" stop the function with InvalidArguments.
int IntArg(const json& args, const char* key) {
  const json& value = Arg(args, key);
  if (!value.is_number_integer()) {
    throw ScriptFailure{"InvalidArguments",
                        std::string("argument '") + key + "' is not a whole number"};
  }
  return value.get<int>();
}

std::string TextArg(const json& args, const char* key) {
  const json& value = Arg(args, key);
  if (!value.is_string()) {
    throw ScriptFailure{"InvalidArguments", std::string("argument '") + key + "' is not a text"};
  }
  return value.get<std::string>();
}

// No conversion is made from numbers or texts: 1 and "true" are both refused.
bool BoolArg(const json& args, const char* key) {
  const json& value = Arg(args, key);
  if (!value.is_boolean()) {
    throw ScriptFailure{"InvalidArguments", std::string("argument '") + key + "' is not a boolean"};
  }
  return value.get<bool>();
}

// The first row of a game-data table whose "ID" is `id`.
const json* RowById(const json& rows, int id) {
  // The row returned points into `rows`, so a caller must hold the table in a local for as long as
  // it uses the row.
  for (const json& row : rows) {
    if (row.is_object() && row.value("ID", -1) == id) return &row;
  }
  return nullptr;
}

// A number in its shortest text: 3 for 3.0, 2.5 for 2.5.
std::string ShortestText(double value) {
  // Below 1e15 a whole double is exact and fits a long long. The text becomes part of an item id,
  // so 3.0 has to give "reward_tier_3", without a decimal point.
  if (std::floor(value) == value && std::abs(value) < 1e15) {
    return std::to_string(static_cast<long long>(value));
  }
  std::ostringstream text;
  // Nine significant digits hide the binary rounding tail of a fraction, so 0.1 prints as 0.1.
  text.precision(9);
  text << value;
  return text.str();
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.rfind(prefix, 0) == 0;
}

// These two prefixes mark items that Purchase gives only for price 0 and against an entitlement.
// DailyLoginClaim and ClaimMoleReward build ids with them, so the spellings must stay the same in
// all three places.
bool IsRewardItem(const std::string& itemId) {
  return StartsWith(itemId, "reward_tier_") || StartsWith(itemId, "reward_consumable_");
}

// Interpolates on a straight line between two price points and rounds down. For 1830 s between 60
// s at 1 and 3600 s at 20: 1 + 1770 * 19 / 3540 = 10.5, which gives 10. The two times must differ,
// as their distance is the divisor.
int Linear(double time, double timeBegin, double timeEnd, int costBegin, int costEnd) {
  return static_cast<int>(
      std::floor(costBegin + (time - timeBegin) * (costEnd - costBegin) / (timeEnd - timeBegin)));
}

}  // namespace

// `nowTicks` is the one source of time here: day changes, cooldowns, claim times and upgrade
// clocks all read it, so moving that clock moves them together.
ServerFunctions::ServerFunctions(BackendStore& store, const BackendContent& content,
                                 std::function<std::int64_t()> nowTicks)
    : store_(store), content_(content), now_(std::move(nowTicks)) {}

// HC is booked with 0 first, so the store is told of that currency even when the starting balances
// do not list it. If they do, their amount is added on top of the 0.
void ServerFunctions::OnAccountCreated(const std::string& playerId) {
  store_.AddBalance(playerId, kCurrency, 0);
  for (const auto& [code, amount] : content_.StartingBalances()) {
    store_.AddBalance(playerId, code, amount);
  }
}

// Whole days since tick 0, by integer division, so the number changes at midnight of the server
// clock. It is the claim key for daily rewards, the stamp on stored offers and part of their draw.
std::int64_t ServerFunctions::Day() const {
  return now_() / kTicksPerDay;
}

// The price of skipping the time left, in HC. The pieces meet at their ends (60 s costs 1, an hour
// 20, a day 260, a week 1000), so the price does not jump there. For 7200 s: 20 + 3600 * 240 /
// 82800 = 30.4, which gives 30. Beyond a week the answer is 0, so a caller that wants an upper
// bound must cap the time first.
int ServerFunctions::TreeUpgradePrice(double secondsLeft) {
  if (secondsLeft <= 0) return 0;
  if (secondsLeft <= 60) return 1;
  if (secondsLeft <= 3600) return Linear(secondsLeft, 60, 3600, 1, 20);
  if (secondsLeft <= 86400) return Linear(secondsLeft, 3600, 86400, 20, 260);
  if (secondsLeft <= 604800) return Linear(secondsLeft, 86400, 604800, 260, 1000);
  return 0;
}

// An empty optional means that no function has this name; a function that ran and failed gives a
// FunctionResult with its error set. The caller can therefore tell the two apart.
std::optional<FunctionResult> ServerFunctions::Run(const std::string& playerId,
                                                   const FunctionRequest& request) {
  const json args = request.args ? *request.args : json();
  using Handler = std::function<json()>;
  // The lambdas read their arguments when they are called, not when the table is built. A bad
  // "day", for example, throws inside the transaction and the try block below and becomes a script
  // error.
  const std::map<std::string, Handler> handlers = {
      {"UpdateAnimalUserData",
       [&] { return UpdateProgress(playerId, args, "animalData", "Animals"); }},
      {"UpdateItemUserData", [&] { return UpdateProgress(playerId, args, "itemData", "Items"); }},
      {"UpdateTreeUserData", [&] { return UpdateProgress(playerId, args, "treeData", "Trees"); }},
      {"SetLastDailyLogin", [&] { return DailyLoginClaim(playerId, std::nullopt); }},
      {"SetLastDailyLoginWithDay", [&] { return DailyLoginClaim(playerId, IntArg(args, "day")); }},
      {"SetDailyOfferClaimed",
       [&] { return ClaimOnce(playerId, "daily_offer", std::to_string(Day())); }},
      {"ClaimReward", [&] { return ClaimAchievement(playerId, args); }},
      {"ClaimTaskReward", [&] { return ClaimTask(playerId, args); }},
      {"ClaimMoleReward", [&] { return ClaimMoleReward(playerId, args); }},
      // The achievement progress the client mirrors is cleared; granted claims stay recorded,
      // so a reset cannot be used to claim the same reward twice.
      {"ResetAchievementUserData",
       [&] {
         store_.SetUserData(playerId, "Achievements", "[]");
         return json();
       }},
      {"SetPushNotificationsEnabled",
       [&] {
         // Kept as text, like other user data. The getter below answers true only when the stored
         // text is exactly "true".
         store_.SetUserData(playerId, "PushNotificationsEnabled",
                            BoolArg(args, "pushEnabled") ? "true" : "false");
         return json();
       }},
      {"GetPushNotificationsEnabled",
       [&] { return json(store_.UserData(playerId)["PushNotificationsEnabled"] == "true"); }},
      {"RateFeatureActive", [&] { return json(content_.RateFeatureActive()); }},
      {"DeletePlayer",
       [&] {
         store_.DeletePlayer(playerId);
         return json();
       }},
      {"GetDailyOffers", [&] { return TodaysOffers(playerId); }},
      {"RerollDailyOffers", [&] { return Reroll(playerId, args); }},
      {"UpdateOffer", [&] { return UpdateOffer(playerId, args); }},
      {"PayForTreeUpgrade", [&] { return PayForTreeUpgrade(playerId, args); }},
      {"ValidateStorePurchase", [&] { return ValidateStorePurchase(playerId, args); }},
  };
  // The name is resolved before the transaction starts, so an unknown function touches no state.
  const auto it = handlers.find(request.name);
  if (it == handlers.end()) return std::nullopt;

  FunctionResult result;
  result.functionName = request.name;
  try {
    store_.Transaction([&] {
      json value = it->second();
      // A null value means the function has nothing to answer, and the result stays unset. An
      // empty object, as ClaimOnce returns on success, is an answer and is passed on.
      if (!value.is_null()) result.result = std::move(value);
    });
  } catch (const ScriptFailure& failure) {
    result.result.reset();
    result.error = ScriptError{failure.name, failure.message};
  }
  return result;
}

// Stores the client's progress list as user data, word for word; the parsed copy serves only for
// the list check and the tree clocks. Text that cannot be parsed yields a discarded value, which
// is no array and so is refused before anything is written.
json ServerFunctions::UpdateProgress(const std::string& playerId, const json& args, const char* key,
                                     const char* userDataKey) {
  const std::string text = TextArg(args, key);
  const json list = ParseBoundedJsonOrDiscarded(text);
  if (!list.is_array()) {
    throw ScriptFailure{"InvalidArguments", std::string("'") + key + "' is not a JSON list"};
  }
  store_.SetUserData(playerId, userDataKey, text);
  if (std::string(userDataKey) == "Trees") {
    // Remember since when each tree stands at its level: the upgrade price is counted from there.
    json trees = ParseBoundedJsonOrDiscarded(store_.Document(playerId, "trees").value_or("{}"));
    // A stored document that cannot be read as an object is replaced by an empty one, so its trees
    // start their clocks anew.
    if (!trees.is_object()) trees = json::object();
    for (const json& tree : list) {
      // An incomplete entry gets no clock but does not fail the call; it remains in the user data
      // saved above.
      if (!tree.is_object() || !tree.contains("Name") || !tree.contains("Level")) continue;
      const std::string name =
          tree.at("Name").is_string() ? tree.at("Name").get<std::string>() : "";
      const int level = tree.at("Level").is_number_integer() ? tree.at("Level").get<int>() : 0;
      json& state = trees[name];
      // The clock restarts only when the level changes. A tree saved at level 2 and saved again
      // 100 s later keeps its first Since and its Paid mark; on reaching level 3 it gets the
      // current time and is unpaid again. Without this test each save would reset the time already
      // waited.
      if (!state.is_object() || state.value("Level", -1) != level) {
        state = {{"Level", level}, {"Since", now_()}, {"Paid", false}};
      }
    }
    store_.SetDocument(playerId, "trees", trees.dump());
  }
  return json();
}

// Records a claim under player, kind and key, and answers {} the first time and an "error" field
// afterwards. That error is returned, not thrown, so a caller must look for it before granting
// anything.
json ServerFunctions::ClaimOnce(const std::string& playerId, const char* kind,
                                const std::string& key) {
  if (store_.HasClaim(playerId, kind, key)) return json{{"error", "already claimed"}};
  store_.AddClaim(playerId, kind, key, now_());
  return json::object();
}

// Checks the day, records today's claim, grants the entitlements and then moves the counter on.
// Without a `day` the check against the calendar is skipped and the next row is claimed as it is.
json ServerFunctions::DailyLoginClaim(const std::string& playerId, std::optional<int> day) {
  const json rows = content_.Table("DailyLoginBonus");
  json state = ParseBoundedJsonOrDiscarded(store_.Document(playerId, "daily_login").value_or("{}"));
  if (!state.is_object()) state = json::object();

  // The row claimed is always the one after the row claimed last: the server's own counter. A
  // day the client names (0 for the calendar's last day) must be that row's day, so a client
  // cannot claim a later day's rewards early.
  if (rows.empty()) return json{{"error", "no such day in the daily login calendar"}};
  const int next = state.value("Next", 0);
  // The modulo starts the calendar again after its last row and keeps the index valid if the table
  // has become shorter: with 7 rows, a Next of 7 gives index 0.
  const std::size_t index = static_cast<std::size_t>(next < 0 ? 0 : next) % rows.size();
  const json* row = &rows[index];
  if (day) {
    const bool isLast = index + 1 == rows.size();
    // With 7 rows and index 6, the client may send 0 or that row's own Day; at index 2 a 0 is
    // refused and only the row's Day passes.
    if (*day == 0 ? !isLast : row->value("Day", -1) != *day) {
      return json{{"error", "day " + std::to_string(*day) + " is not the next day (" +
                                std::to_string(row->value("Day", -1)) +
                                ") of the daily login calendar"}};
    }
  }

  // Comes after the day check on purpose: that refusal returns normally and its transaction
  // commits, so a claim recorded earlier would use up today's login without a reward.
  json claimed = ClaimOnce(playerId, "daily_login", std::to_string(Day()));
  if (claimed.contains("error")) return claimed;
  // The reward items of the day may now be taken at price 0.
  for (const json& reward : row->value("Rewards", json::array())) {
    const int type = reward.value("Type", 0);
    const double value = reward.value("Value", 0.0);
    // For type 2 the value is the tier, so 3.0 entitles the player to one "reward_tier_3". For
    // type 3 it is part of the consumable's id and Amount is the number of entitlements, with
    // negative amounts raised to 0. Other types add nothing here.
    if (type == 2) store_.AddEntitlement(playerId, "reward_tier_" + ShortestText(value), 1);
    if (type == 3) {
      store_.AddEntitlement(playerId, "reward_consumable_" + ShortestText(value),
                            std::max(0, reward.value("Amount", 0)));
    }
  }
  // Stored from the wrapped index, so the counter stays between 1 and the number of rows. It moves
  // per claim, not per calendar day: a player who misses a day continues with the same row.
  state["Next"] = index + 1;
  store_.SetDocument(playerId, "daily_login", state.dump());
  return json::object();
}

// The HC amount in the bundle of the tier's reward item. An unknown tier, an item without a bundle
// and a bundle without HC all give 0.
std::int64_t ServerFunctions::TierAcorns(int tier) const {
  const CatalogItem* item = content_.FindCatalogItem("reward_tier_" + std::to_string(tier));
  if (item == nullptr || !item->bundle) return 0;
  const auto& currencies = item->bundle->bundledVirtualCurrencies;
  const auto it = currencies.find(kCurrency);
  return it != currencies.end() ? it->second : 0;
}

json ServerFunctions::ClaimAchievement(const std::string& playerId, const json& args) {
  const int id = IntArg(args, "achievementId");
  const int level = IntArg(args, "level");
  json answer = {{"hcDiff", 0}, {"achievementId", id}};
  const json table = content_.Table("Achievements");
  const json* row = RowById(table, id);
  const json* levelRow = nullptr;
  if (row != nullptr && row->contains("Levels") && row->at("Levels").is_array()) {
    for (const json& entry : row->at("Levels")) {
      // The search does not stop at a match, so if a level is listed twice the last entry counts.
      // `levelRow` points into `table`, which has to outlive it.
      if (entry.value("Level", -1) == level) levelRow = &entry;
    }
  }
  if (levelRow == nullptr) {
    answer["error"] = "no such achievement level";
    return answer;
  }
  // The colon keeps ids and levels apart: achievement 1 level 23 is "1:23", achievement 12 level 3
  // is "12:3".
  return GrantTierOnce(playerId, "achievement", std::to_string(id) + ":" + std::to_string(level),
                       levelRow->value("RewardTier", 0), std::move(answer));
}

// Pays a tier's HC directly to the balance, unlike the entitlement route of the daily login.
// `answer` comes in with the caller's id fields and hcDiff 0, so a refused claim still reports a
// difference of 0.
json ServerFunctions::GrantTierOnce(const std::string& playerId, const char* kind,
                                    const std::string& key, int tier, json answer) {
  if (ClaimOnce(playerId, kind, key).contains("error")) {
    answer["error"] = "already claimed";
    return answer;
  }
  const std::int64_t acorns = TierAcorns(tier);
  store_.AddBalance(playerId, kCurrency, acorns);
  answer["hcDiff"] = acorns;
  return answer;
}

json ServerFunctions::ClaimTask(const std::string& playerId, const json& args) {
  const int id = IntArg(args, "taskId");
  json answer = {{"hcDiff", 0}, {"taskId", id}};
  const json table = content_.Table("Tasks");
  const json* row = RowById(table, id);
  if (row == nullptr) {
    answer["error"] = "no such task";
    return answer;
  }
  // A daily task can be claimed once a day, a weekly one once a week (weeks start on Monday,
  // as day 0 of the tick count does).
  const int timeType = row->value("TimeType", 0);
  // The period makes the claim key expire by itself. On day 738000, task 5 is claimed as
  // "5:d738000" if daily and "5:w105428" if weekly; any other TimeType gives "5:once", which can
  // be claimed a single time. The letters keep day and week numbers from colliding.
  const std::string period = timeType == 1   ? "d" + std::to_string(Day())
                             : timeType == 2 ? "w" + std::to_string(Day() / 7)
                                             : "once";
  return GrantTierOnce(playerId, "task", std::to_string(id) + ":" + period,
                       row->value("RewardTier", 0), std::move(answer));
}

// Grants no HC itself: it adds an entitlement for a tier item and returns the item's id, which the
// client then takes through Purchase at price 0.
json ServerFunctions::ClaimMoleReward(const std::string& playerId, const json& args) {
  const int id = IntArg(args, "rewardId");
  json answer = {{"rewardId", id}};
  const json rewards = content_.Table("MoleRewards");
  const json* row = RowById(rewards, id);
  // Only the acorn reward is the server's to grant (MoleRewardsType InstantGoldenAcorns).
  if (row == nullptr || row->value("Type", 0) != 4) {
    answer["error"] = "no such acorn reward of the mole";
    return answer;
  }
  // The mole comes out at most once per cooldown: the shortest cooldown of its table bounds how
  // often its reward can be claimed.
  double cooldown = 0;
  // Marks that a cooldown has been seen. The value 0 could not serve for that, since 0 is itself a
  // possible cooldown.
  bool any = false;
  for (const json& mole : content_.Table("Mole")) {
    if (!mole.is_object() || !mole.contains("Cooldown") || !mole.at("Cooldown").is_number())
      continue;
    const double seconds = mole.at("Cooldown").get<double>();
    cooldown = any ? std::min(cooldown, seconds) : seconds;
    any = true;
  }
  json taken = ParseBoundedJsonOrDiscarded(store_.Document(playerId, "mole_reward").value_or("{}"));
  if (!taken.is_object()) taken = json::object();
  // Negative cooldowns count as 0. If the table holds no numeric cooldown, the wait is 0 too and
  // no claim is held back by time.
  const std::int64_t wait = static_cast<std::int64_t>(std::max(0.0, cooldown) * kTicksPerSecond);
  if (const auto last = taken.find("Last"); last != taken.end() && last->is_number_integer() &&
                                            now_() - last->get<std::int64_t>() < wait) {
    // The division drops the part of a second, and the 1 added below makes up for it: 10.4 s left
    // is reported as 11 s, so the player is not told a time that is too short.
    const std::int64_t left = (wait - (now_() - last->get<std::int64_t>())) / kTicksPerSecond;
    answer["error"] =
        "the mole's reward can be claimed again in " + std::to_string(left + 1) + " s";
    return answer;
  }
  taken["Last"] = now_();
  store_.SetDocument(playerId, "mole_reward", taken.dump());
  const std::string itemId = "reward_tier_" + std::to_string(row->value("RewardValue", 0));
  store_.AddEntitlement(playerId, itemId, 1);
  answer["itemId"] = itemId;
  return answer;
}

// Only builds the list; the caller saves it. Each list has exactly its configured number of slots.
json ServerFunctions::DrawOffers(const std::string& playerId, std::int64_t day, int rerolls) const {
  std::vector<const CatalogItem*> animals;
  std::vector<const CatalogItem*> consumables;
  for (const CatalogItem& item : content_.Catalog()) {
    if (StartsWith(item.itemId, "OFFER_ANIMAL_")) animals.push_back(&item);
    if (StartsWith(item.itemId, "OFFER_CONSUMABLE_")) consumables.push_back(&item);
  }
  // The same player, day and reroll count always draw the same offers.
  std::seed_seq seed(playerId.begin(), playerId.end());
  std::mt19937 random(seed);
  // Moves the generator to a place of its own for the day and reroll. Day 738000 with 2 rerolls
  // skips 38000 * 7 + 2 = 266002 numbers. The 7 per day leaves room for rerolls 0 to 6 before the
  // next day's place, and the modulo bounds the work.
  random.discard(static_cast<unsigned long long>(day % 100000) * 7 +
                 static_cast<unsigned long long>(rerolls));
  const int available = content_.DailyOffers().available;
  // `pool` is a copy, so shuffling it leaves the caller's list alone. `random` is shared by both
  // calls below, so exchanging their order would change what a player is offered.
  auto slots = [&](std::vector<const CatalogItem*> pool, int count) {
    std::shuffle(pool.begin(), pool.end(), random);
    json list = json::array();
    for (int i = 0; i < count; ++i) {
      json offer = {{"ItemId", "OFFER_EMPTY"},
                    {"VirtualCurrencyPrices", json::object()},
                    {"Available", 0},
                    {"Bought", 0}};
      // Taking the shuffled pool from the front gives no catalogue entry twice. With 2 items for 3
      // slots, the third stays OFFER_EMPTY with 0 available.
      if (static_cast<std::size_t>(i) < pool.size()) {
        offer["ItemId"] = pool[i]->itemId;
        for (const auto& [code, amount] : pool[i]->virtualCurrencyPrices) {
          offer["VirtualCurrencyPrices"][code] = amount;
        }
        offer["Available"] = available;
      }
      list.push_back(std::move(offer));
    }
    return list;
  };
  // Date is the day's midnight in seconds since tick 0. CurrentRerolls is more than information
  // for the client: Reroll reads it back as today's count.
  json offers = {{"Date", static_cast<double>(day * 86400)}, {"CurrentRerolls", rerolls}};
  offers["AnimalOffers"] = slots(animals, content_.DailyOffers().animalSlots);
  offers["ConsumableOffers"] = slots(consumables, content_.DailyOffers().consumableSlots);
  return offers;
}

// Returns the stored list while its day is today; otherwise it draws and saves a new one. The
// first call of a day thereby also resets the reroll count and the Bought counters. A document
// without a Day reads as -1 and does not match.
json ServerFunctions::TodaysOffers(const std::string& playerId) {
  const json stored =
      ParseBoundedJsonOrDiscarded(store_.Document(playerId, "daily_offers").value_or("{}"));
  if (stored.is_object() && stored.value("Day", std::int64_t{-1}) == Day() &&
      stored.contains("Offers")) {
    return stored.at("Offers");
  }
  json offers = DrawOffers(playerId, Day(), 0);
  SaveOffers(playerId, offers);
  return offers;
}

// Replaces the whole document, so `offers` must carry the current Bought counters and the reroll
// count, not just the changed entry.
void ServerFunctions::SaveOffers(const std::string& playerId, const json& offers) {
  store_.SetDocument(playerId, "daily_offers", json{{"Day", Day()}, {"Offers", offers}}.dump());
}

json ServerFunctions::Reroll(const std::string& playerId, const json& args) {
  const int reroll = IntArg(args, "reroll");
  const json offers = TodaysOffers(playerId);
  const int done = offers.value("CurrentRerolls", 0);
  // The client must name the number of the reroll it wants. After one reroll it sends 2; if the
  // same request arrives again, the count is already 2 and 3 is expected, so a repeat is refused
  // and uses up no second item.
  if (reroll != done + 1) Refuse("the reroll count does not follow today's rerolls");
  const json table =
      ParseBoundedJsonOrDiscarded(content_.TitleValue("dailyOffersRerollItems").value_or("[]"));
  // The table has one entry per reroll, so its length is the daily limit: with 3 entries, the
  // fourth request finds `done` at 3 and is refused.
  if (!table.is_array() || static_cast<std::size_t>(done) >= table.size()) {
    Refuse("no reroll left today");
  }
  const json& step = table[static_cast<std::size_t>(done)];
  if (step.value("Type", 0) == 2) {
    // A paid reroll needs the bought reroll item; it is used up here.
    const std::string name = step.value("Name", std::string());
    bool used = false;
    for (const ItemInstance& item : store_.Inventory(playerId)) {
      // An instance without a use count is treated as having none. One use is taken from the first
      // instance that fits.
      if (item.itemId == name && item.remainingUses.value_or(0) > 0) {
        store_.SetUses(item.itemInstanceId, *item.remainingUses - 1);
        used = true;
        break;
      }
    }
    if (!used) Refuse("the reroll '" + name + "' was not bought");
  }
  // The new list starts with every Bought at 0 and carries the new reroll number as
  // CurrentRerolls.
  json fresh = DrawOffers(playerId, Day(), reroll);
  SaveOffers(playerId, fresh);
  return fresh;
}

json ServerFunctions::UpdateOffer(const std::string& playerId, const json& args) {
  const std::string name = TextArg(args, "offerName");
  // Called only for its check: a missing or non-integer amount stops the function. The value plays
  // no part in the answer.
  IntArg(args, "buyAmount");
  const json offers = TodaysOffers(playerId);
  // The server counts what was bought when the purchase happens; this call only confirms it.
  for (const char* list : {"AnimalOffers", "ConsumableOffers"}) {
    for (const json& offer : offers.value(list, json::array())) {
      if (offer.value("ItemId", std::string()) == name) return offers;
    }
  }
  Refuse("'" + name + "' is not on offer today");
}

json ServerFunctions::PayForTreeUpgrade(const std::string& playerId, const json& args) {
  const int costs = IntArg(args, "costs");
  json trees = ParseBoundedJsonOrDiscarded(store_.Document(playerId, "trees").value_or("{}"));
  const json table = content_.Table("Trees");
  if (!trees.is_object()) Refuse("no tree is known");
  // The tree with a timed next step that is not paid yet.
  for (auto& [name, state] : trees.items()) {
    // The mark stays until UpdateProgress sees the tree at another level, so one step is not
    // charged twice.
    if (state.value("Paid", false)) continue;
    const int level = state.value("Level", 0);
    double upgradeTime = 0;
    for (const json& tree : table) {
      if (tree.value("Name", std::string()) != name || !tree.value("Active", true)) continue;
      // The next step: the first active step above the tree's level.
      for (const json& step : tree.value("TreeUpdateSteps", json::array())) {
        if (step.value("Active", true) && step.value("Level", 0) > level) {
          upgradeTime = step.value("UpgradeTimeCost", 0.0);
          break;
        }
      }
    }
    // Covers trees without a further step as well as steps that take no time; both leave
    // upgradeTime at 0.
    if (upgradeTime <= 0) continue;
    // The client started the upgrade no earlier than the server learned of the level, so the
    // time it has left is at most the full time and at least what the server counts.
    const double elapsed =
        static_cast<double>(now_() - state.value("Since", now_())) / kTicksPerSecond;
    // For a step of 7200 s whose level the server has known for 3600 s, the lowest price is that
    // of 3600 s, 20, and the highest that of 7200 s, 30. Any cost from 20 to 30 is accepted.
    const int lowest = TreeUpgradePrice(upgradeTime - elapsed);
    // Capped at a week because TreeUpgradePrice answers 0 beyond it; uncapped, a longer upgrade
    // would have an upper bound of 0.
    const int highest = TreeUpgradePrice(std::min(upgradeTime, 604800.0));
    if (costs < lowest || costs > highest) {
      Refuse("the price " + std::to_string(costs) + " does not match the upgrade's price (" +
             std::to_string(lowest) + " to " + std::to_string(highest) + ")");
    }
    // Prices are at least 0, so a negative `costs` has been refused by the range check above and
    // the booking below cannot add HC.
    if (store_.Balance(playerId, kCurrency) < costs) Refuse("not enough HC");
    store_.AddBalance(playerId, kCurrency, -costs);
    // `state` refers into `trees`, so the mark is part of the document written next.
    state["Paid"] = true;
    store_.SetDocument(playerId, "trees", trees.dump());
    return json{{"costs", costs}};
  }
  Refuse("no timed tree upgrade to pay for");
}

// A store receipt is redeemed once: its signature must be the store's, its app this game's and
// its product one sold for real money. The grant (currencies and items with uses) and the record
// of the transaction are one transaction. A receipt this player redeemed before answers
// "AlreadyRedeemed" and grants nothing, so a client that lost the first answer can confirm its
// purchase; another player's transaction is refused.
json ServerFunctions::ValidateStorePurchase(const std::string& playerId, const json& args) {
  const std::string text = TextArg(args, "receipt");
  // Without a configured key no signature can be checked, so every receipt is refused before it is
  // even parsed.
  if (!storeKey_) Refuse("the server has no store key to check receipts with");
  const auto checked = CheckReceipt(text, *storeKey_);
  if (const auto* refusal = std::get_if<ReceiptRefusal>(&checked)) Refuse(refusal->reason);
  const StoreReceipt& receipt = std::get<StoreReceipt>(checked);
  // The test for an empty app id matters: without it, a receipt with an empty app id would match
  // content that configures none.
  if (content_.StoreAppId().empty() || receipt.appId != content_.StoreAppId()) {
    Refuse("the receipt is for another app ('" + receipt.appId + "')");
  }
  const CatalogItem* item = content_.FindCatalogItem(receipt.productId);
  if (item == nullptr || item->realCurrencyPrices.empty()) {
    Refuse("'" + receipt.productId + "' is not sold for real money");
  }
  json answer = {{"TransactionId", receipt.transactionId}, {"ProductId", receipt.productId}};
  if (const auto owner = store_.RedeemedBy(receipt.transactionId)) {
    if (*owner != playerId) Refuse("the transaction was redeemed by another player");
    answer["Status"] = "AlreadyRedeemed";
  } else {
    // The transaction id is what prevents a second grant. Record and grant must stay in the same
    // handler, so that a failure cannot keep one without the other.
    store_.AddRedeemed(receipt.transactionId, playerId, receipt.productId, now_());
    GrantContents(playerId, *item);
    answer["Status"] = "Granted";
  }
  // Read after the grant, so the client gets its new totals; it gets them for "AlreadyRedeemed" as
  // well.
  answer["VirtualCurrency"] = store_.Balances(playerId);
  return answer;
}

// Shared by store receipts and bundle purchases. An item that is no bundle is added only if it has
// a use count. Bundles are opened one level deep: an inner item is added as an item if it has
// uses, and its own bundle is not unpacked.
void ServerFunctions::GrantContents(const std::string& playerId, const CatalogItem& item) {
  if (!item.bundle) {
    if (item.usageCount) store_.AddItem(playerId, item.itemId, item.usageCount);
    return;
  }
  for (const auto& [code, amount] : item.bundle->bundledVirtualCurrencies) {
    store_.AddBalance(playerId, code, amount);
  }
  for (const std::string& contained :
       item.bundle->bundledItems.value_or(std::vector<std::string>{})) {
    // Ids that the catalogue does not know are skipped. An id listed twice in the bundle is added
    // twice.
    const CatalogItem* inner = content_.FindCatalogItem(contained);
    if (inner != nullptr && inner->usageCount)
      store_.AddItem(playerId, contained, inner->usageCount);
  }
}

// Refusals are returned, not thrown, so nothing here undoes earlier writes. All checks therefore
// come before the balance, the entitlement, the Bought counter and the free-offer time change;
// keep new checks above those bookings.
std::variant<PurchaseResult, BackendError> ServerFunctions::Purchase(const std::string& playerId,
                                                                     const std::string& itemId,
                                                                     int price,
                                                                     const std::string& currency) {
  const CatalogItem* item = content_.FindCatalogItem(itemId);
  if (item == nullptr) {
    return BackendError::Make(BackendErrorCode::ItemNotFound, "no catalogue item '" + itemId + "'");
  }
  if (price < 0) return BackendError::Make(BackendErrorCode::InvalidParams, "negative price");

  json offers;
  json* offer = nullptr;
  if (IsRewardItem(itemId)) {
    if (price != 0) return BackendError::Make(BackendErrorCode::WrongPrice, "rewards cost 0");
    // Each entitlement stands for one item and is used up below, so a recorded claim cannot be
    // cashed in twice.
    if (store_.Entitlement(playerId, itemId) < 1) {
      return BackendError::Make(BackendErrorCode::ClaimNotRecorded,
                                "'" + itemId + "' is only given against a recorded claim");
    }
  } else {
    const auto it = item->virtualCurrencyPrices.find(currency);
    if (it == item->virtualCurrencyPrices.end()) {
      return BackendError::Make(BackendErrorCode::WrongVirtualCurrency,
                                "'" + itemId + "' is not sold for " + currency);
    }
    // The price sent by the client must equal the catalogue's exactly. A client with an outdated
    // price gets an error and is not charged a different amount.
    if (static_cast<std::int64_t>(it->second) != price) {
      return BackendError::Make(BackendErrorCode::WrongPrice,
                                "'" + itemId + "' costs " + std::to_string(it->second));
    }
    if (StartsWith(itemId, "OFFER_")) {
      // `offers` is declared outside this block because `offer` points into it and is used again
      // after the payment.
      offers = TodaysOffers(playerId);
      for (const char* list : {"AnimalOffers", "ConsumableOffers"}) {
        for (json& candidate : offers[list]) {
          if (candidate.value("ItemId", std::string()) == itemId) offer = &candidate;
        }
      }
      if (offer == nullptr || offer->value("Bought", 0) >= offer->value("Available", 0)) {
        return BackendError::Make(BackendErrorCode::ItemNotAvailable,
                                  "'" + itemId + "' is not on sale today");
      }
    }
  }
  // A free offer may be taken once per cooldown, as the shop shows it; the server keeps the time.
  const bool freeOffer = price == 0 && itemId.find("FREE_ECO_OFFER") != std::string::npos;
  json taken;
  if (freeOffer) {
    taken = ParseBoundedJsonOrDiscarded(store_.Document(playerId, "free_offers").value_or("{}"));
    if (!taken.is_object()) taken = json::object();
    const std::int64_t cooldown = content_.FreeOfferCooldownSeconds() * kTicksPerSecond;
    // An item without a stored time, or with one that is not an integer, counts as never taken and
    // is free at once.
    if (const auto last = taken.find(itemId); last != taken.end() && last->is_number_integer() &&
                                              now_() - last->get<std::int64_t>() < cooldown) {
      const std::int64_t left = (cooldown - (now_() - last->get<std::int64_t>())) / kTicksPerSecond;
      return BackendError::Make(
          BackendErrorCode::ItemNotAvailable,
          "'" + itemId + "' is free again in " + std::to_string(left + 1) + " s");
    }
  }
  if (store_.Balance(playerId, currency) < price) {
    return BackendError::Make(BackendErrorCode::InsufficientFunds,
                              "not enough " + currency + " for '" + itemId + "'");
  }
  // The time is noted only after the last check, so a refused purchase does not start the
  // cooldown.
  if (freeOffer) {
    taken[itemId] = now_();
    store_.SetDocument(playerId, "free_offers", taken.dump());
  }

  // The price was checked to be 0 or more, so this can only lower the balance. For rewards and
  // free offers it books 0.
  store_.AddBalance(playerId, currency, -price);
  if (IsRewardItem(itemId)) store_.AddEntitlement(playerId, itemId, -1);
  if (offer != nullptr) {
    (*offer)["Bought"] = offer->value("Bought", 0) + 1;
    SaveOffers(playerId, offers);
  }
  PurchaseResult result;
  if (item->bundle) {
    // The bundle's contents go straight to the balances and the inventory. The result names just
    // the bundle, with an empty instance id and no use count.
    GrantContents(playerId, *item);
    // The bundle itself is not kept in the inventory.
    result.items.push_back({itemId, "", std::nullopt});
  } else {
    // An item bought directly gets one use when the catalogue gives no count, whereas
    // GrantContents leaves such items out.
    result.items.push_back(store_.AddItem(playerId, itemId, item->usageCount.value_or(1)));
  }
  return result;
}

std::variant<ConsumeResult, BackendError> ServerFunctions::Consume(
    const std::string& playerId, const std::string& itemInstanceId, int count) {
  // A negative count would raise the remaining uses in the subtraction below instead of lowering
  // them.
  if (count < 1) return BackendError::Make(BackendErrorCode::InvalidParams, "count below 1");
  const std::optional<ItemInstance> item = store_.Instance(playerId, itemInstanceId);
  if (!item) {
    return BackendError::Make(BackendErrorCode::ItemNotFound,
                              "no item instance '" + itemInstanceId + "'");
  }
  // An item without a use count is read as 0 and fails here because `count` is at least 1, so the
  // dereference after this check always finds a value. With 3 uses left, a count of 3 leaves 0 and
  // a count of 4 is refused.
  if (item->remainingUses.value_or(0) < count) {
    return BackendError::Make(BackendErrorCode::NoRemainingUses,
                              "'" + itemInstanceId + "' has too few uses left");
  }
  const int left = *item->remainingUses - count;
  store_.SetUses(itemInstanceId, left);
  return ConsumeResult{itemInstanceId, left};
}

}  // namespace engine::services

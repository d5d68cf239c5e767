// Feeds arbitrary arguments to the local backend's server functions: the first byte picks the
// function, the rest is its argument record as JSON (refused when deeper than the backend takes,
// as the backend refuses it). Every call must answer with a result or a script error, and no
// balance may go below zero.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services/backend/backend_content.h"
#include "engine/services/backend/backend_store.h"
#include "engine/services/backend/bounded_json.h"
#include "engine/services/backend/server_functions.h"

namespace {

using namespace engine::services;

constexpr const char* kFunctions[] = {"UpdateAnimalUserData",
                                      "UpdateItemUserData",
                                      "UpdateTreeUserData",
                                      "SetLastDailyLogin",
                                      "SetLastDailyLoginWithDay",
                                      "SetDailyOfferClaimed",
                                      "ClaimReward",
                                      "ClaimTaskReward",
                                      "ResetAchievementUserData",
                                      "SetPushNotificationsEnabled",
                                      "GetPushNotificationsEnabled",
                                      "RateFeatureActive",
                                      "DeletePlayer",
                                      "GetDailyOffers",
                                      "RerollDailyOffers",
                                      "UpdateOffer",
                                      "PayForTreeUpgrade",
                                      "NoSuchFunction"};
constexpr std::int64_t kNow = 639000000000000000;  // a fixed day: inputs replay alike

struct Server {
  Server()
      : folder(std::filesystem::temp_directory_path() /
               ("orlin-fuzz-backend-" + std::to_string(::getpid()))),
        store((std::filesystem::create_directories(folder), folder / "state.db")),
        content(ORLIN_BACKEND_FIXTURE),
        functions(store, content, [] { return kNow; }) {
    if (!store.IsOpen()) std::abort();
  }
  // The player, made again after a "DeletePlayer".
  const std::string& Player() {
    if (player.empty() || !store.PlayerExists(player)) {
      store.Transaction([&] {
        player = store.CreateAccount("fuzz-device", kNow).playerId;
        functions.OnAccountCreated(player);
      });
    }
    return player;
  }
  std::filesystem::path folder;
  BackendStore store;
  BackendContent content;
  ServerFunctions functions;
  std::string player;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server server;
  if (size == 0) return 0;
  FunctionRequest request;
  request.name = kFunctions[data[0] % std::size(kFunctions)];
  if (size > 1) {
    nlohmann::json args = nlohmann::json::parse(data + 1, data + size, nullptr, false);
    if (args.is_discarded() || !JsonWithinDepth(args)) return 0;
    request.args = std::move(args);
  }
  const std::string player = server.Player();
  const auto result = server.functions.Run(player, request);
  if (!result && request.name != std::string("NoSuchFunction")) std::abort();
  if (result && result->result && result->error) std::abort();
  if (server.store.PlayerExists(player))
    for (const auto& [code, balance] : server.store.Balances(player))
      if (balance < 0) std::abort();
  return 0;
}

// Feeds arbitrary text to the game-data reader as rows of three of the game's tables
// (configurations, achievements with their levels, daily login days with their rewards). Every
// input must give rows or a GameDataError, nothing else.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/progression_data.h"

namespace {

template <class Row>
void Read(std::string_view text) {
  try {
    const auto rows = Orlin::GameData::GameDataReader("fuzz").ReadList<Row>(text);
    for (const auto& row : rows)
      if (!row) std::abort();
  } catch (const Orlin::GameData::GameDataError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Read<Orlin::GameData::ConfigData>(text);
  Read<Orlin::GameData::AchievementData>(text);
  Read<Orlin::GameData::DailyLoginBonusData>(text);
  return 0;
}

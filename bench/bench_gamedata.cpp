// Reading the fourteen game-data tables into rows: the content pack's tables as shipped, and
// the same tables with every list of rows repeated ten times (same shape, ten times the rows).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/gamedata/game_data_reader.h"
#include "backend/gamedata/i_game_data_module.h"

namespace {

using namespace Orlin::GameData;

// Pairs one table file with the function that reads it. The std::function hides the row type, so
// tables of different row classes can sit in one vector and be read in one loop.
struct Table {
  const char* file;
  std::function<std::size_t(const GameDataReader&, const std::string&)> read;
};

// Parses one table's text and returns only the number of rows. The rows themselves are destroyed
// on return, so their destruction is part of the measured time.
template <class Row>
std::size_t ReadRows(const GameDataReader& reader, const std::string& text) {
  return reader.ReadList<Row>(text).size();
}

const std::vector<Table>& Tables() {
  // Built once, on the first call. The order matters: Texts fills its result in this order and
  // BM_ReadAllTables pairs texts[i] with Tables()[i], so both must walk the same list.
  static const std::vector<Table> tables{
      {"Animals_v1.json", ReadRows<AnimalData>},
      {"Items_v1.json", ReadRows<ItemData>},
      {"Sockets_v1.json", ReadRows<SocketData>},
      {"Trees_v1.json", ReadRows<TreeData>},
      {"Loca_v1.json", ReadRows<LocaData>},
      {"Achievements_v1.json", ReadRows<AchievementData>},
      {"Tasks_v1.json", ReadRows<TaskData>},
      {"DailyLoginBonus_v1.json", ReadRows<DailyLoginBonusData>},
      {"Consumables_v1.json", ReadRows<ConsumableData>},
      {"Booster_v1.json", ReadRows<BoosterData>},
      {"MoleRewards_v1.json", ReadRows<MoleRewardsData>},
      {"FirefliesBonus_v1.json", ReadRows<FirefliesBonusData>},
      {"Mole_v1.json", ReadRows<MoleData>},
      {"Mythicals_v1.json", ReadRows<MythicalData>},
  };
  return tables;
}

// The table texts, each list of rows repeated `scale` times; empty when the pack is missing.
std::vector<std::string> Texts(int scale) {
  std::vector<std::string> texts;
  const std::filesystem::path folder =
      std::filesystem::path(ORLIN_SOURCE_DIR) / "content" / "backend" / "JSON";
  for (const auto& table : Tables()) {
    std::ifstream in(folder / table.file, std::ios::binary);
    // One file that can't be opened discards the texts gathered so far. A partial list would shift
    // the later positions and hand a text to the wrong reader.
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    const auto rows = nlohmann::json::parse(text.str());
    nlohmann::json scaled = nlohmann::json::array();
    // With scale 10, a table of 30 rows becomes 300, the whole list following itself ten times.
    // Ids therefore repeat in the scaled text.
    for (int i = 0; i < scale; ++i)
      for (const auto& row : rows) scaled.push_back(row);
    // dump() writes compact JSON, so even at scale 1 the text has lost the file's own whitespace,
    // and the byte counts describe this text rather than the file on disk.
    texts.push_back(scaled.dump());
  }
  return texts;
}

void BM_ReadAllTables(benchmark::State& state) {
  const auto texts = Texts(static_cast<int>(state.range(0)));
  if (texts.empty()) {
    state.SkipWithError("content/backend/JSON not found");
    return;
  }
  std::size_t bytes = 0;
  for (const auto& text : texts) bytes += text.size();
  std::size_t rows = 0;
  for (auto _ : state) {
    // Reset on each pass, so the counter reports the rows of one pass however many iterations run.
    rows = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
      rows += Tables()[i].read(GameDataReader("bench"), texts[i]);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["KB"] = static_cast<double>(bytes) / 1024.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// The argument is the scale given to Texts: 1 for the tables as shipped, 10 for the repeated
// lists.
BENCHMARK(BM_ReadAllTables)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

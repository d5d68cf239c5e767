// Culture-aware texts the HUD rebuilds every frame: number formats, composite formats, date-time
// texts and number parsing, in an English and a German culture. Each case cycles through a few
// values so that no single digit pattern is measured alone.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/culture.h"
#include "engine/runtime/date_time.h"
#include "engine/runtime/number_format.h"
#include "engine/runtime/time_span.h"
#include "foundation/extensions/number_extension.h"

namespace {

// Has to keep the same length as kDoubles, since RunFormat wraps its index at the size of this
// array and the double cases use that index too. The values must also fit an int, because two
// cases share them and one narrows them; 2147483647 is the largest that does.
constexpr std::array<std::int64_t, 8> kInts = {0,       7,     1234,       98765,
                                               1234567, -4200, 2147483647, 31000000};
constexpr std::array<double, 8> kDoubles = {0.0,       0.125,    1.005,      42.5,
                                            1234.5678, -98765.4, 12345678.9, 3.0e-5};

// One formatting call for value index `i` in `culture`; returns the text.
using Case = std::function<std::string(std::size_t i, const engine::CultureInfo& culture)>;

struct NamedCase {
  const char* name;
  Case run;
};

// Built on the first call, which comes from the registration below, and kept until exit. The
// registered benchmarks hold references to its elements, so the vector must not change after that.
const std::vector<NamedCase>& Cases() {
  static const std::vector<NamedCase> cases = {
      {"N0/int",
       [](std::size_t i, const engine::CultureInfo& c) {
         return engine::FormatNumber(kInts[i], "N0", c);
       }},
      {"N0/IntToStringCulture",
       [](std::size_t i, const engine::CultureInfo& c) {
         return Quarn::IntExtension::IntToStringCulture(static_cast<int>(kInts[i]), c.Name());
       }},
      {"N2/double",
       [](std::size_t i, const engine::CultureInfo& c) {
         return engine::FormatNumber(kDoubles[i], "N2", c);
       }},
      {"F1/float",
       [](std::size_t i, const engine::CultureInfo& c) {
         return engine::FormatNumber(static_cast<float>(kDoubles[i]), "F1", c);
       }},
      {"C/double",
       [](std::size_t i, const engine::CultureInfo& c) {
         return engine::FormatNumber(kDoubles[i], "C", c);
       }},
      {"P0/double",
       [](std::size_t i, const engine::CultureInfo& c) {
         // Scales the values down to ratios first: 1234.5678 becomes about 0.0123 and -98765.4
         // about -0.988.
         return engine::FormatNumber(kDoubles[i] / 100000.0, "P0", c);
       }},
      {"G/double",
       [](std::size_t i, const engine::CultureInfo& c) {
         return engine::FormatNumber(kDoubles[i], "G", c);
       }},
      {"Composite/{0:00}:{1:00}",
       [](std::size_t i, const engine::CultureInfo& c) {
         // Index 5 gives 35 and 65 % 60 = 5, so the second field needs its leading zero.
         return engine::Format(c, "{0:00}:{1:00}", static_cast<int>(i * 7 % 60),
                               static_cast<int>(i * 13 % 60));
       }},
      {"DateTime/d",
       [](std::size_t i, const engine::CultureInfo& c) {
         // Indices 0 to 7 give months 1 to 8 and days 3 to 10, so a longer value table would need
         // a wrap here to stay within twelve months.
         return engine::DateTime(2021, 1 + static_cast<int>(i), 3 + static_cast<int>(i), 14, 5, 9)
             .ToString("d", c);
       }},
      {"DateTime/G",
       [](std::size_t i, const engine::CultureInfo& c) {
         return engine::DateTime(2021, 1 + static_cast<int>(i), 3 + static_cast<int>(i), 14, 5, 9)
             .ToString("G", c);
       }},
  };
  return cases;
}

void RunFormat(benchmark::State& state, const NamedCase& c, const char* cultureName) {
  const engine::CultureInfo& culture = engine::CultureInfo::Get(cultureName);
  std::size_t i = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The text is created and destroyed inside the loop, so the cost of its storage is part of the
    // measured time.
    std::string text = c.run(i, culture);
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
    i = (i + 1) % kInts.size();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Parsing a grouped number text of the culture ("1,234.57" / "1.234,57").
void RunParse(benchmark::State& state, const char* cultureName) {
  const engine::CultureInfo& culture = engine::CultureInfo::Get(cultureName);
  std::vector<std::string> texts;
  // Formatted before the timed loop so that only parsing is measured. Two decimals lose digits
  // (3.0e-5 keeps none), which is why the loop checks that parsing succeeds and not that the value
  // matches.
  for (double d : kDoubles) texts.push_back(engine::FormatNumber(d, "N2", culture));
  std::size_t i = 0;
  for (auto _ : state) {
    const auto value = engine::TryParse<double>(texts[i], culture);
    if (!value) {
      state.SkipWithError("a formatted number did not parse back");
      // SkipWithError does not leave the loop by itself, and the code below dereferences the
      // value.
      break;
    }
    benchmark::DoNotOptimize(*value);
    i = (i + 1) % texts.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// Initialised before main runs, so the benchmarks are registered by the time BENCHMARK_MAIN looks
// for them. Names come out like "BM_Format/N0/int/de-DE".
const bool kRegistered = [] {
  for (const char* culture : {"en-US", "de-DE"}) {
    for (const NamedCase& c : Cases()) {
      // The case is captured by reference into the static table, but the culture pointer by value,
      // because the loop variable is gone when the benchmark runs.
      benchmark::RegisterBenchmark(
          (std::string("BM_Format/") + c.name + "/" + culture).c_str(),
          [&c, culture](benchmark::State& state) { RunFormat(state, c, culture); });
    }
    benchmark::RegisterBenchmark((std::string("BM_Parse/N2/double/") + culture).c_str(),
                                 [culture](benchmark::State& state) { RunParse(state, culture); });
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();

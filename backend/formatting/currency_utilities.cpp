/*
 * Turns amounts into short texts and remaining seconds into an acorn price. The text side reads
 * one process-wide suffix table, which SetSuffix replaces and CurrencyToString indexes by the
 * number of divisions by 1000. The price side keeps no state: GetTreeUpgradeAcornCosts picks a
 * time band and CalculateTreeUpgradeAcornCosts interpolates inside it.
 */
#include "backend/formatting/currency_utilities.h"

#include <cmath>

#include "engine/runtime/number_format.h"

namespace Orlin {

namespace {

std::vector<std::string>& SuffixTable() {
  // A copy, so replacing the table leaves the built-in one intact for a later restore.
  static std::vector<std::string> table = CurrencyUtilities::BuiltInSuffix();
  return table;
}

}  // namespace

const std::vector<std::string>& CurrencyUtilities::BuiltInSuffix() {
  static const std::vector<std::string> builtIn{"", "K", "M", "B", "T", "aa", "ab"};
  return builtIn;
}

const std::vector<std::string>& CurrencyUtilities::Suffix() {
  return SuffixTable();
}

void CurrencyUtilities::SetSuffix(std::vector<std::string> suffix) {
  SuffixTable() = suffix.empty() ? BuiltInSuffix() : std::move(suffix);
}

std::string CurrencyUtilities::CurrencyToString(double valueToConvert) {
  const auto& suffix = Suffix();
  double v = std::fabs(valueToConvert);
  std::size_t i = 0;
  while (v >= 1000) {
    v /= 1000;
    ++i;
    // Leaving here keeps suffix[i] in range below; infinity, which no division shrinks, also ends
    // this way.
    if (i >= suffix.size()) return engine::FormatNumber(valueToConvert, "e2");
  }
  // The pattern follows the value before rounding, so 999999 becomes 999.999, takes "0" and shows
  // as 1000K, not 1M.
  const char* pattern = v >= 100 ? "0" : v >= 10 ? "0.#" : "0.##";
  return engine::FormatNumber(v, pattern) + suffix[i];
}

int CurrencyUtilities::GetTreeUpgradeAcornCosts(double time) {
  if (time <= 0) return 0;
  if (IsBetweenTime(time, 0, minuteInSeconds)) return static_cast<int>(secondCost);
  if (IsBetweenTime(time, minuteInSeconds, hourInSeconds))
    return CalculateTreeUpgradeAcornCosts(time, minuteInSeconds, hourInSeconds, minuteCost,
                                          hourCost);
  if (IsBetweenTime(time, hourInSeconds, dayInSeconds))
    return CalculateTreeUpgradeAcornCosts(time, hourInSeconds, dayInSeconds, hourCost, dayCost);
  if (IsBetweenTime(time, dayInSeconds, weekInSeconds))
    return CalculateTreeUpgradeAcornCosts(time, dayInSeconds, weekInSeconds, dayCost, weekCost);
  return 0;
}

int CurrencyUtilities::CalculateTreeUpgradeAcornCosts(double time, double timeBegin, double timeEnd,
                                                      double costBegin, double costEnd) {
  const double costDifference = std::trunc(costEnd - costBegin);
  // For 600 seconds this is 1 + 540 * (19 / 3540), about 3.9, which is floored to 3.
  const double cost = costBegin + (time - timeBegin) * (costDifference / (timeEnd - timeBegin));
  return static_cast<int>(std::floor(cost));
}

double CurrencyUtilities::PowerOf(double number, double power) {
  double result = 1;
  // The whole count is compared with a double: 2.7 allows 1 and 2, and a power below 1 leaves the
  // result at 1.
  for (int i = 1; i <= power; ++i) result *= number;
  return result;
}

}  // namespace Orlin

// Short texts of amounts with a magnitude suffix (1.5K, 230M) and the golden-acorn price of
// finishing a timed tree upgrade early.
#pragma once

#include <string>
#include <vector>

namespace Orlin {

class CurrencyUtilities {
 public:
  CurrencyUtilities() = delete;

  static constexpr double secondCost = 1;
  static constexpr double minuteCost = 1;
  static constexpr double hourCost = 20;
  static constexpr double dayCost = 260;
  static constexpr double weekCost = 1000;
  static constexpr double minuteInSeconds = 60;
  static constexpr double hourInSeconds = 3600;
  static constexpr double dayInSeconds = 86400;
  static constexpr double weekInSeconds = 604800;

  // The magnitude suffixes: index 0 below 1000, 1 for thousands and so on.
  static const std::vector<std::string>& Suffix();
  // Replaces the suffixes; an empty table restores the built-in one ("", K, M, B, T, aa, ab),
  // since an amount cannot be shown without at least the suffix of small numbers.
  static void SetSuffix(std::vector<std::string> suffix);
  static const std::vector<std::string>& BuiltInSuffix();

  // The amount without its sign, divided by 1000 per suffix step and shown under the current
  // culture with no decimals from 100, at most one from 10, at most two below; beyond the
  // suffix table the signed amount in "e2" notation (1.00e+021).
  static std::string CurrencyToString(double valueToConvert);

  // The price of the seconds left: 0 for none, 1 up to a minute, then linear between the
  // hour, day and week prices; 0 beyond a week.
  static int GetTreeUpgradeAcornCosts(double time);
  static int CalculateTreeUpgradeAcornCosts(double time, double timeBegin, double timeEnd,
                                            double costBegin, double costEnd);
  // begin < value <= end.
  static bool IsBetweenTime(double value, double begin, double end) {
    return begin < value && value <= end;
  }
  // 1 multiplied by `number` once per whole count from 1 to `power`.
  static double PowerOf(double number, double power);
};

}  // namespace Orlin

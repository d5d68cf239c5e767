/*
 * Pins the exact bytes that come out of colour arithmetic done in floats, where cutting instead of
 * rounding makes a difference of one visible. The table covers the mixing operations with their
 * clamping; the second test covers the conversions those results depend on, including the way
 * there and back for each byte value.
 */
#include "foundation/ui/color_extension.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Quarn {
namespace {

using C = engine::Color32;

TEST(ColorExtensionTest, MixesThirtyTwoBitColoursThroughTheirFloatForms) {
  struct Case {
    const char* name;
    C got, want;
  };
  const C white(255, 255, 255, 255);
  // Results are exact bytes, with no tolerance. Blending 0 and 255 by 0.5 gives 127.5, which is
  // cut to 127. Adding 200 and 100 stops at 255, and 100 minus 200 stops at 0.
  const Case cases[] = {
      {"white times white", ColorExtension::Multiply(white, white), white},
      {"128 times 128 is cut, not rounded",
       ColorExtension::Multiply(C(128, 128, 0, 128), C(128, 255, 9, 128)), C(64, 128, 0, 64)},
      {"a sum is clamped", ColorExtension::Add(C(200, 10, 0, 200), C(100, 20, 0, 100)),
       C(255, 30, 0, 255)},
      {"a difference is clamped and keeps the alpha",
       ColorExtension::Subtract(C(100, 50, 7, 90), C(200, 20, 0, 80)), C(0, 30, 7, 90)},
      // 90/255 - 80/255 in floats is a hair below 10/255: the cut gives 9.
      {"a difference with alpha",
       ColorExtension::Subtract(C(100, 50, 7, 90), C(200, 20, 0, 80), true), C(0, 30, 7, 9)},
      {"blend 0.5", ColorExtension::Blend(C(0, 100, 255, 0), C(255, 200, 255, 255), 0.5f),
       C(127, 150, 255, 127)},
      {"blend 1 gives the other", ColorExtension::Blend(C(3, 5, 7, 9), C(51, 77, 201, 13), 1.0f),
       C(51, 77, 201, 13)},
      {"blend 2 is blend 1", ColorExtension::Blend(C(3, 5, 7, 9), C(51, 77, 201, 13), 2.0f),
       C(51, 77, 201, 13)},
      {"blend -1 keeps lhs", ColorExtension::Blend(C(3, 5, 7, 9), C(51, 77, 201, 13), -1.0f),
       C(3, 5, 7, 9)},
      {"blend NaN keeps lhs",
       ColorExtension::Blend(C(3, 5, 7, 9), C(51, 77, 201, 13), std::nanf("")), C(3, 5, 7, 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
}

TEST(ColorExtensionTest, FloatColoursConvertByClampingAndTruncating) {
  // 0.999 * 255 is about 254.7 and is cut to 254. The ends are clamped first, and NaN becomes 0.
  EXPECT_EQ(ColorExtension::ToColor32({1.5f, -0.5f, 0.999f, std::nanf("")}), C(255, 0, 254, 0));
  EXPECT_EQ(ColorExtension::Multiply(engine::Color(2, 0.5f, 1, 1), engine::Color(2, 0.5f, 3, 0)),
            engine::Color(4, 0.25f, 3, 0))
      << "float products are not clamped";
  // With cutting, a float product a hair below v would come back as v - 1, so all 256 values are
  // tried.
  for (int v = 0; v < 256; ++v) {
    const C c(static_cast<std::uint8_t>(v));
    ASSERT_EQ(ColorExtension::ToColor32(ColorExtension::ToColor(c)), c) << v;
  }
}

}  // namespace
}  // namespace Quarn

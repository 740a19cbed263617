// The points form is written digit by digit for the lengths a record can
// hold; it must agree with the general six-digit form everywhere, and the
// lengths beyond it still take the general form.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "export/number_forms.h"

namespace cssfilter::exporter {
namespace {

// The forms on their own, as strings to compare.
std::string decimalForm(double value) {
  ValueText text;
  appendDecimal(text, value);
  return std::string(text.view());
}
std::string pointsForm(int32_t twips) {
  ValueText text;
  appendPoints(text, twips);
  return std::string(text.view());
}

TEST(PointsForm, AgreesWithTheGeneralFormAroundEveryBoundary) {
  // Every twips value to a little beyond where the digit form stops.
  for (int32_t twips = -200100; twips <= 200100; ++twips)
    ASSERT_EQ(pointsForm(twips), decimalForm(twips / 20.0)) << twips;
  for (int32_t twips : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                        -1234567, 7654321})
    EXPECT_EQ(pointsForm(twips), decimalForm(twips / 20.0)) << twips;
  EXPECT_EQ(pointsForm(-1), "-0.05");
  EXPECT_EQ(pointsForm(250), "12.5");
  EXPECT_EQ(pointsForm(0), "0");
}

}  // namespace
}  // namespace cssfilter::exporter

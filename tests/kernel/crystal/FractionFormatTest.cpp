// Fraction texts of the Stern–Brocot search.
#include "kernel/crystal/FractionFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Runs formatAsFraction over a table of values, then over input that has no usable fraction. The
// arguments are whether to write a plus sign, the limit on the denominator and the value. Empty
// text means that no fraction within the limit came close enough: 0.03125 gives nothing with a
// limit of 16 and 1/32 with 32.
TEST(FractionFormat, WritesSmallFractions) {
    struct Case {
        bool sign;
        int max;
        double value;
        const char* text;
    };
    // A close value is enough, so 0.3333 becomes 1/3 and 0.9996 becomes 1. Negative zero loses its
    // sign.
    const Case cases[] = {
        {true, 32, 0.5, "+1/2"},      {true, 32, -1.0 / 3, "-1/3"}, {true, 32, 1.5, "+3/2"},
        {true, 32, 0.9996, "+1"},     {true, 32, 0.00001, "+0"},    {true, 32, 0.123456, ""},
        {true, 32, 0.03, ""},         {true, 32, 0.0, "+0"},        {true, 32, -0.25, "-1/4"},
        {false, 16, 0.5, "1/2"},      {false, 16, 1.5, "3/2"},      {false, 16, -0.25, "-1/4"},
        {false, 16, 0.3333, "1/3"},   {false, 16, 0.3, "3/10"},     {false, 16, 0.1, "1/10"},
        {false, 16, 0.0625, "1/16"},  {false, 16, 0.0004, "0"},     {false, 16, 0.9996, "1"},
        {false, 16, -1.75, "-7/4"},   {false, 16, -0.0, "0"},       {false, 16, 0.1234, ""},
        {false, 16, 0.03125, ""},     {false, 32, 0.03125, "1/32"}, {false, 1, 2.0, ""},
        {false, 16, 2.0, "2"},        {true, 32, -2.75, "-11/4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatAsFraction(c.sign, c.max, c.value), c.text) << c.value << " max " << c.max;
}

TEST(FractionFormat, NonFiniteAndHugeValuesGiveNoFraction) {
    EXPECT_EQ(formatAsFraction(true, 32, std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(formatAsFraction(true, 32, std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(formatAsFraction(false, 32, 1e300), "");
}

}  // namespace

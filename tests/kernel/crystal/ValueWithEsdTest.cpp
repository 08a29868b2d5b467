// value(uncertainty) texts.
#include "kernel/crystal/ValueWithEsd.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Checks texts such as 5.4321(12), where the bracket gives the uncertainty in units of the last
// decimal shown, with the decimals either chosen from the uncertainty or set by the caller. A
// zero, negative or NaN uncertainty yields the value alone. A small prefix test is checked as
// well.
TEST(ValueWithEsd, ChoosesDecimalsFromTheUncertainty) {
    struct Case {
        double value, esd;
        const char* text;
    };
    const Case cases[] = {
        {5.4321, 0.0012, "5.4321(12)"}, {5.4321, 0.003, "5.432(3)"}, {5.4321, 0.5, "5.4(5)"},
        {5.4321, 1.5, "5.4(15)"},       {5.4321, 25, "5(25)"},       {5.4321, 0.00001, "5.4321"},
        {5.4321, 0, "5.432"},           {5.4321, -1, "5.432"},       {-1.2345, 0.02, "-1.23(2)"},
        {5.4321, std::numeric_limits<double>::quiet_NaN(), "5.432"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatValueWithEsd(c.value, c.esd), c.text) << c.value << " " << c.esd;
}

TEST(ValueWithEsd, FixedDecimals) {
    EXPECT_EQ(formatValueWithEsdDigits(2, 3.14159, 0.004), "3.14");
    // At two decimals 0.005 scales to 0.5 and rounds up to 1, while 0.004 rounds to 0 and the
    // bracket is dropped.
    EXPECT_EQ(formatValueWithEsdDigits(2, 3.14159, 0.005), "3.14(1)");
    EXPECT_EQ(formatValueWithEsdDigits(4, 90.0, 0.0), "90.0000");
    EXPECT_EQ(formatValueWithEsdDigits(-3, 1.5, 0.0), "2");  // a negative count is taken as 0
    // Starts non-empty to show that the text is replaced, not appended to.
    std::string out = "old";
    formatValueWithEsdDigits(out, 3, 1.23456, 0.0021);
    EXPECT_EQ(out, "1.235(2)");
}

TEST(ValueWithEsd, StartsWith) {
    EXPECT_TRUE(startsWith("data_block", "data_"));
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_TRUE(startsWith("", ""));
    EXPECT_FALSE(startsWith("dat", "data_"));
    EXPECT_FALSE(startsWith("Data_", "data_"));
}

}  // namespace

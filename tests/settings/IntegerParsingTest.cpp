// The strict integer parser of element keys and reader fields.
#include "settings/IntegerParsing.h"

#include <gtest/gtest.h>

// Feeds the parser a table of texts and checks both its answer and the number it leaves behind,
// including the two ends of the 32-bit range and the first values past them.
TEST(ParseInt32, AcceptsOnlyAnOptionalMinusAndDigits)
{
    struct Case { const char* text; bool ok; std::int32_t value; };
    const Case cases[] = {{"0", true, 0}, {"118", true, 118}, {"-1", true, -1},
                          {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
                          {"2147483648", false, 0}, {"-2147483649", false, 0}, {"", false, 0}, {"-", false, 0},
                          {"+5", false, 0}, {" 5", false, 0}, {"5 ", false, 0}, {"1.0", false, 0}, {"99999999999", false, 0}};
    for (const Case& c : cases) {
        // Starting from 7 shows that a refused text sets the output to 0 rather than leaving it
        // untouched.
        std::int32_t v = 7;
        EXPECT_EQ(parseInt32(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

// The text helpers of the shared widgets: the lenient float parser and the ratio formatter.
#include "ui/core/WidgetText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace UI = Tolmerand::UI;

// Feeds tables of inputs to the two text helpers and compares the results exactly. The parser is
// checked on its answer and on the number it writes, since a caller can use both. The formatter is
// checked on its text alone.
TEST(WidgetText, ParseFloat)
{
    const struct {
        const char* text;
        float value;
        bool ok;
    } cases[] = {
        {"+2.5", 2.5f, true},  {".", 0.0f, true},      {"", 0.0f, false},    {"abc", 0.0f, false},
        {"1e39", 0.0f, false}, {"1.5abc", 1.5f, true}, {"-3e2", -300.0f, true}, {"+", 0.0f, false},
        {"++1", 0.0f, false},  {"3.4028235e38", 3.4028235e38f, true},
    };
    for (const auto& c : cases) {
        // No case expects -1, so a parser that fails without writing is caught: "abc" must answer
        // false and still set 0.
        float out = -1.0f;
        EXPECT_EQ(UI::parseFloat(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
    }
    float out = 0.0f;
    EXPECT_FALSE(UI::parseFloat("inf", out));
    EXPECT_EQ(out, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(UI::parseFloat("nan", out));
    EXPECT_TRUE(std::isnan(out));
}

TEST(WidgetText, FormatRatio)
{
    // The match is approximate: 16/9 is 1.77778, yet 1.7777 gives 16:9. For 0.3333 a limit of 2
    // finds no ratio, while 3 admits 1:3.
    const struct {
        float value;
        int maxDenominator;
        const char* text;
    } cases[] = {
        {1.7777f, 16, "16:9"}, {1.5f, 16, "3:2"},  {2.0004f, 16, "2"},  {-1.5f, 16, "-3:2"},
        {0.3333f, 2, ""},      {0.3333f, 3, "1:3"}, {1.3333f, 20, "4:3"}, {1.5f, 1, ""},
        {2.0f, 0, ""},         {0.9996f, 16, "1"},  {-2.0f, 16, "-2"},   {0.0011f, 100, ""},
        // Not finite or beyond a 32-bit whole part: no ratio, never an undefined conversion.
        {std::numeric_limits<float>::infinity(), 16, ""}, {std::numeric_limits<float>::quiet_NaN(), 16, ""},
        {3.0e9f, 16, ""}, {-3.0e9f, 16, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UI::formatRatio(c.value, c.maxDenominator), c.text) << c.value << " / " << c.maxDenominator;
}

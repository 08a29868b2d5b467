// Line, token, number and element helpers of the text readers.
#include "io/import/TextParsing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Collects lines until readLine reports the end. A last line without a newline still has to come
// back as a line, so "a\nlast" gives two entries.
std::vector<std::string> readAllLines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (readLine(in, line))
        lines.push_back(line);
    return lines;
}

TEST(TextParsing, ReadLineDropsOnlyOneCarriageReturn)
{
    EXPECT_EQ(readAllLines("abc\r\n"), (std::vector<std::string>{"abc"}));
    // Only the carriage return directly before the newline belongs to the line end; an earlier one
    // is content and stays.
    EXPECT_EQ(readAllLines("abc\r\r\n"), (std::vector<std::string>{"abc\r"}));
    EXPECT_EQ(readAllLines("a\nlast"), (std::vector<std::string>{"a", "last"}));

    // nextRawLine moves the cursor past each line it hands out, so the third call finds nothing
    // left and returns false.
    std::string_view cursor = "one\r\ntwo";
    std::string_view line;
    ASSERT_TRUE(nextRawLine(cursor, line));
    EXPECT_EQ(line, "one");
    ASSERT_TRUE(nextRawLine(cursor, line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(nextRawLine(cursor, line));
}

TEST(TextParsing, TrimAndUpperCase)
{
    std::string s = " \t\r\n";
    trimInPlace(s);
    EXPECT_EQ(s, "");
    s = "  a b  ";
    trimInPlace(s);
    EXPECT_EQ(s, "a b");
    // The two bytes of the UTF-8 é must pass through untouched; changing either would break the
    // character.
    EXPECT_EQ(toUpperCopy("abZ\xC3\xA9_x"), "ABZ\xC3\xA9_X");

    std::string_view cursor = "  first \n\tsecond";
    EXPECT_EQ(nextTrimmedLine(cursor), "first");
    EXPECT_EQ(nextTrimmedLine(cursor), "second");
    EXPECT_TRUE(cursor.empty());
    // An exhausted cursor gives an empty line instead of a failure, so callers tell the end by
    // cursor.empty().
    EXPECT_EQ(nextTrimmedLine(cursor), "");
}

TEST(TextParsing, SplitFieldsKeepsAtMostTen)
{
    EXPECT_EQ(splitFields("a\tb  c").count, 3);
    // The count stops at 10, so it can mean ten or more fields, and the last slot holds the tenth
    // token alone, not the rest of the line.
    const LineFields twelve = splitFields("1 2 3 4 5 6 7 8 9 10 11 12");
    EXPECT_EQ(twelve.count, 10);
    EXPECT_EQ(twelve.fields[9], "10");
    EXPECT_EQ(splitFields("").count, 0);
    EXPECT_EQ(splitFields("a\rb").fields[0], "a\rb");
}

TEST(TextParsing, SplitTokensHonoursBalancedQuotes)
{
    struct Case
    {
        std::string_view line;
        std::vector<std::string_view> tokens;
    };
    // A quote opens a token only at its start, which keeps O'Neil whole, and a closing quote ends
    // the token even without a blank after it. Unclosed quotes differ: the double one is dropped,
    // the single one stays in the text.
    const Case cases[] = {
        {"a 'b c' d", {"a", "b c", "d"}},
        {"O'Neil 2", {"O'Neil", "2"}},
        {"'' x", {"", "x"}},
        {"'ab'cd", {"ab", "cd"}},
        {"x \"y", {"x", "y"}},
        {"x \"", {"x"}},
        {"x 'y", {"x", "'y"}},
        {"a;b", {"a;b"}},
        {"'a''b'", {"a", "'b'"}},
        {"  C1\tC 0.1 ", {"C1", "C", "0.1"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitTokens(c.line, 3), c.tokens) << c.line;
}

TEST(TextParsing, ParseNumberTable)
{
    struct Case
    {
        std::string_view text;
        bool ok;
        double value;
    };
    // A numeric prefix is enough: "2.5(1)" gives 2.5, "0x10" stops at the x with 0, and "1.0D-05"
    // gives 1.0 because D is no exponent mark. Overflow and a leading blank are failures.
    const Case cases[] = {
        {"+1.5", true, 1.5},  {".", true, 0.0},      {"", false, 0.0},   {"-.", false, 0.0},
        {"1e999", false, 0.0}, {"inf", false, 0.0},  {"nan", false, 0.0}, {"2.5(1)", true, 2.5},
        {"0x10", true, 0.0},  {"1.0E-05", true, 1e-5}, {"1.0D-05", true, 1.0}, {" 1", false, 0.0},
        {"-2.25", true, -2.25},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a success that leaves v unwritten fails the comparison below.
        double v = 99.0;
        EXPECT_EQ(parseNumber(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(TextParsing, IntegerParsers)
{
    // Unlike parseNumber, parseInt skips leading blanks; both ignore trailing text.
    EXPECT_EQ(parseInt("  -42abc").value, -42);
    EXPECT_TRUE(parseInt("+7").ok);
    EXPECT_FALSE(parseInt("x").ok);
    EXPECT_FALSE(parseInt("2147483648").ok);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int literal.
    EXPECT_EQ(parseInt("-2147483648").value, -2147483647 - 1);
    EXPECT_FALSE(parseInt("99999999999999999999999").ok);

}

TEST(TextParsing, ElementFromSymbol)
{
    struct Case
    {
        std::string_view symbol;
        int z;
    };
    // Case is ignored, but the whole text must be a symbol: "C1" and " C" give 0, the value for no
    // element. D and T count as hydrogen.
    const Case cases[] = {{"FE", 26}, {"fe", 26}, {"Fe", 26}, {"fE", 26}, {"D", 1}, {"t", 1},
        {"X", 0}, {"Uuo", 0}, {"C1", 0}, {"he", 2}, {"Og", 118}, {"c", 6}, {" C", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(elementFromSymbol(c.symbol), c.z) << c.symbol;
    // Every standard symbol reads back as its own number.
    for (int z = 1; z <= 118; ++z)
        EXPECT_EQ(elementFromSymbol(elementSymbol(static_cast<uint8_t>(z))), z);
}

TEST(TextParsing, TransposeGridIndex)
{
    // The input index runs fastest along the first axis, the result along the last. In the 2×3×4
    // grid, index 1 is point (1,0,0), which becomes 1·12 + 0·4 + 0 = 12.
    EXPECT_EQ(transposeGridIndex(2, 3, 4, 1), 12u);
    EXPECT_EQ(transposeGridIndex(2, 3, 4, 2), 4u);
    EXPECT_EQ(transposeGridIndex(2, 3, 4, 6), 1u);
    EXPECT_EQ(transposeGridIndex(2, 3, 4, 23), 23u);
}

}  // namespace

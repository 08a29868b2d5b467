/*
 * Checks three helpers on plain values: turning arbitrary bytes into valid UTF-8, cutting a text
 * at a byte limit, and testing whether a number of items fits a size.
 */
#include <gtest/gtest.h>

#include "io/import/ReaderText.h"

namespace {

TEST(ReaderText, InvalidBytesBecomeWindows1252Characters)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},           // valid UTF-8 kept
        {"caf\xe9", "caf\xc3\xa9"},                          // é in Windows-1252
        {"\x80", "\xe2\x82\xac"},                            // €
        {"\x81", "\xef\xbf\xbd"},                            // undefined: U+FFFD
        {"\xc3", "\xc3\x83"},                                // truncated sequence
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},    // surrogate refused
        {"\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"},  // beyond U+10FFFF
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(toValidUtf8(in), out);
}

TEST(ReaderText, PrefixEndsOnACharacterBoundary)
{
    EXPECT_EQ(utf8Prefix("abcdef", 4), "abcd");
    // Three bytes would split the two-byte é, so the cut moves back to 2.
    EXPECT_EQ(utf8Prefix("ab\xc3\xa9", 3), "ab");
    EXPECT_EQ(utf8Prefix("a\xff\xfe\xfd\xfc", 4), "a\xff\xfe\xfd");
    EXPECT_EQ(utf8Prefix("ab", 4), "ab");
}

TEST(ReaderText, CountsFitWithoutOverflow)
{
    EXPECT_TRUE(countFitsIn(10, 2, 20));
    EXPECT_FALSE(countFitsIn(11, 2, 20));
    // Plain multiplication would wrap to UINT64_MAX - 3, which is below the limit, and the count
    // would seem to fit.
    EXPECT_FALSE(countFitsIn(UINT64_MAX, 4, UINT64_MAX - 1));
}

}  // namespace

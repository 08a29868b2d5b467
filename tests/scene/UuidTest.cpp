/*
 * Draws a thousand UUID texts and checks that each has the lowercase version 4 form and that none
 * repeats.
 */
#include "scene/Uuid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

TEST(Uuid, ThousandTextsAreDistinctVersion4)
{
    // [89ab] admits just the digits whose top two bits are 10.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = makeUuid();
        ASSERT_TRUE(std::regex_match(text, form)) << text;
        EXPECT_EQ(text[14], '4');   // position 15 counting from 1
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

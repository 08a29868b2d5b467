// Resolving Hermann–Mauguin symbol texts to settings and numbers.
#include "kernel/crystal/HermannMauguin.h"

#include <gtest/gtest.h>

namespace {

struct Block {  // stands in for a reader's data block with the four fields
    std::uint16_t spaceGroupMin = 1;
    std::uint16_t spaceGroupMax = 230;
    SpaceGroupCode spaceGroupCode = 0;
    bool spaceGroupKnown = false;
};

TEST(HermannMauguin, ResolvesSymbolsThroughTheTables) {
    struct Case {
        const char* symbol;
        int number;    // resulting bounds; 0: the block stays as it was
        int code;
    };
    const Case cases[] = {
        {"'P 21/c'", 14, 1400},     // short table, apostrophes removed
        {"P 1 21/n 1", 14, 1401},   // a setting's own symbol
        {"P21/n", 14, 1401},        // alternative table
        {"Pnma", 62, 6200},         // short table without blanks
        {"C mcm", 63, 6300},        // one blank: first two characters then joined
        {"P121/n1", 14, 1401},      // no blank: joined setting symbols
        {"P n n n:2", 48, 4801},    // origin-choice table
        {"Pnnn:2", 48, 4801},
        {"R3:h", 146, 14600},       // full table without blanks
        {"  P~2~1~/c ", 14, 1400},  // tildes and outer blanks removed
        {"R 3:H", 0, 0},
        {"P", 0, 0},
        {"Q 1 2 3", 0, 0},
        {"P 2", 3, 300},
    };
    for (const Case& c : cases) {
        Block b;
        EXPECT_TRUE(parseHermannMauguin(b, c.symbol)) << c.symbol;
        if (c.number == 0) {
            EXPECT_FALSE(b.spaceGroupKnown) << c.symbol;
            EXPECT_EQ(b.spaceGroupMin, 1) << c.symbol;
            EXPECT_EQ(b.spaceGroupMax, 230) << c.symbol;
            EXPECT_EQ(b.spaceGroupCode, 0) << c.symbol;
        } else {
            EXPECT_TRUE(b.spaceGroupKnown) << c.symbol;
            EXPECT_EQ(b.spaceGroupMin, c.number) << c.symbol;
            EXPECT_EQ(b.spaceGroupMax, c.number) << c.symbol;
            EXPECT_EQ(b.spaceGroupCode, c.code) << c.symbol;
        }
    }
}

TEST(HermannMauguin, NumberOnlySymbolsRespectAFixedNumber) {
    Block b;
    b.spaceGroupMin = b.spaceGroupMax = 221;
    b.spaceGroupKnown = true;
    b.spaceGroupCode = 22100;
    EXPECT_FALSE(parseHermannMauguin(b, "P m m m"));
    EXPECT_EQ(b.spaceGroupCode, 22100);
    EXPECT_EQ(b.spaceGroupMin, 221);
    EXPECT_TRUE(parseHermannMauguin(b, "P m -3 m"));  // the same number: agrees, changes nothing
    EXPECT_EQ(b.spaceGroupCode, 22100);

    // A symbol naming a setting replaces whatever was known.
    EXPECT_TRUE(parseHermannMauguin(b, "P 1 21/c 1"));
    EXPECT_EQ(b.spaceGroupCode, 1400);
    EXPECT_EQ(b.spaceGroupMax, 14);

    // A number-only symbol keeps a code chosen before.
    Block c;
    c.spaceGroupCode = 1402;
    EXPECT_TRUE(parseHermannMauguin(c, "P 21/c"));
    EXPECT_EQ(c.spaceGroupCode, 1402);
    EXPECT_TRUE(c.spaceGroupKnown);
}

TEST(HermannMauguin, RepeatedSymbolsTakeTheFirstSettingInTableOrder) {
    Block b;
    EXPECT_TRUE(parseHermannMauguin(b, "P 1 21 1"));
    EXPECT_EQ(b.spaceGroupCode, 400);
}

}  // namespace

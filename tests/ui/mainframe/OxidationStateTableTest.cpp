// The built-in oxidation-state table: its size, its order and the lists it gives.
#include "ui/mainframe/OxidationStateTable.h"

#include <gtest/gtest.h>

using namespace Tolmerand::UI;

TEST(OxidationStateTable, HoldsSixHundredTwentySevenSortedPairsOverEveryElement)
{
    const auto table = oxidationStateTable();
    ASSERT_EQ(table.size(), 627u);
    EXPECT_EQ(table.front().element, 1);
    EXPECT_EQ(table.back().element, 118);
    for (std::size_t i = 1; i < table.size(); ++i) {
        // Both comparisons are strict, so a repeated pair fails just as a misplaced one does.
        const bool ordered = table[i - 1].element < table[i].element
            || (table[i - 1].element == table[i].element && table[i - 1].state < table[i].state);
        EXPECT_TRUE(ordered) << i;
    }
    // The ends being 1 and 118 would not reveal a gap between them, so each element is looked up.
    // The counter is wider than a byte so that a failure prints a number, not a character.
    for (unsigned element = 1; element <= 118; ++element)
        EXPECT_FALSE(oxidationStatesOf(static_cast<std::uint8_t>(element)).empty()) << element;
}

TEST(OxidationStateTable, ListsAnElementsStatesHighestFirst)
{
    struct Case {
        std::uint8_t element;
        std::vector<std::int8_t> states;
    };
    // The lists run opposite to the table's ascending states. Elements 0 and 119 lie just outside
    // it and must give an empty list.
    for (const Case& c : {Case{26, {7, 6, 5, 4, 3, 2, 1, 0, -1, -2, -4}}, Case{54, {8, 6, 4, 2, 0}}, Case{2, {0}},
                          Case{0, {}}, Case{119, {}}})
        EXPECT_EQ(oxidationStatesOf(c.element), c.states) << int(c.element);
}

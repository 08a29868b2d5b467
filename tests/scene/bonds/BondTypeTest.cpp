/*
 * Runs the weak-interaction test over every byte value, so numbers without a named type are
 * covered too.
 */
#include "scene/bonds/BondType.h"

#include <gtest/gtest.h>

TEST(BondType, WeakInteractionsAreHydrogenVanDerWaalsMetallophilicAndNone)
{
    // The counter is an int, because a byte would wrap after 255 and never end the loop.
    for (int byte = 0; byte < 256; ++byte) {
        const bool weak = byte == 10 || byte == 13 || byte == 14 || byte == 255;
        EXPECT_EQ(isWeakInteraction(static_cast<std::uint8_t>(byte)), weak) << byte;
    }
    EXPECT_EQ(bondType(12), BondType::Dative);
}

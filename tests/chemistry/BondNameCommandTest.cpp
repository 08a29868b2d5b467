#include <gtest/gtest.h>

#include <shared_mutex>

#include "BondingFixture.h"
#include "chemistry/BondNameCommand.h"

using namespace bondingtest;

namespace {

TEST(BondNameCommand, OrdersAtomsAndPicksTheSeparator)
{
    const struct {
        std::uint8_t za;
        const char* tagA;
        std::uint8_t zb;
        const char* tagB;
        std::uint8_t type;
        const char* expected;
    } cases[] = {
        {1, "H5", 8, "O2", 1, "O2\u2013H5"},    {8, "O2", 1, "H5", 1, "O2\u2013H5"},
        {1, "H7", 7, "N2", 10, "N2\u00B7\u00B7\u00B7H7"},
        {17, "", 11, "", 1, "Na\u2013Cl"},       {11, "", 17, "", 1, "Na\u2013Cl"},
        {6, "", 8, "", 1, "C\u2013O"},           {6, "C2", 6, "C1", 1, "C2\u2013C1"},
        {0, "", 6, "", 1, "Q\u2013C"},           {79, "Au1", 79, "Au2", 14, "Au1\u00B7\u00B7\u00B7Au2"},
        {6, "", 8, "", 13, "C\u00B7\u00B7\u00B7O"},
    };
    for (const auto& k : cases) {
        scenetest::Document doc;
        Structure& s = doc.add();
        const AtomEntity a = sceneAtom(s, k.za, {0, 0, 0}, k.tagA);
        const AtomEntity b = sceneAtom(s, k.zb, {1, 0, 0}, k.tagB);
        const BondEntity bond = s.bondManager->createBond(a.entity, b.entity, k.type, BondCreationMode::Create);
        BondNameCommand command(bond.entity, false);
        EXPECT_TRUE(command.execute(s));
        EXPECT_EQ(bond.getTag(), k.expected) << k.expected;
    }
}

TEST(BondNameCommand, KeepsAnExistingNameUnlessOverwriting)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const AtomEntity a = sceneAtom(s, 6, {0, 0, 0}, "C1");
    const AtomEntity b = sceneAtom(s, 8, {1.4, 0, 0}, "O1");
    BondEntity bond = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);
    bond.setTag("mine");
    sortPoolsIfRequested(s);
    BondNamesCommand keep(false);
    EXPECT_TRUE(keep.execute(s));
    EXPECT_EQ(bond.getTag(), "mine");
    BondNamesCommand overwrite(true);
    EXPECT_TRUE(overwrite.execute(s));
    EXPECT_EQ(bond.getTag(), "C1\u2013O1");
    BondNameCommand notABond(a.entity, true);
    EXPECT_FALSE(notABond.execute(s));
    scenetest::Document empty;
    BondNamesCommand none(false);
    EXPECT_TRUE(none.execute(empty.add()));
}

}  // namespace

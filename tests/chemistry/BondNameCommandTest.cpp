/*
 * Checks how a bond gets its name from its two atoms, and when that name may change later. The
 * tests build atoms in a fresh document, join them through the bond manager, run a naming command
 * or function and read the tag back from the bond handle. They move from one bond, to all bonds of
 * a structure, to renames that must carry through to bonds already named. Where a whole structure
 * is named, the pools are sorted first and custom tags are set in an order that matters.
 */
#include <gtest/gtest.h>

#include <shared_mutex>

#include "BondingFixture.h"
#include "chemistry/BondNameCommand.h"

using namespace bondingtest;

namespace {

TEST(BondNameCommand, OrdersAtomsAndPicksTheSeparator)
{
    // Element order, not creation order, decides which atom comes first: 1 with 8 gives the oxygen
    // first both ways round. Two atoms of one element keep the order of creation, so C2 made
    // before C1 gives C2–C1. An empty tag falls back to the element symbol, and element 0 reads Q.
    // Type 1 takes an en dash; types 10, 13 and 14 take three middle dots.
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
    // The tag differs from the derived C1–O1, so the two runs below can be told apart.
    bond.setTag("mine");
    sortPoolsIfRequested(s);
    BondNamesCommand keep(false);
    EXPECT_TRUE(keep.execute(s));
    EXPECT_EQ(bond.getTag(), "mine");
    BondNamesCommand overwrite(true);
    EXPECT_TRUE(overwrite.execute(s));
    EXPECT_EQ(bond.getTag(), "C1\u2013O1");
    // An atom's entity is not a bond, so the command fails even with overwriting on.
    BondNameCommand notABond(a.entity, true);
    EXPECT_FALSE(notABond.execute(s));
    // A structure without bonds leaves nothing to name, and that counts as success.
    scenetest::Document empty;
    BondNamesCommand none(false);
    EXPECT_TRUE(none.execute(empty.add()));
}

TEST(BondNameCommand, BondsBuiltFromAnAtomsNameFollowItsNewName)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    AtomEntity n = sceneAtom(s, 7, {0, 0, 0}, "N3");
    const AtomEntity h = sceneAtom(s, 1, {1, 0, 0}, "H31");
    const AtomEntity c = sceneAtom(s, 6, {0, 1.4, 0}, "C4");
    // With no tag, this atom must appear in the bond's name as its symbol O.
    const AtomEntity o = sceneAtom(s, 8, {0, 0, 2.9}, "");
    const AtomEntity c5 = sceneAtom(s, 6, {-1.4, 0, 0}, "C5");
    const BondEntity nh = s.bondManager->createBond(n.entity, h.entity, 1, BondCreationMode::Create);
    const BondEntity cn = s.bondManager->createBond(c.entity, n.entity, 1, BondCreationMode::Create);
    const BondEntity hBond = s.bondManager->createBond(n.entity, o.entity, 10, BondCreationMode::Create);
    BondEntity mine = s.bondManager->createBond(n.entity, c5.entity, 1, BondCreationMode::Create);
    sortPoolsIfRequested(s);
    // This has to run before the custom tag is set, because overwriting would replace that tag
    // too.
    ASSERT_TRUE(nameBonds(s, true));
    // The text contains the old atom name on purpose: replacing N3 wherever it occurs would damage
    // it.
    mine.setTag("my N3 bond");
    const std::uint64_t edits = s.bondAngleJob.editCount();

    // Each step is what the name field does: the new name set, then the follow-up told the old.
    const struct {
        const char* name;
        const char* nh;
        const char* cn;
        const char* hBond;
    } steps[] = {
        {"N9", "N9\u2013H31", "C4\u2013N9", "N9\u00B7\u00B7\u00B7O"},
        {"", "N\u2013H31", "C4\u2013N", "N\u00B7\u00B7\u00B7O"},   // no name: the element symbol
        {"N3", "N3\u2013H31", "C4\u2013N3", "N3\u00B7\u00B7\u00B7O"},
    };
    for (const auto& step : steps) {
        // The old name is copied before setTag, since the follow-up needs it to tell derived bond
        // names from custom ones. The steps chain: the last one starts from an empty name, so
        // N–H31 has to be recognised through the symbol N.
        const std::string previous = n.getTag();
        n.setTag(step.name);
        followEntityRename(s, n.entity, previous);
        EXPECT_EQ(nh.getTag(), step.nh) << step.name;
        EXPECT_EQ(cn.getTag(), step.cn) << step.name;
        EXPECT_EQ(hBond.getTag(), step.hBond) << step.name;
        EXPECT_EQ(mine.getTag(), "my N3 bond") << "a name given by the user stays";
    }
    EXPECT_GT(s.bondAngleJob.editCount(), edits) << "the tables built from names are out of date";

    // A bond's own new name changes no other name but dates the tables too.
    const std::uint64_t before = s.bondAngleJob.editCount();
    followEntityRename(s, nh.entity, "N3\u2013H31");
    EXPECT_EQ(cn.getTag(), "C4\u2013N3");
    EXPECT_GT(s.bondAngleJob.editCount(), before);
    const std::uint64_t unchanged = s.bondAngleJob.editCount();
    // With a null entity the edit count must stay exactly as it was.
    followEntityRename(s, entt::null, "N3");
    EXPECT_EQ(s.bondAngleJob.editCount(), unchanged) << "nothing was renamed";
}

}  // namespace

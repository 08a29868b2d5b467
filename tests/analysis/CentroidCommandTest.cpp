// Centroid atoms: position, name and note of the plain variant, how existing centroids are counted,
// and the site, images and snapping of the periodic variant.
#include "analysis/CentroidCommand.h"

#include "../crystal/PeriodicFixture.h"
#include "scene/atoms/AtomEntity.h"

#include <gtest/gtest.h>

namespace {

// Runs the centroid command on selected atoms and finds its results by comparing entity lists
// taken before and after. Argument 0 makes a plain scene atom; argument 1 also makes an
// asymmetric-unit site and its unit-cell image. The command works on the current selection, so
// each test creates atoms, selects them and takes the earlier list before executing.
class CentroidCommandTest : public ::testing::Test
{
protected:
    entt::entity atom(std::uint8_t element, const std::string& name, double x, double y = 0.0, double z = 0.0)
    {
        return s.atomManager.createAtom(element, {x, y, z}, name, AtomKind::SceneAtom).entity;
    }
    void select(const std::vector<entt::entity>& ids)
    {
        // Sorted once so that new atoms can be selected, and again so that the lists reflect the
        // selection when the command runs.
        s.entityLists.sortPools();
        for (const entt::entity e : ids)
            ASSERT_TRUE(s.selection.setSelected(e, true));
        s.entityLists.sortPools();
    }
    // The scene atoms that were not there before.
    std::vector<entt::entity> added(const EntityLists::List& before, const EntityLists::List EntityLists::*which)
    {
        // Keeps what is in the list now but was not in the earlier copy, so that copy must be
        // taken after the test's own atoms are sorted in.
        std::vector<entt::entity> out;
        for (const entt::entity e : periodictest::list(s, which))
            if (std::find(before.begin(), before.end(), e) == before.end())
                out.push_back(e);
        return out;
    }

    scenetest::Document document;
    Structure& s = document.add();
};

} // namespace

TEST_F(CentroidCommandTest, PlainCentroidAtTheMidpointWithItsNote)
{
    const entt::entity a = atom(6, "C1", 0, 0, 0), b = atom(8, "O1", 2, 4, 6);
    select({a});
    CentroidCommand command(0);
    EXPECT_FALSE(command.execute(s)) << "one selected atom";
    // Selecting adds to what is there: a is still selected, so the command now sees two atoms. The
    // refused run does not stop the same command object from running again.
    select({b});
    const EntityLists::List before = periodictest::list(s, &EntityLists::allAtoms);
    EXPECT_TRUE(command.execute(s));
    const std::vector<entt::entity> made = added(before, &EntityLists::allAtoms);
    ASSERT_EQ(made.size(), 1u);
    const AtomEntity c(&s, made[0]);
    EXPECT_EQ(c.getTag(), "Centroid 1");
    EXPECT_EQ(std::string(c.getNoteView()), "Centroid of Atoms: C1, O1");
    std::shared_lock hold(s.lock);
    EXPECT_EQ(c.getElement(), 0);
    // Midpoint of (0, 0, 0) and (2, 4, 6). Carbon and oxygen count equally; weighting by mass
    // would pull it towards O1.
    EXPECT_EQ(c.getCoordinate(), (std::array<double, 3>{1, 2, 3}));
    EXPECT_FLOAT_EQ(c.getRadius(), 0.25f);
}

TEST_F(CentroidCommandTest, NumberCountsExistingCentroidsAndElevenAtomsGetNoNote)
{
    // Of these four, the first two count as centroids, so the new one is number 3. The carbon
    // called "Centroid 7" has no influence on the number.
    atom(0, "Centroid 2", 0);
    atom(0, "Centroid", 1);      // eight characters: counts
    atom(0, "Centr", 2);         // too short
    atom(6, "Centroid 7", 3);    // another element
    std::vector<entt::entity> many;
    // Eleven atoms are one more than ten and get no note, whereas the two atoms of the previous
    // test were listed by name.
    for (int i = 0; i < 11; ++i)
        many.push_back(atom(6, std::string("C").append(std::to_string(i)), 10.0 + i));
    select(many);
    const EntityLists::List before = periodictest::list(s, &EntityLists::allAtoms);
    CentroidCommand command(0);
    ASSERT_TRUE(command.execute(s));
    const std::vector<entt::entity> made = added(before, &EntityLists::allAtoms);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(EntityHandle(&s, made[0]).getTag(), "Centroid 3");
    EXPECT_FALSE(EntityHandle(&s, made[0]).hasNote());
}

TEST_F(CentroidCommandTest, PeriodicCentroidIsASnappedSiteWithItsImage)
{
    periodictest::setCell(s, 1, 10, 10, 10);
    // Two atoms whose midpoint lies at fractional (0.4999, 0.2, 0.9997).
    const entt::entity a = atom(6, "C1", 4.999, 1.0, 9.997), b = atom(6, "C2", 4.999, 3.0, 9.997);
    select({a, b});
    // Taken after both atoms are in the lists, so the difference later holds only the new scene
    // atom.
    const EntityLists::List scene = periodictest::list(s, &EntityLists::allAtoms);
    CentroidCommand command(1);
    ASSERT_TRUE(command.execute(s));
    const std::vector<entt::entity> asymmetric = periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    const std::vector<entt::entity> images = periodictest::list(s, &EntityLists::allUnitCellAtoms);
    const std::vector<entt::entity> made = added(scene, &EntityLists::allAtoms);
    ASSERT_EQ(asymmetric.size(), 1u);
    ASSERT_EQ(images.size(), 1u) << "P 1: one unit-cell atom";
    ASSERT_EQ(made.size(), 1u);
    const std::array<double, 3> f = periodictest::fractional(s, asymmetric[0]);
    // 0.4999 snaps to 0.5 and 0.9997 snaps to 1, which wraps to 0 in the cell. 0.2 stays as it is,
    // hence the tolerance instead of an exact match.
    EXPECT_DOUBLE_EQ(f[0], 0.5);
    EXPECT_NEAR(f[1], 0.2, 1e-12);
    EXPECT_DOUBLE_EQ(f[2], 0.0);
    std::shared_lock hold(s.lock);
    // The site and its unit-cell image share one site id, which ties them together.
    EXPECT_EQ(AtomEntity(&s, asymmetric[0]).getSiteId(), 1u);
    EXPECT_EQ(AtomEntity(&s, images[0]).getSiteId(), 1u);
    const std::array<double, 3> c = AtomEntity(&s, made[0]).getCoordinate();
    // Snapping and wrapping affect only the site: z stays at 9.997 here, although the site's
    // fraction became 0.
    EXPECT_NEAR(c[2], 9.997, 1e-9) << "the scene atom stays at the centroid itself";
}

// Removing loose atoms and peeling a structure from the outside.
#include "crystal/ReduceStructureCommand.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/PoolResortCommands.h"
#include "scene/Components.h"

namespace {

// The first number is the element, which is why the third coordinate is called zc and not z.
entt::entity sceneAtom(Structure& s, std::uint8_t z, double x, double y, double zc = 0.0)
{
    return s.atomManager.createAtom(z, {x, y, zc}, "X", AtomKind::SceneAtom).entity;
}

// For entities that may already be destroyed. An entt identifier carries a version, so a purged id
// does not become valid again when its slot is reused.
bool alive(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return s.registry.valid(e);
}

// For entities that a command has marked as deleted but that still exist; contrast alive(), which
// tells whether the entity is gone altogether.
bool marked(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return s.registry.all_of<Scene::DeletedComponent>(e);
}

TEST(RemoveLooseAtoms, DeletesVisibleAtomsWithoutAnyBond)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    const entt::entity loose = sceneAtom(s, 6, 0, 0);
    // As bondless as the first atom, so only its missing VisibleComponent can save it below.
    const entt::entity hidden = sceneAtom(s, 6, 5, 0);
    const entt::entity o = sceneAtom(s, 8, 10, 0);
    const entt::entity h = sceneAtom(s, 1, 11, 0);
    const entt::entity acceptor = sceneAtom(s, 8, 13, 0);
    s.bondManager->createBond(o, h, 0, BondCreationMode::Create);
    s.bondManager->createBond(h, acceptor, 10, BondCreationMode::Create);   // a hydrogen bond is a bond here
    {
        std::unique_lock hold(s.lock);
        s.registry.remove<Scene::VisibleComponent>(hidden);
    }
    ASSERT_TRUE(RemoveLooseAtomsCommand().execute(s));
    EXPECT_FALSE(alive(s, loose));   // purged by the command itself
    for (const entt::entity e : {hidden, o, h, acceptor})
        EXPECT_TRUE(alive(s, e));
    // Five atoms were made and one purged. The second run finds no candidate, still returns true
    // and leaves the four.
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allAtoms).size(), 4u);
    EXPECT_TRUE(RemoveLooseAtomsCommand().execute(s));   // nothing left to remove
    EXPECT_EQ(s.entityLists.copyOf(&EntityLists::allAtoms).size(), 4u);
}

TEST(ReduceStructure, DeletesEndsAndIsolatedAtomsFirst)
{
    scenetest::Document doc;
    Structure& empty = doc.add();
    // With no atoms at all the command reports failure, unlike RemoveLooseAtomsCommand, which
    // succeeds when it has nothing to remove.
    EXPECT_FALSE(ReduceStructureCommand().execute(empty));

    Structure& isolated = doc.add();
    const entt::entity a = sceneAtom(isolated, 11, 0, 0);
    const entt::entity b = sceneAtom(isolated, 17, 3, 0);
    sortPoolsIfRequested(isolated);
    ASSERT_TRUE(ReduceStructureCommand().execute(isolated));
    EXPECT_TRUE(marked(isolated, a));
    EXPECT_TRUE(marked(isolated, b));

    // A chain C1-C2-C3-C4: the two ends have one bond each.
    Structure& chain = doc.add();
    entt::entity c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = sceneAtom(chain, 6, 1.5 * i, 0);
    for (int i = 0; i < 3; ++i)
        chain.bondManager->createBond(c[i], c[i + 1], 0, BondCreationMode::Create);
    sortPoolsIfRequested(chain);
    // Clears the flag after the chain is built, so that finding it set at the end can only come
    // from the command.
    setStructureModified(chain, false);
    ASSERT_TRUE(ReduceStructureCommand().execute(chain));
    EXPECT_TRUE(marked(chain, c[0]));
    EXPECT_TRUE(marked(chain, c[3]));
    // One call peels one layer. With the ends gone, C2 and C3 have a single bond each, yet they
    // stay because the ends were determined before the deletion.
    EXPECT_FALSE(marked(chain, c[1]));
    EXPECT_FALSE(marked(chain, c[2]));
    EXPECT_TRUE(isStructureModified(chain));
}

// In a closed ring each atom has two bonds, so there are no ends or isolated atoms to take and the
// distance from the centre decides.
TEST(ReduceStructure, RingsLoseTheirOutermostAtoms)
{
    // A regular ring: all six are equidistant from the centre and all go. A ring with one carbon
    // pulled outwards by 10 %: only that one reaches 95 % of the largest squared distance.
    for (const double stretch : {1.0, 1.1}) {
        SCOPED_TRACE(stretch);
        scenetest::Document doc;
        Structure& s = doc.add();
        entt::entity ring[6];
        for (int i = 0; i < 6; ++i) {
            // With stretch 1.1 atom 0 lies at 1.54 and the others at 1.4. Squared, that is 2.37
            // against 1.96, or 83 %. Measured from the centroid, which moves 0.023 towards atom 0,
            // the next farthest reaches 88 %. Both are below the 95 % limit.
            const double r = 1.4 * (i == 0 ? stretch : 1.0);
            ring[i] = sceneAtom(s, 6, r * std::cos(i * M_PI / 3), r * std::sin(i * M_PI / 3), 0.0);
        }
        // The modulo closes the ring: for i = 5 the partner is atom 0. Without that bond atoms 0
        // and 5 would be chain ends.
        for (int i = 0; i < 6; ++i)
            s.bondManager->createBond(ring[i], ring[(i + 1) % 6], 0, BondCreationMode::Create);
        sortPoolsIfRequested(s);
        ASSERT_TRUE(ReduceStructureCommand().execute(s));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(marked(s, ring[i]), stretch == 1.0 || i == 0) << i;
    }
}

}  // namespace

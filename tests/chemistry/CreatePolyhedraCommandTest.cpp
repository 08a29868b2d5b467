#include <gtest/gtest.h>

#include <mutex>

#include "../scene/SceneFixture.h"
#include "chemistry/BondManager.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/PoolResortCommands.h"
#include "scene/Components.h"
#include "chemistry/CreatePolyhedraCommand.h"
#include "scene/EntityLists.h"
#include "scene/polyhedra/PolyhedronEntity.h"

using scenetest::Document;

namespace {

// An iron atom at (1, 2, 3) bonded to `neighbours` oxygen atoms at ±2 Å along the axes.
struct Octahedron {
    explicit Octahedron(Structure& s, int neighbours, std::uint8_t bondType = 0) : s(s)
    {
        centre = s.atomManager.createAtom(26, {1, 2, 3}, "Fe1", AtomKind::SceneAtom);
        const double offsets[6][3] = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
        for (int i = 0; i < neighbours; ++i) {
            AtomEntity o = s.atomManager.createAtom(
                8, {1 + offsets[i][0], 2 + offsets[i][1], 3 + offsets[i][2]}, "O", AtomKind::SceneAtom);
            s.bondManager->createBond(centre.entity, o.entity, i == 0 ? bondType : std::uint8_t{0},
                                      BondCreationMode::Create);
        }
        (void)sortPoolsIfRequested(s);
    }

    std::size_t polyhedra() const { return s.entityLists.copyOf(&EntityLists::allPolyhedra).size(); }

    Structure& s;
    AtomEntity centre;
};

bool run(Structure& s, PolyhedraCenterMode mode, entt::entity atom = entt::null)
{
    CreatePolyhedraCommand command(mode, atom);
    return command.execute(s);
}

}  // namespace

TEST(CreatePolyhedraCommand, MetalCentreGetsItsCoordinationPolyhedronOnce)
{
    Document doc;
    Structure& s = doc.add();
    // The first bond is a weak contact stored as a bond: its partner is a vertex all the same.
    Octahedron fe(s, 6, 7);
    EXPECT_TRUE(run(s, PolyhedraCenterMode::MetalCenters));
    ASSERT_EQ(fe.polyhedra(), 1u);
    PolyhedronEntity polyhedron(&s, s.entityLists.copyOf(&EntityLists::allPolyhedra)[0]);
    EXPECT_EQ(polyhedron.getTag(), "Polyhedron Fe1");
    EXPECT_EQ(polyhedron.getCenterAtom(), fe.centre.entity);
    {
        std::shared_lock hold(s.lock);
        ColorRgba expected = fe.centre.getColor();
        expected.a = 0.5f;
        EXPECT_EQ(polyhedron.getColor(), expected);
        EXPECT_EQ(polyhedron.getPositionF(), (std::array<float, 3>{1, 2, 3}));
        const auto& hull = s.registry.get<Scene::PolyhedronHullComponent>(polyhedron.entity);
        EXPECT_EQ(hull.vertices.size(), 6u);
        EXPECT_EQ(hull.faces.size(), 8u);
        EXPECT_TRUE(Structure::hasValidHull(s.registry, polyhedron.entity));
    }
    EXPECT_TRUE(run(s, PolyhedraCenterMode::MetalCenters));
    EXPECT_EQ(fe.polyhedra(), 1u);
}

TEST(CreatePolyhedraCommand, SkipsCentresWithoutEnoughOrWithoutMatchingAtoms)
{
    Document doc;
    Structure& s = doc.add();
    Octahedron fe(s, 3);
    EXPECT_TRUE(run(s, PolyhedraCenterMode::MetalCenters));
    EXPECT_EQ(fe.polyhedra(), 0u);
    EXPECT_TRUE(run(s, static_cast<PolyhedraCenterMode>(7), fe.centre.entity));
    // The atom has no site: the symmetry modes do nothing.
    EXPECT_TRUE(run(s, PolyhedraCenterMode::SymmetryEquivalentCopies, fe.centre.entity));
    EXPECT_EQ(fe.polyhedra(), 0u);
}

TEST(CreatePolyhedraCommand, SelectedAndSameElementModesChooseTheirCentres)
{
    Document doc;
    Structure& s = doc.add();
    Octahedron fe(s, 4);
    EXPECT_TRUE(run(s, PolyhedraCenterMode::SelectedAtoms));   // nothing selected
    EXPECT_EQ(fe.polyhedra(), 0u);
    EXPECT_TRUE(run(s, PolyhedraCenterMode::SameElement, fe.centre.entity));
    EXPECT_EQ(fe.polyhedra(), 1u);
}

TEST(CreatePolyhedraCommand, PeriodicCentreMissingNeighboursIsSkippedOnlyWithACell)
{
    for (const bool withCell : {true, false}) {
        SCOPED_TRACE(withCell);
        Document doc;
        Structure& s = doc.add();
        Octahedron fe(s, 4);
        // Its unit-cell atom has six periodic bonds; an own-image short contact does not count.
        AtomEntity cellAtom = s.atomManager.cloneAtom(fe.centre.entity, AtomKind::UnitCellAtom);
        {
            std::lock_guard hold(s.periodicConnectivity.mutex);
            const auto id = static_cast<std::uint32_t>(cellAtom.entity);
            s.periodicConnectivity.records.push_back({id, id, 1.0f, {1, 0, 0}, 255});
            for (std::uint32_t i = 0; i < 6; ++i)
                s.periodicConnectivity.records.push_back({id, id + 1 + i, 2.0f, {0, 0, 0}, 0});
        }
        (void)sortPoolsIfRequested(s);
        EXPECT_TRUE(isCoordinationIncomplete(s, s.entityLists.copyOf(&EntityLists::allUnitCellAtoms),
                                             fe.centre.entity));
        if (withCell)
            scenetest::setCell(s, 10, 10, 10, 90, 90, 90);
        EXPECT_TRUE(run(s, PolyhedraCenterMode::MetalCenters));
        EXPECT_EQ(fe.polyhedra(), withCell ? 0u : 1u);
    }
}

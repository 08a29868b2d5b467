#include "coordination/CoordinationEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "scene/SceneFixture.h"
#include "chemistry/ChemicalFormula.h"
#include "chemistry/BondManager.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/contexts/StructureContexts.h"

namespace {

constexpr std::uint8_t kHydrogen = 1, kNitrogen = 7, kOxygen = 8, kIron = 26;
constexpr std::uint8_t kSingleBond = 1, kHydrogenBond = 10, kVanDerWaals = 13;

const std::array<std::array<double, 3>, 6> kOctahedron = {{{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}}};

// A structure with one centre and its bonded ligands; the environment points at the centre.
struct Fixture {
    scenetest::Document document;
    std::shared_ptr<Structure> shared = document.list.addNewStructure(StructureCreationFlags::NoDefaults).lock();
    Structure& s = *shared;
    AtomEntity centre = s.atomManager.createAtom(kIron, {1, 2, 3}, "Fe1", AtomKind::SceneAtom);
    std::vector<AtomEntity> ligands;
    CoordinationEnvironment environment{chemicalFormula};

    Fixture() { environment.structure = shared; environment.atom = centre.entity; }

    AtomEntity addLigand(std::uint8_t element, const std::array<double, 3>& offset, std::uint8_t bondType = kSingleBond)
    {
        const std::array<double, 3> c = centre.getCoordinate();
        AtomEntity ligand = s.atomManager.createAtom(element, {c[0] + offset[0], c[1] + offset[1], c[2] + offset[2]}, "",
                                                     AtomKind::SceneAtom);
        EXPECT_FALSE(s.bondManager->createBond(centre.entity, ligand.entity, bondType, BondCreationMode::Create).isNull());
        ligands.push_back(ligand);
        return ligand;
    }

    void update() { environment.updateDonorSet(s); }
    bool stale() { return getSceneContext(s).cshmStale != 0; }
};

} // namespace

// An iron centre in an ideal octahedron of two trans nitrogen and four oxygen donors: every shape
// of CN 6 measured, the octahedron first at S 0, the description with formula and point group.
TEST(CoordinationEnvironment, OctahedralIronCentre)
{
    Fixture f;
    const std::uint8_t elements[6] = {kOxygen, kOxygen, kNitrogen, kOxygen, kNitrogen, kOxygen};
    const int order[6] = {4, 0, 2, 1, 3, 5};  // N on +y and −y: trans
    for (int k = 0; k < 6; ++k) f.addLigand(elements[k], kOctahedron[static_cast<std::size_t>(order[k])]);
    ASSERT_TRUE(f.stale());
    f.update();

    EXPECT_EQ(f.environment.coordinationNumber, 6u);
    EXPECT_EQ(f.environment.computedAtom, f.centre.entity);
    EXPECT_EQ(f.environment.donorBonds.size(), 6u);
    EXPECT_EQ(f.environment.shapes, referenceShapesForCoordination(6));
    ASSERT_EQ(f.environment.results.size(), 5u);
    EXPECT_EQ(f.environment.results.front().shape, ReferenceShape::OC6);
    EXPECT_NEAR(f.environment.results.front().shapeMeasure, 0.0, 1e-9);
    EXPECT_NEAR(f.environment.results.front().rmsd, 0.0, 1e-6);
    for (std::size_t i = 1; i < f.environment.results.size(); ++i)
        EXPECT_LE(f.environment.results[i - 1].shapeMeasure, f.environment.results[i].shapeMeasure);
    for (const ShapeMeasureCalculator& r : f.environment.results)
        if (r.shape == ReferenceShape::TPR6) {
            EXPECT_NEAR(r.shapeMeasure, 16.7368, 1e-4);
        }
    // The idealised points lie on the atoms, centre first, in Å and in place.
    const auto& ideal = f.environment.results.front().idealizedPoints;
    ASSERT_EQ(ideal.size(), 7u);
    EXPECT_NEAR(ideal[0].x, 1.0, 1e-6);
    EXPECT_NEAR(ideal[0].y, 2.0, 1e-6);
    EXPECT_NEAR(ideal[0].z, 3.0, 1e-6);
    // Only atoms of one element are exchanged, so trans N2O4 is D4h rather than Oh.
    EXPECT_EQ(f.environment.description, "Fe: N2 O4 (D4h)");
    EXPECT_FALSE(f.stale());
    EXPECT_TRUE(f.environment.resultsStructure.lock() == f.shared);

    // Without symmetry the description ends after the formula; the settings change forces it.
    f.environment.showSymmetry = false;
    f.environment.coordinationNumber = 0;
    f.update();
    EXPECT_EQ(f.environment.description, "Fe: N2 O4");
}

TEST(CoordinationEnvironment, WeakInteractionsCountOnlyWhenAskedFor)
{
    Fixture f;
    for (std::size_t k = 0; k < 4; ++k) f.addLigand(kOxygen, kOctahedron[k]);
    f.addLigand(kHydrogen, kOctahedron[4], kHydrogenBond);
    f.addLigand(kOxygen, kOctahedron[5], kVanDerWaals);
    f.update();
    EXPECT_EQ(f.environment.coordinationNumber, 4u);
    ASSERT_EQ(f.environment.results.size(), 4u);
    EXPECT_EQ(f.environment.results.front().shape, ReferenceShape::SP4);
    EXPECT_EQ(f.environment.description, "Fe: O4 (D4h)");

    f.environment.weakInteractions = true;
    f.update();  // another donor count: recomputed
    EXPECT_EQ(f.environment.coordinationNumber, 6u);
    ASSERT_EQ(f.environment.results.size(), 5u);
    EXPECT_EQ(f.environment.description, "Fe: H O5 (C4v)");
}

TEST(CoordinationEnvironment, CoordinationNumbersWithoutReferenceShapes)
{
    {
        Fixture f;
        f.update();  // no bonds
        EXPECT_EQ(f.environment.coordinationNumber, 0u);
        EXPECT_TRUE(f.environment.results.empty());
        EXPECT_TRUE(f.environment.description.empty());
    }
    {
        Fixture f;
        f.addLigand(kOxygen, {0, 0, 2});
        f.update();
        EXPECT_EQ(f.environment.coordinationNumber, 1u);
        EXPECT_TRUE(f.environment.results.empty());
        EXPECT_TRUE(f.environment.shapes.empty());
        EXPECT_TRUE(f.environment.description.empty());
    }
    {
        Fixture f;
        for (int k = 0; k < 13; ++k) {
            const double angle = 0.4833 * k;
            f.addLigand(kOxygen, {2 * std::cos(angle), 2 * std::sin(angle), 0.3 * k - 1.8});
        }
        f.update();
        EXPECT_EQ(f.environment.coordinationNumber, 13u);
        EXPECT_TRUE(f.environment.results.empty());
        EXPECT_TRUE(f.environment.description.empty());
    }
    {
        // Two bonds between the same atoms count the donor twice.
        Fixture f;
        const AtomEntity o = f.addLigand(kOxygen, {0, 0, 2});
        ASSERT_FALSE(f.s.bondManager->createBond(f.centre.entity, o.entity, kSingleBond, BondCreationMode::Create).isNull());
        f.update();
        EXPECT_EQ(f.environment.coordinationNumber, 2u);
        ASSERT_EQ(f.environment.results.size(), 4u);
        EXPECT_EQ(f.environment.description, "Fe: O2 (C∞v)");
    }
}

TEST(CoordinationEnvironment, PolyhedraAndVanishedAtoms)
{
    Fixture f;
    for (std::size_t k = 0; k < 5; ++k) f.addLigand(kOxygen, kOctahedron[k]);
    PolyhedronEntity polyhedron = f.s.polyhedronManager.createPolyhedron();
    polyhedron.setCenterAtom(f.centre.entity);
    f.environment.atom = polyhedron.entity;
    f.update();
    EXPECT_EQ(f.environment.atom, f.centre.entity);
    EXPECT_EQ(f.environment.coordinationNumber, 5u);
    ASSERT_EQ(f.environment.results.size(), 5u);
    EXPECT_EQ(f.environment.results.front().shape, ReferenceShape::VOC5);
    EXPECT_EQ(f.environment.description, "Fe: O5 (C4v)");

    // A polyhedron without a centre atom, and any other entity, leave the environment empty.
    PolyhedronEntity loose = f.s.polyhedronManager.createPolyhedron();
    f.environment.atom = loose.entity;
    f.update();
    EXPECT_EQ(f.environment.atom, entt::null);
    EXPECT_TRUE(f.environment.results.empty());
    EXPECT_TRUE(f.environment.description.empty());
    EXPECT_EQ(f.environment.coordinationNumber, 0u);

    // Once the centre atom is gone the environment is empty.
    f.environment.atom = f.centre.entity;
    f.update();
    ASSERT_FALSE(f.environment.results.empty());
    ASSERT_TRUE(f.s.deletion.deleteEntityTree({f.centre.entity}));
    ASSERT_TRUE(f.s.deletion.purgeDeletedEntities());
    f.update();
    EXPECT_TRUE(f.environment.results.empty());
    EXPECT_TRUE(f.environment.description.empty());
}

// Results are kept until a trigger: another donor count, the structure's out-of-date byte, a
// reset; an edit that changes neither (another donor element) waits for the next trigger.
TEST(CoordinationEnvironment, RecomputesOnlyOnItsTriggers)
{
    Fixture f;
    for (std::size_t k = 0; k < 6; ++k) f.addLigand(kOxygen, kOctahedron[k]);
    f.update();
    ASSERT_EQ(f.environment.description, "Fe: O6 (Oh)");
    const double before = f.environment.results.front().shapeMeasure;

    // Moving a donor without marking the structure: the cached results stay.
    f.ligands[0].setCoordinate({1 + 2.4, 2, 3});
    f.update();
    EXPECT_EQ(f.environment.results.front().shapeMeasure, before);
    EXPECT_EQ(f.environment.description, "Fe: O6 (Oh)");

    // The move tool's byte recomputes in the next frame.
    getSceneContext(f.s).cshmStale = 1;
    f.update();
    EXPECT_GT(f.environment.results.front().shapeMeasure, 0.1);
    EXPECT_EQ(f.environment.description, "Fe: O6 (C4v)");
    EXPECT_FALSE(f.stale());

    // Reset keeps the atom and forgets the rest; the next frame recomputes.
    f.environment.reset();
    EXPECT_EQ(f.environment.atom, f.centre.entity);
    EXPECT_EQ(f.environment.computedAtom, entt::null);
    EXPECT_TRUE(f.environment.results.empty());
    EXPECT_EQ(f.environment.coordinationNumber, 0u);
    f.update();
    EXPECT_EQ(f.environment.results.size(), 5u);

    // No atom: everything empty, every frame.
    f.environment.atom = entt::null;
    f.update();
    EXPECT_TRUE(f.environment.results.empty());
    EXPECT_TRUE(f.environment.donorBonds.empty());
    EXPECT_EQ(f.environment.coordinationNumber, 0u);
}

// Up to five ligands the exhaustive search, from six on the heuristic one.
TEST(CoordinationEnvironment, SearchFollowsTheCoordinationNumber)
{
    EXPECT_EQ(kExhaustiveSearchPointLimit, 6u);
    for (const std::size_t ligands : {5u, 6u}) {
        Fixture f;
        for (std::size_t k = 0; k < ligands; ++k)
            f.addLigand(kOxygen, {kOctahedron[k][0] + 0.1 * k, kOctahedron[k][1] - 0.05 * k, kOctahedron[k][2]});
        f.update();
        // The atoms in the environment's order: the centre, then the donors of its bonds.
        std::vector<Vec3d> atoms{{1, 2, 3}};
        for (const entt::entity bond : f.environment.donorBonds) {
            const std::array<double, 3> p = AtomEntity(&f.s, BondEntity(&f.s, bond).getAtomB()).getCoordinate();
            atoms.push_back({p[0], p[1], p[2]});
        }
        SCOPED_TRACE(ligands);
        ASSERT_EQ(f.environment.results.size(), f.environment.shapes.size());
        for (const ShapeMeasureCalculator& r : f.environment.results) {
            ShapeMeasureCalculator c;
            c.measuredPoints = atoms;
            c.idealizedPoints = atoms;
            centerOnCentroid(c.measuredPoints, c.centroid);
            loadReferenceShape(c, r.shape);
            if (ligands <= 5) computeShapeMeasureExhaustive(c);
            else computeShapeMeasure(c);
            EXPECT_EQ(r.shapeMeasure, c.shapeMeasure) << referenceShapeName(r.shape);
            EXPECT_EQ(r.rmsd, c.rmsd) << referenceShapeName(r.shape);
        }
    }
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "../scene/SceneFixture.h"
#include "chemistry/BondDetermination.h"
#include "chemistry/BondManager.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/PoolResortCommands.h"
#include "scene/Components.h"
#include "chemistry/CreatePolyhedraCommand.h"
#include "scene/EntityLists.h"
#include "crystal/FillCellRangeCommand.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/StructureList.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "settings/BondDeterminationSettings.h"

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

namespace {

// What the command made, in entity order: how many polyhedra and hull vertices, and one FNV-1a
// hash over each polyhedron's entity, centre and hull vertices (as stored, to 10⁻³ Å), so that a
// change of centre, vertex, order or entity shows.
struct PolyhedraOutcome {
    std::size_t polyhedra = 0;
    std::size_t vertices = 0;
    std::uint64_t hash = 14695981039346656037ull;

    void mix(std::int64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            hash ^= static_cast<std::uint64_t>(value >> (8 * i)) & 0xffu;
            hash *= 1099511628211ull;
        }
    }
};

// The real file filled to n×n×n cells, bonded, and given the polyhedra of its metal centres; the
// cell stays, so the centres at the block's faces, missing neighbours, are skipped.
PolyhedraOutcome metalPolyhedraOfSupercell(const std::string& file, float n)
{
    PolyhedraOutcome outcome;
    StructureList list;
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome imported = importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/cif/" + file, {},
                                              kFormatDetect, ImportKind::Structure);
    if (imported.failure != ImportFailure::None || imported.structures.size() != 1)
        return outcome;
    std::shared_ptr<Structure> s = imported.structures[0].lock();
    FillCellRangeCommand fill;
    fill.rangeMax[0] = fill.rangeMax[1] = fill.rangeMax[2] = n;
    if (s == nullptr || !fill.execute(*s))
        return outcome;
    sortPoolsIfRequested(*s);
    determineBondsOfStructure(*s, Scene::BondDeterminationSettings{}, ExistingBonds::Replace, PeriodicTables::Keep);
    sortPoolsIfRequested(*s);
    CreatePolyhedraCommand command(PolyhedraCenterMode::MetalCenters, entt::null);
    if (!command.execute(*s))
        return outcome;
    for (const entt::entity p : s->entityLists.copyOf(&EntityLists::allPolyhedra)) {
        ++outcome.polyhedra;
        outcome.mix(entt::to_integral(p));
        outcome.mix(entt::to_integral(PolyhedronEntity(s.get(), p).getCenterAtom()));
        std::shared_lock hold(s->lock);
        for (const std::array<float, 3>& v : s->registry.get<Scene::PolyhedronHullComponent>(p).vertices) {
            ++outcome.vertices;
            for (const float x : v)
                outcome.mix(std::lround(static_cast<double>(x) * 1000.0));
        }
    }
    return outcome;
}

}  // namespace

// The polyhedra of real supercells stay those the command made when it searched every bond and
// every unit-cell atom per centre (the figures below were taken from that version once).
TEST(CreatePolyhedraCommand, SupercellsOfRealFilesGetTheSamePolyhedraAsBefore)
{
    struct Case {
        const char* file;
        float cells;
        std::size_t polyhedra;
        std::size_t vertices;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {"TiO2_rutile.cif", 4.0f, 91, 546, 0x22f08b4d8596bf3eull},
        {"BaTiO3.cif", 4.0f, 75, 612, 0x434139b41a433a50ull},
        {"2002857_SrNbO_P4bm.cif", 2.0f, 420, 2472, 0xd7ae467ccb6f249dull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PolyhedraOutcome got = metalPolyhedraOfSupercell(c.file, c.cells);
        EXPECT_EQ(got.polyhedra, c.polyhedra);
        EXPECT_EQ(got.vertices, c.vertices);
        EXPECT_EQ(got.hash, c.hash);
    }
}

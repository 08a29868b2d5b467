// Growing a periodic structure by the bonded partners of its drawn atoms.
#include "chemistry/GrowStructureCommand.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../crystal/PeriodicFixture.h"
#include "chemistry/BondManager.h"
#include "chemistry/PeriodicConnectivity.h"
#include "crystal/FillCellRangeCommand.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"
#include "chemistry/CreatePolyhedraCommand.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/StructureList.h"
#include "scene/polyhedra/PolyhedronEntity.h"

#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

namespace {

using periodictest::addAtom;
using periodictest::fractional;
using periodictest::list;
using periodictest::setCell;

struct Contact {
    std::size_t from;   // unit-cell atom indices
    std::size_t to;
    std::int8_t shift[3];
    std::uint8_t type;
};

// P 1, 5 Å cube, one site per position, expanded; the connectivity table replaced by the given
// contacts (the first atom of a record is the smaller entity, as in a built table); one cell filled.
struct Grown {
    Grown(scenetest::Document& doc, std::initializer_list<std::array<double, 3>> sites,
          std::initializer_list<Contact> contacts)
        : s(doc.add())
    {
        setCell(s, 100, 5, 5, 5);
        for (const auto& f : sites)
            addAtom(s, 6, f);
        list(s, &EntityLists::allAsymmetricUnitAtoms);
        EXPECT_TRUE(expandAsymmetricUnit(s));
        cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
        {
            std::lock_guard guard(s.periodicConnectivity.mutex);
            s.periodicConnectivity.records.clear();
            for (const Contact& c : contacts) {
                PeriodicBondRecord r;
                std::uint32_t a = entt::to_integral(cellAtoms[c.from]), b = entt::to_integral(cellAtoms[c.to]);
                const int sign = a <= b ? 1 : -1;
                r.atom = std::min(a, b);
                r.partner = std::max(a, b);
                for (int axis = 0; axis < 3; ++axis)
                    r.shift[axis] = static_cast<std::int8_t>(sign * c.shift[axis]);
                r.distance = 1.3f;
                r.type = c.type;
                s.periodicConnectivity.records.push_back(r);
            }
        }
        FillCellRangeCommand fill;
        for (int axis = 0; axis < 3; ++axis)
            fill.rangeMax[axis] = 0.999f;
        EXPECT_TRUE(fill.execute(s));
        scene = list(s, &EntityLists::allAtoms);
    }

    GrowStructureCommand grow(std::vector<std::size_t> starts, std::int32_t mode = 0)
    {
        GrowStructureCommand command;
        for (const std::size_t i : starts)
            command.startAtoms.push_back(entt::to_integral(scene[i]));
        command.mode = mode;
        (void)command.execute(s);
        return command;
    }

    std::size_t sceneCount() { return list(s, &EntityLists::allAtoms).size(); }

    Structure& s;
    EntityLists::List cellAtoms;
    EntityLists::List scene;
};

TEST(GrowStructure, AddsMissingPartnersOnceAndStopsWhenAllAreDrawn)
{
    scenetest::Document doc;
    // Two start atoms bonded to the same image of the third atom, one cell to the left.
    Grown g(doc, {{0.1, 0.4, 0.5}, {0.1, 0.6, 0.5}, {0.85, 0.5, 0.5}},
            {{0, 2, {-1, 0, 0}, 0}, {1, 2, {-1, 0, 0}, 0}});
    ASSERT_EQ(g.scene.size(), 3u);
    const GrowStructureCommand first = g.grow({0, 1});
    EXPECT_EQ(first.outcome, 0);
    ASSERT_EQ(g.sceneCount(), 4u);
    const EntityLists::List after = list(g.s, &EntityLists::allAtoms);
    entt::entity added = entt::null;
    for (const entt::entity e : after)
        if (std::find(g.scene.begin(), g.scene.end(), e) == g.scene.end())
            added = e;
    ASSERT_NE(added, entt::null);
    EXPECT_NEAR(fractional(g.s, added)[0], -0.15, 1e-12);
    {
        std::shared_lock hold(g.s.lock);
        const AtomEntity atom(&g.s, added);
        EXPECT_EQ(atom.getAtomId(), 3u);
        EXPECT_EQ(atom.getCellTuple(), (std::array<std::int32_t, 3>{-1, 0, 0}));
    }
    EXPECT_FALSE(g.s.bondManager->bondsOfAtom(added).empty());
    EXPECT_NE(findCellTupleBucket(g.s.cellTupleIndex, {-1, 0, 0}), nullptr);

    // Everything bonded to the given atoms is drawn: outcome 2 and nothing changes.
    const GrowStructureCommand again = g.grow({0, 1});
    EXPECT_EQ(again.outcome, 2);
    EXPECT_EQ(g.sceneCount(), 4u);
    // From every visible atom: the third atom of cell 0 still misses its partners in cell 1.
    GrowStructureCommand all;
    EXPECT_TRUE(all.execute(g.s));
    EXPECT_EQ(all.outcome, 0);
    EXPECT_EQ(g.sceneCount(), 6u);
    EXPECT_FALSE(all.execute(g.s));
    EXPECT_EQ(all.outcome, 2);
    EXPECT_EQ(g.sceneCount(), 6u);
}

TEST(GrowStructure, CopiesJustAboveAWholeNumberLandOnIt)
{
    const std::pair<double, double> cases[] = {{0.00005, 1.0}, {0.99995, 1.99995}, {0.5, 1.5}};
    for (const auto& [x, expected] : cases) {
        SCOPED_TRACE(x);
        scenetest::Document doc;
        Grown g(doc, {{0.3, 0.5, 0.5}, {x, 0.5, 0.5}}, {{0, 1, {1, 0, 0}, 0}});
        const std::size_t before = g.sceneCount();
        EXPECT_EQ(g.grow({0}).outcome, 0);
        const EntityLists::List after = list(g.s, &EntityLists::allAtoms);
        ASSERT_EQ(after.size(), before + 1);
        for (const entt::entity e : after) {
            if (std::find(g.scene.begin(), g.scene.end(), e) == g.scene.end()) {
                EXPECT_NEAR(fractional(g.s, e)[0], expected, 1e-12);
            }
        }
    }
}

TEST(GrowStructure, StartModesAndNonBonds)
{
    scenetest::Document doc;
    // Site 1 bonded to its own image one cell up; site 2 has only a non-bond (type 255) contact.
    Grown g(doc, {{0.1, 0.1, 0.1}, {0.6, 0.6, 0.6}}, {{0, 0, {0, 0, 1}, 0}, {1, 1, {1, 0, 0}, 255}});
    EXPECT_EQ(g.grow({1}).outcome, 2);   // type 255 never produces atoms
    EXPECT_EQ(g.grow({}, 1).outcome, 1);   // modes 1 to 3 need a first atom
    EXPECT_EQ(g.grow({0}, 7).outcome, 1);  // unknown mode
    EXPECT_EQ(g.sceneCount(), 2u);

    // Mode 1 grows from every visible copy of the picked atom's site.
    EXPECT_EQ(g.grow({0}, 1).outcome, 0);
    EXPECT_EQ(g.sceneCount(), 3u);
    const GrowStructureCommand second = g.grow({0}, 1);   // now two copies of site 1 grow
    EXPECT_EQ(second.outcome, 0);
    EXPECT_EQ(g.sceneCount(), 4u);
    // Mode 3 by element: every atom is carbon, so every copy grows once more.
    EXPECT_EQ(g.grow({1}, 3).outcome, 0);
    EXPECT_EQ(g.sceneCount(), 5u);
}

}  // namespace

// BaTiO3 as the program opens it (its asymmetric unit with the fragments completed) and grown
// by one shell: the titanium has its six oxygens drawn and bonded, as its unit-cell twin has
// them, and gets its octahedron beside the cuboctahedron of the barium whose twelve are drawn.
TEST(GrowStructure, GrownBariumTitanateGivesItsTitaniumAnOctahedron)
{
    StructureList list;
    FileImporter importer;
    createFileImporter(importer, false);
    importer.viewDefaults.initialStructure = 2;
    const ImportOutcome imported = importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/cif/BaTiO3.cif", {},
                                              kFormatDetect, ImportKind::Structure);
    ASSERT_EQ(imported.structures.size(), 1u) << imported.errorsReport;
    std::shared_ptr<Structure> s = imported.structures[0].lock();
    GrowStructureCommand grow({}, 0);
    ASSERT_TRUE(grow.execute(*s));
    sortPoolsIfRequested(*s);
    CreatePolyhedraCommand polyhedra(PolyhedraCenterMode::MetalCenters, entt::null);
    ASSERT_TRUE(polyhedra.execute(*s));
    std::map<std::string, std::vector<std::size_t>> vertices;
    for (const entt::entity p : s->entityLists.copyOf(&EntityLists::allPolyhedra)) {
        const std::string tag = PolyhedronEntity(s.get(), p).getTag();
        std::shared_lock hold(s->lock);
        vertices[tag].push_back(s->registry.get<Scene::PolyhedronHullComponent>(p).vertices.size());
    }
    EXPECT_EQ(vertices["Polyhedron Ti1"], std::vector<std::size_t>{6});
    EXPECT_EQ(vertices["Polyhedron Ba1"], std::vector<std::size_t>{12});
}

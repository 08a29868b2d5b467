// Deriving the asymmetric unit from scene atoms and expanding it to the unit cell.
#include "crystal/UnitCellExpansion.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "PeriodicFixture.h"
#include "chemistry/MoleculeList.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/tables/CellTupleIndex.h"
#include "crystal/FillCellRangeCommand.h"
#include "crystal/WyckoffAssignment.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/atoms/AtomComponents.h"

namespace {

using periodictest::addAtom;
using periodictest::fractional;
using periodictest::list;
using periodictest::setCell;

SymmetryOperation translation(double x, double y, double z)
{
    return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
}

TEST(UnitCellExpansion, ImagesOfASite)
{
    std::vector<SiteImage> images;
    Mat3d tenAngstrom;   // a cubic cell of 10 Å
    for (int i = 0; i < 3; ++i)
        tenAngstrom.at(i, i) = 10.0;
    const std::vector<SymmetryOperation> inversion = {identitySymmetryOperation(),
                                                      {-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}};
    struct Case {
        Vec3d site;
        std::vector<std::uint16_t> coinciding;   // per surviving image
    };
    const Case cases[] = {
        {{0, 0, 0}, {2}},
        {{0.1, 0.2, 0.3}, {1, 1}},
        // 0.004 Å from the centre: the image lies 0.008 Å away, across the cell face.
        {{0.0004, 0, 0}, {2}},
        {{0.0006, 0.5, 0.5}, {1, 1}},   // 0.012 Å apart: two places
        {{1.0, 0.5, 0.0}, {2}},         // stored a cell further on
    };
    for (const Case& c : cases) {
        siteImages(inversion, tenAngstrom, c.site, images);
        std::vector<std::uint16_t> coinciding;
        for (const SiteImage& image : images)
            coinciding.push_back(image.coinciding);
        EXPECT_EQ(coinciding, c.coinciding) << c.site.x;
    }
    // An oblique cell (β = 150°): a and c, 10 Å each, lie 5 Å apart as lattice planes, and a
    // site at (δ, 0, δ) is 10.35·δ Å from its inverse, so δ = 0.00095 coincides and 0.00098 does
    // not, although both differ by more in fractional x and z than 0.01 Å over the 10 Å axes.
    Mat3d oblique;
    oblique.at(0, 0) = 10.0;
    oblique.at(1, 1) = 10.0;
    oblique.at(0, 2) = -10.0 * std::sqrt(0.75);
    oblique.at(2, 2) = 5.0;
    for (const auto& [delta, expected] : {std::pair{0.00095, std::vector<std::uint16_t>{2}},
                                          std::pair{0.00098, std::vector<std::uint16_t>{1, 1}}}) {
        siteImages(inversion, oblique, {delta, 0.0, delta}, images);
        std::vector<std::uint16_t> coinciding;
        for (const SiteImage& image : images)
            coinciding.push_back(image.coinciding);
        EXPECT_EQ(coinciding, expected) << delta;
    }
    // Images keep their coordinates however close to a face: nothing is moved or dropped.
    siteImages(inversion, tenAngstrom, {0.00005, 0.3, 0.3}, images);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_NEAR(images[1].position.x, 0.99995, 1e-12);
    EXPECT_NEAR(images[1].position.y, 0.7, 1e-12);

    // Operations 2, 5, 7 and 9 give one place: only operation 9 survives, standing for four.
    std::vector<SymmetryOperation> ops(10, translation(0.5, 0, 0));
    ops[0] = identitySymmetryOperation();
    for (const int k : {1, 3, 4, 6, 8})
        ops[k] = translation(0.05 * k, 0.5, 0);
    siteImages(ops, tenAngstrom, {0.1, 0.1, 0.1}, images);
    std::vector<int> kept;
    for (const SiteImage& image : images)
        kept.push_back(image.operation);
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 3, 4, 6, 8, 9}));
    EXPECT_EQ(images.back().coinciding, 4);
}

TEST(UnitCellExpansion, DenseIdsBySiteThenOperation)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 5, 6, 7, 80, 95, 100);
    addAtom(s, 6, {0, 0, 0});
    addAtom(s, 8, {1.2, 0.2, 0.3});   // stored outside the cell
    addAtom(s, 7, {0.5, 0.5, 0.5});
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(ExpandAsymmetricUnitCommand().execute(s));
    const EntityLists::List cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
    ASSERT_EQ(cellAtoms.size(), 4u);
    std::shared_lock hold(s.lock);
    const std::uint32_t sites[] = {1, 2, 2, 3};
    const std::uint8_t operations[] = {0, 0, 1, 0};
    for (std::size_t i = 0; i < cellAtoms.size(); ++i) {
        const AtomEntity atom(&s, cellAtoms[i]);
        EXPECT_EQ(atom.getAtomId(), i + 1);
        EXPECT_EQ(atom.getSiteId(), sites[i]);
        EXPECT_EQ(atom.getSymmetryOperationIndex(), operations[i]);
    }
    EXPECT_DOUBLE_EQ(AtomEntity(&s, cellAtoms[1]).getFractionalCoordinate()[0], 1.2);
    EXPECT_NEAR(AtomEntity(&s, cellAtoms[2]).getFractionalCoordinate()[0], 0.8, 1e-12);
    const Vec3d c = multiplyMatrix3(getUnitCellContext(s)->cellMatrices.orthogonalisation, Vec3d{0.8, 0.8, 0.7});
    EXPECT_NEAR(AtomEntity(&s, cellAtoms[2]).getCoordinate()[1], c.y, 1e-12);
}

TEST(UnitCellExpansion, RepeatedExpansionReplacesTheCellAndRelinksSceneAtoms)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 5, 5, 5);
    addAtom(s, 6, {0.1, 0.2, 0.3});
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(assignWyckoffPositions(s));
    ASSERT_TRUE(expandAsymmetricUnit(s));
    // A scene atom at the inverted image, one cell further on, with stale ids.
    const AtomEntity scene = addAtom(s, 6, {1.9, 0.8, 0.7}, AtomKind::SceneAtom);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    EXPECT_EQ(list(s, &EntityLists::allUnitCellAtoms).size(), 2u);
    std::shared_lock hold(s.lock);
    EXPECT_EQ(scene.getAtomId(), 2u);
    EXPECT_EQ(scene.getSiteId(), 1u);
    EXPECT_EQ(scene.getSymmetryOperationIndex(), 1);
    EXPECT_EQ(std::string(scene.getWyckoffSymbol()), "2i");
    // The cell-tuple index knows the scene atom in its cell.
    const CellTupleEntry* entry = findCellTupleBucket(s.cellTupleIndex, {1, 0, 0});
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->atoms.contains(2u));
}

// Two listed sites that are images of each other (a SHELX file may list both): their images
// coincide on each place. A scene atom keeps the site and operation it names where one of the
// coinciding images is of them, as a saved document's atoms come back (every one was relinked to
// the first site before); an atom that names neither takes the first.
TEST(UnitCellExpansion, SceneAtomsWhereImagesOfTwoSitesCoincideKeepTheirSite)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 5, 5, 5);
    addAtom(s, 6, {0.1, 0.2, 0.3});
    addAtom(s, 6, {0.9, 0.8, 0.7});
    const EntityLists::List sites = list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(sites.size(), 2u);
    std::uint32_t second = 0;
    {
        std::shared_lock hold(s.lock);
        second = AtomEntity(&s, sites[1]).getSiteId();
    }
    struct Case {
        std::array<double, 3> f;
        std::uint32_t site;   // 0: the first site's
        std::uint8_t operation;
        std::uint32_t wantSite;
        std::uint8_t wantOperation;
    };
    const std::uint32_t first = second - 1;
    const Case cases[] = {
        {{0.9, 0.8, 0.7}, second, 0, second, 0},
        {{0.1, 0.2, 0.3}, second, 1, second, 1},
        {{0.9, 0.8, 0.7}, 0, 0, first, 1},
    };
    std::vector<AtomEntity> scene;
    for (const Case& c : cases) {
        scene.push_back(addAtom(s, 6, c.f, AtomKind::SceneAtom));
        std::unique_lock hold(s.lock);
        scene.back().setSiteId(c.site);
        scene.back().setSymmetryOperationIndex(c.operation);
    }
    ASSERT_TRUE(expandAsymmetricUnit(s));
    EXPECT_EQ(list(s, &EntityLists::allUnitCellAtoms).size(), 4u);   // different sites never merge
    std::shared_lock hold(s.lock);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(scene[i].getSiteId(), cases[i].wantSite);
        EXPECT_EQ(scene[i].getSymmetryOperationIndex(), cases[i].wantOperation);
    }
}

// Each site's images carry its occupancy once on each of its places: where images coincide the
// survivor carries their sum, and the two elements of a mixed site both stay.
TEST(UnitCellExpansion, OccupanciesAddUpAndMixedSitesStay)
{
    struct Site {
        std::uint8_t element;
        std::array<double, 3> f;
        float occupancy;
        std::vector<float> images;   // occupancies of the unit-cell atoms, operation order
    };
    const Site sites[] = {
        {6, {0.1, 0.2, 0.3}, 0.8f, {0.8f, 0.8f}},           // general
        {6, {0.0004, 0.0, 0.0}, 0.8f, {0.8f}},              // 0.004 Å off the centre: images coincide
        {6, {0.0008, 0.5, 0.5}, 0.8f, {0.4f, 0.4f}},        // 0.008 Å off: on 1g, images 0.016 Å apart
        {14, {0.3, 0.1, 0.4}, 0.75f, {0.75f, 0.75f}},       // Si/Al on one general place
        {13, {0.3, 0.1, 0.4}, 0.25f, {0.25f, 0.25f}},
        {29, {0.5, 0.0, 0.0}, 0.5f, {0.5f}},                // Cu/Al on a centre of inversion
        {13, {0.5, 0.0, 0.0}, 0.5f, {0.5f}},
    };
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 10, 10, 10);
    for (const Site& site : sites) {
        AtomEntity atom = addAtom(s, site.element, site.f);
        std::unique_lock hold(s.lock);
        atom.setOccupancy(site.occupancy);
    }
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    const EntityLists::List cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
    std::shared_lock hold(s.lock);
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(sites); ++i) {
        SCOPED_TRACE(i + 1);
        for (const float occupancy : sites[i].images) {
            ASSERT_LT(next, cellAtoms.size());
            const AtomEntity atom(&s, cellAtoms[next++]);
            EXPECT_EQ(atom.getSiteId(), i + 1);
            EXPECT_EQ(atom.getElement(), sites[i].element);
            EXPECT_FLOAT_EQ(atom.getOccupancy(), occupancy);
        }
    }
    EXPECT_EQ(next, cellAtoms.size());
}

TEST(UnitCellExpansion, DisplacementTensorsFollowTheRotation)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 7500, 5, 5, 7);   // P 4: x,y,z  -y,x,z  -x,-y,z  y,-x,z
    AtomEntity aniso = addAtom(s, 6, {0.1, 0.2, 0.3});
    AtomEntity iso = addAtom(s, 8, {0.3, 0.1, 0.6});
    {
        std::unique_lock hold(s.lock);
        aniso.setAnisotropicDisplacement(0.01, 0.03, 0.02, 0.001, 0.002, 0.003);
        iso.setIsotropicDisplacement(0.015);
    }
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    const EntityLists::List cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
    ASSERT_EQ(cellAtoms.size(), 8u);
    std::shared_lock hold(s.lock);
    const AtomEntity quarter(&s, cellAtoms[1]);   // site 1, operation 1 (−y, x, z)
    ASSERT_EQ(quarter.getSymmetryOperationIndex(), 1);
    const Scene::AtomDisplacementComponent u = quarter.getDisplacement();
    EXPECT_NEAR(u.uij[0], 0.03, 1e-12);
    EXPECT_NEAR(u.uij[1], 0.01, 1e-12);
    EXPECT_NEAR(u.uij[2], 0.02, 1e-12);
    EXPECT_NEAR(u.uij[3], -0.001, 1e-12);
    EXPECT_NEAR(u.uij[4], -0.003, 1e-12);
    EXPECT_NEAR(u.uij[5], 0.002, 1e-12);
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_NEAR(AtomEntity(&s, cellAtoms[i]).getDisplacement().uij[0], 0.015, 1e-12);
}

TEST(UnitCellExpansion, AttachedHydrogensResolvedByBondedHydrogens)
{
    for (const int bondedHydrogens : {3, 2}) {
        SCOPED_TRACE(bondedHydrogens);
        scenetest::Document doc;
        Structure& s = doc.add();
        setCell(s, 200, 8, 8, 8);
        AtomEntity carbon = addAtom(s, 6, {0.1, 0.1, 0.1});
        {
            std::unique_lock hold(s.lock);
            carbon.setAttachedHydrogens(3);
        }
        for (int h = 0; h < 3; ++h)
            addAtom(s, 1, {0.2 + 0.05 * h, 0.1, 0.1});
        list(s, &EntityLists::allAsymmetricUnitAtoms);
        ASSERT_TRUE(expandAsymmetricUnit(s));
        const EntityLists::List cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
        ASSERT_EQ(cellAtoms.size(), 8u);
        const AtomEntity placed = addAtom(s, 6, {0.1, 0.1, 0.1}, AtomKind::SceneAtom);
        ASSERT_TRUE(expandAsymmetricUnit(s));   // relinks the scene atom to site 1
        {
            std::unique_lock hold(s.lock);
            AtomEntity(placed).setAttachedHydrogens(3);
        }
        const EntityLists::List fresh = list(s, &EntityLists::allUnitCellAtoms);
        {
            // The expansion built the table by the bond rule; the case sets its own contacts.
            std::lock_guard guard(s.periodicConnectivity.mutex);
            s.periodicConnectivity.records.clear();
            for (int h = 0; h < bondedHydrogens; ++h) {
                PeriodicBondRecord r;
                r.atom = static_cast<std::uint32_t>(fresh[0]);
                r.partner = static_cast<std::uint32_t>(fresh[2 + 2 * h]);
                r.distance = 1.0f;
                r.type = 1;
                s.periodicConnectivity.records.push_back(r);
            }
            PeriodicBondRecord none;   // a contact that is no bond does not count
            none.atom = static_cast<std::uint32_t>(fresh[0]);
            none.partner = static_cast<std::uint32_t>(fresh[3]);
            s.periodicConnectivity.records.push_back(none);
        }
        EXPECT_TRUE(clearResolvedAttachedHydrogens(s));
        const unsigned expected = bondedHydrogens == 3 ? 0 : 3;
        std::shared_lock hold(s.lock);
        EXPECT_EQ(carbon.getAttachedHydrogens(), expected);
        EXPECT_EQ(AtomEntity(&s, fresh[0]).getAttachedHydrogens(), expected);
        EXPECT_EQ(AtomEntity(&s, fresh[1]).getAttachedHydrogens(), expected);
        EXPECT_EQ(placed.getAttachedHydrogens(), expected);
    }
}

TEST(UnitCellExpansion, DerivationKeepsOneAtomPerEquivalentSet)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 200, 6, 6, 6);
    addAtom(s, 8, {0.1, 0.2, 0.3}, AtomKind::SceneAtom);
    addAtom(s, 8, {0.9, 0.8, 0.7}, AtomKind::SceneAtom);    // inversion image of the first
    AtomEntity half = addAtom(s, 8, {1.9, 0.8, 0.7}, AtomKind::SceneAtom);   // same place, other occupancy
    {
        std::unique_lock hold(s.lock);
        half.setOccupancy(0.5f);
    }
    ASSERT_TRUE(DeriveAsymmetricUnitCommand().execute(s));
    const EntityLists::List sites = list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(sites.size(), 2u);
    {
        std::shared_lock hold(s.lock);
        EXPECT_EQ(AtomEntity(&s, sites[0]).getSiteId(), 1u);
        EXPECT_EQ(AtomEntity(&s, sites[1]).getAtomId(), 2u);
        EXPECT_NEAR(AtomEntity(&s, sites[1]).getFractionalCoordinate()[0], 0.9, 1e-12);
        EXPECT_EQ(std::string(AtomEntity(&s, sites[0]).getWyckoffSymbol()), "2i");
    }
    // New sites are numbered after the existing ones.
    addAtom(s, 6, {0.25, 0.25, 0.25}, AtomKind::SceneAtom);
    ASSERT_TRUE(deriveAsymmetricUnit(s));
    const EntityLists::List more = list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(more.size(), 3u);
    {
        std::shared_lock hold(s.lock);
        EXPECT_EQ(AtomEntity(&s, more[2]).getAtomId(), 3u);
    }

    // Two scene atoms a lattice translation and 0.001 Å apart are one site.
    Structure& p1 = doc.add();
    setCell(p1, 100, 6, 6, 6);
    addAtom(p1, 8, {0.00001, 0.5, 0.5}, AtomKind::SceneAtom);
    addAtom(p1, 8, {0.99991, 0.5, 0.5}, AtomKind::SceneAtom);
    ASSERT_TRUE(deriveAsymmetricUnit(p1));
    EXPECT_EQ(list(p1, &EntityLists::allAsymmetricUnitAtoms).size(), 1u);

    Structure& flat = doc.add();
    EXPECT_FALSE(DeriveAsymmetricUnitCommand().execute(flat));
    EXPECT_FALSE(ExpandAsymmetricUnitCommand().execute(flat));
}

TEST(UnitCellExpansion, RebuildsConnectivityAndMolecules)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    setCell(s, 100, 10, 10, 10);
    addAtom(s, 6, {0.1, 0.1, 0.1});
    addAtom(s, 6, {0.22, 0.1, 0.1});   // 1.2 Å away
    addAtom(s, 8, {0.6, 0.6, 0.6});    // alone
    list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    const EntityLists::List cellAtoms = list(s, &EntityLists::allUnitCellAtoms);
    ASSERT_EQ(cellAtoms.size(), 3u);
    const std::vector<PeriodicBondRecord> records = periodicBondsOfAtom(s.periodicConnectivity, cellAtoms[0]);
    bool bonded = false;
    for (const PeriodicBondRecord& r : records)
        bonded = bonded || (r.partner == entt::to_integral(cellAtoms[1]) && r.type != 255);
    EXPECT_TRUE(bonded);
    std::lock_guard guard(s.moleculeList->mutex);
    ASSERT_EQ(s.moleculeList->molecules.size(), 2u);
    EXPECT_EQ(s.moleculeList->molecules[0].atoms.size(), 2u);   // the heavier C2 first
}

// Real files (tests/data/cif/README.md): the expansion reproduces the unit-cell counts that the
// import road reaches, which match the independent programs' counts listed there.
TEST(UnitCellExpansion, RealFilesGiveTheReferenceCounts)
{
    const std::pair<const char*, std::size_t> files[] = {
        {"2104737_Si.cif", 8},   {"CaF2_fluorite.cif", 12},     {"ZnS_wurtzite.cif", 4},
        {"caffeine.cif", 432},   {"2000380_R3H.cif", 477},      {"1004001_C2c_disorder.cif", 1504},
        {"2002857_SrNbO_P4bm.cif", 402},
    };
    for (const auto& [file, count] : files) {
        SCOPED_TRACE(file);
        StructureList documents;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome =
            importFile(importer, documents, std::string(QUORVIN_TEST_DATA_DIR) + "/cif/" + file, {}, kFormatDetect, ImportKind::Structure);
        ASSERT_EQ(outcome.failure, ImportFailure::None);
        ASSERT_EQ(outcome.structures.size(), 1u);
        std::shared_ptr<Structure> s = outcome.structures[0].lock();
        ASSERT_TRUE(s);
        ASSERT_TRUE(ExpandAsymmetricUnitCommand().execute(*s));
        const EntityLists::List cellAtoms = list(*s, &EntityLists::allUnitCellAtoms);
        EXPECT_EQ(cellAtoms.size(), count);
        std::shared_lock hold(s->lock);
        for (std::size_t i = 0; i < cellAtoms.size(); ++i)
            ASSERT_EQ(AtomEntity(s.get(), cellAtoms[i]).getAtomId(), i + 1);
    }
}

}  // namespace

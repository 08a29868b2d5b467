// Hybridization codes from the element, the bond valence of a single bond and the best-fitting
// reference polyhedron, written to every copy of a site.
#include "chemistry/HybridizationDetermination.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

#include "BondingFixture.h"
#include "chemistry/BondRule.h"
#include "chemistry/ElementClassification.h"
#include "chemistry/PeriodicConnectivity.h"
#include "kernel/shapes/ReferenceShape.h"
#include "crystal/FillCellRangeCommand.h"
#include "crystal/UnitCellExpansion.h"
#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/StructureList.h"
#include "chemistry/ExpandAsymmetricUnitCommand.h"

namespace {

using H = Hybridization;
using bondingtest::sceneAtom;

// The shared lock is taken in here, so a caller ends its own unique_lock scope first, as
// CodesAlreadySetStay does with its inner blocks.
std::uint8_t codeOf(Structure& s, entt::entity e)
{
    std::shared_lock hold(s.lock);
    return AtomEntity(&s, e).getHybridization();
}

// A scene-atom centre at the origin bonded to one ligand per point (Å).
struct Molecule {
    // Ligands are stored in the order of the points, so ligands[i] lies at points[i]. An empty
    // list leaves the centre without bonds, which the isolated carbon case relies on. Each bond
    // must be created, otherwise the centre would be judged with fewer neighbours than the case
    // describes.
    Molecule(std::uint8_t centreElement, std::uint8_t ligandElement, const std::vector<Vec3d>& points,
             std::uint8_t bondType = 1)
        : s(doc.add())
    {
        centre = sceneAtom(s, centreElement, {0, 0, 0}).entity;
        for (const Vec3d& p : points) {
            const entt::entity ligand = sceneAtom(s, ligandElement, {p.x, p.y, p.z}).entity;
            ligands.push_back(ligand);
            EXPECT_FALSE(s.bondManager->createBond(centre, ligand, bondType, BondCreationMode::Create).isNull());
        }
        sortPoolsIfRequested(s);
    }
    // The command has to report success on each run, including one that finds the centre's code
    // already set, because CodesAlreadySetStay calls this twice on the same molecule.
    H run()
    {
        EXPECT_TRUE(DetermineHybridizationCommand().execute(s));
        return static_cast<H>(codeOf(s, centre));
    }

    // Must stay declared before s: members are initialised in declaration order, and s is bound to
    // the structure that doc.add() returns.
    scenetest::Document doc;
    Structure& s;
    entt::entity centre = entt::null;
    std::vector<entt::entity> ligands;
};

// The ligands of a reference polyhedron, scaled so that the first lies at `length` Å.
std::vector<Vec3d> idealLigands(ReferenceShape shape, double length = 2.0)
{
    // The first reference point is taken as the central atom and the rest as ligands, so the shape
    // needs at least two points, with the second apart from the first.
    const std::vector<Vec3d> all = referenceShapeCoordinates(shape);
    const Vec3d c = all.front();
    const Vec3d first{all[1].x - c.x, all[1].y - c.y, all[1].z - c.z};
    // One factor, taken from the first ligand, scales the whole shape. Angles and the ratios
    // between bond lengths survive, so in a shape with unequal legs just the first is sure to have
    // the requested length.
    const double scale = length / std::sqrt(first.x * first.x + first.y * first.y + first.z * first.z);
    std::vector<Vec3d> out;
    for (std::size_t i = 1; i < all.size(); ++i)
        out.push_back({(all[i].x - c.x) * scale, (all[i].y - c.y) * scale, (all[i].z - c.z) * scale});
    return out;
}

TEST(ElementClassification, PeriodGroupAndFBlock)
{
    struct Case {
        std::uint8_t z, period, group;
        bool lanthanide, actinide;
    };
    // The rows sit at the edges of the ranges. 57 and 89 are in group 3 without counting as
    // lanthanide or actinide, which begin at 58 and 90. Numbers from 119 to 127 have no period or
    // group and give 0, while 128 + 26 gives the same answer as iron, 26, so the top bit must not
    // affect the result.
    const Case cases[] = {
        {0, 0, 0, false, false},   {1, 1, 1, false, false},   {2, 1, 18, false, false},
        {10, 2, 18, false, false}, {11, 3, 1, false, false},  {36, 4, 18, false, false},
        {54, 5, 18, false, false}, {57, 6, 3, false, false},  {58, 6, 3, true, false},
        {71, 6, 3, true, false},   {72, 6, 4, false, false},  {86, 6, 18, false, false},
        {89, 7, 3, false, false},  {90, 7, 3, false, true},   {103, 7, 3, false, true},
        {118, 7, 18, false, false}, {119, 0, 0, false, false}, {127, 0, 0, false, false},
        {128 + 26, 4, 8, false, false},
    };
    for (const Case& c : cases) {
        // The cast to int makes a failure print the atomic number; a std::uint8_t would be
        // streamed as a character.
        EXPECT_EQ(elementPeriod(c.z), c.period) << int(c.z);
        EXPECT_EQ(elementGroup(c.z), c.group) << int(c.z);
        EXPECT_EQ(isLanthanide(c.z), c.lanthanide) << int(c.z);
        EXPECT_EQ(isActinide(c.z), c.actinide) << int(c.z);
    }
}

TEST(HybridizationDetermination, CodesOfBestShapes)
{
    // Period, group and the metal flag are passed directly instead of an element, so a row can
    // combine values freely, such as period 0 and group 0 for SS4.
    struct Case {
        ReferenceShape shape;
        std::uint8_t period, group;
        bool tm;
        H code;
    };
    using R = ReferenceShape;
    // Shapes are repeated where the centre changes the answer. L2 is Sp for group 14 but Dsp3 for
    // period 5, group 18; OC6 is D2sp3 for a period 4 metal but Sp3 in period 2; TPR6 is D2sp3 for
    // a metal and Unspecified for period 4, group 15.
    const Case cases[] = {
        {R::L2, 2, 14, false, H::Sp},       {R::L2, 5, 18, false, H::Dsp3},    {R::L2, 3, 14, false, H::Sp},
        {R::VT2, 2, 16, false, H::Sp3},     {R::VOC2, 4, 8, true, H::D2sp3},   {R::VOC2, 3, 16, false, H::Sp3},
        {R::VTP2, 2, 15, false, H::Sp2},    {R::TP3, 2, 14, false, H::Sp2},    {R::VT3, 2, 15, false, H::Sp3},
        {R::FacVOC3, 2, 15, false, H::Sp3}, {R::FacVOC3, 4, 8, true, H::D2sp3}, {R::FacVOC3, 4, 15, false, H::Sp3},
        {R::MerVOC3, 4, 8, true, H::D2sp3}, {R::MerVOC3, 4, 17, false, H::Dsp3}, {R::SP4, 2, 14, false, H::Sp3},
        {R::SP4, 6, 10, true, H::Dsp2},     {R::SP4, 5, 18, false, H::D2sp3},  {R::T4, 4, 12, true, H::Sp3},
        {R::SS4, 0, 0, false, H::Sp3},      {R::SS4, 3, 16, false, H::Dsp3},   {R::VTBPY4, 3, 17, false, H::Dsp3},
        {R::PP5, 2, 14, false, H::Other},   {R::VOC5, 5, 17, false, H::D2sp3}, {R::TBPY5, 3, 15, false, H::Dsp3},
        {R::SPY5, 2, 14, false, H::Sp3},    {R::JTBPY5, 4, 8, true, H::Dsp3},  {R::HP6, 4, 8, true, H::Other},
        {R::PPY6, 4, 8, true, H::Other},    {R::OC6, 4, 8, true, H::D2sp3},    {R::OC6, 2, 13, false, H::Sp3},
        {R::TPR6, 4, 6, true, H::D2sp3},    {R::TPR6, 4, 15, false, H::Unspecified}, {R::JPPY6, 4, 8, true, H::Other},
        {R::HP7, 5, 3, true, H::Other},     {R::PBPY7, 5, 18, false, H::D3sp3}, {R::PBPY7, 2, 14, false, H::Sp3},
        {R::JPBPY7, 6, 4, true, H::D3sp3},  {R::COC7, 5, 3, true, H::Other},   {R::JETPY7, 5, 3, true, H::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hybridizationForShape(static_cast<std::uint8_t>(c.shape), c.period, c.group, c.tm), c.code)
            << referenceShapeName(c.shape) << " P" << int(c.period) << " g" << int(c.group);
}

TEST(HybridizationDetermination, TerminalAtomsByBondValence)
{
    // d giving the bond valence s = exp((R0 − d) / 0.37).
    auto lengthFor = [](std::uint8_t a, std::uint8_t b, double s) {
        // Solves the bond valence formula for d, so the cases can be written as valences and
        // follow the table if R0 changes. For s = 1.30 the length is R0 − 0.37 · 0.262, about
        // 0.097 Å below R0; for s = 1.40 it is about 0.124 Å below, so the two oxygen cases differ
        // by less than 0.03 Å.
        return static_cast<float>(bondValenceR0Table[a][b] - 0.37 * std::log(s));
    };
    // Element 0 (a dummy atom) has no bond-valence parameter with anything.
    constexpr std::uint8_t noParameter = 0;
    // The two noParameter cases below mean something only while these table entries are zero, so
    // the test stops here if they are ever filled.
    ASSERT_EQ(bondValenceR0Table[8][noParameter], 0.0f);
    ASSERT_EQ(bondValenceR0Table[7][noParameter], 0.0f);
    struct Case {
        std::uint8_t element, neighbour;
        float d;
        H code;
    };
    // Oxygen turns from Sp3 to Sp2 between valences 1.30 and 1.40 and stays Sp2 even at 3.00,
    // whereas nitrogen goes on to Sp by 2.30. A zero or negative length gives Other for oxygen but
    // leaves bromine at Sp3, so halogens must be decided before the length is looked at.
    const Case cases[] = {
        {17, 6, 1.77f, H::Sp3},  {9, 6, 9.0f, H::Sp3},  {35, 6, 0.0f, H::Sp3},   // halogens whatever the bond
        {8, 6, lengthFor(8, 6, 1.30), H::Sp3},  {8, 6, lengthFor(8, 6, 1.40), H::Sp2},
        {8, 6, lengthFor(8, 6, 3.00), H::Sp2},  {7, 6, lengthFor(7, 6, 1.30), H::Sp3},
        {7, 6, lengthFor(7, 6, 2.00), H::Sp2},  {7, 6, lengthFor(7, 6, 2.30), H::Sp},
        {16, 6, lengthFor(16, 6, 1.40), H::Sp2}, {8, noParameter, 1.0f, H::Sp3}, {7, noParameter, 1.0f, H::Sp3},
        {8, 6, 0.0f, H::Other},  {8, 6, -1.0f, H::Other}, {6, 8, 1.2f, H::Other}, {26, 8, 2.0f, H::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hybridizationForTerminalAtom(c.element, c.neighbour, c.d), c.code)
            << int(c.element) << "-" << int(c.neighbour) << " d " << c.d;
}

TEST(HybridizationDetermination, MoleculesByGeometry)
{
    // Each hydrogen of the methane case sits at (±t, ±t, ±t), at a distance of t · √3 = 1.09 Å, so
    // t is about 0.629.
    const double t = 1.09 / std::sqrt(3.0);
    struct Case {
        const char* what;
        std::uint8_t centre, ligand;
        std::vector<Vec3d> points;
        H code;
    };
    // Several rows share a geometry and differ in the centre alone. The same 2.4 Å octahedron of
    // oxygens gives D2sp3 for lanthanum, S for calcium and Other for cerium and thorium; a linear
    // pair gives Sp for carbon, Dsp3 for krypton and Other for neon.
    const Case cases[] = {
        {"CO2 carbon", 6, 8, {{1.16, 0, 0}, {-1.16, 0, 0}}, H::Sp},
        {"CH4 carbon", 6, 1, {{t, t, t}, {t, -t, -t}, {-t, t, -t}, {-t, -t, t}}, H::Sp3},
        {"planar carbon", 6, 8, idealLigands(ReferenceShape::TP3, 1.3), H::Sp2},
        {"XeF2 xenon", 54, 9, {{2.0, 0, 0}, {-2.0, 0, 0}}, H::Dsp3},
        {"linear BeF2", 4, 9, {{1.4, 0, 0}, {-1.4, 0, 0}}, H::Sp},
        {"Kr by geometry", 36, 9, {{1.9, 0, 0}, {-1.9, 0, 0}}, H::Dsp3},
        {"La as transition metal", 57, 8, idealLigands(ReferenceShape::OC6, 2.4), H::D2sp3},
        {"square-planar Pt", 78, 17, idealLigands(ReferenceShape::SP4, 2.3), H::Dsp2},
        {"octahedral Fe", 26, 8, idealLigands(ReferenceShape::OC6, 2.0), H::D2sp3},
        {"XeF4 xenon", 54, 9, idealLigands(ReferenceShape::SP4, 1.95), H::D2sp3},
        {"trigonal-prismatic Mo", 42, 16, idealLigands(ReferenceShape::TPR6, 2.4), H::D2sp3},
        {"trigonal-prismatic As", 33, 16, idealLigands(ReferenceShape::TPR6, 2.4), H::Unspecified},
        {"pentagonal-bipyramidal I", 53, 9, idealLigands(ReferenceShape::PBPY7, 1.9), H::D3sp3},
        {"eight ligands", 40, 8, idealLigands(ReferenceShape::SAPR8, 2.2), H::Other},
        {"isolated carbon", 6, 8, {}, H::Other},
        {"hydrogen", 1, 6, {{1.0, 0, 0}, {-1.0, 0, 0}}, H::S},
        {"sodium", 11, 17, idealLigands(ReferenceShape::OC6, 2.8), H::S},
        {"calcium", 20, 8, idealLigands(ReferenceShape::OC6, 2.4), H::S},
        {"neon", 10, 9, {{1.6, 0, 0}, {-1.6, 0, 0}}, H::Other},
        {"cerium", 58, 8, idealLigands(ReferenceShape::OC6, 2.4), H::Other},
        {"thorium", 90, 8, idealLigands(ReferenceShape::OC6, 2.4), H::Other},
    };
    for (const Case& c : cases) {
        // A new molecule for each case, since a code that is already set would not be decided
        // again.
        Molecule m(c.centre, c.ligand, c.points);
        EXPECT_EQ(m.run(), c.code) << c.what;
    }
}

TEST(HybridizationDetermination, OnlyCountedBondsCoordinate)
{
    // These bonds exist in the structure but must not count as coordination: the carbon ends up
    // with Other, like the isolated carbon above, although the same points with bond type 1 give
    // Sp.
    for (const std::uint8_t type : {10, 13, 14}) {
        Molecule m(6, 8, {{1.16, 0, 0}, {-1.16, 0, 0}}, type);
        EXPECT_EQ(m.run(), H::Other) << int(type);
    }
    // Type 12 does count, so the linear carbon is judged just as with type 1.
    Molecule dative(6, 8, {{1.16, 0, 0}, {-1.16, 0, 0}}, 12);
    EXPECT_EQ(dative.run(), H::Sp);
}

TEST(HybridizationDetermination, CodesAlreadySetStay)
{
    Molecule m(6, 8, {{1.16, 0, 0}, {-1.16, 0, 0}});
    {
        std::unique_lock hold(m.s.lock);
        // Sp3 differs from the Sp that this linear geometry would give, so finding it after the
        // run shows that the code was kept and not worked out again to the same value.
        AtomEntity(&m.s, m.centre).setHybridization(static_cast<std::uint8_t>(H::Sp3));
    }
    EXPECT_EQ(m.run(), H::Sp3);
    EXPECT_EQ(static_cast<H>(codeOf(m.s, m.ligands[0])), H::Sp2);   // terminal O of a C=O bond
    // A second run changes nothing.
    {
        std::unique_lock hold(m.s.lock);
        // The first run has just given the oxygens their own codes. Replacing one by Sp, which no
        // oxygen case above yields, makes an overwrite by the second run visible.
        AtomEntity(&m.s, m.ligands[1]).setHybridization(static_cast<std::uint8_t>(H::Sp));
    }
    EXPECT_EQ(m.run(), H::Sp3);
    EXPECT_EQ(static_cast<H>(codeOf(m.s, m.ligands[1])), H::Sp);
}

// CO2 in P −1 with the carbon on the inversion centre at the origin: one oxygen site, two images,
// one of them bonded through the cell face at x = 0.
TEST(HybridizationDetermination, PeriodicSitesShareTheirCode)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    periodictest::setCell(s, 200, 10, 10, 10);
    const AtomEntity carbon = periodictest::addAtom(s, 6, {0, 0, 0});
    // 0.116 of 10 Å is the 1.16 Å bond. Inversion puts the other oxygen at −0.116, which is 0.884
    // inside the cell, so its carbon neighbour is the one at x = 1.
    const AtomEntity oxygen = periodictest::addAtom(s, 8, {0.116, 0, 0});
    periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    ASSERT_TRUE(expandAsymmetricUnit(s));
    // Built after the expansion, because the records link unit-cell atoms, which the expansion
    // creates.
    buildPeriodicConnectivity(s.periodicConnectivity, getBondDeterminationSettings(s));
    // Clear what the expansion may have decided, so that this run decides it.
    for (const EntityLists::List EntityLists::*which : {&EntityLists::allAsymmetricUnitAtoms, &EntityLists::allUnitCellAtoms}) {
        for (const entt::entity e : periodictest::list(s, which)) {
            std::unique_lock hold(s.lock);
            // Codes already present would be left alone by the command, so they have to go first.
            // The remove call of entt accepts an atom that lacks the component, so no check is
            // needed.
            s.registry.remove<Scene::AtomHybridizationComponent>(e);
        }
    }
    FillCellRangeCommand fill;
    // An upper limit just over 1 also draws the atoms on the far faces, such as the carbon at x =
    // 1. That is why more than the three unit-cell atoms are expected in the scene below.
    for (int axis = 0; axis < 3; ++axis)
        fill.rangeMax[axis] = 1.001f;
    ASSERT_TRUE(fill.execute(s));
    const EntityLists::List cell = periodictest::list(s, &EntityLists::allUnitCellAtoms);
    const EntityLists::List scene = periodictest::list(s, &EntityLists::allAtoms);
    ASSERT_EQ(cell.size(), 3u);
    ASSERT_GT(scene.size(), 3u);

    EXPECT_TRUE(DetermineHybridizationCommand().execute(s));
    EXPECT_EQ(static_cast<H>(codeOf(s, carbon.entity)), H::Sp);
    EXPECT_EQ(static_cast<H>(codeOf(s, oxygen.entity)), H::Sp2);
    // The command was run once for the structure, yet unit-cell atoms and drawn copies must carry
    // the code of their site as well as the two asymmetric-unit atoms checked above.
    for (const EntityLists::List* list : {&cell, &scene})
        for (const entt::entity e : *list) {
            std::shared_lock hold(s.lock);
            // Code and element are read under one lock; codeOf would try to take it a second time.
            const AtomEntity atom(&s, e);
            EXPECT_EQ(static_cast<H>(atom.getHybridization()), atom.getElement() == 6 ? H::Sp : H::Sp2);
        }
}

// Two octahedra with the same centred points bit for bit (coordinates exact in binary), one
// round carbon and one round iron: an environment judged once must not hand its code to another
// centre element, whose period and metal character give another code.
TEST(HybridizationDetermination, EqualEnvironmentsOfOtherElementsKeepTheirOwnCodes)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    periodictest::setCell(s, 1, 16, 16, 16);
    const auto octahedron = [&](std::uint8_t centre, double x) {
        const AtomEntity atom = periodictest::addAtom(s, centre, {x, 0.25, 0.25});
        // 0.09375 is 3/32, and the centres at 0.25, 0.5 and 0.75 are binary fractions too, so
        // adding and subtracting the leg loses no bits. In the 16 Å cell it is 16 · 0.09375 = 1.5
        // Å.
        constexpr double kLeg = 0.09375;   // 1.5 Å
        for (int axis = 0; axis < 3; ++axis)
            for (const double sign : {-1.0, 1.0}) {
                // Starts again from the centre for each oxygen, so that just one coordinate is
                // shifted and the six lie on the axes.
                std::array<double, 3> f{x, 0.25, 0.25};
                f[static_cast<std::size_t>(axis)] += sign * kLeg;
                periodictest::addAtom(s, 8, f);
            }
        return atom;
    };
    const AtomEntity carbon = octahedron(6, 0.25);
    const AtomEntity iron = octahedron(26, 0.75);
    const AtomEntity secondCarbon = octahedron(6, 0.5);
    periodictest::list(s, &EntityLists::allAsymmetricUnitAtoms);
    // No separate command is run here: the codes checked below are those that the expansion itself
    // decides.
    ASSERT_TRUE(expandAsymmetricUnit(s));
    // These match the OC6 rows of the shape table: Sp3 in period 2, D2sp3 for a period 4 metal in
    // group 8.
    EXPECT_EQ(static_cast<H>(codeOf(s, carbon.entity)), H::Sp3);
    EXPECT_EQ(static_cast<H>(codeOf(s, iron.entity)), H::D2sp3);
    EXPECT_EQ(static_cast<H>(codeOf(s, secondCarbon.entity)), H::Sp3);
}

TEST(HybridizationDetermination, SiteWithoutIdChangesOnlyItself)
{
    scenetest::Document doc;
    Structure& s = doc.add();
    // Two sodium atoms without site ids: judging one writes its code and leaves the other.
    const AtomEntity a = sceneAtom(s, 11, {0, 0, 0});
    const AtomEntity b = sceneAtom(s, 11, {5, 0, 0});
    sortPoolsIfRequested(s);
    // Only the first atom is passed in. If a missing site id were treated as an id that both atoms
    // share, the second would receive the code too and no longer read 0.
    determineHybridization(s, std::vector<entt::entity>{a.entity});
    EXPECT_NE(codeOf(s, a.entity), 0);
    EXPECT_EQ(codeOf(s, b.entity), 0);
}

// Every shared periodic structure as imported: each unit-cell atom carries the code that its own
// element or environment gives, although each site is judged once, at its first copy.
TEST(HybridizationDetermination, EveryCopyOfASiteHasTheCodeOfItsOwnEnvironment)
{
    std::size_t periodic = 0, atoms = 0;
    for (const std::filesystem::path& file : bondingtest::sharedStructureFiles()) {
        SCOPED_TRACE(file.filename().string());
        StructureList list;
        const ImportOutcome outcome = bondingtest::importSharedFile(list, file);
        ASSERT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
        for (const std::weak_ptr<Structure>& weak : outcome.structures) {
            const std::shared_ptr<Structure> s = weak.lock();
            if (!isValidPeriodicCell(*s))
                continue;
            ++periodic;
            const EntityLists::List cell = periodictest::list(*s, &EntityLists::allUnitCellAtoms);
            // One code per atom, in the order of the list passed in, worked out for each atom
            // separately. The size check guards the index used to compare it with the stored
            // codes.
            const std::vector<H> own = hybridizationOfEachAtom(*s, cell);
            ASSERT_EQ(own.size(), cell.size());
            std::size_t differing = 0;
            // Differences are counted instead of checked one by one, so a structure with thousands
            // of atoms reports a single failure.
            for (std::size_t i = 0; i < cell.size(); ++i)
                differing += static_cast<H>(codeOf(*s, cell[i])) != own[i] ? 1 : 0;
            EXPECT_EQ(differing, 0u) << "of " << cell.size() << " unit-cell atoms";
            atoms += cell.size();
        }
    }
    // Without these lower bounds the test would pass with nothing compared, for instance if no
    // shared files were found or none had a periodic cell.
    EXPECT_GE(periodic, 20u);
    EXPECT_GT(atoms, 10000u);
}

}  // namespace

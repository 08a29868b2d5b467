/*
 * Feeds POSCAR- and CHGCAR-style texts to VaspReader and checks the atoms, grid surface, flags,
 * warnings and error messages that come back. Most tests append lines to kCubic or spell out a
 * whole text, hand it to a VaspRun with or without a file name, and read the result from the run
 * or the structure's registry. Broken input before or within the positions ends in an error, while
 * a doubtful block after them is mostly dropped with the atoms kept. The test on real VASP 4 files
 * goes through importFile instead, so it sees what survives the whole import.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>

#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "io/import/VaspReader.h"
#include "ReaderTestSupport.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

namespace {

using VaspRun = ReaderRun<VaspReader>;

// Title, scale factor and three lattice vectors, stopping just before the species line so that a
// test can append its own. The edge of 5 gives a volume of 125, which is the divisor in the grid
// tests, and makes fractional 0.25 equal 1.25 in Cartesian terms.
const std::string kCubic = "Si\n1.0\n5 0 0\n0 5 0\n0 0 5\n";

// Takes the first entity that carries a surface, or entt::null when there is none; it does not
// check that the surface is the only one.
entt::entity surfaceOf(Structure& s)
{
    auto view = s.registry.view<Scene::SurfaceComponent>();
    return view.empty() ? entt::null : *view.begin();
}

TEST(VaspReader, PositionsSpeciesAndModes)
{
    // The zero count for O must add no atom and still use up its name, so the third atom is N (7)
    // and not O (8). Only the first position carries T/F flags, and the lines without them must
    // read as well.
    VaspRun run(kCubic + "Si O N\n2 0 1\nSelective dynamics\ndirect\n0 0 0 T T F\n0.5 0.5 0.5\n0.25 0 0\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.name(), "Si");
    EXPECT_EQ(run.code(), 100u);
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 3u);
    EXPECT_EQ(atoms[0].getElement(), 14);
    EXPECT_EQ(atoms[1].getElement(), 14);
    EXPECT_EQ(atoms[2].getElement(), 7);
    // Site ids start at 1 and run on across the species groups.
    EXPECT_EQ(atoms[2].getSiteId(), 3u);
    EXPECT_NEAR(atoms[2].getCoordinate()[0], 1.25, 1e-9);

    // One lower-case letter is enough to select Cartesian mode; 2.5 along an edge of 5 gives the
    // fraction 0.5.
    VaspRun cartesian(kCubic + "Si\n1\nc\n2.5 0 0\n");
    ASSERT_TRUE(cartesian.ok());
    EXPECT_NEAR(cartesian.atoms()[0].getFractionalCoordinate()[0], 0.5, 1e-12);

    // The title offers one symbol for two counts, so it cannot name the groups and both atoms stay
    // at element 0.
    VaspRun noNames(kCubic + "1 1\nD\n0 0 0\n0.5 0.5 0.5\n");
    ASSERT_TRUE(noNames.ok());
    EXPECT_EQ(noNames.atoms()[1].getElement(), 0);
}

TEST(VaspReader, ScaleAndHandedness)
{
    // A negative scale is the wanted cell volume, not a factor: the unit cube must grow to 1000,
    // which is a factor of 10 on each edge.
    VaspRun volume("x\n-1000\n1 0 0\n0 1 0\n0 0 1\nSi\n1\nD\n0 0 0\n");
    ASSERT_TRUE(volume.ok());
    EXPECT_NEAR(getUnitCellContext(volume.at())->cellVolume.volume, 1000.0, 1e-6);
    // The third vector makes the cell left-handed. Fraction 0.25 of (0, 0, -5) lies at z = -1.25,
    // which becomes -0.25 once that axis is reversed. With x and y at zero, the test does not
    // settle whether the other two axes turn as well.
    VaspRun left("x\n1\n5 0 0\n0 5 0\n0 0 -5\nSi\n1\nD\n0 0 0.25\n");
    ASSERT_TRUE(left.ok());
    EXPECT_NEAR(left.atoms()[0].getFractionalCoordinate()[2], -0.25, 1e-12);
}

TEST(VaspReader, ElevenSpeciesKeepAllAtoms)
{
    std::string names, counts, positions;
    // Listed by atomic number, so the atom at index i must have element i + 1 and the eleventh
    // must be 11.
    const char* symbols[] = {"H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Ne", "Na"};
    for (const char* s : symbols) {
        names += std::string(s) + " ";
        counts += "1 ";
        positions += "0.1 0.1 0.1\n";
    }
    VaspRun run(kCubic + names + "\n" + counts + "\nDirect\n" + positions);
    ASSERT_TRUE(run.ok()) << run.firstError();
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 11u);
    EXPECT_EQ(atoms[10].getElement(), 11);
}

TEST(VaspReader, Messages)
{
    // Each text is broken at one spot, and the message must name that spot. An unknown mode is
    // echoed in upper case, an unknown species as written. In the last case a non-number inside
    // the grid values is an error, unlike a grid that merely ends early, which gives only a
    // warning in WhatFollowsThePositions.
    struct Case
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "File is empty."},
        {"x\n", "Missing scale factor."},
        {"x\nabc\n", "Invalid scale factor."},
        {"x\n1\n1 0 0\n", "Missing lattice vector."},
        {"x\n1\n1 0\n", "Invalid lattice vector format."},
        {"x\n1\n1 0 y\n", "Invalid lattice vector component."},
        {"x\n1\n1 0 0\n1 0 0\n0 0 1\n", "Invalid cell parameters found."},
        {kCubic, "Missing species/counts line."},
        {kCubic + "Si\n", "Missing counts line."},
        {kCubic + "Si O\n1\n", "Ion counts mismatch species count."},
        {kCubic + "Si\n1.5\n", "Invalid ion count."},
        {kCubic + "Si\n-1\n", "Invalid ion count."},
        {kCubic + "Si\n1\n", "Invalid coordinate mode: "},
        {kCubic + "Si\n1\nKartesian\n", "Invalid coordinate mode: KARTESIAN"},
        {kCubic + "Si\n1\nSelective\n", "Missing coordinate mode line after selective dynamics."},
        {kCubic + "Si\n2\nD\n0 0 0\n", "Missing atom position."},
        {kCubic + "Si\n1\nD\n0 0\n", "Invalid atom position format."},
        {kCubic + "Si\n1\nD\n0 0 q\n", "Invalid atom position components."},
        {kCubic + "Fe_pv\n1\nD\n0 0 0\n", "Unknown species: Fe_pv"},
        {kCubic + "Si\n1\nD\n0 0 0\n\n2 2 2\n1 2 3 x 5 6 7 8 9 10\n", "Error while parsing the volumetric data."},
    };
    for (const Case& c : cases) {
        VaspRun run(c.text);
        EXPECT_FALSE(run.ok()) << c.text;
        EXPECT_EQ(run.firstError(), c.error) << c.text;
    }
}

TEST(VaspReader, ChgcarGridIsClosedAndTransposed)
{
    // Three different sizes, so that swapped axes cannot go unnoticed.
    const unsigned nx = 48, ny = 54, nz = 60;
    std::string text = kCubic + "Si\n1\nD\n0 0 0\n\n" + fmt::format("{} {} {}\n", nx, ny, nz);
    const uint64_t points = uint64_t{nx} * ny * nz;
    // Each value is its own position in the file, so a stored value tells which file entry it came
    // from. The line breaks after every fifth value.
    for (uint64_t t = 0; t < points; ++t)
        text += fmt::format("{}{}", t, t % 5 == 4 ? '\n' : ' ');
    // Words after the last grid value must end the data without spoiling the grid already read.
    text += "\naugmentation occupancies 1 2\n";
    VaspRun run(text, "/some/dir/CHGCAR");
    ASSERT_TRUE(run.ok()) << run.firstError();
    Structure& s = run.at();
    const entt::entity surface = surfaceOf(s);
    ASSERT_NE(surface, entt::null);
    const auto& size = s.registry.get<Scene::SurfaceGridSizeComponent>(surface);
    // The file lists 48 x 54 x 60 points without the far faces; the stored grid repeats the first
    // plane at the end of each axis, hence one more point per direction.
    EXPECT_EQ(size.n[0], 49u);
    EXPECT_EQ(size.n[1], 55u);
    EXPECT_EQ(size.n[2], 61u);
    const auto& v = s.registry.get<Scene::SurfaceVolumetricDataComponent>(surface).values;
    // Charge values are stored as the file value times this factor, whose divisor is the cell
    // volume 5 x 5 x 5.
    const double scale = 0.14818471117057214 / 125.0;
    // Stored order runs fastest along k and slowest along i, with the closed sizes 55 and 61 as
    // strides.
    const auto at = [&](unsigned i, unsigned j, unsigned k) { return v[(i * 55u + j) * 61u + k]; };
    // The file runs fastest along i instead, so point (5, 3, 2) is entry 5 + 48 * 3 + 48 * 54 * 2
    // = 5333. A reader that copied the values without transposing them would fail here.
    EXPECT_NEAR(at(5, 3, 2), (48.0 * 54 * 2 + 48 * 3 + 5) * scale, 1e-9);
    EXPECT_DOUBLE_EQ(at(48, 54, 60), at(0, 0, 0));
    // Index 48 is the repeated plane, so it must equal index 0 with the other two indices
    // unchanged.
    EXPECT_DOUBLE_EQ(at(48, 3, 2), at(0, 3, 2));
    EXPECT_EQ(EntityHandle(&s, surface).getNoteView(), "Charge Density [e/Bohr³]");
    const auto& steps = s.registry.get<Scene::SurfaceGridVectorsComponent>(surface);
    // The step divides the edge by the 48 intervals, not by the 49 stored points.
    EXPECT_NEAR(steps.m[0], 5.0 / 48, 1e-12);
    EXPECT_EQ(run.reader.flags()[19], 1);
}

TEST(VaspReader, WhatFollowsThePositions)
{
    const std::string base = kCubic + "Si\n1\nD\n0 0 0\n";
    // None of these tails counts as a grid header: a zero or a leading zero, two numbers, a
    // trailing word, or no blank line before the numbers. They are passed over without a warning.
    for (const char* tail : {"", "\n0 32 32\n", "\n32 32\n", "\n032 32 32\n", "\n32 32 32 x\n", "0.1 0.2 0.3\n"}) {
        VaspRun run(base + tail);
        ASSERT_TRUE(run.ok()) << tail;
        EXPECT_EQ(surfaceOf(run.at()), entt::null) << tail;
        EXPECT_TRUE(run.reader.warnings().empty()) << tail;
    }
    // This is a proper header, but one point along an axis spans no interval, so the grid is
    // dropped with a warning of its own.
    VaspRun small(base + "\n1 32 32\n");
    EXPECT_EQ(small.firstWarning(),
        "Volumetric data has too few data points (min: 2 points per direction). Volumetric data will be ignored.");
    // Three values where 8 are needed, a size whose product is near 10^15, and a number too large
    // for 64 bits all end in the same warning. The atoms are kept and no surface is made.
    for (const char* tail : {"\n2 2 2\n1 2 3\n", "\n99999 99999 99999\n1 2 3\n", "\n99999999999999999999 9 9\n1\n"}) {
        VaspRun run(base + tail);
        ASSERT_TRUE(run.ok()) << tail;
        EXPECT_EQ(surfaceOf(run.at()), entt::null) << tail;
        EXPECT_EQ(run.firstWarning(), "Volumetric data has too few data points. Volumetric data will be ignored.");
    }
}

TEST(VaspReader, QuantityFromTheFileName)
{
    const std::string text = kCubic + "Si\n1\nD\n0 0 0\n\n2 2 2\n1 2 3 4 5 6 7 8\n";
    struct Case
    {
        const char* file;
        const char* note;
        // True when the values are converted like a charge density, by the factor over the volume
        // 125; otherwise they are stored as the file gives them.
        bool scaled;
        // Two negative values act as markers: -1 expects no IsoValueComponent, -2 expects one at a
        // tenth of the largest value. Others are compared as they stand.
        float iso;  // < 0: no iso value of its own
    } cases[] = {
        {"ELFCAR_LOCPOT", "Electron Localization Function (ELF)", false, 0.8f},
        {"LOCPOT", "Local Electrostatic Potential [eV]", false, 6.25f},
        {"parchg.band5", "Partial Charge Density [e/Bohr³]", true, -2.0f},
        {"AECCAR0", "Core Electron Density [e/Bohr³]", true, 0.25f},
        {"CHG", "Charge Density [e/Bohr³]", true, -1.0f},
    };
    for (const Case& c : cases) {
        // The text is the same each time, so the file name alone decides the quantity.
        // ELFCAR_LOCPOT holds two known names and must be taken as ELF, and parchg shows that
        // lower case works.
        VaspRun run(text, c.file);
        ASSERT_TRUE(run.ok()) << c.file;
        Structure& s = run.at();
        const entt::entity surface = surfaceOf(s);
        ASSERT_NE(surface, entt::null);
        EXPECT_EQ(EntityHandle(&s, surface).getNoteView(), c.note);
        const double top = s.registry.get<Scene::SurfaceMinMaxValueComponent>(surface).max;
        EXPECT_NEAR(top, c.scaled ? 8 * 0.14818471117057214 / 125.0 : 8.0, 1e-12) << c.file;
        const auto* iso = s.registry.try_get<Scene::IsoValueComponent>(surface);
        // This marker must be tested before the general negative branch, which would otherwise
        // expect the component to be absent.
        if (c.iso == -2.0f) {
            ASSERT_NE(iso, nullptr);
            EXPECT_FLOAT_EQ(iso->value, static_cast<float>(0.1 * top));
        } else if (c.iso < 0) {
            EXPECT_EQ(iso, nullptr) << c.file;
        } else {
            ASSERT_NE(iso, nullptr) << c.file;
            EXPECT_FLOAT_EQ(iso->value, c.iso) << c.file;
        }
    }
}

TEST(VaspReader, RealFiles)
{
    struct Case
    {
        const char* file;
        // Zero means the count is not pinned; the file then only has to yield some atoms.
        std::size_t atoms;
    } cases[] = {{"vasp/chemfiles_BN.selective.dynamics.poscar", 0}, {"vasp/spglib_cubic_POSCAR-225", 0},
        {"vasp/spglib_monoclinic_POSCAR-015", 0}, {"vasp/spglib_triclinic_POSCAR-002", 44}};
    for (const Case& c : cases) {
        VaspRun run(readFixture(c.file), c.file);
        ASSERT_TRUE(run.ok()) << c.file << run.firstError();
        EXPECT_FALSE(run.atoms().empty()) << c.file;
        if (c.atoms != 0) {
            EXPECT_EQ(run.atoms().size(), c.atoms) << c.file;
        }
    }
}

TEST(VaspReader, Vasp4SpeciesFromTheCommentLine)
{
    // Without a species line the comment names the species when it lists one symbol per count.
    VaspRun run(readFixture("vasp/vasp4_symbols_on_comment_POSCAR"));
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_TRUE(run.reader.warnings().empty());
    // This byte stays 0 when the species are known and is 1 when the groups remain unnamed, as the
    // next test checks.
    EXPECT_EQ(run.reader.flags()[1], 0);
    const auto atoms = run.atoms();
    ASSERT_EQ(atoms.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(atoms[i].getElement(), i < 4 ? 11 : 17) << i;

    // A formula in the title names them too, when its symbols in order are one per group and its
    // counts, where it gives them, are the groups' (or those of one formula unit); other words
    // around it are left aside.
    struct Case
    {
        std::string comment;
        // The counts may be a multiple of the formula: 3 and 6 are three units of SiO2. Letter
        // case matters in the title, since "Co CO" gives cobalt, carbon and oxygen for three
        // groups.
        std::vector<int> counts;
        std::vector<uint8_t> elements;   // per group
    } cases[] = {{"Li4Fe4B4O12", {4, 4, 4, 12}, {3, 26, 5, 8}}, {"# Mn12 O12", {12, 12}, {25, 8}},
        {"# Cubic BN", {1, 1}, {5, 7}}, {"SiO2 quartz", {3, 6}, {14, 8}}, {"Co CO", {1, 1, 1}, {27, 6, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        std::string text = c.comment + "\n1.0\n5 0 0\n0 5 0\n0 0 5\n";
        int total = 0;
        for (const int n : c.counts) {
            text += fmt::format("{:d} ", n);
            total += n;
        }
        text += "\nDirect\n";
        // Steps of 0.02 keep the sites distinct: the largest total, 24, ends at 0.46, well inside
        // the cell.
        for (int k = 0; k < total; ++k)
            text += fmt::format("{:.3f} 0 0\n", 0.02 * k);
        VaspRun named(text);
        ASSERT_TRUE(named.ok()) << named.firstError();
        EXPECT_TRUE(named.reader.warnings().empty());
        const auto made = named.atoms();
        ASSERT_EQ(made.size(), static_cast<std::size_t>(total));
        std::size_t at = 0;
        for (std::size_t g = 0; g < c.counts.size(); ++g)
            for (int k = 0; k < c.counts[g]; ++k, ++at)
                EXPECT_EQ(made[at].getElement(), c.elements[g]) << at;
    }
}

TEST(VaspReader, Vasp4SpeciesGroupsKeptApart)
{
    // A comment that is not one element symbol per count: the groups stay apart as unknown
    // elements labelled by group, the labels are final and the report says so.
    struct Case
    {
        // Near misses of the rule above: too few symbols for the counts, lower-case symbols, or a
        // formula whose numbers disagree, such as SiO2 with counts 1 and 3, or Li4Fe4B4O12 with
        // four equal counts.
        std::string comment;
        std::string counts;
    } cases[] = {{"Si O", "1 2 1"}, {"si o", "2 2"}, {"NaCl rock salt", "1 2 1"}, {"Si", "1 1"}, {"", "2 1"},
        {"Q", "2"}, {"cassiterite", "2 2"}, {"Li4Fe4B4O12", "1 1 1 1"}, {"SiO2", "1 3"}, {"Fe2O3 or Fe3O4", "1 1 1 1"},
        {"Cubic", "1 1"}, {"$cell vectors", "1 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment + " / " + c.counts);
        // Four positions serve all cases although some counts add up to only 2 or 3; the spare
        // lines must not cause an error.
        VaspRun run(c.comment + "\n1.0\n5 0 0\n0 5 0\n0 0 5\n" + c.counts + "\nD\n0 0 0\n0.5 0 0\n0 0.5 0\n0 0 0.5\n");
        ASSERT_TRUE(run.ok()) << run.firstError();
        EXPECT_EQ(run.firstWarning(), "The file names no species; its species groups are kept apart as unknown "
                                      "elements, labelled Q<group>_<n>.");
        EXPECT_EQ(run.reader.flags()[1], 1);
        for (const AtomEntity& atom : run.atoms())
            EXPECT_EQ(atom.getElement(), 0);
    }
    VaspRun run("Si O\n1.0\n5 0 0\n0 5 0\n0 0 5\n1 2 1\nD\n0 0 0\n0.5 0 0\n0 0.5 0\n0 0 0.5\n");
    std::vector<std::string> labels;
    for (const AtomEntity& atom : run.atoms())
        labels.push_back(atom.getTag());
    // Both numbers start at 1, and the second starts again in each group, so counts 1 2 1 give
    // Q2_1 and Q2_2 for the middle group.
    EXPECT_EQ(labels, (std::vector<std::string>{"Q1_1", "Q2_1", "Q2_2", "Q3_1"}));
}

TEST(VaspReader, Vasp4RealFilesKeepTheirGroups)
{
    // Two of spglib's VASP 4 files name no species ("$cell vectors"); their groups survive the
    // whole import as labels. The third's title is its formula, and chemfiles' BN names its two
    // species after a word that is none.
    struct Case
    {
        const char* file;
        std::vector<std::size_t> groupSizes;       // of unnamed groups, by label
        std::map<uint8_t, std::size_t> elements;   // of named species: sites per element
    } cases[] = {{"vasp/spglib_cubic_POSCAR-225", {8, 4, 24}, {}}, {"vasp/spglib_triclinic_POSCAR-002", {16, 28}, {}},
        {"vasp/spglib_monoclinic_POSCAR-015", {}, {{3, 4}, {26, 4}, {5, 4}, {8, 12}}},
        {"vasp/chemfiles_BN.selective.dynamics.poscar", {}, {{5, 1}, {7, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome =
            importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/" + c.file, {}, 16, ImportKind::Structure);
        ASSERT_EQ(outcome.failure, ImportFailure::None) << outcome.errorsReport;
        // A case fills either groupSizes or elements, so an empty groupSizes marks a file whose
        // species are named and which must not raise the warning.
        const bool named = c.groupSizes.empty();
        EXPECT_EQ(outcome.warningsReport.find("The file names no species") == std::string::npos, named)
            << outcome.warningsReport;
        std::shared_ptr<Structure> s = outcome.structures.at(0).lock();
        sortPoolsIfRequested(*s);
        std::vector<std::size_t> sizes(c.groupSizes.size(), 0);
        std::map<uint8_t, std::size_t> elements;
        for (entt::entity e : s->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms)) {
            const AtomEntity atom(s.get(), e);
            if (named) {
                ++elements[atom.getElement()];
                continue;
            }
            const std::string label = atom.getTag();
            // For "Q3_1" the part after Q is "3_1"; stoul stops at the underscore and returns 3,
            // which becomes index 2.
            const std::size_t group = static_cast<std::size_t>(std::stoul(label.substr(1))) - 1;
            // Guards the increment below; a group number of 0 would wrap to a huge index and be
            // caught here too.
            ASSERT_LT(group, sizes.size()) << label;
            ++sizes[group];
        }
        // Both tallies are compared in each case; the one that does not apply must be empty on
        // both sides.
        EXPECT_EQ(sizes, c.groupSizes);
        EXPECT_EQ(elements, c.elements);
    }
}

}  // namespace

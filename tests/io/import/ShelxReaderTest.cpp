#include <gtest/gtest.h>

#include "io/import/ShelxReader.h"

#include <algorithm>
#include <array>
#include <tuple>

#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"
#include "ReaderTestSupport.h"
#include "scene/atoms/AtomComponents.h"
#include "scene/Components.h"

namespace {

using ShelxRun = ReaderRun<ShelxReader>;

std::string shelx(const std::string& symmetry, const std::string& atoms, const std::string& before = "")
{
    return "TITL test\n" + before + "CELL 0.71073 10 11 12 90 90 90\n" + symmetry + "SFAC C H O\n" + atoms + "END\n";
}

bool occupancyStored(AtomEntity& atom)
{
    return atom.structure->registry.all_of<Scene::OccupancyComponent>(atom.entity);
}

TEST(ShelxReader, SettingFromLattAndSymm)
{
    struct Case
    {
        std::string symmetry;
        unsigned code;
    } cases[] = {
        {"", 200},
        {"LATT -1\n", 100},
        {"LATT 2\n", 205},
        {"LATT -7\n", 103},
        {"LATT 1\nSYMM -X, 1/2+Y, 1/2-Z\n", 1400},
        {"LATT 7\nSYMM -X, Y, 1/2-Z\n", 1500},
        // Operations that already carry the centring give no duplicates.
        {"LATT 7\nSYMM -X, Y, 1/2-Z\nSYMM 1/2+X, 1/2+Y, Z\n", 0},
    };
    for (const Case& c : cases) {
        ShelxRun run(shelx(c.symmetry, "C1 1 0.1 0.2 0.3\n"));
        if (c.code == 0) {
            // Duplicated centring: the list equals the C 1 2/c 1 list plus the written ones,
            // which are equal to generated ones, so the setting is still found.
            ASSERT_TRUE(run.ok()) << run.firstError();
            EXPECT_EQ(run.code(), 1500u);
            continue;
        }
        ASSERT_TRUE(run.ok()) << c.symmetry << run.firstError();
        EXPECT_EQ(run.code(), c.code) << c.symmetry;
        EXPECT_EQ(getUnitCellContext(run.at())->spaceGroupData.operations.size(),
            c.code == 1400 ? 4u : c.code == 1500 ? 8u : getUnitCellContext(run.at())->spaceGroupData.operations.size());
    }
}

TEST(ShelxReader, Messages)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> errors;
    } cases[] = {
        {shelx("LATT 3\n", ""), {"Error in determining the space group.", "Crystallographic data missing in file."}},
        {shelx("LATT -1\nSYMM X,Y,Z\n", ""),
            {"Error in determining the space group.", "Crystallographic data missing in file."}},
        {"SFAC C\nC1 1 0.1 0.2 0.3\n", {"Error while parsing atom instructions: CELL data has not been read."}},
        {"CELL 0.7 10 10 10 90 90 90\nC1 1 0.1 0.2 0.3\n", {"Error while parsing atom instructions: SFAC command not found."}},
        {"TITL x\nSFAC C\n", {"Unit cell data not found.", "Crystallographic data missing in file."}},
        {"CELL 0.71073 10 10 10 90 90\n", {"Error while parsing the CELL parameters."}},
        {"CELL 0.71073 10 10 10 0 90 90\n", {"Error while parsing the CELL parameters."}},
        {"CELL 0.7 10 10 10 90 90 200\n", {"Crystallographic data missing in file."}},
        {shelx("CELL 1 2 3 4 5 6 7\n", ""), {"Cell parameters already defined."}},
        {shelx("ZERR 1 0 0 0 0 0 -1\n", ""), {"Error while parsing the ZERR parameters."}},
        {shelx("LATT 1\nLATT 1\n", ""), {"LATT parameter already defined."}},
        {shelx("LATT 263\n", ""), {"Error while parsing the LATT parameter."}},
        {shelx("LATT +1\n", ""), {"Error while parsing the LATT parameter."}},
        {shelx("LATT 0\n", ""), {"Error while parsing the LATT parameter."}},
        {shelx("SYMM X, X, Z\n", ""), {"Error while parsing the SYMM parameter."}},
        {shelx("SFAC N\n", ""), {"SFAC parameter already defined."}},
        {"SFAC C 2.31 20.84\n", {"Error while parsing the SFAC parameter."}},
        {shelx("FVAR 1.0 x\n", ""), {"Invalid FVAR command found."}},
        {shelx("", "C1 4 0.1 0.2 0.3\n"), {"Error while parsing atom instructions."}},
        {shelx("", "C1 1 0.1 0.2 0.3 x\n"), {"Error while parsing atom instructions."}},
    };
    for (const Case& c : cases) {
        ShelxRun run(c.text);
        EXPECT_FALSE(run.ok()) << c.text;
        EXPECT_EQ(run.reader.errors(), c.errors) << c.text;
    }
}

TEST(ShelxReader, OccupancyDecoding)
{
    struct Case
    {
        std::string occupation;
        float expected;  // 1 means no component
    } cases[] = {{"11.0", 1.0f}, {"10.5", 0.5f}, {"21.0", 0.75f}, {"-21.0", 0.25f}, {"31.0", 1.0f}, {"0", 1.0f},
        {"-0.5", 1.0f}, {"1e300", 1.0f}};
    for (const Case& c : cases) {
        ShelxRun run(shelx("LATT -1\nFVAR 1.0 0.75\n", "C1 1 0.1 0.2 0.3 " + c.occupation + "\n"));
        ASSERT_TRUE(run.ok()) << c.occupation << run.firstError();
        auto sites = run.sites();
        ASSERT_EQ(sites.size(), 1u);
        EXPECT_EQ(occupancyStored(sites[0]), c.expected != 1.0f) << c.occupation;
        EXPECT_FLOAT_EQ(sites[0].getOccupancy(), c.expected) << c.occupation;
    }
}

TEST(ShelxReader, OccupancyNormalisedToTheSite)
{
    ShelxRun run(shelx("", "C1 1 0 0 0 10.5\nC2 1 0.1 0.2 0.3 10.5\n"));
    ASSERT_TRUE(run.ok()) << run.firstError();
    auto sites = run.sites();
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_FALSE(occupancyStored(sites[0]));  // 0.5 * 2 / 1
    EXPECT_FLOAT_EQ(sites[1].getOccupancy(), 0.5f);
    EXPECT_TRUE(sites[0].hasWyckoffPosition());
    EXPECT_EQ(sites[1].getWyckoffSymbol().substr(0, 1), "2");

    // R -3 c on hexagonal axes: sites on 18e written as (⅓, y, 5/12), an image of (0, −x, ¾).
    ShelxRun trigonal("TITL t\nCELL 0.71073 16.193 16.193 11.2421 90 90 120\nLATT 3\nSYMM -Y, X-Y, Z\n"
                      "SYMM Y, X, -Z+ 0.50000\nSYMM -X+Y, -X, Z\nSYMM -X, -X+Y, -Z+ 0.50000\n"
                      "SYMM X-Y, -Y, -Z+ 0.50000\nSFAC CL O\nFVAR 0.3 0.77327\n"
                      "O4 2 0.333333 0.478579 0.416667 10.50000\nCL1 1 0.333333 0.254007 0.416667 20.50000\nEND\n");
    ASSERT_TRUE(trigonal.ok()) << trigonal.firstError();
    auto onAxis = trigonal.sites();
    ASSERT_EQ(onAxis.size(), 2u);
    EXPECT_EQ(onAxis[0].getWyckoffSymbol(), "18e");
    EXPECT_FALSE(occupancyStored(onAxis[0]));   // 0.5 · 36 / 18
    EXPECT_EQ(onAxis[1].getWyckoffSymbol(), "18e");
    EXPECT_NEAR(onAxis[1].getOccupancy(), 0.77327f, 1e-6f);
}

// One structure written as SHELX and as CIF (a mixed site on a centre of inversion, a mixed
// general site, a site 0.003 Å off a centre) gives the same unit-cell atoms.
TEST(ShelxReader, SameAtomsAsTheCifOfTheStructure)
{
    struct Atom {
        std::uint8_t element;
        std::array<double, 3> f;
        float occupancy;
    };
    const auto cellAtoms = [](const std::string& relative) {
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome =
            importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, {}, 0, ImportKind::Structure);
        std::vector<Atom> atoms;
        EXPECT_EQ(outcome.failure, ImportFailure::None) << relative << outcome.errorsReport;
        if (outcome.structures.empty())
            return atoms;
        std::shared_ptr<Structure> s = outcome.structures[0].lock();
        sortPoolsIfRequested(*s);
        std::shared_lock hold(s->lock);
        for (const entt::entity e : s->entityLists.allUnitCellAtoms) {
            const AtomEntity atom(s.get(), e);
            atoms.push_back({atom.getElement(), atom.getFractionalCoordinate(), atom.getOccupancy()});
        }
        std::sort(atoms.begin(), atoms.end(), [](const Atom& a, const Atom& b) {
            return std::tie(a.element, a.f) < std::tie(b.element, b.f);
        });
        return atoms;
    };
    const std::vector<Atom> shelxAtoms = cellAtoms("shelx/mixed_special_sites.res");
    const std::vector<Atom> cifAtoms = cellAtoms("cif/mixed_special_sites.cif");
    ASSERT_EQ(shelxAtoms.size(), 18u);
    ASSERT_EQ(cifAtoms.size(), shelxAtoms.size());
    for (std::size_t i = 0; i < cifAtoms.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shelxAtoms[i].element, cifAtoms[i].element);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(shelxAtoms[i].f[k], cifAtoms[i].f[k], 1e-12);
        EXPECT_FLOAT_EQ(shelxAtoms[i].occupancy, cifAtoms[i].occupancy);
    }
}

TEST(ShelxReader, AtomLinesDisplacementsAndTexts)
{
    const std::string text = shelx("ZERR 4 0.001 0.002 0.003 0 0 0\nREM a\nREM b\n",
        "C1 1 0.1 0.2 0.3 11.0 0.02 0.03 =\n   0.04 0.001 0.002 0.003\n"
        "H1 2 0.1 0.2 0.3 11.0 -1.5\n"
        "O1 3 0.5 0.5 0.5 11.0 0.05\n"
        "C1234 1 0.1 0.2 0.3\n"
        "DFIX 1.54 C1 C2\n"
        "Q1 1 0.3 0.3 0.3 11.0 0.05 1.23\n",
        "");
    ShelxRun run(text);
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.name(), "test");
    EXPECT_EQ(getSceneContext(run.at()).note, "a\nb");
    auto sites = run.sites();
    ASSERT_EQ(sites.size(), 3u);  // the Q peak makes no atom with the default options
    EXPECT_EQ(sites[0].getStyle(), 2);
    const auto u = sites[1].getDisplacement();
    EXPECT_NEAR(u.uij[0], 1.5 * 0.03, 1e-12);  // riding on the anisotropic atom's Ueq
    EXPECT_EQ(sites[2].getStyle(), 1);
    EXPECT_EQ(run.reader.flags()[11], 1);
    EXPECT_NE(getUnitCellContext(run.at())->cellParametersText.find("11.000(2)"), std::string::npos)
        << getUnitCellContext(run.at())->cellParametersText;
}

// A riding atom's Uiso is its factor times SHELXL's Ueq of the atom before it, a third of the
// trace of the Cartesian tensor: in a cell with β = 120° the tensor U11 0.02, U22 0.03, U33 0.04,
// U23 0.001, U13 0.005, U12 0.003 has Ueq = ((U11 + U33 + 2·U13·cos β) / sin²β + U22) / 3
// = 0.034444 (the Uij with cosines alone give 0.028333). Its Cartesian tensor keeps that trace.
TEST(ShelxReader, RidingAtomTakesTheEquivalentIsotropicDisplacement)
{
    ShelxRun run("TITL m\nCELL 0.71073 10 11 12 90 120 90\nSFAC C H\n"
                 "C1 1 0.1 0.2 0.3 11.0 0.02 0.03 0.04 0.001 0.005 0.003\nH1 2 0.15 0.2 0.3 11.0 -1.2\nEND\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    auto sites = run.sites();
    ASSERT_EQ(sites.size(), 2u);
    const double ueq = ((0.02 + 0.04 + 2 * 0.005 * -0.5) / 0.75 + 0.03) / 3.0;
    const auto carbon = sites[0].getDisplacement();
    EXPECT_NEAR((carbon.cartesianU[0] + carbon.cartesianU[1] + carbon.cartesianU[2]) / 3.0, ueq, 1e-9);
    EXPECT_NEAR(sites[1].getDisplacement().uij[0], 1.2 * ueq, 1e-9);
}

// PART n puts the atoms up to the next PART into disorder group n (no assembly); PART 0 or PART
// alone ends the part, and an unreadable number is a warning that leaves the atoms outside any.
TEST(ShelxReader, PartsAreDisorderGroups)
{
    ShelxRun run(shelx("", "C1 1 0.1 0.2 0.3\nPART 1\nC2 1 0.2 0.2 0.3\nPART 2 -31\nC3 1 0.2 0.25 0.3\n"
        "PART -1\nC4 1 0.3 0.2 0.3\nPART\nC5 1 0.4 0.2 0.3\nPART 2\nC6 1 0.5 0.2 0.3\nPART 0\n"
        "C7 1 0.6 0.2 0.3\nPART X\nC8 1 0.7 0.2 0.3\n"));
    ASSERT_TRUE(run.ok()) << run.firstError();
    const auto sites = run.sites();
    ASSERT_EQ(sites.size(), 8u);
    const std::string_view groups[] = {"", "1", "2", "-1", "", "2", "", ""};
    for (std::size_t i = 0; i < sites.size(); ++i) {
        EXPECT_EQ(sites[i].getDisorderGroup(), groups[i]) << i;
        EXPECT_EQ(sites[i].getDisorderAssembly(), "") << i;
    }
    EXPECT_NE(run.firstWarning().find("PART X"), std::string::npos) << run.firstWarning();
}

// An atom whose coordinate is written as no number ("nan", "-inf") cannot be placed; it used to
// vanish without a word, as if its line were none. The warning names the line and the atom; the
// other atoms load.
TEST(ShelxReader, AtomWithoutANumberForACoordinateIsNamedInAWarning)
{
    ShelxRun run(shelx("", "C1 1 0.1 0.2 0.3\nC2 1 nan 0.2 0.3 11.0 0.05\nO3 3 0.1 -INF 0.3\nH4 2 0.5 0.5 0.5\n"));
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.sites().size(), 2u);
    EXPECT_EQ(run.reader.warnings(), (std::vector<std::string>{
        "Line 5: the atom 'C2' has a coordinate that is not a number and was left out.",
        "Line 6: the atom 'O3' has a coordinate that is not a number and was left out."}));
}

TEST(ShelxReader, QPeaksAfterEnd)
{
    StructureList list;
    ShelxReader reader;
    ShelxImportOptions options;
    options.readQPeaksAfterEnd = 1;
    options.maxQPeaks = 2;
    const std::string text = shelx("", "C1 1 0.1 0.2 0.3\n") + "Q1 1 0.3 0.3 0.3 11.0 0.05 1.23\nQ2 1 0.4 0.3 0.3 11.0 0.05 "
        "1.1\nQ3 1 0.5 0.3 0.3 11.0 0.05 0.9\n";
    std::istringstream in(text);
    const ReaderOptionMap map{{0x53484C58u, &options}};
    ImportResult result = reader.read(in, list, "t.res", map);
    ASSERT_TRUE(result.present());
    Structure& s = *result.structures()[0];
    sortPoolsIfRequested(s);
    const auto sites = s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    ASSERT_EQ(sites.size(), 3u);
    AtomEntity q(&s, sites[1]);
    EXPECT_EQ(q.getElement(), 0);
    EXPECT_EQ(q.getStyle(), 0);
    EXPECT_EQ(q.getNoteView(), "1.23 e/A³");
}

TEST(ShelxReader, RealFiles)
{
    struct Case
    {
        const char* file;
        unsigned group;
    } cases[] = {{"shelx/p21c.res", 14}, {"shelx/2240189.res", 167}, {"shelx/thpp.ins", 14}};
    for (const Case& c : cases) {
        ShelxRun run(readFixture(c.file));
        ASSERT_TRUE(run.ok()) << c.file << run.firstError();
        EXPECT_EQ(run.code() / 100, c.group) << c.file;
        EXPECT_FALSE(run.sites().empty()) << c.file;
    }
}

// The labels of a refinement stay as its file writes them (CL1 and its disorder alternative
// CL1', FE1, H1B), so that sites and their images can be compared with the refinement listing:
// the import renames none of the sites, and every unit-cell and displayed atom carries the
// label of its site.
TEST(ShelxReader, RealFilesKeepTheirLabelsThroughTheImport)
{
    for (const char* file : {"real/shelx/p21c.res", "real/shelx/2240189.res", "real/shelx/thpp.ins"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> written;
        {
            ShelxRun run(readFixture(file));
            ASSERT_TRUE(run.ok()) << run.firstError();
            for (AtomEntity& site : run.sites())
                written.push_back(site.getTag());
        }
        ASSERT_FALSE(written.empty());
        StructureList list;
        FileImporter importer;
        createFileImporter(importer, false);
        const ImportOutcome outcome =
            importFile(importer, list, std::string(QUORVIN_TEST_DATA_DIR) + "/" + file, {}, 0, ImportKind::Structure);
        ASSERT_FALSE(outcome.structures.empty()) << outcome.errorsReport;
        std::shared_ptr<Structure> s = outcome.structures[0].lock();
        sortPoolsIfRequested(*s);
        std::vector<std::string> sites;
        for (const entt::entity e : s->entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms))
            sites.push_back(AtomEntity(s.get(), e).getTag());
        EXPECT_EQ(sites, written);
        std::size_t images = 0;
        for (const auto list : {&EntityLists::allUnitCellAtoms, &EntityLists::visibleAtoms})
            for (const entt::entity e : s->entityLists.copyOf(list)) {
                const std::string tag = AtomEntity(s.get(), e).getTag();
                EXPECT_NE(std::find(written.begin(), written.end(), tag), written.end()) << tag;
                ++images;
            }
        EXPECT_GT(images, written.size());
    }
    // The reader's labels are the file's own spelling.
    ShelxRun run(readFixture("real/shelx/2240189.res"));
    ASSERT_TRUE(run.ok());
    std::vector<std::string> tags;
    for (AtomEntity& site : run.sites())
        tags.push_back(site.getTag());
    EXPECT_NE(std::find(tags.begin(), tags.end(), "CL1'"), tags.end());
    EXPECT_NE(std::find(tags.begin(), tags.end(), "H1B"), tags.end());
}

}  // namespace

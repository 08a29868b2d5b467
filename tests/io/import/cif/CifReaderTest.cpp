// The CIF reader: scanner rules, metadata, space-group decisions, atom loops and the build.
#include "CifReaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <shared_mutex>

#include "io/import/driver/FileImporter.h"
#include "io/import/driver/ImportDriver.h"

namespace {

std::string readFixture(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole import of a fixture, as a user opens it: reader, expansion and the default view.
struct ImportedFixture
{
    StructureList list;
    ImportOutcome outcome;
    std::shared_ptr<Structure> structure;

    enum PathKind { BelowTestData, Absolute };

    explicit ImportedFixture(const std::string& path, PathKind kind = BelowTestData)
    {
        FileImporter importer;
        createFileImporter(importer, false);
        const std::string file = kind == Absolute ? path : std::string(QUORVIN_TEST_DATA_DIR) + "/" + path;
        outcome = importFile(importer, list, file, {}, 0, ImportKind::Structure);
        if (!outcome.structures.empty())
            structure = outcome.structures[0].lock();
    }

    std::vector<std::array<double, 3>> cellAtoms()
    {
        sortPoolsIfRequested(*structure);
        std::vector<std::array<double, 3>> out;
        for (entt::entity e : structure->entityLists.copyOf(&EntityLists::allUnitCellAtoms)) {
            std::shared_lock hold(structure->lock);
            out.push_back(AtomEntity(structure.get(), e).getFractionalCoordinate());
        }
        return out;
    }
};

std::string metadata(Structure& s, const std::string& key)
{
    const auto& values = getMetadataContext(s).values;
    const auto it = values.find(key);
    return it == values.end() ? std::string("<none>") : it->second;
}

TEST(CifReader, NaClFixture)
{
    CifRun run(readFixture("cif/NaCl.cif"));
    ASSERT_EQ(run.count(), 1u);
    EXPECT_EQ(run.name(0), "NaCl");
    EXPECT_EQ(run.code(0), 22500u);
    EXPECT_EQ(run.reader.flags()[29], 1);
    for (std::size_t byte : {1u, 5u, 7u, 9u})
        EXPECT_EQ(run.reader.flags()[byte], 1) << byte;
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 2u);
    Structure& s = run.at(0);
    EXPECT_EQ(sites[1].getTag(), "Cl1");  // takes the structure lock itself
    std::shared_lock hold(s.lock);
    EXPECT_EQ(sites[0].getElement(), 11);
    EXPECT_EQ(sites[1].getElement(), 17);
    EXPECT_EQ(sites[1].getSiteId(), 2u);
    EXPECT_NEAR(sites[1].getCoordinate()[0], 2.82, 1e-9);
    EXPECT_NEAR(getUnitCellContext(s)->cellParameters.a, 5.64, 1e-12);
    // The model's own text, which an undo step rebuilds the same from the numbers; the file's
    // figures stay in the metadata.
    EXPECT_EQ(getUnitCellContext(s)->cellParametersText, "5.640, 5.640, 5.640, 90, 90, 90");
    EXPECT_EQ(metadata(s, "_chemical_name_common"), "rock salt");
    EXPECT_EQ(metadata(s, "_cell_length_a"), "5.64");
}

TEST(CifReader, ScannerTable)
{
    {
        CifRun run("_cell_length_a 5\nloop_\n_atom_site_label\n");
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("No structure(s) found. Missing 'data_' keyword."));
    }
    {
        CifRun run(cifBlock("a b", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n")));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.name(0).rfind("Structure ", 0), 0u) << run.name(0);
        EXPECT_EQ(run.reader.flags()[29], 0);
    }
    for (const char* header : {"DATA_X", "Data_X", "data_X"}) {
        std::string text = cifBlock("X", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n"));
        text.replace(0, 6, header);
        CifRun run(text);
        EXPECT_EQ(run.count(), 1u) << header;
    }
    {
        // mmCIF refuses the whole file, even after a complete block.
        const std::string good = cifBlock("ok", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n"));
        CifRun run(good + "data_mm\n_cell.length_a 5.4\n");
        EXPECT_EQ(run.count(), 0u);
        EXPECT_FALSE(run.result.present());
        EXPECT_EQ(run.reader.errors(), std::vector<std::string>{"The mmCIF format is not supported."});
    }
    {
        // A loop ends before a tag line, which is then read as a tag.
        CifRun run("data_L\n_cell_length_b 5\n_cell_length_c 5\n_space_group_IT_number 1\n" +
                   atomLoop("C1 C 0 0 0\n") + "_cell_length_a 5.0\n");
        ASSERT_EQ(run.count(), 1u);
        EXPECT_DOUBLE_EQ(getUnitCellContext(run.at(0))->cellParameters.a, 5.0);
    }
    {
        // A comment behind a loop tag is white space: the loop is still an atom-site loop.
        CifRun run(cifBlock("C", "_space_group_IT_number 1\nloop_\n_atom_site_label # comment\n_atom_site_fract_x\n"
                                 "_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n"));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.sites(0).size(), 1u);
    }
    {
        // Two blocks, only the second with atoms: one structure.
        CifRun run("data_first\n_cell_length_a 3\n" +
                   cifBlock("second", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n")));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.name(0), "second");
    }
}

TEST(CifReader, MetadataValues)
{
    const std::string text = cifBlock("M",
        "_space_group_IT_number 1\n"
        "_journal_year ?\n"
        "_chemical_name_mineral rock salt\n"
        "_publ_section_title\n; text\nmore text\n;\n"
        "_publ_section_comment\n\n"
        "_chemical_compound_source\n'quoted one'\n"
        "_exptl_crystal_colour 'red\\%'\n"
        "_refine_special_details 'C\\\\db O and \\a ^3^'\n" +
        atomLoop("C1 C 0 0 0\n"));
    CifRun run(text);
    ASSERT_EQ(run.count(), 1u);
    Structure& s = run.at(0);
    EXPECT_EQ(metadata(s, "_journal_year"), "<none>");
    EXPECT_EQ(metadata(s, "_chemical_name_mineral"), "rock salt");
    EXPECT_EQ(metadata(s, "_publ_section_title"), "more text");
    EXPECT_EQ(metadata(s, "_publ_section_comment"), "<none>");
    EXPECT_EQ(metadata(s, "_chemical_compound_source"), "quoted one");
    EXPECT_EQ(metadata(s, "_exptl_crystal_colour"), "red\u00B0");
    EXPECT_EQ(metadata(s, "_refine_special_details"), "C=O and \u03B1 \u00B3");
}

TEST(CifReader, TextFieldLinesStayOneValue)
{
    // Lines of a text field are the field's value, whatever they begin with: no tag, loop or
    // block of theirs reaches the structure or its metadata.
    const std::string text = cifBlock("T", "_space_group_IT_number 1\n_shelx_res_file\n;\n_cell_length_a 7\n"
                                           "loop_\n_atom_site_aniso_label\ndata_inner\n;\n_chemical_name_common salt\n" +
                                               atomLoop("C1 C 0 0 0\n"));
    CifRun run(text);
    ASSERT_EQ(run.count(), 1u) << (run.reader.errors().empty() ? "" : run.reader.errors()[0]);
    EXPECT_DOUBLE_EQ(getUnitCellContext(run.at(0))->cellParameters.a, 5.0);
    EXPECT_EQ(metadata(run.at(0), "_shelx_res_file"), "_cell_length_a 7\nloop_\n_atom_site_aniso_label\ndata_inner");
    EXPECT_EQ(metadata(run.at(0), "_atom_site_aniso_label"), "<none>");
    EXPECT_EQ(metadata(run.at(0), "_chemical_name_common"), "salt");   // the scan goes on behind the field
    EXPECT_TRUE(run.reader.warnings().empty()) << ::testing::PrintToString(run.reader.warnings());

    // A field never closed is read as before, line by line, and said so.
    CifRun open(cifBlock("U", "_space_group_IT_number 1\n_publ_section_title\n;\nA title\n" + atomLoop("C1 C 0 0 0\n")));
    ASSERT_EQ(open.count(), 1u);
    EXPECT_TRUE(open.hasWarning("The text field on line 7 in structure 'U' is never closed."))
        << (open.reader.warnings().empty() ? "" : open.reader.warnings()[0]);
}

TEST(CifReader, SpaceGroupDecisions)
{
    const std::string atoms = atomLoop("C1 C 0.1 0.2 0.3\n");
    {
        CifRun run(cifBlock("a", "_space_group_IT_number 14\n_symmetry_space_group_name_H-M 'P 21/m'\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.code(0), 1400u);
        EXPECT_TRUE(run.hasWarning("Error parsing Hermann-Mauguin symbol."));
    }
    {
        CifRun run(cifBlock("b", "_symmetry_space_group_name_H-M 'P 21/m'\n_space_group_IT_number 14\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.code(0), 1100u);
        EXPECT_TRUE(run.reader.warnings().empty());
    }
    {
        // Only a symmetry loop: the one setting of two operations holding both.
        CifRun run(cifBlock("c", "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.code(0), 200u);
    }
    {
        // Unquoted operations are split at their blanks: 'x,' is malformed and the parse stops.
        CifRun run(cifBlock("d", "loop_\n_symmetry_equiv_pos_as_xyz\nx, y, z\n-x, -y, -z\n" + atoms));
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("Error parsing loop_ command in structure 'd'. Parsing stopped."));
    }
    {
        // A Hall symbol must match exactly, case included.
        CifRun exact(cifBlock("e", "_space_group_name_Hall '-P 2ybc'\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(exact.count(), 1u);
        EXPECT_EQ(exact.code(0), 1400u);
        CifRun lower(cifBlock("f", "_space_group_name_Hall '-p 2ybc'\n" + atoms));
        EXPECT_EQ(lower.count(), 0u);
        EXPECT_TRUE(lower.hasWarning("Space group of structure 'f' could not be determined."));
        EXPECT_TRUE(lower.hasError("The structure 'f' could not be loaded."));
    }
    {
        CifRun run(cifBlock("g", "_cell_length_a ?\n_space_group_IT_number 1\n" + atoms));
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("Error parsing cell parameters in structure 'g'. Parsing stopped."));
    }
    for (const char* bad : {"0", "231", "1234"}) {
        CifRun run(cifBlock("h", std::string("_space_group_IT_number ") + bad + "\n" + atoms));
        EXPECT_TRUE(run.hasError("Error parsing space group in structure 'h'.")) << bad;
    }
    {
        CifRun run(cifBlock("i", "_symmetry_cell_setting 'monoclinic'\n_symmetry_cell_setting monoclinic-b\n"
                                 "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n"
                                 "'x, -y+1/2, z+1/2'\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.code(0), 1400u);
        EXPECT_TRUE(run.hasWarning("Error parsing cell setting. Parsing stopped."));
    }
    {
        CifRun run(cifBlock("j", "_cell_length_a 5.4307(2)\n_space_group_IT_number '14'\n_space_group_IT_number 1\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.code(0), 100u);
        EXPECT_NEAR(getUnitCellContext(run.at(0))->cellParameters.sigmaA, 0.0002, 1e-12);
    }
}

TEST(CifReader, BuildChecks)
{
    {
        // P -1: the inverted copy of a site is the same site; ids are renumbered without gaps.
        CifRun run(cifBlock("p", "_space_group_IT_number 2\n" +
                                     atomLoop("C1 C 0.1 0.2 0.3\nC2 C -0.1 -0.2 -0.3\nO1 O 0.4 0.1 0.2\n")));
        ASSERT_EQ(run.count(), 1u);
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 2u);
        EXPECT_EQ(sites[0].getTag(), "C1");
        EXPECT_EQ(sites[1].getTag(), "O1");
        std::shared_lock hold(run.at(0).lock);
        EXPECT_EQ(sites[1].getSiteId(), 2u);
        EXPECT_EQ(sites[1].getAtomId(), 2u);
    }
    {
        // A mixed site: both elements stay, each a site of its own.
        CifRun run(cifBlock("m", "_space_group_IT_number 1\n" + atomLoop("Fe1 Fe 0.1 0.1 0.1\nNi1 Ni 0.1 0.1 0.1\n")));
        ASSERT_EQ(run.count(), 1u);
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 2u);
        EXPECT_EQ(sites[1].getTag(), "Ni1");
        EXPECT_TRUE(run.reader.warnings().empty());
    }
    {
        CifRun run(cifBlock("s", "_space_group_IT_number 1\n" + labelLoop("_atom_site_occupancy\nC1 0 0 0 1.0001\n")));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_TRUE(run.hasWarning("SOF of atom site 'C1' is invalid (1.000)."));
    }
    {
        CifRun run("data_z\n_cell_length_a 0\n_cell_length_b 1\n_cell_length_c 1\n_space_group_IT_number 1\n" +
                   atomLoop("C1 C 0 0 0\n"));
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("The cell of structure 'z' is degenerate: a = 0 Å, b = 1 Å, c = 1 Å, \u03B1 = 90\u00B0, "
                                 "\u03B2 = 90\u00B0, \u03B3 = 90\u00B0 enclose no volume."));
    }
    // Fractional sites without the cell lengths are refused, never put into a made-up 1 Å cell;
    // angles the file leaves out are 90°.
    struct Missing
    {
        const char* cell;
        const char* error;
    };
    const Missing missing[] = {
        {"", "The cell of structure 'n' is incomplete: _cell_length_a, _cell_length_b, _cell_length_c missing."},
        {"_cell_length_a 5\n_cell_length_c 5\n", "The cell of structure 'n' is incomplete: _cell_length_b missing."},
    };
    for (const Missing& m : missing) {
        CifRun run(std::string("data_n\n") + m.cell + "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n"));
        EXPECT_EQ(run.count(), 0u) << m.cell;
        EXPECT_TRUE(run.hasError(m.error)) << m.cell;
    }
    {
        CifRun run("data_n\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_space_group_IT_number 1\n" +
                   atomLoop("C1 C 0 0 0\n"));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_NEAR(getUnitCellContext(run.at(0))->cellParameters.beta, std::acos(0.0), 1e-12);
    }
}

// Listed sites that the space group maps onto one another are one site: the hydrogens of a
// methyl group on a threefold axis, listed at a third each, make one full site that the cell holds
// three times (they kept a third of their hydrogen before), a third rounded up makes a full site
// without an invalid-occupancy warning, and an oxygen listed twice in full stays one full oxygen.
TEST(CifReader, SitesThatAreImagesOfOneAnotherAddTheirOccupancies)
{
    struct Case {
        const char* third;   // the occupancy each hydrogen is listed with
        float site;          // of the hydrogen site that stays
    };
    const std::string text = readFixture("cif/methyl_on_threefold_axis.cif");
    for (const Case& c : {Case{"0.3333", 0.9999f}, Case{"0.334", 1.0f}}) {
        SCOPED_TRACE(c.third);
        std::string cif = text;
        for (std::size_t at = cif.find(" 0.3333\n"); at != std::string::npos; at = cif.find(" 0.3333\n", at + 1))
            cif.replace(at + 1, 6, c.third);
        const std::string path = std::string(std::getenv("TMPDIR")) + "/methyl.cif";
        std::ofstream(path, std::ios::binary) << cif;
        ImportedFixture f(path, ImportedFixture::Absolute);
        ASSERT_TRUE(f.structure) << f.outcome.errorsReport;
        Structure& s = *f.structure;
        sortPoolsIfRequested(s);
        std::map<std::string, float> sites;
        std::map<uint8_t, double> content;
        for (entt::entity e : s.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms)) {
            const std::string tag = AtomEntity(&s, e).getTag();
            std::shared_lock hold(s.lock);
            sites[tag] = AtomEntity(&s, e).getOccupancy();
        }
        {
            std::shared_lock hold(s.lock);
            for (entt::entity e : s.entityLists.allUnitCellAtoms)
                content[AtomEntity(&s, e).getElement()] += AtomEntity(&s, e).getOccupancy();
        }
        EXPECT_EQ(sites.size(), 3u);
        EXPECT_NEAR(sites["H1A"], c.site, 1e-6f);
        EXPECT_FLOAT_EQ(sites["O1"], 1.0f);
        EXPECT_NEAR(content[6], 1.0, 1e-6);
        EXPECT_NEAR(content[1], 3 * c.site, 1e-5);   // one full place in three images
        EXPECT_NEAR(content[8], 3.0, 1e-6);
        EXPECT_EQ(f.outcome.warningsReport.find("SOF"), std::string::npos) << f.outcome.warningsReport;
    }
}

TEST(CifReader, AtomSiteColumns)
{
    {
        CifRun run(cifBlock("o", "_space_group_IT_number 1\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                 "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                                 "Fe1 Fe3+ 0.25 0.25 0.25 1\nFe2 Fe 0.5 0.5 0.5 0.5\n"));
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 2u);
        Structure& s = run.at(0);
        std::shared_lock hold(s.lock);
        EXPECT_EQ(sites[0].getElement(), 26);
        EXPECT_FALSE(s.registry.all_of<Scene::OccupancyComponent>(sites[0].entity));
        EXPECT_FLOAT_EQ(sites[1].getOccupancy(), 0.5f);
    }
    {
        // Elements from labels when there is no type-symbol column.
        CifRun run(cifBlock("l", "_space_group_IT_number 1\n" + labelLoop("C12 0.1 0 0\nCl3 0.2 0 0\nOW1 0.3 0 0\n"
                                 "WAT5 0.4 0 0\n")));
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 4u);
        std::shared_lock hold(run.at(0).lock);
        EXPECT_EQ(sites[0].getElement(), 6);
        EXPECT_EQ(sites[1].getElement(), 17);
        EXPECT_EQ(sites[2].getElement(), 8);
        EXPECT_EQ(sites[3].getElement(), 8);
        EXPECT_EQ(sites[3].getAttachedHydrogens(), 2);
    }
    {
        // B 1.579 gives U 0.020 and the ellipsoid style; 'Uani' gives no isotropic value.
        CifRun run(cifBlock("u", "_space_group_IT_number 1\n" + labelLoop("_atom_site_B_iso_or_equiv\nC1 0.1 0 0 1.579\n")));
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 1u);
        std::shared_lock hold(run.at(0).lock);
        EXPECT_NEAR(sites[0].getDisplacement().uij[0], 1.579 * 0.012665147955292222, 1e-12);
        EXPECT_EQ(sites[0].getStyle(), static_cast<int>(AtomStyle::Ellipsoid));
        CifRun uani(cifBlock("v", "_space_group_IT_number 1\n" + labelLoop("_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n"
                                  "C1 0.1 0 0 0.02 Uani\n")));
        const std::vector<AtomEntity> anisoSites = uani.sites(0);
        std::shared_lock hold2(uani.at(0).lock);
        EXPECT_FALSE(uani.at(0).registry.all_of<Scene::AtomDisplacementComponent>(anisoSites[0].entity));
    }
    {
        // Oxidation numbers: from the atom-type loop (clamped and cut), a byte column left out when
        // outside -128..127.
        CifRun run(cifBlock("x", "_space_group_IT_number 1\nloop_\n_atom_type_symbol\n_atom_type_oxidation_number\n"
                                 "Mn 12\nO -2.5\nFe3+ 3\n" + atomLoop("Mn1 Mn 0 0 0\nO1 O 0.5 0 0\nFe1 Fe3+ 0 0.5 0\n")));
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 3u);
        std::shared_lock hold(run.at(0).lock);
        EXPECT_EQ(sites[0].getOxidationState(), 9);
        EXPECT_EQ(sites[1].getOxidationState(), -2);
        EXPECT_EQ(sites[2].getOxidationState(), 3);

        CifRun big(cifBlock("y", "_space_group_IT_number 1\n" + labelLoop("_atom_type_oxidation_number\n"
                                 "Fe1 0 0 0 300\nFe2 0.5 0 0 -2\n")));
        const std::vector<AtomEntity> bigSites = big.sites(0);
        ASSERT_EQ(bigSites.size(), 2u);
        std::shared_lock hold2(big.at(0).lock);
        EXPECT_FALSE(big.at(0).registry.all_of<Scene::OxidationStateComponent>(bigSites[0].entity));
        EXPECT_EQ(bigSites[1].getOxidationState(), -2);
    }
    {
        // A packet continued on the next line; one value too many leaves the last packet short.
        CifRun joined(cifBlock("r", "_space_group_IT_number 1\n" + atomLoop("O1 O\n0.1 0.2 0.3\n")));
        EXPECT_EQ(joined.sites(0).size(), 1u);
        CifRun split(cifBlock("q", "_space_group_IT_number 1\n" + atomLoop("O1 O 0.1\n0.2 0.3 1.0\n")));
        EXPECT_EQ(split.count(), 0u);
        EXPECT_TRUE(split.hasError(
            "The loop_ on line 6 in structure 'q' holds 6 values, which is not a multiple of its 5 tags."));
    }
}

// The disorder assembly and group of each site; '.', '?' and group 0 mean none, and a group
// without an assembly keeps an empty one. The real file's butyl groups: assembly A, groups 1 and 2.
TEST(CifReader, DisorderAssemblyAndGroup)
{
    CifRun run(cifBlock("d", "_space_group_IT_number 1\n" + labelLoop("_atom_site_disorder_assembly\n"
        "_atom_site_disorder_group\nC1 0.1 0 0 A 1\nC2 0.2 0 0 A 2\nC3 0.3 0 0 . .\nC4 0.4 0 0 B ?\n"
        "C5 0.5 0 0 ? -1\nC6 0.6 0 0 A 0\nC7 0.7 0 0 LONGASSEMBLY 2\n")));
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 7u);
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"A", "1"}, {"A", "2"}, {"", ""}, {"", ""}, {"", "-1"}, {"", ""}, {"LONGASSE", "2"}};
    std::shared_lock hold(run.at(0).lock);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        EXPECT_EQ(sites[i].getDisorderAssembly(), expected[i].first) << i;
        EXPECT_EQ(sites[i].getDisorderGroup(), expected[i].second) << i;
    }
    EXPECT_TRUE(run.hasWarning("Disorder code 'LONGASSEMBLY' of atom site 'C7' is longer than 8 characters; its "
        "first 8 are kept."));

    CifRun real(readFixture("cif/1004001_C2c_disorder.cif"));
    std::map<std::string, int> groups;
    for (const AtomEntity& site : real.sites(0))
        ++groups[std::string(site.getDisorderAssembly()) + "/" + std::string(site.getDisorderGroup())];
    const std::map<std::string, int> counts = {{"/", 66}, {"A/1", 13}, {"A/2", 13}, {"B/1", 22}, {"B/2", 22},
                                               {"C/1", 26}, {"C/2", 26}};   // sites of no group: 66
    EXPECT_EQ(groups, counts);
}

TEST(CifReader, AnisotropicLoopAppliedAtBuild)
{
    CifRun run(cifBlock("a", "_space_group_IT_number 1\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_B_11\n"
                             "_atom_site_aniso_B_22\n_atom_site_aniso_B_33\n_atom_site_aniso_B_12\n_atom_site_aniso_B_13\n"
                             "_atom_site_aniso_B_23\nC1 1 2 3 0 0 0\nC2 ? 1 1 0 0 0\n" + atomLoop("C1 C 0 0 0\n")));
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 1u);
    std::shared_lock hold(run.at(0).lock);
    EXPECT_NEAR(sites[0].getDisplacement().uij[1], 2 * 0.012665147955292222, 1e-12);
    EXPECT_EQ(sites[0].getStyle(), static_cast<int>(AtomStyle::EllipsoidWithLines));
}

TEST(CifReader, LargeDisplacementsDrawnAsSpheresWithAWarning)
{
    // Uiso 0.6 above the threshold of 0.5 Å², 0.5 at it; a site at 0.8 from the aniso loop.
    CifRun run(cifBlock("l", "_space_group_IT_number 1\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
                             "_atom_site_aniso_U_22\n_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n"
                             "_atom_site_aniso_U_23\nC3 0.8 0.8 0.8 0 0 0\n" +
                             labelLoop("_atom_site_U_iso_or_equiv\nC1 0.1 0 0 0.6\nC2 0.5 0 0 0.5\nC3 0 0.5 0 0.1\n")));
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 3u);
    {
        std::shared_lock hold(run.at(0).lock);
        EXPECT_EQ(sites[0].getStyle(), static_cast<int>(AtomStyle::Sphere));
        EXPECT_EQ(sites[1].getStyle(), static_cast<int>(AtomStyle::Ellipsoid));
        EXPECT_EQ(sites[2].getStyle(), static_cast<int>(AtomStyle::Sphere));
    }
    EXPECT_TRUE(run.hasWarning("UEq of atom site 'C1' is very large (0.60 \u00C5\u00B2)."));
    EXPECT_TRUE(run.hasWarning("UEq of atom site 'C3' is very large (0.80 \u00C5\u00B2)."));
    EXPECT_FALSE(run.hasWarning("UEq of atom site 'C2' is very large (0.50 \u00C5\u00B2)."));
}

TEST(CifReader, LoopValuesAreAStreamOfTokens)
{
    CifRun run(readFixture("cif/loop_packets.cif"));
    ASSERT_EQ(run.count(), 1u) << (run.reader.errors().empty() ? "" : run.reader.errors().front());
    EXPECT_TRUE(run.reader.warnings().empty());
    EXPECT_EQ(run.code(0), 1701u);  // the four operators, two to a line: P 21 2 2
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 5u);
    struct Expected
    {
        const char* label;
        int element;
        std::array<double, 3> fractional;
        float occupancy;
    };
    const Expected expected[] = {{"Na1", 11, {0.10, 0.20, 0.30}, 1.0f}, {"Cl1", 17, {0.40, 0.25, 0.15}, 1.0f},
        {"O1", 8, {0.11, 0.22, 0.33}, 1.0f}, {"C 2", 6, {0.6, 0.7, 0.8}, 0.75f}, {"N1", 7, {0.05, 0.45, 0.85}, 0.5f}};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(sites[i].getTag(), expected[i].label);
        std::shared_lock hold(run.at(0).lock);
        EXPECT_EQ(sites[i].getElement(), expected[i].element);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(sites[i].getFractionalCoordinate()[k], expected[i].fractional[k]);
        EXPECT_FLOAT_EQ(sites[i].getOccupancy(), expected[i].occupancy);
    }
    // The tag behind the last value ends the loop and is read as a tag.
    EXPECT_EQ(metadata(run.at(0), "_journal_year"), "2024");
}

TEST(CifReader, LoopTokenEdges)
{
    const std::string cell = "_space_group_IT_number 1\n";
    {
        // Tags and values on the keyword's own line; a tag behind a value on one line ends the loop.
        CifRun run(cifBlock("k", cell + "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y "
                                        "_atom_site_fract_z C1 0.1 0.2 0.3 _cell_length_a 7\n"));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.sites(0).size(), 1u);
        EXPECT_DOUBLE_EQ(getUnitCellContext(run.at(0))->cellParameters.a, 7.0);
    }
    {
        // A quote inside a word, or not followed by white space, belongs to the value.
        CifRun run(cifBlock("q", cell + atomLoop("C1' C 0.1 0.2 0.3\n'O'2' O 0.4 0.5 0.6\n")));
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 2u);
        EXPECT_EQ(sites[0].getTag(), "C1'");
        EXPECT_EQ(sites[1].getTag(), "O'2");
    }
    {
        // Blank lines are white space too, not the end of the loop.
        CifRun run(cifBlock("b", cell + atomLoop("C1 C 0.1 0.2 0.3\n\nC2 C 0.4 0.5 0.6\n")));
        EXPECT_EQ(run.sites(0).size(), 2u);
    }
    {
        // A text field left open in a loop the reader uses stops the parse with its line.
        CifRun run(cifBlock("t", cell + atomLoop("C1 C 0.1 0.2\n;\n0.3\n")));
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("The text field on line 13 in structure 't' is never closed."));
        EXPECT_TRUE(run.hasError("Error parsing loop_ command in structure 't'. Parsing stopped."));
    }
    {
        // In a loop the reader does not use, a short packet or an open text field is a warning;
        // the loop ends there and the rest of the file is read.
        CifRun run(cifBlock("w", cell + "loop_\n_geom_bond_atom_site_label_1\n_geom_bond_distance\nC1 1.5 C2\n" +
                                       "loop_\n_publ_author_name\n;\nopen\n" + atomLoop("C1 C 0.1 0.2 0.3\n")));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.sites(0).size(), 1u);
        EXPECT_TRUE(run.hasWarning(
            "The loop_ on line 6 in structure 'w' holds 3 values, which is not a multiple of its 2 tags."));
        EXPECT_TRUE(run.hasWarning("The text field on line 12 in structure 'w' is never closed."));
    }
}

TEST(CifReader, LoopValueCountNotAMultipleIsAnError)
{
    CifRun run(readFixture("cif/loop_value_count_malformed.cif"));
    EXPECT_EQ(run.count(), 0u);
    EXPECT_FALSE(run.result.present());
    EXPECT_EQ(run.reader.errors(),
        (std::vector<std::string>{
            "The loop_ on line 7 in structure 'broken' holds 9 values, which is not a multiple of its 5 tags.",
            "Error parsing loop_ command in structure 'broken'. Parsing stopped.", "No structure(s) found."}));
}

TEST(CifReader, ListedOperationsDecideTheSetting)
{
    // Origin choice 2 of F d -3 m, the symbol before and after the operators: 8 silicon atoms in
    // the cell, not the 16 that origin choice 1 makes of a site at 1/8, 1/8, 1/8.
    for (const char* file : {"cif/Si_Fd-3m_origin2_symbol_first.cif", "cif/Si_Fd-3m_origin2_symbol_last.cif"}) {
        SCOPED_TRACE(file);
        ImportedFixture fixture(file);
        ASSERT_EQ(fixture.outcome.failure, ImportFailure::None) << fixture.outcome.errorsReport;
        EXPECT_EQ(fixture.outcome.warningsReport, "");
        EXPECT_EQ(getUnitCellContext(*fixture.structure)->spaceGroupData.code, 22701u);
        EXPECT_EQ(fixture.cellAtoms().size(), 8u);
    }

    const std::string atoms = atomLoop("C1 C 0.1 0.2 0.3\n");
    const std::string pnnnOrigin2 = "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z' '-x+1/2,-y+1/2,z' '-x+1/2,y,-z+1/2' "
                                    "'x,-y+1/2,-z+1/2' '-x,-y,-z' 'x+1/2,y+1/2,-z' 'x+1/2,-y,z+1/2' '-x,y+1/2,z+1/2'\n";
    struct Case
    {
        const char* name;
        std::string body;
        unsigned code;
    } cases[] = {
        {"symbol alone", "_symmetry_space_group_name_H-M 'P n n n'\n", 4800},
        {"number alone", "_space_group_IT_number 48\n", 4800},
        {"symbol, then operators", "_symmetry_space_group_name_H-M 'P n n n'\n" + pnnnOrigin2, 4801},
        {"operators, then number", pnnnOrigin2 + "_space_group_IT_number 48\n", 4801},
        {"origin-1 symbol, origin-2 operators", "_symmetry_space_group_name_H-M 'P n n n:1'\n" + pnnnOrigin2, 4801},
        // The listed operators win even over a symbol of another number.
        {"operators of P -1 under P 1", "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\n"
                                        "x,y,z -x,-y,-z\n", 200},
    };
    for (const Case& c : cases) {
        CifRun run(cifBlock("g", c.body + atoms));
        ASSERT_EQ(run.count(), 1u) << c.name;
        EXPECT_EQ(run.code(0), c.code) << c.name;
        EXPECT_TRUE(run.reader.warnings().empty()) << c.name;
    }
}

TEST(CifReader, OperationsMatchingNoSettingAreUsedAsListed)
{
    ImportedFixture fixture("cif/P-1_shifted_origin.cif");
    ASSERT_EQ(fixture.outcome.failure, ImportFailure::None) << fixture.outcome.errorsReport;
    EXPECT_EQ(fixture.outcome.warningsReport,
        "Warning:\n- The symmetry operations of structure 'shifted' match no built-in space-group setting; they are "
        "used as listed.\n");
    const SpaceGroupData& group = getUnitCellContext(*fixture.structure)->spaceGroupData;
    EXPECT_EQ(group.code, 200u);  // the symbol names the list
    ASSERT_EQ(group.operations.size(), 2u);
    EXPECT_NEAR(group.operations[1].t0, 0.25, 1e-12);
    EXPECT_TRUE(group.wyckoffPositions.empty());
    // The inverted image about (1/8, 0, 0): (0.25 - 0.3, -0.2, -0.1) in the cell.
    std::vector<std::array<double, 3>> cell = fixture.cellAtoms();
    ASSERT_EQ(cell.size(), 2u);
    const std::array<double, 3> image = cell[0][0] > 0.5 ? cell[0] : cell[1];
    EXPECT_NEAR(image[0], 0.95, 1e-9);
    EXPECT_NEAR(image[1], 0.8, 1e-9);
    EXPECT_NEAR(image[2], 0.9, 1e-9);

    // Without a symbol or number the list is named P 1.
    CifRun bare(cifBlock("n", "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z' '-x+1/4, -y, -z'\n" +
                                  atomLoop("C1 C 0.3 0.2 0.1\n")));
    ASSERT_EQ(bare.count(), 1u);
    EXPECT_EQ(bare.code(0), 100u);
    EXPECT_EQ(getUnitCellContext(bare.at(0))->spaceGroupData.operations.size(), 2u);
}

TEST(CifReader, UnreadableOperationsAfterASymbolAreLeftAside)
{
    // After a number the symbol decides, with a warning; before any, the parse stops (as the
    // unquoted case of SpaceGroupDecisions shows).
    CifRun run(cifBlock("u", "_space_group_IT_number 2\nloop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z' 'x, x, z'\n" +
                                 atomLoop("C1 C 0.1 0.2 0.3\n")));
    ASSERT_EQ(run.count(), 1u);
    EXPECT_EQ(run.code(0), 200u);
    EXPECT_TRUE(run.hasWarning("The symmetry operation 'x, x, z' in structure 'u' cannot be read."));
}

}  // namespace

// A byte-order mark before the first line and line ends of bare carriage returns (old Mac
// editors) or CR LF read as the plain file does.
TEST(CifReader, ByteOrderMarkAndCarriageReturns)
{
    const std::string plain = cifBlock("w", "_space_group_IT_number 1\n" + atomLoop("O1 O 0.1 0.2 0.3\nH1 H 0.2 0.2 0.3\n"));
    std::string cr = plain, crlf;
    std::replace(cr.begin(), cr.end(), '\n', '\r');
    for (const char c : plain)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {plain, "\xEF\xBB\xBF" + plain, cr, crlf, "\xEF\xBB\xBF" + cr}) {
        CifRun run(text);
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.name(0), "w");
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 2u);
        EXPECT_EQ(sites[1].getTag(), "H1");
        EXPECT_TRUE(run.reader.errors().empty());
    }
}

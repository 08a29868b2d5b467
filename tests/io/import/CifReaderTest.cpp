// The CIF reader: scanner rules, metadata, space-group decisions, atom loops and the build.
#include "CifReaderTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace {

// Reads in binary mode, so line ends reach the scanner as they are in the file. A file that cannot
// be opened gives an empty string here, and the failure shows up only in the caller's checks.
std::string readFixture(const std::string& relative)
{
    std::ifstream in(std::string(QUORVIN_TEST_DATA_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    // The hold begins only after the getTag call. The getters below read the registry under this
    // shared hold.
    std::shared_lock hold(s.lock);
    EXPECT_EQ(sites[0].getElement(), 11);
    EXPECT_EQ(sites[1].getElement(), 17);
    EXPECT_EQ(sites[1].getSiteId(), 2u);
    // 2.82 is half of the cell edge 5.64: getCoordinate gives a length along the axis, not the
    // cell fraction 0.5.
    EXPECT_NEAR(sites[1].getCoordinate()[0], 2.82, 1e-9);
    EXPECT_NEAR(getUnitCellContext(s)->cellParameters.a, 5.64, 1e-12);
    EXPECT_EQ(metadata(s, "_chemical_name_common"), "rock salt");
    // A cell tag is kept twice, as a number in the cell parameters and as its text in the
    // metadata.
    EXPECT_EQ(metadata(s, "_cell_length_a"), "5.64");
}

TEST(CifReader, ScannerTable)
{
    {
        // Tags and a loop, but no data_ line in front of them, so nothing opens a structure.
        CifRun run("_cell_length_a 5\nloop_\n_atom_site_label\n");
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("No structure(s) found. Missing 'data_' keyword."));
    }
    {
        CifRun run(cifBlock("a b", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n")));
        ASSERT_EQ(run.count(), 1u);
        // rfind with position 0 tests for a prefix. A block name with a blank in it is not used,
        // and the structure gets a name that starts with "Structure " instead.
        EXPECT_EQ(run.name(0).rfind("Structure ", 0), 0u) << run.name(0);
        EXPECT_EQ(run.reader.flags()[29], 0);
    }
    for (const char* header : {"DATA_X", "Data_X", "data_X"}) {
        std::string text = cifBlock("X", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n"));
        // Each header is six characters long, as "data_X" is, so the replacement changes only the
        // case of the header and leaves the rest of the block alone.
        text.replace(0, 6, header);
        CifRun run(text);
        EXPECT_EQ(run.count(), 1u) << header;
    }
    {
        // mmCIF refuses the whole file, even after a complete block.
        const std::string good = cifBlock("ok", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n"));
        CifRun run(good + "data_mm\n_cell.length_a 5.4\n");
        EXPECT_EQ(run.count(), 0u);
        // An absent result, not a present one with zero structures: the complete first block is
        // given up as well, and the mmCIF message is the only error.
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
        // A tag line with a comment is no atom-site tag: the block has no atoms and is dropped.
        CifRun run(cifBlock("C", "_space_group_IT_number 1\nloop_\n_atom_site_label # comment\n_atom_site_fract_x\n"
                                 "_atom_site_fract_y\n_atom_site_fract_z\nC1 0 0 0\n"));
        EXPECT_EQ(run.count(), 0u);
        // The message has no "Missing 'data_' keyword" part here, because the block did have its
        // header and only lacked atoms.
        EXPECT_TRUE(run.hasError("No structure(s) found."));
    }
    {
        // Two blocks, only the second with atoms: one structure.
        CifRun run("data_first\n_cell_length_a 3\n" +
                   cifBlock("second", "_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n")));
        // A dropped block takes no index: "second" is structure 0.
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
    // A value of '?' means unknown and is not stored at all.
    EXPECT_EQ(metadata(s, "_journal_year"), "<none>");
    // An unquoted value runs to the end of its line, so the blank inside it is kept.
    EXPECT_EQ(metadata(s, "_chemical_name_mineral"), "rock salt");
    EXPECT_EQ(metadata(s, "_publ_section_title"), "more text");
    // An empty line after the tag gives no value, whereas the quoted text on the line after
    // _chemical_compound_source is taken as that tag's value.
    EXPECT_EQ(metadata(s, "_publ_section_comment"), "<none>");
    EXPECT_EQ(metadata(s, "_chemical_compound_source"), "quoted one");
    // In the C++ literal the backslash is doubled, so the reader sees \% , the CIF code for the
    // degree sign.
    EXPECT_EQ(metadata(s, "_exptl_crystal_colour"), "red\u00B0");
    // The reader sees \\db followed by a blank, the CIF code for a double bond; the blank belongs
    // to the code, hence "C=O" without a gap. \a becomes alpha and ^3^ a superscript three.
    EXPECT_EQ(metadata(s, "_refine_special_details"), "C=O and \u03B1 \u00B3");
}

TEST(CifReader, TextFieldLinesAreScannedAgain)
{
    // A text-field line that begins with "_" is also read as a tag line (kept on purpose: the
    // format's readers have always done so), so it can override a cell tag.
    const std::string text = cifBlock("T", "_space_group_IT_number 1\n_shelx_res_file\n;\n_cell_length_a 7\n;\n" +
                                               atomLoop("C1 C 0 0 0\n"));
    CifRun run(text);
    ASSERT_EQ(run.count(), 1u);
    EXPECT_DOUBLE_EQ(getUnitCellContext(run.at(0))->cellParameters.a, 7.0);
    // The same line serves twice: it is the stored text of _shelx_res_file and the source of the
    // cell length 7.
    EXPECT_EQ(metadata(run.at(0), "_shelx_res_file"), "_cell_length_a 7");
}

TEST(CifReader, SpaceGroupDecisions)
{
    const std::string atoms = atomLoop("C1 C 0.1 0.2 0.3\n");
    {
        CifRun run(cifBlock("a", "_space_group_IT_number 14\n_symmetry_space_group_name_H-M 'P 21/m'\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        // The code is the group number times 100 for the settings tested here, so 14 gives 1400.
        // The number came first and decides; the symbol after it belongs to group 11, does not
        // fit, and only causes a warning.
        EXPECT_EQ(run.code(0), 1400u);
        EXPECT_TRUE(run.hasWarning("Error parsing Hermann-Mauguin symbol."));
    }
    {
        CifRun run(cifBlock("b", "_symmetry_space_group_name_H-M 'P 21/m'\n_space_group_IT_number 14\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        // The same two tags in the other order: now the symbol decides with group 11, and the
        // number 14 after it is passed over without a warning.
        EXPECT_EQ(run.code(0), 1100u);
        EXPECT_TRUE(run.reader.warnings().empty());
    }
    {
        // Only a symmetry loop: the one setting of two operations holding both.
        CifRun run(cifBlock("c", "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        // The identity and the inversion together are P -1, group 2.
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
        // Only the case of the P differs from the symbol above. Without a known group the block is
        // given up, with a warning for the reason and an error for the lost structure.
        CifRun lower(cifBlock("f", "_space_group_name_Hall '-p 2ybc'\n" + atoms));
        EXPECT_EQ(lower.count(), 0u);
        EXPECT_TRUE(lower.hasWarning("Space group of structure 'f' could not be determined."));
        EXPECT_TRUE(lower.hasError("The structure 'f' could not be loaded."));
    }
    {
        // A '?' is simply left out for a plain metadata tag, but for a cell length it is an error
        // that ends the parse.
        CifRun run(cifBlock("g", "_cell_length_a ?\n_space_group_IT_number 1\n" + atoms));
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasError("Error parsing cell parameters in structure 'g'. Parsing stopped."));
    }
    // Group numbers run from 1 to 230, so 0 and 231 are the nearest values outside. Only the
    // message is checked here, not whether a structure remains.
    for (const char* bad : {"0", "231", "1234"}) {
        CifRun run(cifBlock("h", std::string("_space_group_IT_number ") + bad + "\n" + atoms));
        EXPECT_TRUE(run.hasError("Error parsing space group in structure 'h'.")) << bad;
    }
    {
        CifRun run(cifBlock("i", "_symmetry_cell_setting 'monoclinic'\n_symmetry_cell_setting monoclinic-b\n"
                                 "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y+1/2, -z+1/2'\n'-x, -y, -z'\n"
                                 "'x, -y+1/2, z+1/2'\n_cell_angle_beta 100\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        // The warning ends the reading of the cell setting, not of the block: the loop after it is
        // still read, and its four operations are those of group 14.
        EXPECT_EQ(run.code(0), 1400u);
        EXPECT_TRUE(run.hasWarning("Error parsing cell setting. Parsing stopped."));
    }
    {
        CifRun run(cifBlock("j", "_cell_length_a 5.4307(2)\n_space_group_IT_number '14'\n_space_group_IT_number 1\n" + atoms));
        ASSERT_EQ(run.count(), 1u);
        // The code comes from the later, unquoted 1 and not from the quoted '14'.
        EXPECT_EQ(run.code(0), 100u);
        // The digit in brackets counts in the last decimal place of the value: 5.4307(2) means
        // 5.4307 with an uncertainty of 0.0002.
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
        // O1 was the third row of the loop, but with C2 gone it becomes site 2 and atom 2.
        EXPECT_EQ(sites[1].getSiteId(), 2u);
        EXPECT_EQ(sites[1].getAtomId(), 2u);
    }
    {
        // Two elements on one position: one site is kept, and the structure still loads with a
        // warning.
        CifRun run(cifBlock("m", "_space_group_IT_number 1\n" + atomLoop("Fe1 Fe 0.1 0.1 0.1\nNi1 Ni 0.1 0.1 0.1\n")));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_EQ(run.sites(0).size(), 1u);
        EXPECT_TRUE(run.hasWarning("This structure contains 'mixed-sites' which aren't supported yet."));
    }
    {
        // 1.0001 is just above the full occupancy of 1. The message prints three decimals and so
        // shows 1.000, although the test is made on the full value.
        CifRun run(cifBlock("s", "_space_group_IT_number 1\n" + labelLoop("_atom_site_occupancy\nC1 0 0 0 1.0001\n")));
        ASSERT_EQ(run.count(), 1u);
        EXPECT_TRUE(run.hasWarning("SOF of atom site 'C1' is invalid (1.000)."));
    }
    {
        // Zero parses as a number, so this is not the parsing error that '?' gives. The check of
        // the finished cell refuses it, and that check reports a warning.
        CifRun run("data_z\n_cell_length_a 0\n_space_group_IT_number 1\n" + atomLoop("C1 C 0 0 0\n"));
        EXPECT_EQ(run.count(), 0u);
        EXPECT_TRUE(run.hasWarning("Invalid cell parameters found for structure 'z'."));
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
        // The charge in "Fe3+" does not disturb the element: both rows are iron.
        EXPECT_EQ(sites[0].getElement(), 26);
        // Full occupancy is stored as no component at all, so code that reads the registry must
        // take a missing component as 1. Only the 0.5 of the second site needs one.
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
        // The digits of a label do not count, and a second letter does: C12 is carbon, Cl3 is
        // chlorine and not carbon.
        EXPECT_EQ(sites[0].getElement(), 6);
        EXPECT_EQ(sites[1].getElement(), 17);
        EXPECT_EQ(sites[2].getElement(), 8);
        EXPECT_EQ(sites[3].getElement(), 8);
        // A label beginning with WAT stands for a whole water molecule: an oxygen with two
        // attached hydrogens. OW1 above is also read as oxygen.
        EXPECT_EQ(sites[3].getAttachedHydrogens(), 2);
    }
    {
        // B 1.579 gives U 0.020 and the ellipsoid style; 'Uani' gives no isotropic value.
        CifRun run(cifBlock("u", "_space_group_IT_number 1\n" + labelLoop("_atom_site_B_iso_or_equiv\nC1 0.1 0 0 1.579\n")));
        const std::vector<AtomEntity> sites = run.sites(0);
        ASSERT_EQ(sites.size(), 1u);
        std::shared_lock hold(run.at(0).lock);
        // The factor is 1 / (8 pi^2), since B = 8 pi^2 U: 1.579 * 0.012665 = 0.0200.
        EXPECT_NEAR(sites[0].getDisplacement().uij[0], 1.579 * 0.012665147955292222, 1e-12);
        EXPECT_EQ(sites[0].getStyle(), static_cast<int>(AtomStyle::Ellipsoid));
        CifRun uani(cifBlock("v", "_space_group_IT_number 1\n" + labelLoop("_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n"
                                  "C1 0.1 0 0 0.02 Uani\n")));
        const std::vector<AtomEntity> anisoSites = uani.sites(0);
        // This second hold is on another structure's lock, so it can stand beside the first. The
        // row does carry the number 0.02, but the type Uani says that the true values are
        // anisotropic, and no displacement is stored.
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
        // 12 is held to 9, and -2.5 is cut towards zero to -2. The numbers are matched by the type
        // symbol as written, so "Fe3+" finds its own row.
        EXPECT_EQ(sites[0].getOxidationState(), 9);
        EXPECT_EQ(sites[1].getOxidationState(), -2);
        EXPECT_EQ(sites[2].getOxidationState(), 3);

        CifRun big(cifBlock("y", "_space_group_IT_number 1\n" + labelLoop("_atom_type_oxidation_number\n"
                                 "Fe1 0 0 0 300\nFe2 0.5 0 0 -2\n")));
        const std::vector<AtomEntity> bigSites = big.sites(0);
        ASSERT_EQ(bigSites.size(), 2u);
        std::shared_lock hold2(big.at(0).lock);
        // Here 300 is not held to 9 as in the atom-type loop: a value that does not fit a signed
        // byte leaves the site without a component. The site itself stays, and so does the -2 of
        // the next row.
        EXPECT_FALSE(big.at(0).registry.all_of<Scene::OxidationStateComponent>(bigSites[0].entity));
        EXPECT_EQ(bigSites[1].getOxidationState(), -2);
    }
    {
        // A record continued on the next row; one too many tokens is not joined.
        CifRun joined(cifBlock("r", "_space_group_IT_number 1\n" + atomLoop("O1 O\n0.1 0.2 0.3\n")));
        EXPECT_EQ(joined.sites(0).size(), 1u);
        // Three values and then three more are six for five columns, so the rows cannot be joined.
        // The short first row then counts as a record with missing columns.
        CifRun split(cifBlock("q", "_space_group_IT_number 1\n" + atomLoop("O1 O 0.1\n0.2 0.3 1.0\n")));
        EXPECT_EQ(split.count(), 0u);
        EXPECT_TRUE(split.hasError("Missing columns in loop for atom sites."));
    }
}

// The disorder assembly and group of each site; '.', '?' and group 0 mean none, and a group
// without an assembly keeps an empty one. The real file's butyl groups: assembly A, groups 1 and 2.
TEST(CifReader, DisorderAssemblyAndGroup)
{
    // The rows cover the two codes in all their forms: both given, both '.', only one of them
    // known, group 0, and a code that is too long.
    CifRun run(cifBlock("d", "_space_group_IT_number 1\n" + labelLoop("_atom_site_disorder_assembly\n"
        "_atom_site_disorder_group\nC1 0.1 0 0 A 1\nC2 0.2 0 0 A 2\nC3 0.3 0 0 . .\nC4 0.4 0 0 B ?\n"
        "C5 0.5 0 0 ? -1\nC6 0.6 0 0 A 0\nC7 0.7 0 0 LONGASSEMBLY 2\n")));
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 7u);
    // The group decides. With group '?' or 0 the assembly is dropped too, as for C4 (B) and C6
    // (A), while C5 keeps group -1 beside an empty assembly.
    const std::pair<std::string_view, std::string_view> expected[] = {
        {"A", "1"}, {"A", "2"}, {"", ""}, {"", ""}, {"", "-1"}, {"", ""}, {"LONGASSE", "2"}};
    std::shared_lock hold(run.at(0).lock);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        EXPECT_EQ(sites[i].getDisorderAssembly(), expected[i].first) << i;
        EXPECT_EQ(sites[i].getDisorderGroup(), expected[i].second) << i;
    }
    // The message names the code in full, whereas the site holds only "LONGASSE". Sites are told
    // apart by those eight characters alone.
    EXPECT_TRUE(run.hasWarning("Disorder code 'LONGASSEMBLY' of atom site 'C7' is longer than 8 characters; its "
        "first 8 are kept."));

    CifRun real(readFixture("cif/1004001_C2c_disorder.cif"));
    std::map<std::string, int> groups;
    // The key is "assembly/group", so a site without disorder counts under a bare "/".
    for (const AtomEntity& site : real.sites(0))
        ++groups[std::string(site.getDisorderAssembly()) + "/" + std::string(site.getDisorderGroup())];
    // The two groups of an assembly have equally many sites, 13, 22 and 26, as alternatives of one
    // fragment should. With the 66 others that makes 188 sites.
    const std::map<std::string, int> counts = {{"/", 66}, {"A/1", 13}, {"A/2", 13}, {"B/1", 22}, {"B/2", 22},
                                               {"C/1", 26}, {"C/2", 26}};   // sites of no group: 66
    EXPECT_EQ(groups, counts);
}

TEST(CifReader, AnisotropicLoopAppliedAtBuild)
{
    // The displacement loop stands before the atom loop, so its rows have to wait until the sites
    // exist and are then matched by label. C2 has a '?' and no site; it does no harm to C1.
    CifRun run(cifBlock("a", "_space_group_IT_number 1\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_B_11\n"
                             "_atom_site_aniso_B_22\n_atom_site_aniso_B_33\n_atom_site_aniso_B_12\n_atom_site_aniso_B_13\n"
                             "_atom_site_aniso_B_23\nC1 1 2 3 0 0 0\nC2 ? 1 1 0 0 0\n" + atomLoop("C1 C 0 0 0\n")));
    const std::vector<AtomEntity> sites = run.sites(0);
    ASSERT_EQ(sites.size(), 1u);
    std::shared_lock hold(run.at(0).lock);
    // Index 1 is the 22 component: B22 = 2 gives U22 = 2 * 0.012665 = 0.0253.
    EXPECT_NEAR(sites[0].getDisplacement().uij[1], 2 * 0.012665147955292222, 1e-12);
    // Anisotropic values select the ellipsoid with lines, where an isotropic value gives the plain
    // ellipsoid.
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
        // The limit itself still counts as normal: 0.5 keeps the ellipsoid, and no warning names
        // C2.
        EXPECT_EQ(sites[1].getStyle(), static_cast<int>(AtomStyle::Ellipsoid));
        // C3 has 0.1 in its own row, so the sphere shows that the anisotropic values win. The mean
        // of 0.8, 0.8 and 0.8 is the 0.80 in the warning.
        EXPECT_EQ(sites[2].getStyle(), static_cast<int>(AtomStyle::Sphere));
    }
    EXPECT_TRUE(run.hasWarning("UEq of atom site 'C1' is very large (0.60 \u00C5\u00B2)."));
    EXPECT_TRUE(run.hasWarning("UEq of atom site 'C3' is very large (0.80 \u00C5\u00B2)."));
    EXPECT_FALSE(run.hasWarning("UEq of atom site 'C2' is very large (0.50 \u00C5\u00B2)."));
}

}  // namespace

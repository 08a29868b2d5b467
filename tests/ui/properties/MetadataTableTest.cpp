// The Metadata window's rules: sorted rows, the exact filter, refinement colours, the DOI and
// COD addresses built from file contents, the copy texts, and the window over a real CIF.
#include "ui/properties/MetadataTable.h"

#include <fstream>
#include <iterator>

#include "PropertyHost.h"
#include "actions/events/FileEvents.h"
#include "io/import/driver/ImportDriver.h"
#include "scene/contexts/MetadataContext.h"
#include "scene/contexts/StructureContexts.h"
#include "ui/core/ImGuiLayer.h"
#include "ui/properties/ImGuiLayerMetadata.h"

namespace {

using namespace Tolmerand::UI;

// Builds metadata from literal pairs for the tests of the table's free functions, while the window
// tests further down import CIF files instead. The free functions are checked for row order,
// filtering, refinement colours, addresses, copy texts and export requests. In the window tests a
// structure is imported and made current, and frames are then drawn, because drawing is what fills
// the window's rows and filtered rows. Those lists are compared only after the frames have
// finished.
Scene::MetadataContext context(std::initializer_list<std::pair<const std::string, std::string>> values)
{
    Scene::MetadataContext c;
    for (const auto& [k, v] : values)
        c.values[k] = v;
    return c;
}

TEST(MetadataTable, RowsSortByBytesAndTheFilterIsExact)
{
    // The input is out of order on purpose. By bytes, upper-case letters come before the
    // underscore and the underscore before lower-case letters, so "Zeta" leads, "a" ends, and
    // "_cell" precedes the longer key that it begins.
    const Scene::MetadataContext c =
        context({{"_cell_length_a", "5.64"}, {"_cell", "x"}, {"Zeta", "Cell"}, {"_atom", "1"}, {"a", "cellar"}});
    const std::vector<MetadataRow> rows = buildMetadataRows(c);
    std::vector<std::string> keys;
    for (const auto& row : rows)
        keys.push_back(row.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"Zeta", "_atom", "_cell", "_cell_length_a", "a"}));
    EXPECT_EQ(filterMetadataRows(rows, "").size(), rows.size());
    const auto lower = filterMetadataRows(rows, "cell");
    ASSERT_EQ(lower.size(), 3u);   // two keys, one value ("cellar"); not "Cell"
    EXPECT_EQ(lower[0].first, "_cell");
    EXPECT_EQ(lower[2].second, "cellar");
    // Case counts: this matches only the value of "Zeta", and the row is still returned with its
    // key.
    const auto upper = filterMetadataRows(rows, "Cell");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(upper[0].first, "Zeta");
}

TEST(MetadataTable, RefinementBadness)
{
    // One key and value with the badness expected from them, where 0 is good and 1 is bad.
    struct Case {
        const char* key;
        const char* value;
        float badness;   // −1: plain text
    };
    // The first R factor drops its uncertainty and scales 0.0312 between 0.03 and 0.1: 0.0012 /
    // 0.07 is about 0.017. Values outside that span are held at 0 or 1. An uncertainty must be
    // digits inside closed parentheses after a number, or the value is plain text. Goodness of fit
    // is judged by its distance from 1 on both sides, so 0.8 and 1.2 are equally bad. The last
    // case has a readable number, but its key is not a refinement key.
    const Case cases[] = {
        {"_refine_ls_R_factor_gt", "0.0312(5)", (0.0312f - 0.03f) / 0.07f},
        {"_refine_ls_R_factor_gt", "0.1", 1.0f},
        {"_refine_ls_R_factor_gt", "0.5", 1.0f},
        {"_refine_ls_R_factor_gt", "0.01", 0.0f},
        {"_refine_ls_R_factor_gt", "(0.03", -1.0f},
        {"_refine_ls_R_factor_gt", "0.03(", -1.0f},
        {"_refine_ls_R_factor_gt", "0.03()", -1.0f},
        {"_refine_ls_R_factor_gt", "0.03(.)", -1.0f},
        {"_refine_ls_R_factor_gt", "0.03(-1)", -1.0f},
        {"_refine_ls_R_factor_gt", "?", -1.0f},
        {"_refine_ls_goodness_of_fit_ref", "1.02", 0.0f},
        {"_refine_ls_goodness_of_fit_ref", "0.8", 1.0f},
        {"_refine_ls_restrained_S_all", "1.2", 1.0f},
        {"_refine_ls_wR_factor_ref", "0.08", 0.0f},
        {"_cell_length_a", "0.1", -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(refinementBadness(c.key, c.value), c.badness, 1e-5f) << c.key << " " << c.value;
    float green[3], red[3];
    // The first argument is the badness and the second the lightness of the background, so the two
    // calls cover good on dark and bad on light.
    refinementColor(0.0f, 0.0f, green);
    refinementColor(1.0f, 1.0f, red);
    EXPECT_GT(green[1], green[0]);
    EXPECT_NEAR(green[1], 0.9f, 1e-5f);   // brightness 0.9 on a dark background
    EXPECT_NEAR(red[0], 0.6f, 1e-5f);     // 0.6 on a light one
    EXPECT_LT(red[1], 0.1f);
}

TEST(MetadataTable, LinksFromFileContentsCannotChangeTheAddress)
{
    EXPECT_EQ(doiAddress("10.1107/S0108270101012003"), "https://doi.org/10.1107/S0108270101012003");
    // The space, question mark, hash and percent sign are escaped, so the text cannot start a
    // query or a fragment or pass for an escape of its own. Slashes stay, since a DOI contains
    // them, and they fall in the path behind the fixed host.
    EXPECT_EQ(doiAddress("10.1/x y?z#w%//evil.example"), "https://doi.org/10.1/x%20y%3Fz%23w%25//evil.example");
    EXPECT_EQ(codAddress("9008564"), "https://www.crystallography.net/cod/9008564.html");
    // Eight digits still give a link; the next case, with nine, does not.
    EXPECT_EQ(codAddress("12345678"), "https://www.crystallography.net/cod/12345678.html");
    EXPECT_EQ(codAddress("123456789"), "");   // 9 characters: plain text
    EXPECT_EQ(codAddress("12a4"), "");        // not all digits: no link
    EXPECT_EQ(codAddress("1/../x"), "");
    EXPECT_EQ(codAddress(""), "");
    EXPECT_TRUE(isDoiKey("_journal_paper_doi"));
    EXPECT_TRUE(isDoiKey("_doi"));
    // The underscore is part of the match and "_doi" must end the key, so neither a bare "doi" nor
    // "_doi_x" counts.
    EXPECT_FALSE(isDoiKey("doi"));
    EXPECT_FALSE(isDoiKey("_doi_x"));
    EXPECT_TRUE(isCodKey("_cod_database_code"));
    EXPECT_TRUE(isCodKey("_database_code_COD"));
    // Column 2 copies the whole row with a tab between key and value; columns 0 and 1 copy just
    // the key or the value.
    EXPECT_EQ(metadataCopyText(2, "key", "value"), "key\tvalue");
    EXPECT_EQ(metadataCopyText(0, "key", "value"), "key");
    EXPECT_EQ(metadataCopyText(1, "key", "value"), "value");
}

TEST(MetadataTable, ExportPostsTheValuesExactBytes)
{
    // Mixes both kinds of line ending, so any conversion of line ends on the way to the request
    // would show up as a difference.
    const std::string hkl = "   1   0   0  12.5   0.3\r\n   0   1   0  11.0   0.2\n";
    const SaveFileDialogRequest request = metadataSaveRequest("_shelx_hkl_file", hkl);
    EXPECT_EQ(std::string(request.bytes.begin(), request.bytes.end()), hkl);
    EXPECT_EQ(request.title, "Export Embedded HKL Data...");
    EXPECT_EQ(request.nameFilters, (std::vector<std::string>{"HKL File (*.hkl)", "All Files (*)"}));
    EXPECT_TRUE(request.notify);
    EXPECT_EQ(metadataSaveRequest("_shelx_res_file", "TITL\n").title, "Export Embedded SHELX RES...");
}

// Adds nothing to the host; it gives the window tests a suite name of their own.
class MetadataWindowTest : public properties_test::PropertyHost {};

TEST_F(MetadataWindowTest, ShowsTheActiveStructuresRowsFromARealFile)
{
    ImGuiLayerStack layers;
    ImGuiLayerMetadata window(&layers, actions);
    frame([&] {});
    ImGui::NewFrame();
    window.draw();   // no document: the placeholder only
    ImGui::Render();
    EXPECT_TRUE(window.rows.empty());

    std::shared_ptr<Document> document = addDocument();
    FileImporter importer;
    createFileImporter(importer, false);
    const ImportOutcome outcome =
        importFile(importer, *document->structures, std::string(QUORVIN_TEST_DATA_DIR) + "/cif/NaCl.cif", {},
                   kFormatDetect, ImportKind::Structure);
    // The import is judged by this check and not by its outcome. It has to stop the test, because
    // front() on an empty vector is undefined.
    ASSERT_FALSE(document->structures->structures.empty());
    std::shared_ptr<Structure> structure = document->structures->structures.front();
    // The window follows the current document and structure, so without this call it would have no
    // rows to show.
    ASSERT_TRUE(documents.setCurrent(document, structure));
    (void)outcome;
    for (int i = 0; i < 3; ++i) {
        ImGui::NewFrame();
        window.draw();
        ImGui::Render();
    }
    // The expected number is counted from the imported structure, so the test does not depend on
    // how many entries the file holds.
    const std::size_t count = metadataEntryCount(getMetadataContext(*structure));
    EXPECT_GT(count, 0u);
    EXPECT_EQ(window.rows.size(), count);
    EXPECT_TRUE(std::is_sorted(window.rows.begin(), window.rows.end()));
    EXPECT_EQ(window.filteredRows.size(), count);
    // Set directly in place of typing. One more frame is needed, because the filtered rows are
    // renewed while drawing.
    window.filter = "zzz-no-such-text";
    ImGui::NewFrame();
    window.draw();
    ImGui::Render();
    EXPECT_TRUE(window.filteredRows.empty());
}

// COD 2104737's depositor comments hold a line that begins "_atom_site_aniso loop and adding …":
// a line of a text field, not a tag of the file, so no row of the tab is keyed by it, and the
// comments are one row whose value holds the line.
TEST_F(MetadataWindowTest, TextFieldLinesAreNoKeysOfTheTab)
{
    ImGuiLayerStack layers;
    ImGuiLayerMetadata window(&layers, actions);
    frame([&] {});
    std::shared_ptr<Document> document = addDocument();
    FileImporter importer;
    createFileImporter(importer, false);
    (void)importFile(importer, *document->structures, std::string(QUORVIN_TEST_DATA_DIR) + "/cif/2104737_Si.cif", {},
                     kFormatDetect, ImportKind::Structure);
    ASSERT_FALSE(document->structures->structures.empty());
    ASSERT_TRUE(documents.setCurrent(document, document->structures->structures.front()));
    for (int i = 0; i < 3; ++i) {
        ImGui::NewFrame();
        window.draw();
        ImGui::Render();
    }
    // An empty table would let the loop below pass without checking a single key.
    ASSERT_FALSE(window.rows.empty());
    std::string comments;
    for (const auto& [key, value] : window.rows) {
        // Every _atom_site tag of the file stands in a loop, which gives no rows.
        EXPECT_FALSE(key.starts_with("_atom_site")) << key << " = " << value;
        // The text is collected here and compared after the loop; if no row had this key, comments
        // would stay empty and the comparison would fail.
        if (key == "_cod_depositor_comments")
            comments = value;
    }
    // The whole value is compared, line breaks and the blank line included. Its second line is the
    // one that looks like a tag, so splitting the field there would cut the text short.
    EXPECT_EQ(comments, "Moving _atom_site_aniso_U_* data items from the _atom_site loop to the\n"
                        "_atom_site_aniso loop and adding the _atom_site_aniso_label data item.\n\n"
                        "Antanas Vaitkus,\n2017-01-29");
}

} // namespace

// The unit-cell tab: the shown texts of a structure without a cell, with uncertainties, of a
// trigonal setting and from the metadata; the d-spacing calculator against hand values for a
// cubic and a monoclinic cell; the cell matrix and its inverse on the clipboard; frames that
// change nothing in the structure.
#include "ui/inspector/tabs/UCPanelEntityTab.h"

#include <array>
#include <cmath>
#include <limits>

#include "TabHost.h"
#include "scene/contexts/MetadataContext.h"
#include "ui/inspector/tabs/MatrixText.h"

namespace {

using namespace Tolmerand::UI;
using tabs_test::setCell;

// Compares the strings and numbers of the unit-cell tab with values worked out by hand, mostly
// without drawing. setCell fills the parameters, matrices, volume and cofactors together, and the
// tab's functions then read them from the structure: unitCellFieldText for the fields,
// dSpacingText for the calculator and cellMatrixRows for the matrix. Calling setCell again
// replaces the cell, so one test can check several settings in turn. The last test draws frames
// and checks that the structure is left as it was.
class UnitCellTabTest : public tabs_test::TabHost {
protected:
    void SetUp() override
    {
        TabHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
    }
    std::string text(UnitCellField field) { return unitCellFieldText(*structure, field); }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
};

TEST_F(UnitCellTabTest, StructureWithoutCellShowsTheUnitCubeAndNoGroup)
{
    using F = UnitCellField;
    struct Case {
        F field;
        const char* shown;
    };
    // The escapes are UTF-8 bytes: C3 85 is Å, C2 B0 the degree sign and C2 B3 the superscript
    // three.
    const Case cases[] = {
        {F::A, "1 \xC3\x85"},           {F::B, "1 \xC3\x85"},      {F::C, "1 \xC3\x85"},
        {F::Alpha, "90\xC2\xB0"},       {F::Beta, "90\xC2\xB0"},   {F::Gamma, "90\xC2\xB0"},
        {F::Volume, "1 \xC3\x85\xC2\xB3"}, {F::Temperature, "n/a"}, {F::Z, "n/a"},
        {F::Number, "0"},               {F::HermannMauguin, ""},   {F::Hall, ""},
        {F::Schoenflies, ""},           {F::CrystalSystem, "None"}, {F::Bravais, "None"},
        {F::Laue, "unknown"},           {F::Centrosymmetric, "no"}, {F::Enantiomorphic, "no"},
        {F::Polar, "no"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.field), c.shown) << static_cast<int>(c.field);
}

TEST_F(UnitCellTabTest, UncertaintiesInParentheses)
{
    setCell(*structure, 1, 5.4321, 6, 7, 90, 90, 90);
    {
        // setCell sets no uncertainties and has released the lock on return, so they are added
        // here under a lock of their own.
        std::unique_lock hold(structure->lock);
        CellParameters& p = getUnitCellContext(*structure)->cellParameters;
        // The uncertainty counts in units of the last shown digit: 0.0012 on 5.4321 gives
        // 5.4321(12).
        p.sigmaA = 0.0012;
        // Given in degrees, although the angle itself is stored in radians: 0.05 shows as
        // 90.00(5). Read as radians it would be almost 3 degrees.
        p.sigmaAlpha = 0.05;
        p.sigmaB = -1.0;   // not positive: the plain value
    }
    EXPECT_EQ(text(UnitCellField::A), "5.4321(12) \xC3\x85");
    EXPECT_EQ(text(UnitCellField::Alpha), "90.00(5)\xC2\xB0");
    EXPECT_EQ(text(UnitCellField::B), "6 \xC3\x85");
}

TEST_F(UnitCellTabTest, SettingFactsFollowTheCode)
{
    setCell(*structure, 16700, 5, 5, 13, 90, 90, 120);
    EXPECT_EQ(text(UnitCellField::Number), "167");
    EXPECT_EQ(text(UnitCellField::HermannMauguin), "R -3 c");
    EXPECT_EQ(text(UnitCellField::Schoenflies), "D3d^6");
    EXPECT_EQ(text(UnitCellField::CrystalSystem), "Trigonal");
    EXPECT_EQ(text(UnitCellField::Bravais), "Rhombohedrally centered (R)");
    EXPECT_EQ(text(UnitCellField::Laue), "-3m");
    // The class -3m contains the inversion, and a group with an inversion can be neither
    // enantiomorphic nor polar, so the three answers belong together.
    EXPECT_EQ(text(UnitCellField::Centrosymmetric), "yes");
    EXPECT_EQ(text(UnitCellField::Enantiomorphic), "no");
    EXPECT_EQ(text(UnitCellField::Polar), "no");

    // The cell has the same lengths and angles as before, so the change from trigonal to hexagonal
    // comes from the code alone.
    setCell(*structure, 16800, 5, 5, 13, 90, 90, 120);
    EXPECT_EQ(text(UnitCellField::CrystalSystem), "Hexagonal");
    EXPECT_EQ(text(UnitCellField::Laue), "6/m");
    // Point group 6 has a single axis and no inversion, hence polar; adding the inversion gives
    // its Laue class 6/m.
    EXPECT_EQ(text(UnitCellField::Polar), "yes");

    // A code the table lacks reads as no group at all.
    setCell(*structure, 16799, 5, 5, 13, 90, 90, 120);
    // The structure held a valid group just before, so this also shows that nothing of the old one
    // remains.
    EXPECT_EQ(text(UnitCellField::Number), "0");
    EXPECT_EQ(text(UnitCellField::Laue), "unknown");
}

TEST_F(UnitCellTabTest, MetadataShownAsStored)
{
    {
        // The metadata has a mutex of its own, apart from the structure's lock. The block releases
        // it before the texts are read.
        Scene::MetadataContext& metadata = getMetadataContext(*structure);
        std::unique_lock hold(metadata.mutex);
        metadata.values["_cell_measurement_temperature"] = "293(2)";
        metadata.values["_cell_formula_units_Z"] = "4";
    }
    // The stored text is not parsed into a number: its parentheses stay and only the unit is
    // added.
    EXPECT_EQ(text(UnitCellField::Temperature), "293(2) K");
    EXPECT_EQ(text(UnitCellField::Z), "4");
}

TEST_F(UnitCellTabTest, DSpacingOfCubicAndMonoclinicCells)
{
    struct Case {
        std::array<std::int32_t, 3> hkl;
        const char* shown;
    };
    setCell(*structure, 22101, 4, 4, 4, 90, 90, 90);
    // For a cubic cell d = a/√(h²+k²+l²), so 3 -2 1 gives 4/√14 = 1.0690. With 0 0 0 the root is
    // zero and there is no plane to measure.
    const Case cubic[] = {
        {{1, 0, 0}, "d = 4.0000 \xC3\x85"}, {{1, 1, 0}, "d = 2.8284 \xC3\x85"}, {{1, 1, 1}, "d = 2.3094 \xC3\x85"},
        {{2, 0, 0}, "d = 2.0000 \xC3\x85"}, {{3, -2, 1}, "d = 1.0690 \xC3\x85"}, {{0, 0, 0}, "Invalid reflection."},
    };
    for (const Case& c : cubic)
        EXPECT_EQ(dSpacingText(*structure, c.hkl), c.shown) << c.hkl[0] << c.hkl[1] << c.hkl[2];

    // a = 5, b = 6, c = 7, β = 100°: 1/d² = (h²/a² + k² sin²β/b² + l²/c² − 2hl cos β/(ac)) / sin²β.
    setCell(*structure, 1401, 5, 6, 7, 90, 100, 90);
    // 1 0 0 gives 5·sin 100° = 4.9240. The pair 1 0 1 and 1 0 -1 tests the sign of the mixed term:
    // cos 100° is negative, so the first has the larger 1/d² and the smaller spacing, 3.7135
    // against 4.3830.
    const Case monoclinic[] = {
        {{1, 0, 0}, "d = 4.9240 \xC3\x85"},  {{0, 1, 0}, "d = 6.0000 \xC3\x85"}, {{0, 0, 1}, "d = 6.8937 \xC3\x85"},
        {{1, 0, 1}, "d = 3.7135 \xC3\x85"},  {{1, 0, -1}, "d = 4.3830 \xC3\x85"}, {{1, 1, 1}, "d = 3.1576 \xC3\x85"},
        {{2, -1, 3}, "d = 1.5016 \xC3\x85"},
    };
    for (const Case& c : monoclinic)
        EXPECT_EQ(dSpacingText(*structure, c.hkl), c.shown) << c.hkl[0] << c.hkl[1] << c.hkl[2];

    // Indices at the 32-bit limit are squared in double.
    const std::string extreme = dSpacingText(*structure, {std::numeric_limits<std::int32_t>::max(),
                                                          std::numeric_limits<std::int32_t>::min(), 1});
    // The squares reach about 4.6e18, far beyond 32 bits. Only the start of the text is checked: a
    // spacing must come out, not an error message.
    EXPECT_EQ(extreme.rfind("d = ", 0), 0u) << extreme;
}

TEST_F(UnitCellTabTest, DegenerateCellGivesNoDSpacing)
{
    MetricCofactors flat;
    // For 1 0 0 only the h² term counts, and its cofactor is this zero, so 1/d² vanishes and no
    // finite spacing exists.
    flat.b2c2sin2Alpha = 0.0;
    EXPECT_EQ(dSpacingText(flat, 1.0, {1, 0, 0}), "The unit cell is degenerate; d-spacing cannot be computed.");
    MetricCofactors broken;
    // Comparisons with NaN are false, so a plain test for zero or less would let this value
    // through.
    broken.a2c2sin2Beta = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(dSpacingText(broken, 1.0, {0, 1, 0}), "The unit cell is degenerate; d-spacing cannot be computed.");
    // Zero indices are reported ahead of the degenerate cell, even when both apply.
    EXPECT_EQ(dSpacingText(flat, 1.0, {0, 0, 0}), "Invalid reflection.");
}

TEST_F(UnitCellTabTest, MatrixAndItsInverseOnTheClipboard)
{
    // With right angles the matrix is diagonal, so the inverse can be read off as 1/2, 1/4 and
    // 1/5.
    setCell(*structure, 1, 2, 4, 5, 90, 90, 90);
    ASSERT_TRUE(copyMatrixToClipboard(context, cellMatrixRows(*structure, false), 3, MatrixTextFormat::PlainText));
    EXPECT_EQ(clipboardText(), "2, 0, 0,\n0, 4, 0,\n0, 0, 5");
    ASSERT_TRUE(copyMatrixToClipboard(context, cellMatrixRows(*structure, true), 3, MatrixTextFormat::Matlab));
    EXPECT_EQ(clipboardText(), "[0.500000, 0.000000, 0.000000; 0.000000, 0.250000, 0.000000; "
                               "0.000000, 0.000000, 0.200000]");

    // Hexagonal: b lies in the xy plane at 120° from a, read row by row.
    setCell(*structure, 1, 3, 3, 5, 90, 90, 120);
    // The cell vectors are the columns: element 1 is the x part of b, 3·cos 120° = -1.5, and
    // element 4 its y part, 3·sin 120°. Element 3, the y part of a, is 0; a transposed matrix
    // would swap elements 1 and 3.
    const std::array<double, 9> m = cellMatrixRows(*structure, false);
    EXPECT_NEAR(m[0], 3.0, 1e-12);
    EXPECT_NEAR(m[1], -1.5, 1e-12);
    EXPECT_NEAR(m[4], 3.0 * std::sqrt(3.0) / 2.0, 1e-12);
    EXPECT_NEAR(m[3], 0.0, 1e-12);
    EXPECT_NEAR(m[8], 5.0, 1e-12);
}

TEST_F(UnitCellTabTest, FramesShowTheTabAndChangeNothing)
{
    setCell(*structure, 16700, 5, 5, 13, 90, 90, 120);
    UCPanelEntityTab tab(context);
    EXPECT_EQ(tab.title, "Unit Cell Properties");
    EXPECT_FALSE(tab.hasList);
    // Fatal, because section 4 is indexed on the next line.
    ASSERT_EQ(tab.sections.size(), 5u);
    EXPECT_EQ(tab.sections[4].header, "D-SPACING CALCULATOR");
    tab.millerIndices = {1, 1, 0};
    tab.showInverse = true;
    for (int i = 0; i < 3; ++i)
        drawTab(tab, *structure, entt::null, false);
    // The tab's own state survives the frames; the structure took no edit.
    EXPECT_EQ(tab.millerIndices, (std::array<std::int32_t, 3>{1, 1, 0}));
    EXPECT_TRUE(tab.showInverse);
    // Drawing alone must mark no row; a failure prints the label of the row that was marked.
    for (const auto& group : tab.rowGroups)
        for (const auto& row : group)
            EXPECT_FALSE(row->edited || row->modified) << row->label;
    EXPECT_TRUE(structure->undoHistory->steps.empty());
}

} // namespace

// The symmetry-operation tab: the identity without a periodic cell or past the end of the list,
// the chosen operation's text, kind and matrix, the calculator with and without wrapping, and
// frames over a trigonal setting.
#include "ui/inspector/tabs/SymOpPanelEntityTab.h"

#include <fmt/format.h>

#include "TabHost.h"
#include "ui/inspector/tabs/MatrixText.h"

namespace {

using namespace Tolmerand::UI;
using tabs_test::setCell;

// Checks the functions behind the symmetry-operation tab directly, and draws the tab itself only
// in the last test. Each test starts with a fresh document and structure; those that need a
// periodic cell call setCell, which fills it under the structure's lock. An index goes through
// shownOperation to an operation with its text and kind. From there operationMatrixRows gives the
// numbers for the clipboard, and applyOperation gives the calculator's result.
class SymOpTabTest : public tabs_test::TabHost {
protected:
    void SetUp() override
    {
        // The host goes first: it makes sure a Qt application exists and points context.clipboard
        // at Qt's clipboard, which the matrix copy needs.
        TabHost::SetUp();
        document = addDocument();
        structure = addStructure(*document);
    }
    // "%.3g" as the fields show the values.
    static std::string shown(const std::array<double, 3>& p)
    {
        // Three significant digits hide rounding noise, so 0.3 + 1/3 reads as 0.633 and the tests
        // can compare whole strings.
        return fmt::format("{:.3g} {:.3g} {:.3g}", p[0], p[1], p[2]);
    }

    std::shared_ptr<Document> document;
    std::shared_ptr<Structure> structure;
};

TEST_F(SymOpTabTest, WithoutPeriodicCellTheIdentity)
{
    for (std::uint32_t index : {0u, 3u}) {
        const ShownOperation op = shownOperation(*structure, index);
        EXPECT_EQ(op.text, "x, y, z");
        EXPECT_EQ(op.kind, "Identity");
        // Twelve values are three rows of four, so the identity has its ones at 0, 5 and 10.
        EXPECT_EQ(operationMatrixRows(op.operation), (std::array<double, 12>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
        EXPECT_EQ(applyOperation(op.operation, {0.25, -1.5, 2.0}, false), (std::array<double, 3>{0.25, -1.5, 2.0}));
    }
}

TEST_F(SymOpTabTest, SelectedOperationOfTheSetting)
{
    setCell(*structure, 16700, 5, 5, 13, 90, 90, 120);
    std::vector<SymmetryOperation> operations;
    std::vector<std::string> texts;
    {
        // Operations and texts are copied under the shared lock, and the texts become owned
        // strings, so the comparisons below don't depend on the structure's storage.
        std::shared_lock hold(structure->lock);
        const SpaceGroupData& data = getUnitCellContext(*structure)->spaceGroupData;
        operations = data.operations;
        for (std::string_view t : data.operationTexts)
            texts.emplace_back(t);
    }
    // Point group -3m has 12 operations and the R lattice three lattice points, which makes 36.
    // The check is fatal because element 3 is indexed next.
    ASSERT_EQ(operations.size(), 36u);
    const ShownOperation fourth = shownOperation(*structure, 3);
    EXPECT_EQ(fourth.text, texts[3]);
    EXPECT_EQ(operationMatrixRows(fourth.operation), operationMatrixRows(operations[3]));
    EXPECT_NE(fourth.kind, "Unknown");
    EXPECT_EQ(shownOperation(*structure, 0).kind, "Identity");
    // Past the end of the list: the identity again.
    const ShownOperation past = shownOperation(*structure, 36);
    // Valid indices run from 0 to 35, so 36 is the first one outside.
    EXPECT_EQ(past.text, "x, y, z");
    EXPECT_EQ(past.kind, "Identity");
}

TEST_F(SymOpTabTest, CalculatorAppliesAndWraps)
{
    const SymmetryOperation op = parseSymmetryOperation("-y, x-y, z+1/3");
    // By hand: -y = -0.2, x-y = 0.1 - 0.2 = -0.1, z+1/3 = 0.633.
    EXPECT_EQ(shown(applyOperation(op, {0.1, 0.2, 0.3}, false)), "-0.2 -0.1 0.633");
    // Wrapping moves the negatives up by one cell, -0.2 to 0.8 and -0.1 to 0.9, and leaves 0.633
    // alone.
    EXPECT_EQ(shown(applyOperation(op, {0.1, 0.2, 0.3}, true)), "0.8 0.9 0.633");
    // A tiny negative component folds to 0, not to 1.
    const SymmetryOperation identity = identitySymmetryOperation();
    // In double, -1e-17 + 1 rounds to exactly 1, which lies outside the half-open range from 0 to
    // 1. The whole number 1.0 folds to 0 and 2.25 to 0.25.
    EXPECT_EQ(applyOperation(identity, {-1e-17, 1.0, 2.25}, true), (std::array<double, 3>{0.0, 0.0, 0.25}));
}

TEST_F(SymOpTabTest, MatrixRowsAndPlainTextCopy)
{
    const std::array<double, 12> m = operationMatrixRows(parseSymmetryOperation("-y, x, z"));
    EXPECT_EQ(m, (std::array<double, 12>{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    // The 4 is the row length: it breaks the twelve values into three lines.
    ASSERT_TRUE(copyMatrixToClipboard(context, m, 4, MatrixTextFormat::PlainText));
    EXPECT_EQ(clipboardText(), "0, -1, 0, 0,\n1, 0, 0, 0,\n0, 0, 1, 0");
}

TEST_F(SymOpTabTest, FramesKeepTheCalculatorState)
{
    setCell(*structure, 16700, 5, 5, 13, 90, 90, 120);
    SymOpPanelEntityTab tab(context);
    EXPECT_EQ(tab.listTitle, "List of Symmetry Operations");
    EXPECT_TRUE(tab.hasList);
    // State is set on the tab directly instead of through its widgets; 5 is a valid index among
    // the 36 operations.
    tab.selectedOperation = 5;
    tab.inputPoint = {0.1, 0.2, 0.3};
    tab.wrapResult = true;
    for (int i = 0; i < 3; ++i)
        frame([&] {
            tab.draw(*structure, entt::null);
            tab.commit(*structure, entt::null);
        });
    EXPECT_EQ(tab.selectedOperation, 5u);
    EXPECT_EQ(tab.inputPoint, (std::array<double, 3>{0.1, 0.2, 0.3}));
    EXPECT_TRUE(tab.wrapResult);
    // The calculator's input belongs to the tab, so using it must leave no undo step on the
    // structure.
    EXPECT_TRUE(structure->undoHistory->steps.empty());
}

} // namespace

// Matrices on the clipboard: each of the five formats of a 3×3 and a 3×4 matrix as Qt's
// clipboard holds it afterwards, and no text without a clipboard.
#include "ui/inspector/tabs/MatrixText.h"

#include <array>

#include "TabHost.h"

namespace {

using namespace Tolmerand::UI;

// Compares whole strings, so separators, line breaks and decimals are fixed along with the
// numbers. The matrix is a flat array in row order plus a column count, and the number of rows
// follows from the two. matrixText builds the string alone, while copyMatrixToClipboard also puts
// it on the clipboard named in the context and reports whether it could.
class MatrixTextTest : public tabs_test::TabHost {};

TEST_F(MatrixTextTest, EveryFormatOfTheIdentityReachesTheClipboard)
{
    const std::array<double, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    struct Case {
        MatrixTextFormat format;
        const char* text;
    };
    // Plain text writes numbers in their shortest form and breaks the line after each row; the
    // other four formats use six decimals.
    const Case cases[] = {
        {MatrixTextFormat::PlainText, "1, 0, 0,\n0, 1, 0,\n0, 0, 1"},
        {MatrixTextFormat::Latex, "\\begin{bmatrix}\n"
                                  "  1.000000 & 0.000000 & 0.000000 \\\\\n"
                                  "  0.000000 & 1.000000 & 0.000000 \\\\\n"
                                  "  0.000000 & 0.000000 & 1.000000\n"
                                  "\\end{bmatrix}"},
        {MatrixTextFormat::NumPy, "np.array([[1.000000, 0.000000, 0.000000], [0.000000, 1.000000, 0.000000], "
                                  "[0.000000, 0.000000, 1.000000]])"},
        {MatrixTextFormat::Mathematica, "{{1.000000, 0.000000, 0.000000}, {0.000000, 1.000000, 0.000000}, "
                                        "{0.000000, 0.000000, 1.000000}}"},
        {MatrixTextFormat::Matlab, "[1.000000, 0.000000, 0.000000; 0.000000, 1.000000, 0.000000; "
                                   "0.000000, 0.000000, 1.000000]"},
    };
    for (const Case& c : cases) {
        // Overwritten before each copy, so a copy that reported success without writing would
        // leave "old" and fail.
        setClipboardText("old");
        ASSERT_TRUE(copyMatrixToClipboard(context, identity, 3, c.format));
        EXPECT_EQ(clipboardText(), c.text) << static_cast<int>(c.format);
    }
}

TEST_F(MatrixTextTest, FourColumnOperationMatrices)
{
    // −y, x, z+1/2: rotation rows then the translation in the fourth column.
    const std::array<double, 12> m = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0.5};
    // Twelve values in four columns give three rows; the 0.5 ends the last row and shows that the
    // translation is not dropped.
    EXPECT_EQ(matrixText(m, 4, MatrixTextFormat::PlainText), "0, -1, 0, 0,\n1, 0, 0, 0,\n0, 0, 1, 0.5");
    EXPECT_EQ(matrixText(m, 4, MatrixTextFormat::Matlab),
              "[0.000000, -1.000000, 0.000000, 0.000000; 1.000000, 0.000000, 0.000000, 0.000000; "
              "0.000000, 0.000000, 1.000000, 0.500000]");
    EXPECT_EQ(matrixText(m, 4, MatrixTextFormat::Latex),
              "\\begin{bmatrix}\n  0.000000 & -1.000000 & 0.000000 & 0.000000 \\\\\n"
              "  1.000000 & 0.000000 & 0.000000 & 0.000000 \\\\\n"
              "  0.000000 & 0.000000 & 1.000000 & 0.500000\n\\end{bmatrix}");
    // An empty matrix gives an empty text, without brackets or separators.
    EXPECT_EQ(matrixText({}, 4, MatrixTextFormat::PlainText), "");
}

TEST_F(MatrixTextTest, NoClipboardWritesNothing)
{
    const std::array<double, 9> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    setClipboardText("kept");
    // Removed only after "kept" is on the clipboard, so the last check can show that the old text
    // survived.
    context.clipboard = nullptr;
    EXPECT_FALSE(copyMatrixToClipboard(context, identity, 3, MatrixTextFormat::PlainText));
    EXPECT_EQ(clipboardText(), "kept");
}

} // namespace

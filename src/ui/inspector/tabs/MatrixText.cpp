/*
 * Turns a row-major matrix into text in one of five notations and puts it on the clipboard. A
 * table of separators describes each notation, so a single loop in matrixText writes them all. The
 * popup passes the chosen item's position on as the format, through copyMatrixToClipboard to
 * matrixText.
 */
#include "ui/inspector/tabs/MatrixText.h"

#include <fmt/format.h>                      // the values
#include <imgui.h>                           // the popup

#include "actions/ClipboardAccess.h"         // ClipboardAccess
#include "imgui_ext/TextHeadings.h"       // drawText
#include "ui/properties/PropertyContext.h"   // PropertyContext

namespace Tolmerand::UI {

namespace {

// How one format lays its rows out: before the matrix, around each row, between values and
// rows, after the matrix.
struct Layout {
    const char* open;
    const char* rowOpen;
    const char* valueSeparator;
    const char* rowClose;
    const char* rowSeparator;
    const char* close;
    bool plain;   // "{:.5g}" instead of "{:.6f}"
};

// Indexed by the value of MatrixTextFormat, as is kItems below, so the enumeration and both tables
// must keep the same order and length.
constexpr Layout kLayouts[5] = {
    {"", "", ", ", "", ",\n", "", true},
    {"\\begin{bmatrix}\n", "  ", " & ", "", " \\\\\n", "\n\\end{bmatrix}", false},
    {"np.array([", "[", ", ", "]", ", ", "])", false},
    {"{", "{", ", ", "}", ", ", "}", false},
    {"[", "", ", ", "", "; ", "]", false},
};

constexpr const char* kItems[5] = {"\xE2\x80\xA6 Plain Text", "\xE2\x80\xA6 LaTeX (amsmath)",
                                   "\xE2\x80\xA6 Python (NumPy)", "\xE2\x80\xA6 Mathematica", "\xE2\x80\xA6 MATLAB"};

} // namespace

// Separators go only between items, never after the last. The values 1, 2, 3, 4 in two columns
// give "[1.000000, 2.000000; 3.000000, 4.000000]" for Matlab.
std::string matrixText(std::span<const double> rowMajor, int columns, MatrixTextFormat format)
{
    const auto index = static_cast<std::size_t>(format);
    // Also keeps the division below from dividing by zero.
    if (columns <= 0 || index >= std::size(kLayouts))
        return {};
    const std::size_t width = static_cast<std::size_t>(columns);
    // Whole rows only: ten values in three columns make three rows, and the tenth value is
    // dropped.
    const std::size_t rows = rowMajor.size() / width;
    if (rows == 0)
        return {};
    const Layout& layout = kLayouts[index];
    std::string text = layout.open;
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0)
            text += layout.rowSeparator;
        text += layout.rowOpen;
        for (std::size_t c = 0; c < width; ++c) {
            if (c > 0)
                text += layout.valueSeparator;
            const double v = rowMajor[r * width + c];
            text += layout.plain ? fmt::format("{:.5g}", v) : fmt::format("{:.6f}", v);
        }
        text += layout.rowClose;
    }
    text += layout.close;
    return text;
}

bool copyMatrixToClipboard(const PropertyContext& context, std::span<const double> rowMajor, int columns,
                           MatrixTextFormat format)
{
    if (context.clipboard == nullptr || !context.clipboard->available())
        return false;
    // A span without a whole row sets an empty text and still answers true, since the result tells
    // only whether there was a clipboard.
    context.clipboard->setText(matrixText(rowMajor, columns, format));
    return true;
}

void drawCopyMatrixPopup(const char* popupId, const PropertyContext& context, std::span<const double> rowMajor,
                         int columns)
{
    if (!ImGui::BeginPopup(popupId))
        return;
    drawText("Copy Matrix to Clipboard as \xE2\x80\xA6");
    // The item's position is the format's value, hence the cast.
    for (std::size_t i = 0; i < std::size(kItems); ++i)
        if (ImGui::MenuItem(kItems[i]))
            (void)copyMatrixToClipboard(context, rowMajor, columns, static_cast<MatrixTextFormat>(i));
    ImGui::EndPopup();
}

} // namespace Tolmerand::UI

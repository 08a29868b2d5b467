// Matrices copied to the clipboard as text: plain numbers, LaTeX (amsmath), NumPy, Mathematica or
// MATLAB, and the popup of the cell and symmetry-operation tabs that offers the five.
#pragma once

#include <cstdint>       // the format's underlying type
#include <span>          // the values
#include <string>        // texts
#include <string_view>   // the popup ID

namespace Tolmerand::UI {

struct PropertyContext;

enum class MatrixTextFormat : std::uint8_t {
    PlainText = 0,     // "{:.5g}" values, ", " between them, ",\n" between rows
    Latex = 1,         // a bmatrix of "{:.6f}" values, five lines for three rows
    NumPy = 2,         // np.array([[…], …])
    Mathematica = 3,   // {{…}, …}
    Matlab = 4,        // [… ; …]
};

// The values row after row, `columns` per row; an empty text when the span holds no whole row.
std::string matrixText(std::span<const double> rowMajor, int columns, MatrixTextFormat format);

// Sets the clipboard's text to the matrix's; false (nothing written) without a clipboard.
[[nodiscard]] bool copyMatrixToClipboard(const PropertyContext& context, std::span<const double> rowMajor, int columns,
                                         MatrixTextFormat format);

// The body of the copy popup `popupId` while it is open: the heading and one item per format;
// a chosen item sets the clipboard to the matrix's text (nothing without a clipboard).
void drawCopyMatrixPopup(const char* popupId, const PropertyContext& context, std::span<const double> rowMajor,
                         int columns);

} // namespace Tolmerand::UI

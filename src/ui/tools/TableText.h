// What the table windows share for their copy texts: the copy formats, the sort specification as
// the table hands it over, and field quoting for the delimited formats.
#pragma once

#include <cstdint>       // format bytes, column ids
#include <string>        // texts
#include <string_view>   // fields
#include <type_traits>   // std::is_floating_point_v
#include <vector>        // sort specifications

namespace Tolmerand::UI {

enum class TableCopyFormat : std::uint8_t {
    Text = 0,
    TSV = 1,
    CSV = 2,
    LaTeX = 3,
    LaTeXBooktabs = 4,
    XyzFile = 5,
};

// One key of a table's sort specification: the column's user id and its direction.
struct TableSortKey {
    std::uint32_t columnUserId = 0;
    bool ascending = true;
};
using TableSortSpec = std::vector<TableSortKey>;

// −1, 0 or +1 as a sorts before, with or after b. A NaN goes after every number and ties with
// another NaN, so that comparators built on this stay strict weak orders for std::sort.
template <class T>
int threeWay(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>) {
        const bool nanA = a != a;
        const bool nanB = b != b;
        if (nanA || nanB)
            return nanA == nanB ? 0 : (nanA ? 1 : -1);
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The result of a comparator over sort keys: the first key's c ≠ 0 decides by its direction.
inline bool keyDecides(int c, const TableSortKey& key, bool& less)
{
    if (c == 0)
        return false;
    less = key.ascending ? c < 0 : c > 0;
    return true;
}

// Appends a field of a tab- or comma-separated text. A field holding the separator, a double quote
// or a line break is quoted with its quotes doubled (RFC 4180), so that a label such as "C1,2"
// cannot shift the columns; every other field is written as it stands.
void appendDelimitedField(std::string& out, std::string_view field, char separator);

// Appends a field of a LaTeX table with the characters LaTeX treats specially escaped.
void appendLatexField(std::string& out, std::string_view field);

// A LaTeX tabular around the given body rows (each already holding its " & " and " \\\\\n"):
// plain rules for LaTeX, \toprule, \midrule and \bottomrule for LaTeXBooktabs.
std::string latexTable(TableCopyFormat format, std::string_view columnSpec, std::string_view headerRow,
                       std::string_view bodyRows);

}  // namespace Tolmerand::UI

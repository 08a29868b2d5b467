/*
 * Orders bond-angle rows and writes them as copy text. The comparator decides between two rows and
 * sortBondAngleRows applies it in place. The formatter does no sorting: it collects the accepted
 * rows in the order given, then writes one of the delimited, LaTeX or aligned forms.
 */
#include "ui/tools/BondAngleRowOrder.h"

#include <fmt/format.h>   // the text columns

#include <algorithm>   // std::sort, std::clamp, std::max

namespace Tolmerand::UI {

bool compareBondAngleRows(const TableSortSpec& spec, const BondAngleRow& a, const BondAngleRow& b)
{
    for (const TableSortKey& key : spec) {
        // Stays 0 for a column id not listed here, so such a key counts as a tie and the next key
        // is tried.
        int c = 0;
        if (key.columnUserId == kBondAngleLabelColumn)
            c = threeWay(a.label, b.label);
        else if (key.columnUserId == kBondAngleValueColumn)
            c = threeWay(a.angle, b.angle);
        if (bool less = false; keyDecides(c, key, less))
            return less;
    }
    return static_cast<std::uint32_t>(a.bondAB) < static_cast<std::uint32_t>(b.bondAB);
}

void sortBondAngleRows(std::vector<BondAngleRow>& rows, const TableSortSpec& spec)
{
    // threeWay puts a NaN angle after every number, so the order stays strict and weak.
    std::sort(rows.begin(), rows.end(),
              [&spec](const BondAngleRow& a, const BondAngleRow& b) { return compareBondAngleRows(spec, a, b); });
}

std::string formatBondAngleList(const std::vector<BondAngleRow>& rows, TableCopyFormat format, int precision,
                                const std::function<bool(const BondAngleRow&)>& included)
{
    precision = std::clamp(precision, 1, 8);
    std::vector<const BondAngleRow*> taken;
    // An empty std::function accepts every row; calling it would throw, hence the test first.
    for (const BondAngleRow& row : rows)
        if (!included || included(row))
            taken.push_back(&row);
    if (taken.empty())
        return {};

    std::string out;
    switch (format) {
    case TableCopyFormat::TSV:
    case TableCopyFormat::CSV: {
        const char separator = format == TableCopyFormat::TSV ? '\t' : ',';
        out = format == TableCopyFormat::TSV ? "angle\tvalue\n" : "angle,value\n";
        for (const BondAngleRow* row : taken) {
            appendDelimitedField(out, row->label, separator);
            out += fmt::format("{}{:.{}f}\n", separator, row->angle, precision);
        }
        return out;
    }
    case TableCopyFormat::LaTeX:
    case TableCopyFormat::LaTeXBooktabs: {
        std::string body;
        for (const BondAngleRow* row : taken) {
            appendLatexField(body, row->label);
            body += fmt::format(" & {:.{}f} \\\\\n", row->angle, precision);
        }
        return latexTable(format, "lr", "Angle & Angle / deg", body);
    }
    default: break;
    }

    // Starts at the length of "Angle" and grows to the longest label, counted in bytes.
    std::size_t w = 5;
    for (const BondAngleRow* row : taken)
        w = std::max(w, row->label.size());
    // 11 is the length of "Angle / deg". At 3 decimals 3 + 5 = 8 gives way to 11; at 8 decimals
    // the width is 13, enough for the 12 characters of 180.00000000.
    const std::size_t v = std::max<std::size_t>(static_cast<std::size_t>(precision) + 5, 11);
    const std::size_t l = w + 1 + v;
    const std::string rule = fmt::format("{:-<{}}\n", "", l);
    out.reserve((taken.size() + 3) * (l + 1));
    out += rule;
    out += fmt::format("{:<{}} {:>{}}\n", "Angle", w, "Angle / deg", v);
    out += rule;
    for (const BondAngleRow* row : taken)
        out += fmt::format("{:<{}} {:{}.{}f}\n", row->label, w, row->angle, v, precision);
    out += rule;
    return out;
}

}  // namespace Tolmerand::UI

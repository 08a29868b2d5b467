/*
 * Reads bonds out of the registry into plain rows, then orders and prints those rows without
 * touching the registry again. readBondListRow copies the values of one bond, bondRowLess compares
 * two such copies, and formatBondList writes them in the order given. Lengths stay in Å in the
 * row; only the copy text converts them.
 */
#include "ui/tools/BondListRows.h"

#include "scene/Components.h"           // Scene::BondComponent, Scene::TagComponent, Scene::CoordinateComponent
#include "scene/Structure.h"            // Structure
#include "scene/bonds/BondComponents.h" // the bond components

#include <fmt/format.h>   // the text columns

#include <algorithm>   // std::max, std::clamp

namespace Tolmerand::UI {

namespace {

std::string tagOf(const entt::registry& registry, entt::entity e)
{
    // The validity test comes before try_get because the registry may not be asked about a dead
    // entity. A null, dead or untagged entity gives an empty label, so a bond whose atom is gone
    // still yields a row.
    if (e == entt::null || !registry.valid(e))
        return {};
    const auto* tag = registry.try_get<Scene::TagComponent>(e);
    return tag ? tag->tag : std::string();
}

}  // namespace

bool readBondListRow(const Structure& structure, entt::entity bond, BondListRow& row)
{
    const entt::registry& registry = structure.registry;
    // On failure the caller's row is left as it was.
    if (bond == entt::null || !registry.valid(bond) || !registry.all_of<Scene::BondComponent>(bond))
        return false;
    // Resets a reused row, so that a component this bond lacks shows the default and not the
    // previous bond's value.
    row = BondListRow{};
    row.bond = bond;
    row.label = tagOf(registry, bond);
    if (const auto* link = registry.try_get<Scene::BondConnectivityComponent>(bond)) {
        row.atom1 = tagOf(registry, link->atomA);
        row.atom2 = tagOf(registry, link->atomB);
    }
    if (const auto* length = registry.try_get<Scene::LengthComponent>(bond))
        row.length = length->length;
    if (const auto* type = registry.try_get<Scene::BondTypeComponent>(bond))
        row.type = type->type;
    if (const auto* c = registry.try_get<Scene::CoordinateComponent>(bond))
        row.position = {c->x, c->y, c->z};
    return true;
}

std::string_view bondTypeShortName(std::uint8_t type)
{
    // 255 is also the default of BondListRow::type, so a bond without a type component reads
    // "none". Unlisted numbers such as 0 or 6 read "custom".
    switch (type) {
    case 1: return "single";
    case 2: return "double";
    case 3: return "triple";
    case 4: return "quad.";
    case 5: return "quint.";
    case 10: return "hydrogen";
    case 11: return "arom.";
    case 12: return "dative";
    case 13: return "vdW";
    case 14: return "metallophilic";
    case 255: return "none";
    default: return "custom";
    }
}

std::string hyphensToEnDashes(std::string_view filter)
{
    std::string out;
    out.reserve(filter.size());
    // Going byte by byte is enough in UTF-8, where the hyphen's byte never occurs inside a longer
    // character. Each en dash takes three bytes, so "C1-C2" grows from 5 to 7 bytes and the string
    // may outgrow its reservation.
    for (const char c : filter) {
        if (c == '-')
            out.append("\u2013");
        else
            out.push_back(c);
    }
    return out;
}

bool bondRowLess(const TableSortSpec& spec, const BondListRow& a, const BondListRow& b)
{
    for (const TableSortKey& key : spec) {
        int c = 0;
        switch (key.columnUserId) {
        case kBondAtom1Column: c = threeWay(a.atom1, b.atom1); break;
        case kBondAtom2Column: c = threeWay(a.atom2, b.atom2); break;
        case kBondLabelColumn: c = threeWay(a.label, b.label); break;
        case kBondDistanceColumn: c = threeWay(a.length, b.length); break;
        // Compares the stored number, not the name shown: ascending, "quint." (5) comes before
        // "hydrogen" (10), and "none" (255) comes last.
        case kBondTypeColumn: c = threeWay(a.type, b.type); break;
        default: break;
        }
        if (bool less = false; keyDecides(c, key, less))
            return less;
    }
    // Distinct bonds have distinct ids, so rows that tie on every key still get a fixed order.
    return static_cast<std::uint32_t>(a.bond) < static_cast<std::uint32_t>(b.bond);
}

std::string formatBondList(const std::vector<BondListRow>& rows, TableCopyFormat format, int precision,
                           BondListColumns columns)
{
    if (rows.empty())
        return {};
    precision = std::clamp(precision, 1, 8);
    // Turns the stored Å into pm when asked: 1.54 becomes 154. The decimals apply after scaling,
    // so at 2 decimals the copy shows 1.54 or 154.00.
    const float scale = columns.useAngstrom ? 1.0f : 100.0f;
    std::string out;

    if (format == TableCopyFormat::TSV || format == TableCopyFormat::CSV) {
        const char s = format == TableCopyFormat::TSV ? '\t' : ',';
        if (columns.showAtoms)
            out += fmt::format("atom1{}atom2{}", s, s);
        out += fmt::format("bond{}distance", s);
        if (columns.showType)
            out += fmt::format("{}type", s);
        out += '\n';
        for (const BondListRow& row : rows) {
            if (columns.showAtoms) {
                appendDelimitedField(out, row.atom1, s);
                out += s;
                appendDelimitedField(out, row.atom2, s);
                out += s;
            }
            appendDelimitedField(out, row.label, s);
            out += fmt::format("{}{:.{}f}", s, row.length * scale, precision);
            if (columns.showType)
                out += fmt::format("{}{}", s, bondTypeShortName(row.type));
            out += '\n';
        }
        return out;
    }

    if (format == TableCopyFormat::LaTeX || format == TableCopyFormat::LaTeXBooktabs) {
        // The column specification and the header must grow together, one letter per heading, and
        // the row loop below must write the same cells. With atoms and type shown they are "lllrr"
        // and five headings.
        std::string spec;
        std::string header;
        if (columns.showAtoms) {
            spec += "ll";
            header += "Atom 1 & Atom 2 & ";
        }
        spec += "lr";
        header += columns.useAngstrom ? "Bond & $d$ / \\AA{}" : "Bond & $d$ / pm";
        if (columns.showType) {
            spec += "r";
            header += " & Type";
        }
        std::string body;
        for (const BondListRow& row : rows) {
            if (columns.showAtoms) {
                appendLatexField(body, row.atom1);
                body += " & ";
                appendLatexField(body, row.atom2);
                body += " & ";
            }
            appendLatexField(body, row.label);
            body += fmt::format(" & {:.{}f}", row.length * scale, precision);
            if (columns.showType)
                body += fmt::format(" & {}", bondTypeShortName(row.type));
            body += " \\\\\n";
        }
        return latexTable(format, spec, header, body);
    }

    // Minimum widths, widened below to the longest text in bytes; 6 is the length of "Atom 1" and
    // "Atom 2".
    std::size_t wb = 8;
    std::size_t w1 = 6;
    std::size_t w2 = 6;
    for (const BondListRow& row : rows) {
        wb = std::max(wb, row.label.size());
        w1 = std::max(w1, row.atom1.size());
        w2 = std::max(w2, row.atom2.size());
    }
    const std::size_t wd = static_cast<std::size_t>(precision) + 6;
    // The rule covers the columns and the spaces between them: 14 is a space plus the 13 of the
    // type column, and 2 the spaces after the atom columns. At 3 decimals and minimum widths with
    // everything shown, 8 + 9 + 1 + 14 + 14 = 46.
    const std::size_t l = wb + wd + 1 + (columns.showType ? 14 : 0) + (columns.showAtoms ? w1 + w2 + 2 : 0);
    const std::string rule = fmt::format("{:-<{}}\n", "", l);
    out.reserve((rows.size() + 4) * (l + 2));
    out += rule;
    if (columns.showAtoms)
        out += fmt::format("{:<{}} {:<{}} ", "Atom 1", w1, "Atom 2", w2);
    out += fmt::format("{:<{}} {:>{}} ", "Bond", wb, columns.useAngstrom ? "d / \u00C5" : "d / pm", wd);
    if (columns.showType)
        out += fmt::format("{:>{}}", "Type", 13);
    out += '\n';
    out += rule;
    for (const BondListRow& row : rows) {
        if (columns.showAtoms)
            out += fmt::format("{:<{}} {:<{}} ", row.atom1, w1, row.atom2, w2);
        out += fmt::format("{:<{}} {:{}.{}f} ", row.label, wb, row.length * scale, wd, precision);
        // 13 is the length of "metallophilic", the longest short name, so no type pushes its line
        // out of the column.
        if (columns.showType)
            out += fmt::format("{:>{}} ", bondTypeShortName(row.type), 13);
        out += '\n';
    }
    out += rule;
    return out;
}

}  // namespace Tolmerand::UI

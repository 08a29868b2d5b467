/*
 * Turns atoms of a structure into plain rows, sorts them and writes them as text. readAtomListRow
 * copies component values out of the registry, and sorting and formatting then work on the rows
 * alone without the structure. atomRowNeedsFor limits that copying to what a given sort compares.
 * The order is defined by atomRowLess; sortAtomRows reaches the same order through compact records
 * and falls back on it when they cannot decide.
 */
#include "ui/tools/AtomListRows.h"

#include "kernel/crystal/FractionFormat.h"      // formatAsFraction
#include "scene/Components.h"                   // Scene::CoordinateComponent, Scene::TagComponent
#include "scene/Structure.h"                    // Structure
#include "scene/atoms/AtomComponents.h"         // the atom components
#include "scene/contexts/StructureContexts.h"   // getUnitCellContext, isValidPeriodicCell
#include "settings/atomic/ElementTable.h"       // elementSymbol

#include <fmt/format.h>   // the text columns

#include <algorithm>   // std::max, std::clamp
#include <cstring>     // strnlen
#include <iterator>    // std::back_inserter

namespace Tolmerand::UI {

// Fractional coordinates mean nothing without a valid cell, so Cartesian ones are shown then
// whatever the user chose.
bool atomListShowsCartesian(bool showCartesian, bool validPeriodicCell)
{
    return showCartesian || !validPeriodicCell;
}

namespace {

// Fills three positions: sortKey is the stored position in the chosen system, shown is what the
// list displays, and cartesian serves exports that need it. If a component is missing, the values
// that depend on it keep what the fresh row had.
void readCoordinates(const Structure& structure, entt::entity atom, int mode, bool cartesian, AtomListRow& row)
{
    const entt::registry& registry = structure.registry;
    const auto* xyz = registry.try_get<Scene::CoordinateComponent>(atom);
    // The fractional position and the cell shift are looked up only where they are shown.
    const bool shifted = mode == kAsymmetricUnitMode;
    const auto* uvw = (!cartesian || shifted) ? registry.try_get<Scene::FractionalCoordinateComponent>(atom) : nullptr;
    if (cartesian && xyz)
        row.sortKey = {xyz->x, xyz->y, xyz->z};
    else if (!cartesian && uvw)
        row.sortKey = {uvw->x, uvw->y, uvw->z};
    // The shift below changes shown and cartesian but not sortKey, so rows are ordered by their
    // unshifted positions.
    row.shown = row.sortKey;
    if (xyz)
        row.cartesian = {xyz->x, xyz->y, xyz->z};

    const auto* shift = shifted ? registry.try_get<Scene::CellShiftComponent>(atom) : nullptr;
    if (shift && uvw) {
        // The shift counts cells, so it is added in fractional space: x = 0.25 with a shift of 1
        // along a gives 1.25. The matrix then converts the sum to Cartesian coordinates.
        const Vec3d p{uvw->x + shift->a, uvw->y + shift->b, uvw->z + shift->c};
        const Scene::UnitCellContext* cell = getUnitCellContext(structure);
        // Without a valid cell the shifted position has no Cartesian form: the stored one stays.
        if (cell && isValidPeriodicCell(structure)) {
            const Vec3d c = multiplyMatrix3(cell->cellMatrices.orthogonalisation, p);
            row.cartesian = {c.x, c.y, c.z};
        }
        row.shown = cartesian ? row.cartesian : std::array<double, 3>{p.x, p.y, p.z};
    }
}

}  // namespace

// Starts from nothing and adds what each sort key compares, so an empty spec asks for no optional
// field. The three coordinate columns have consecutive ids and share one flag.
AtomRowNeeds atomRowNeedsFor(const TableSortSpec& spec)
{
    AtomRowNeeds needs{false, false, false, false};
    for (const TableSortKey& key : spec) {
        needs.label = needs.label || key.columnUserId == kAtomLabelColumn;
        needs.coordinates = needs.coordinates || (key.columnUserId >= kAtomXColumn && key.columnUserId < kAtomXColumn + 3);
        needs.wyckoff = needs.wyckoff || key.columnUserId == kAtomWyckoffColumn;
        needs.occupancy = needs.occupancy || key.columnUserId == kAtomSofColumn;
    }
    return needs;
}

bool readAtomListRow(const Structure& structure, entt::entity atom, int mode, bool cartesian, AtomListRow& row,
                     AtomRowNeeds needs)
{
    const entt::registry& registry = structure.registry;
    // The entity must be checked first, because looking up a component of an invalid entity is
    // undefined in EnTT.
    const Scene::AtomDataComponent* data =
        atom != entt::null && registry.valid(atom) ? registry.try_get<Scene::AtomDataComponent>(atom) : nullptr;
    // An entity without atom data is not a row; the caller's row is left untouched.
    if (data == nullptr)
        return false;
    // A row object may be reused for many atoms, so it is cleared to keep values of the previous
    // atom from showing through.
    row = AtomListRow{};
    row.atom = atom;
    row.element = data->element;
    if (const auto* id = registry.try_get<Scene::AtomIDComponent>(atom))
        row.atomId = id->atomId;
    // A field that is not needed gives a null pointer without a lookup, so the row keeps its
    // default there. The same pattern serves the Wyckoff position and the occupancy.
    if (const auto* tag = needs.label ? registry.try_get<Scene::TagComponent>(atom) : nullptr)
        row.label = tag->tag;
    if (needs.coordinates)
        readCoordinates(structure, atom, mode, cartesian, row);
    // The length is bounded by the size of symbol, so a symbol that fills it without a terminator
    // is not read past its end.
    if (const auto* w = needs.wyckoff ? registry.try_get<Scene::WyckoffPositionComponent>(atom) : nullptr)
        row.wyckoff.assign(w->symbol, strnlen(w->symbol, sizeof w->symbol));
    if (const auto* o = needs.occupancy ? registry.try_get<Scene::OccupancyComponent>(atom) : nullptr) {
        row.hasOccupancy = true;
        row.occupancy = o->occupancy;
    }
    return true;
}



std::string atomCoordinateCell(double value, int precision, bool fractions)
{
    if (fractions) {
        // An empty result means there is no fraction to show, and the decimal form below is used
        // instead.
        std::string text = formatAsFraction(false, 16, value);
        if (!text.empty())
            return text;
    }
    // Precision is held to 1 to 8 digits: 0 is treated as 1 and 12 as 8, so 0.5 at precision 3
    // gives "0.500".
    return fmt::format("{:.{}f}", value, std::clamp(precision, 1, 8));
}

// Keys are tried in order until one decides. The closing comparison by atom id or entity number is
// ascending whatever the keys' directions, so rows equal in all keys still have a fixed order.
bool atomRowLess(const TableSortSpec& spec, const AtomListRow& a, const AtomListRow& b, bool byAtomId)
{
    for (const TableSortKey& key : spec) {
        int c = 0;
        const std::uint32_t id = key.columnUserId;
        if (id == kAtomLabelColumn)
            c = threeWay(a.label, b.label);
        else if (id >= kAtomXColumn && id < kAtomXColumn + 3)
            c = threeWay(a.sortKey[id - kAtomXColumn], b.sortKey[id - kAtomXColumn]);
        else if (id == kAtomWyckoffColumn)
            c = threeWay(a.wyckoff, b.wyckoff);
        else if (id == kAtomSofColumn)
            c = threeWay(a.occupancy, b.occupancy);
        if (bool less = false; keyDecides(c, key, less))
            return less;
    }
    if (byAtomId)
        return a.atomId < b.atomId;
    return static_cast<std::uint32_t>(a.atom) < static_cast<std::uint32_t>(b.atom);
}

namespace {

// The first eight bytes of a text, big-endian, padded with zeros: ordered as the texts are
// whenever the two differ in these bytes.
std::uint64_t textPrefix(const std::string& text)
{
    std::uint64_t prefix = 0;
    // "C1" becomes 0x4331000000000000. The cast to unsigned char keeps bytes above 127 from being
    // sign-extended over the others.
    for (std::size_t i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return prefix;
}

}  // namespace

// Sorts small fixed-size records instead of the rows, which hold strings, and looks at the rows
// only when a record cannot settle a pair. The result lists the atoms in sorted order; the rows
// themselves do not move.
std::vector<entt::entity> sortAtomRows(const std::vector<AtomListRow>& rows, const TableSortSpec& spec, bool byAtomId)
{
    // The first key as a number (coordinates, occupancy) or a text prefix (label, Wyckoff); the
    // rest of the order, ties and NaN included, is atomRowLess's on the rows themselves.
    struct Entry {
        double number = 0.0;
        std::uint64_t prefix = 0;
        std::uint32_t last = 0;    // the final key
        std::uint32_t index = 0;
        bool wholeText = true;     // the prefix holds the whole text
    };
    const TableSortKey* first = spec.empty() ? nullptr : &spec.front();
    // Without a sort key this value stands for no column, so prefix and number stay 0 in all
    // records and the final key alone sets the order.
    const std::uint32_t column = first ? first->columnUserId : ~0u;
    std::vector<Entry> entries(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Entry& e = entries[i];
        e.index = static_cast<std::uint32_t>(i);
        const AtomListRow& row = rows[i];
        e.last = byAtomId ? row.atomId : static_cast<std::uint32_t>(row.atom);
        if (column == kAtomLabelColumn) {
            e.prefix = textPrefix(row.label);
            // A label of 8 bytes fits the prefix, one of 9 does not. For the longer one an equal
            // prefix proves nothing, and the comparison has to go to the rows.
            e.wholeText = row.label.size() <= 8;
        } else if (column == kAtomWyckoffColumn) {
            e.prefix = textPrefix(row.wyckoff);
            e.wholeText = row.wyckoff.size() <= 8;
        }
        else if (column >= kAtomXColumn && column < kAtomXColumn + 3)
            e.number = row.sortKey[column - kAtomXColumn];
        else if (column == kAtomSofColumn)
            e.number = row.occupancy;
    }
    const bool ascending = first == nullptr || first->ascending;
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        // The first column fills either prefix or number and leaves the other at 0 in all records,
        // so comparing both in turn works for text and numeric columns alike.
        int c = threeWay(a.prefix, b.prefix);
        if (c == 0)
            c = threeWay(a.number, b.number);
        // Only the first key's result is turned round for a descending sort; ties further down go
        // by the final key or by atomRowLess.
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        // One key whose values are wholly in the records: the final key decides without the rows.
        if (spec.size() <= 1 && a.wholeText && b.wholeText)
            return a.last < b.last;
        return atomRowLess(spec, rows[a.index], rows[b.index], byAtomId);
    });
    std::vector<entt::entity> order;
    order.reserve(entries.size());
    for (const Entry& e : entries)
        order.push_back(rows[e.index].atom);
    return order;
}

// Makes one pass over the rows to find the label width and the optional columns, then writes the
// chosen format. The rows must have been read with the fields to be printed, since a row read just
// for sorting may lack its label or coordinates. No rows give an empty text without a header.
std::string formatAtomList(const std::vector<AtomListRow>& rows, TableCopyFormat format, int precision,
                           AtomListColumns columns)
{
    if (rows.empty())
        return {};
    precision = std::clamp(precision, 1, 8);
    std::size_t w = 8;
    bool wyckoffColumn = false;
    bool sofColumn = false;
    for (const AtomListRow& row : rows) {
        // The label column is at least 8 wide and grows with the longest label, so one of 11 bytes
        // makes it 11.
        w = std::max(w, row.label.size());
        // An optional column appears only if it was asked for and at least one row has a value for
        // it.
        wyckoffColumn = wyckoffColumn || (columns.showWyckoff && !row.wyckoff.empty());
        sofColumn = sofColumn || (columns.showSOF && row.hasOccupancy);
    }
    const char* const axes[2][3] = {{"X / a", "Y / b", "Z / c"}, {"X / \u00C5", "Y / \u00C5", "Z / \u00C5"}};
    const char* const* titles = axes[columns.cartesian ? 1 : 0];
    std::string out;

    if (format == TableCopyFormat::TSV || format == TableCopyFormat::CSV) {
        const char s = format == TableCopyFormat::TSV ? '\t' : ',';
        out += fmt::format("atom{0}x{0}y{0}z", s);
        if (wyckoffColumn)
            out += fmt::format("{}wyckoff", s);
        if (sofColumn)
            out += fmt::format("{}sof", s);
        out += '\n';
        // An estimate that avoids repeated growth: with w = 8 and precision 4 it allows 8 + 30 +
        // 16 = 54 bytes a row.
        out.reserve(rows.size() * (w + 3 * (precision + 6) + 16));
        // Written in place: a million rows must not make a million temporary strings per column.
        auto to = std::back_inserter(out);
        // The inserter refers to the string and not to a position in it, so formatted writes and
        // direct appends to out can alternate.
        for (const AtomListRow& row : rows) {
            appendDelimitedField(out, row.label, s);
            for (const double v : row.shown)
                fmt::format_to(to, "{}{:.{}f}", s, v, precision);
            if (wyckoffColumn) {
                out += s;
                appendDelimitedField(out, row.wyckoff, s);
            }
            // A row without an occupancy is written as 1.000, so the field is filled in each line.
            if (sofColumn)
                fmt::format_to(to, "{}{:.3f}", s, row.hasOccupancy ? row.occupancy : 1.0f);
            out += '\n';
        }
        return out;
    }

    if (format == TableCopyFormat::XyzFile) {
        // The element symbol leads each line; the comment line is left empty.
        out += fmt::format("{}\n\n", rows.size());
        // Takes the cartesian position and not the shown one, because the XYZ format has no cell
        // to interpret fractions with.
        for (const AtomListRow& row : rows)
            out += fmt::format("{} {:.{}f} {:.{}f} {:.{}f}\n", elementSymbol(row.element), row.cartesian[0], precision,
                               row.cartesian[1], precision, row.cartesian[2], precision);
        return out;
    }

    if (format == TableCopyFormat::LaTeX || format == TableCopyFormat::LaTeXBooktabs) {
        // One letter aligns one column, so spec, header and each body row must gain their optional
        // columns together and in the same order.
        std::string spec = "lrrr";
        std::string header = columns.cartesian ? "Atom & $x$ / \\AA{} & $y$ / \\AA{} & $z$ / \\AA{}"
                                               : "Atom & $x$ / $a$ & $y$ / $b$ & $z$ / $c$";
        if (wyckoffColumn) {
            spec += "r";
            header += " & Wyckoff";
        }
        if (sofColumn) {
            spec += "r";
            header += " & SOF";
        }
        std::string body;
        for (const AtomListRow& row : rows) {
            appendLatexField(body, row.label);
            for (const double v : row.shown)
                body += fmt::format(" & {:.{}f}", v, precision);
            if (wyckoffColumn) {
                body += " & ";
                appendLatexField(body, row.wyckoff);
            }
            // The separator is written even without a value, which leaves the cell blank and keeps
            // the column count.
            if (sofColumn)
                body += row.hasOccupancy ? fmt::format(" & {:.3f}", row.occupancy) : std::string(" & ");
            body += " \\\\\n";
        }
        return latexTable(format, spec, header, body);
    }

    // Precision 4 gives a width of 10, enough for a sign, four integer digits, the point and four
    // decimals, as in -1234.5678.
    const std::size_t wc = static_cast<std::size_t>(precision) + 6;
    // The middle term is three coordinate columns of width wc. With w = 8, precision 4 and no
    // optional columns, l is 8 + 30 = 38 and the rule has 41 dashes, as long as a row without its
    // trailing space.
    const std::size_t l = w + (3 * static_cast<std::size_t>(precision) + 18) + (sofColumn ? 8 : 0) + (wyckoffColumn ? 9 : 0);
    const std::string rule = fmt::format("{:-<{}}\n", "", l + 3);
    // The 4 extra lines are the header and three rules, and the 4 extra characters are the rule's
    // additional 3 and the line break.
    out.reserve((rows.size() + 4) * (l + 4));
    out += rule;
    out += fmt::format("{:<{}} ", "Atom", w);
    // Titles use the same width and trailing space as the numbers below, so both end at the same
    // column.
    for (int i = 0; i < 3; ++i)
        out += fmt::format("{:>{}} ", titles[i], wc);
    if (wyckoffColumn)
        out += fmt::format("{:>{}}", "Wyckoff", 8);
    if (sofColumn)
        out += fmt::format("{:>{}}", "SOF", 7);
    out += '\n';
    out += rule;
    for (const AtomListRow& row : rows) {
        out += fmt::format("{:<{}} ", row.label, w);
        for (const double v : row.shown)
            out += fmt::format("{:{}.{}f} ", v, wc, precision);
        if (wyckoffColumn)
            out += row.wyckoff.empty() ? std::string(5, ' ') : fmt::format("{:>{}s}", row.wyckoff, 8);
        if (sofColumn)
            out += row.hasOccupancy ? fmt::format("{:{}.{}f}", row.occupancy, 7, 3) : std::string(5, ' ');
        out += '\n';
    }
    out += rule;
    return out;
}

}  // namespace Tolmerand::UI

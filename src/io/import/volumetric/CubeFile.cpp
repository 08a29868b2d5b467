// Gaussian cube text: six header lines, the atom lines, an optional data-set line, the values.
#include "io/import/volumetric/CubeFile.h"

#include <fmt/format.h>  // the incomplete-grid warning

#include "io/import/TextParsing.h"  // nextRawLine, splitFields, parseNumber
#include "io/import/ValueChecks.h"  // outOfRangeMessage, kBohrCartesianRuleText
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian
#include "io/import/volumetric/GridReaderSupport.h" // gridCornerMessage
#include "settings/IntegerParsing.h"  // parseInt32

namespace {

constexpr std::string_view kOriginError = "Error while parsing the origin.";
constexpr std::string_view kGridError = "Error while parsing the grid dimensions.";
constexpr std::string_view kAtomError = "Error while parsing the atom data.";
constexpr std::string_view kDataError = "Error while parsing the volumetric data.";

CubeParseOutcome fail(std::string_view message)
{
    CubeParseOutcome outcome;
    outcome.status = CubeParseStatus::Failed;
    outcome.error = std::string(message);
    return outcome;
}

CubeParseOutcome truncated()
{
    CubeParseOutcome outcome;
    outcome.status = CubeParseStatus::Truncated;
    return outcome;
}

bool readXyz(const LineFields& f, int first, std::array<double, 3>& out)
{
    for (int i = 0; i < 3; ++i)
        if (!parseNumber(f.fields[static_cast<std::size_t>(first + i)], out[static_cast<std::size_t>(i)]))
            return false;
    return true;
}

// The first of three components (in Å) beyond the bound of a Cartesian coordinate, refused with
// its line and the bohr value as written; an empty text when all are within it.
std::string implausiblePosition(const std::array<double, 3>& position, const LineFields& f, int first,
                                std::size_t lineNumber, std::string_view what)
{
    for (int i = 0; i < 3; ++i)
        if (!isPlausibleCartesian(position[static_cast<std::size_t>(i)]))
            return outOfRangeMessage(lineWhere(lineNumber), what, f.fields[static_cast<std::size_t>(first + i)],
                                     kBohrCartesianRuleText);
    return {};
}

}  // namespace

CubeParseOutcome parseCubeText(std::string_view text, CubeData& out)
{
    out = CubeData{};
    std::string_view cursor = text;
    std::string_view line;
    if (!nextRawLine(cursor, line))
        return truncated();

    // Lines 1 and 2: title and comment.
    out.note = std::string(trimView(line));
    setImportFlag(out.flags, ImportFlag::Remarks);
    if (cursor.empty() || !nextRawLine(cursor, line) || cursor.empty())
        return truncated();

    // Line 3: atom count (negative: a data-set line follows the atoms) and origin in bohr.
    nextRawLine(cursor, line);
    LineFields f = splitFields(line);
    int32_t atomCountField = 0;
    std::array<double, 3> origin{};
    if (f.count < 4 || !parseInt32(f.fields[0], atomCountField) || !readXyz(f, 1, origin))
        return fail(kOriginError);
    const bool dataSetLine = atomCountField < 0;
    const int64_t atomCount = dataSetLine ? -static_cast<int64_t>(atomCountField) : atomCountField;
    for (int i = 0; i < 3; ++i)
        out.origin[static_cast<std::size_t>(i)] = origin[static_cast<std::size_t>(i)] * kBohrToAngstrom;
    if (const std::string refused = implausiblePosition(out.origin, f, 1, 3, "origin component"); !refused.empty())
        return fail(refused);
    if (cursor.empty())
        return truncated();

    // Lines 4 to 6: points and step vector of each axis.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (!nextRawLine(cursor, line))
            return fail(kGridError);
        f = splitFields(line);
        int32_t points = 0;
        std::array<double, 3> step{};
        if (f.count < 4 || !parseInt32(f.fields[0], points) || points <= 1 || !readXyz(f, 1, step))
            return fail(kGridError);
        out.counts[axis] = points;
        for (std::size_t k = 0; k < 3; ++k)
            out.steps[axis][k] = step[k] * kBohrToAngstrom;
        if (const std::string refused = implausiblePosition(out.steps[axis], f, 1, 4 + axis, "step vector component");
            !refused.empty())
            return fail(refused);
        if (axis < 2 && cursor.empty())
            return fail(kGridError);
    }
    // Steps within the bound still place the grid's far corner beyond it when there are many.
    if (const std::string refused = gridCornerMessage("Lines 3 to 6", out.origin, out.counts, out.steps);
        !refused.empty())
        return fail(refused);

    // The header alone must not decide the allocation: bound the point count by 32 bits and by
    // what the rest of the file can hold before the grid is allocated.
    const uint64_t pointCount = static_cast<uint64_t>(out.counts[0]) * static_cast<uint64_t>(out.counts[1]) *
                                static_cast<uint64_t>(out.counts[2]);
    if (cursor.empty())
        return truncated();
    const uint64_t remaining = cursor.size();
    if (pointCount > static_cast<uint64_t>(INT32_MAX) || pointCount > (remaining + 1) / 2)
        return fail(kGridError);
    out.values.assign(static_cast<std::size_t>(pointCount), 0.0);
    out.gridSet = true;

    // Atom lines: element, charge, position in bohr.
    for (int64_t i = 0; i < atomCount; ++i) {
        if (!nextRawLine(cursor, line))
            return fail(kAtomError);
        f = splitFields(line);
        int32_t element = 0;
        CubeAtom atom;
        if (f.count < 5 || !parseInt32(f.fields[0], element) || !parseNumber(f.fields[1], atom.charge) ||
            !readXyz(f, 2, atom.position))
            return fail(kAtomError);
        atom.element = static_cast<uint8_t>(element < 0 ? 0 : (element > 118 ? 118 : element));
        for (double& c : atom.position)
            c *= kBohrToAngstrom;
        if (const std::string refused = implausiblePosition(atom.position, f, 2, 7 + static_cast<std::size_t>(i),
                                                            "atom coordinate");
            !refused.empty())
            return fail(refused);
        if (atom.charge != 0.0)
            setImportFlag(out.flags, ImportFlag::Charges);
        out.atoms.push_back(atom);
    }
    setImportFlag(out.flags, ImportFlag::DisplacementsChecked);

    CubeParseOutcome outcome;
    const auto finish = [&]() {
        if (out.valuesRead == pointCount) {
            setImportFlag(out.flags, ImportFlag::VolumetricData);
        } else if (out.valuesRead < pointCount) {
            // A short grid still loads, but the loss must not pass as a complete file.
            outcome.warning = fmt::format(
                "The volumetric data are incomplete: {:d} of {:d} values were read; the missing values are 0.",
                out.valuesRead, pointCount);
        }
        return outcome;
    };

    if (cursor.empty())
        return dataSetLine ? truncated() : finish();
    if (dataSetLine) {
        nextRawLine(cursor, line);
        if (cursor.empty())
            return finish();
    }

    // Values: up to 32 numbers per line, third axis fastest.
    std::array<std::string_view, 32> fields;
    while (nextRawLine(cursor, line)) {
        const std::size_t count = splitFieldsUpTo(line, fields.data(), fields.size());
        for (std::size_t i = 0; i < count; ++i) {
            double value = 0.0;
            if (!parseNumber(fields[i], value))
                return fail(kDataError);
            if (out.valuesRead < pointCount)
                out.values[static_cast<std::size_t>(out.valuesRead)] = value;
            ++out.valuesRead;
        }
    }
    return finish();
}

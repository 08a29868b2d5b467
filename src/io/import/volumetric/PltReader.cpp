// The PLT text reader: three header lines, then values with x fastest, each stored at its
// transposed index so that no second pass over the grid is needed.
#include "io/import/volumetric/PltReader.h"

#include "io/import/volumetric/GridReaderSupport.h"  // checkedGridPointCount, gridResult, parseUnsigned
#include "io/import/TextParsing.h"        // nextTrimmedLine, splitFields, splitFieldsUpTo, parseNumber
#include "io/import/ValueChecks.h"        // outOfRangeMessage
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian
#include "settings/IntegerParsing.h"      // parseInt32

namespace {

constexpr const char* kInvalid = "Error while parsing the binary PLT file: the format appears to be invalid.";
constexpr const char* kMissing = "Error while parsing the binary PLT file: data points are missing.";

}  // namespace

ImportResult PltReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string text = readWholeStream(in);
    if (text.empty())
        return ImportResult::failure();  // nothing to read; the driver reports the file
    std::string_view cursor = text;

    const LineFields rank = splitFields(nextTrimmedLine(cursor));
    int32_t r = 0, t = 0;
    if (rank.count != 2 || !parseInt32(rank.fields[0], r) || r != 3 || !parseInt32(rank.fields[1], t) || t < 1
        || t > 999)
        return appendReaderError(*this, kInvalid);

    if (cursor.empty())
        return appendReaderError(*this, kMissing);
    const LineFields counts = splitFields(nextTrimmedLine(cursor));
    uint32_t c[3] = {};
    if (counts.count != 3)
        return appendReaderError(*this, kInvalid);
    for (int k = 0; k < 3; ++k)
        if (!parseUnsigned(counts.fields[static_cast<std::size_t>(k)], c[k]) || c[k] < 2 || c[k] > 10000)
            return appendReaderError(*this, kInvalid);
    GridSurfaceData data;
    data.counts = {c[2], c[1], c[0]};  // the file lists nz ny nx

    if (cursor.empty())
        return appendReaderError(*this, kMissing);
    const LineFields ranges = splitFields(nextTrimmedLine(cursor));
    double v[6] = {};
    if (ranges.count != 6)
        return appendReaderError(*this, kInvalid);
    for (int k = 0; k < 6; ++k)
        if (!parseNumber(ranges.fields[static_cast<std::size_t>(k)], v[k]))
            return appendReaderError(*this, kInvalid);
    // The ranges are the grid's Cartesian extent (Å), by the bound every position keeps.
    for (std::size_t k = 0; k < 6; ++k)
        if (!isPlausibleCartesian(v[k]))
            return appendReaderError(*this, outOfRangeMessage(lineWhere(3), "grid range", ranges.fields[k],
                                                              kCartesianRuleText));
    if (!(v[0] < v[1]) || !(v[2] < v[3]) || !(v[4] < v[5]))
        return appendReaderError(*this, kInvalid);
    data.origin = {v[4], v[2], v[0]};
    data.steps[0][0] = (v[5] - v[4]) / (data.counts[0] - 1);
    data.steps[1][1] = (v[3] - v[2]) / (data.counts[1] - 1);
    data.steps[2][2] = (v[1] - v[0]) / (data.counts[2] - 1);

    // Every value takes at least one digit and one separator.
    const uint64_t points = checkedGridPointCount(data.counts, cursor.size() + 1, 2);
    if (points == 0)
        return appendReaderError(*this, kMissing);
    data.values.assign(points, 0.0);
    const auto nx = static_cast<int32_t>(data.counts[0]), ny = static_cast<int32_t>(data.counts[1]),
               nz = static_cast<int32_t>(data.counts[2]);
    uint64_t stored = 0;
    std::string_view fields[32];
    while (!cursor.empty() && stored < points) {
        const std::string_view line = nextTrimmedLine(cursor);
        if (line.empty())
            continue;
        // At most 32 values of a line are taken; the rest of that line is ignored.
        const std::size_t n = splitFieldsUpTo(line, fields, 32);
        for (std::size_t k = 0; k < n && stored < points; ++k) {
            double value = 0.0;
            if (!parseNumber(fields[k], value))
                return appendReaderError(*this, kInvalid);
            data.values[transposeGridIndex(nx, ny, nz, stored)] = value;
            ++stored;
        }
    }
    if (stored != points)
        return appendReaderError(*this, kMissing);
    return gridResult(*this, target, data);
}

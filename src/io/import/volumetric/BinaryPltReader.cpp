// The binary PLT reader: a 44-byte little-endian header, then nx * ny * nz single-precision
// values with x fastest, each stored at its transposed index.
#include "io/import/volumetric/BinaryPltReader.h"

#include <cstring>  // std::memcpy

#include "io/import/volumetric/GridReaderSupport.h"  // checkedGridPointCount, gridResult
#include "io/import/TextParsing.h"        // transposeGridIndex
#include "io/import/ValueChecks.h"        // outOfRangeMessage
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian

#include <fmt/format.h>  // the refused value

namespace {

constexpr const char* kInvalid = "Error while parsing the binary PLT file: the format appears to be invalid.";
constexpr const char* kMissing = "Error while parsing the binary PLT file: data points are missing.";

uint32_t u32At(const std::string& bytes, std::size_t offset)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
        | (static_cast<uint32_t>(p[3]) << 24);
}

float f32At(const std::string& bytes, std::size_t offset)
{
    const uint32_t bits = u32At(bytes, offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

ImportResult BinaryPltReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    if (!in.good())
        return appendReaderError(*this, kInvalid);
    const std::string bytes = readWholeStream(in);
    if (bytes.size() < 44)
        return appendReaderError(*this, kInvalid);
    const uint32_t rank = u32At(bytes, 0), type = u32At(bytes, 4);
    // Compared as unsigned numbers: a negative count is refused like one above 10000.
    const uint32_t nz = u32At(bytes, 8), ny = u32At(bytes, 12), nx = u32At(bytes, 16);
    if (rank != 3 || type < 1 || type > 999)
        return appendReaderError(*this, kInvalid);
    for (const uint32_t n : {nx, ny, nz})
        if (n < 2 || n > 10000)
            return appendReaderError(*this, kInvalid);
    float r[6];
    for (std::size_t k = 0; k < 6; ++k)
        r[k] = f32At(bytes, 20 + 4 * k);
    if (!(r[0] < r[1]) || !(r[2] < r[3]) || !(r[4] < r[5]))
        return appendReaderError(*this, kInvalid);
    // The ranges are the grid's Cartesian extent (Å), by the bound every position keeps.
    for (std::size_t k = 0; k < 6; ++k)
        if (!isPlausibleCartesian(r[k]))
            return appendReaderError(*this, outOfRangeMessage(fmt::format("Header bytes {:d} to {:d}", 20 + 4 * k,
                                                                          23 + 4 * k),
                                                              "grid range", fmt::format("{:g}", r[k]),
                                                              kCartesianRuleText));

    GridSurfaceData data;
    data.counts = {nx, ny, nz};
    // Exactly four bytes per value: a file too short for its counts is refused before the grid
    // is allocated.
    const uint64_t points = checkedGridPointCount(data.counts, bytes.size() - 44, 4);
    if (points == 0)
        return appendReaderError(*this, kMissing);
    data.origin = {r[4], r[2], r[0]};
    data.steps[0][0] = (static_cast<double>(r[5]) - r[4]) / (nx - 1);
    data.steps[1][1] = (static_cast<double>(r[3]) - r[2]) / (ny - 1);
    data.steps[2][2] = (static_cast<double>(r[1]) - r[0]) / (nz - 1);
    data.values.assign(points, 0.0);
    const auto sx = static_cast<int32_t>(nx), sy = static_cast<int32_t>(ny), sz = static_cast<int32_t>(nz);
    for (uint64_t i = 0; i < points; ++i)
        data.values[transposeGridIndex(sx, sy, sz, i)] = f32At(bytes, 44 + 4 * i);
    return gridResult(*this, target, data);
}

// Shared steps of the grid-file readers.
#include "io/import/volumetric/GridReaderSupport.h"

#include "io/import/ReaderText.h"  // countFitsIn
#include "io/import/ValueChecks.h"  // outOfRangeMessage
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian

#include <fmt/format.h>  // the corner's value
#include "scene/Structure.h"       // createStructure, creation flags
#include "scene/StructureList.h"   // StructureList::creationRecord

// Holds the checks and the closing step that grid readers share. Header counts are parsed digit by
// digit, multiplied under a limit and compared with the bytes left, and the grid's corners are
// tested, so that gridResult can finally move the values into a new structure. The two refusals
// read in opposite ways: a point count of 0 rejects the grid, while an empty corner message
// accepts it.
uint64_t checkedGridPointCount(const std::array<uint32_t, 3>& counts, uint64_t remainingBytes, uint64_t bytesPerValue)
{
    uint64_t points = 1;
    for (const uint32_t n : counts) {
        // Dividing the limit avoids forming a product that could wrap. With a limit of 100, points
        // at 30 and n at 4, 30 exceeds 25 and is refused. The zero test must stay first, as it
        // guards the division.
        if (n == 0 || points > kMaxGridPoints / n)
            return 0;
        points *= n;
    }
    return countFitsIn(points, bytesPerValue, remainingBytes) ? points : 0;
}

ImportResult gridResult(FormatReader& reader, StructureList& target, GridSurfaceData& data)
{
    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::NoDefaults);
    if (raw == nullptr)
        return appendReaderError(reader, "The structure could not be created.");
    reader.setFlag(ImportFlag::VolumetricData);
    StructurePtr structure(raw);
    createGridSurface(*structure, data);
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}

bool parseUnsigned(std::string_view text, uint32_t& value)
{
    value = 0;
    if (text.empty())
        return false;
    uint64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        // Testing after each digit keeps v below 2^32, so the next multiplication by ten cannot
        // overflow 64 bits. 4294967295 passes and 4294967296 fails.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    value = static_cast<uint32_t>(v);
    return true;
}

std::string gridCornerMessage(std::string_view where, const std::array<double, 3>& origin,
                              const std::array<double, 3>& points, const std::array<std::array<double, 3>, 3>& steps)
{
    // Each bit of corner selects one axis: 5 is binary 101 and moves along axes 0 and 2.
    for (int corner = 0; corner < 8; ++corner) {
        std::array<double, 3> p = origin;
        for (std::size_t axis = 0; axis < 3; ++axis)
            if ((corner >> axis) & 1)
                for (std::size_t k = 0; k < 3; ++k)
                    p[k] += (points[axis] - 1.0) * steps[axis][k];
        for (std::size_t k = 0; k < 3; ++k)
            if (!isPlausibleCartesian(p[k]))
                return outOfRangeMessage(where, "grid corner component", fmt::format("{:.6g} Å", p[k]),
                                         kCartesianRuleText);
    }
    return {};
}

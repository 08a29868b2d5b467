// The ORCA 3D reader: header lines of exactly three single-space-separated fields, then one
// value per line, stored in file order (the file already runs the third axis fastest).
#include "io/import/volumetric/Orca3dReader.h"

#include <algorithm>  // std::replace

#include "io/import/volumetric/GridReaderSupport.h"  // checkedGridPointCount, gridResult, parseUnsigned
#include "io/import/TextParsing.h"        // nextRawLine, trimView, parseNumber
#include "io/import/ValueChecks.h"        // outOfRangeMessage
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian

namespace {

constexpr const char* kInvalid = "Error while parsing the volumetric data: the format appears to be invalid.";
constexpr const char* kMissing = "Error while parsing the volumetric data: data points are missing.";

// Exactly three non-empty pieces between single spaces.
bool threeFields(std::string_view line, std::string_view (&out)[3])
{
    std::size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const std::size_t end = line.find(' ', start);
        if ((end == std::string_view::npos) != (k == 2))
            return false;
        out[k] = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (out[k].empty())
            return false;
        start = end + 1;
    }
    return true;
}

bool threeNumbers(std::string_view line, std::array<double, 3>& out)
{
    std::string_view f[3];
    if (!threeFields(line, f))
        return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (!parseNumber(f[k], out[k]))
            return false;
    return true;
}

// The first of the line's three numbers beyond the bound of a Cartesian coordinate (Å), refused
// with its line and the value as written; empty when all are within it.
std::string implausibleComponent(std::string_view line, const std::array<double, 3>& values, std::size_t lineNumber,
                                 std::string_view what)
{
    std::string_view f[3];
    threeFields(line, f);
    for (std::size_t k = 0; k < 3; ++k)
        if (!isPlausibleCartesian(values[k]))
            return outOfRangeMessage(lineWhere(lineNumber), what, f[k], kCartesianRuleText);
    return {};
}

}  // namespace

ImportResult Orca3dReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string text = readWholeStream(in);
    if (text.empty())
        return ImportResult::failure();  // nothing to read; the driver reports the file
    std::string_view cursor = text;
    GridSurfaceData data;
    enum class State : uint8_t { Title, Counts, Origin, Steps, Values } state = State::Title;
    uint64_t points = 0;
    uint64_t stored = 0;
    std::string_view raw;
    std::string line;
    std::size_t lineNumber = 0;
    while (nextRawLine(cursor, raw)) {
        ++lineNumber;
        line.assign(trimView(raw));
        std::replace(line.begin(), line.end(), '\t', ' ');
        switch (state) {
        case State::Title:
            data.note = line;
            state = State::Counts;
            break;
        case State::Counts: {
            std::string_view f[3];
            uint32_t c[3] = {};
            if (!threeFields(line, f))
                return appendReaderError(*this, kInvalid);
            for (int k = 0; k < 3; ++k)
                if (!parseUnsigned(f[k], c[k]) || c[k] < 2 || c[k] > 10000)
                    return appendReaderError(*this, kInvalid);
            data.counts = {c[2], c[1], c[0]};
            // Every value takes a line of at least one digit and a line feed.
            points = checkedGridPointCount(data.counts, cursor.size() + 1, 2);
            if (points == 0)
                return appendReaderError(*this, kMissing);
            data.values.assign(points, 0.0);
            state = State::Origin;
            break;
        }
        case State::Origin:
            if (!threeNumbers(line, data.origin))
                return appendReaderError(*this, kInvalid);
            if (const std::string refused = implausibleComponent(line, data.origin, lineNumber, "origin component");
                !refused.empty())
                return appendReaderError(*this, refused);
            state = State::Steps;
            break;
        case State::Steps: {
            std::array<double, 3> s{};
            if (!threeNumbers(line, s))
                return appendReaderError(*this, kInvalid);
            if (const std::string refused = implausibleComponent(line, s, lineNumber, "step"); !refused.empty())
                return appendReaderError(*this, refused);
            for (std::size_t k = 0; k < 3; ++k)
                data.steps[k][k] = s[k];
            // Steps within the bound still place the far corner beyond it when there are many.
            if (const std::string refused = gridCornerMessage("Lines 2 to 4", data.origin, data.counts, data.steps);
                !refused.empty())
                return appendReaderError(*this, refused);
            state = State::Values;
            break;
        }
        case State::Values:
            if (!parseNumber(line, data.values[stored]))
                return appendReaderError(*this, kInvalid);
            ++stored;
            break;
        }
        if (state == State::Values && stored == points)
            break;
    }
    // A file that ends before its grid is complete (or before its counts) has lost its data.
    if (state != State::Values || stored != points)
        return appendReaderError(*this, kMissing);
    return gridResult(*this, target, data);
}

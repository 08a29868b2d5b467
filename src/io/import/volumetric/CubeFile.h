// Parsing of Gaussian cube text into a plain record (header, atoms, grid values), before any
// structure is built. All lengths of the record are in Å.
#pragma once

#include <array>        // flags, vectors
#include <cstdint>      // counts
#include <string>       // note, messages
#include <string_view>  // the file text
#include <vector>       // atoms, values

#include "io/import/FormatReader.h"  // ImportFlags

inline constexpr double kBohrToAngstrom = 0.529177210544;

struct CubeAtom
{
    uint8_t element = 0;  // clamped to 0..118
    double charge = 0.0;
    std::array<double, 3> position{};  // Å
};

struct CubeData
{
    std::string note;                            // first line, trimmed
    std::array<double, 3> origin{};              // Å
    std::array<int32_t, 3> counts{};             // points per axis, each >= 2
    std::array<std::array<double, 3>, 3> steps{};  // step vector of each axis (Å), one per row
    std::vector<CubeAtom> atoms;
    std::vector<double> values;                  // N1*N2*N3 values, third axis fastest
    uint64_t valuesRead = 0;                     // numbers read from the data lines
    bool gridSet = false;                        // the header was complete up to the axes
    ImportFlags flags{};                         // displacements checked, charges, grid, remarks
};

enum class CubeParseStatus : uint8_t {
    Ok,         // record complete (possibly with a warning)
    Truncated,  // ended inside the header; no message
    Failed,     // `error` holds the message
};

struct CubeParseOutcome
{
    CubeParseStatus status = CubeParseStatus::Ok;
    std::string error;
    std::string warning;  // set when fewer values than grid points were read
};

// Reads a whole cube file. The grid is allocated only after its point count has been checked
// against 32 bits and against what the rest of the file can hold (every value takes at least
// two bytes).
[[nodiscard]] CubeParseOutcome parseCubeText(std::string_view text, CubeData& out);

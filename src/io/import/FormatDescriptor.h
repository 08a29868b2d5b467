// Constant descriptions of the importable formats: number, default extension, dialog filter.
// Only the id, the default extension and the dialog filter are consulted by the program.
#pragma once

#include <array>        // capability bytes
#include <cstddef>      // std::size_t
#include <cstdint>      // FormatId
#include <string_view>  // constant texts

// Format number: 0 detect; 1 .qvn, 2 .jqvn, 3 PNG, 4 XYZ, 5 Turbomole, 6 COSMOS, 7 CIF, 8 SHELX,
// 9 PowderCell, 10 Gaussian cube, 11 binary PLT, 12 PLT text, 13 ORCA 3D, 14 Diamond 2,
// 15 Diamond document, 16 VASP.
using FormatId = uint16_t;

enum class FormatOpenMode : uint8_t { Text = 1, Binary = 2 };

struct FormatDescriptor
{
    FormatId id = 0;
    uint8_t kind = 1;  // 2 for PNG
    FormatOpenMode openMode = FormatOpenMode::Text;
    std::string_view shortName;
    std::string_view displayName;
    std::string_view description;
    std::string_view defaultExtension;  // without the dot; may be empty
    std::string_view mimeType;          // may be empty
    std::string_view dialogFilter;      // "Name (*.ext ...)"
    std::array<uint8_t, 32> capabilities{};  // layout of ImportFlags; consulted by nothing
};

inline constexpr std::size_t kStructureFormatCount = 13;
inline constexpr std::size_t kVolumetricFormatCount = 5;

// The structure formats in table order (which differs from the readers' registry order).
const std::array<FormatDescriptor, kStructureFormatCount>& structureFormatTable();

// The volumetric formats in table order.
const std::array<FormatDescriptor, kVolumetricFormatCount>& volumetricFormatTable();

// Constant descriptions of the importable formats: number, default extension, dialog filter.
// Only the id, the default extension and the dialog filter are consulted by the program.
#pragma once

#include <array>        // the format tables
#include <cstddef>      // std::size_t
#include <cstdint>      // FormatId
#include <string_view>  // constant texts

// Format number; documents, events and dialog filters carry it as this number.
using FormatId = uint16_t;

inline constexpr FormatId kFormatDetect = 0;            // detect from the extension, else try every reader
inline constexpr FormatId kFormatQvn = 1;               // ".qvn" document (UBJSON)
inline constexpr FormatId kFormatJqvn = 2;              // ".jqvn" document (JSON text)
inline constexpr FormatId kFormatPng = 3;               // PNG with an embedded document
inline constexpr FormatId kFormatXyz = 4;
inline constexpr FormatId kFormatTurbomole = 5;         // Turbomole coordinates
inline constexpr FormatId kFormatCosmos = 6;
inline constexpr FormatId kFormatCif = 7;
inline constexpr FormatId kFormatShelx = 8;
inline constexpr FormatId kFormatPowderCell = 9;
inline constexpr FormatId kFormatCube = 10;             // Gaussian cube
inline constexpr FormatId kFormatBinaryPlt = 11;
inline constexpr FormatId kFormatPlt = 12;              // PLT text
inline constexpr FormatId kFormatOrca3d = 13;
inline constexpr FormatId kFormatDiamond2 = 14;         // Diamond 2 structure file
inline constexpr FormatId kFormatDiamondDocument = 15;
inline constexpr FormatId kFormatVasp = 16;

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
};

inline constexpr std::size_t kStructureFormatCount = 13;
inline constexpr std::size_t kVolumetricFormatCount = 5;

// The structure formats in table order (which differs from the readers' registry order).
const std::array<FormatDescriptor, kStructureFormatCount>& structureFormatTable();

// The volumetric formats in table order.
const std::array<FormatDescriptor, kVolumetricFormatCount>& volumetricFormatTable();

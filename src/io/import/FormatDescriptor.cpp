// The two format tables of the file dialogs and of format detection.
#include "io/import/FormatDescriptor.h"

#include <initializer_list>  // capability index lists

namespace {

// Capability bytes from a list of indices and inclusive index ranges {from, to}.
struct Range
{
    int from;
    int to;
};

constexpr std::array<uint8_t, 32> caps(std::initializer_list<Range> ranges)
{
    std::array<uint8_t, 32> out{};
    for (const Range r : ranges)
        for (int i = r.from; i <= r.to; ++i)
            out[static_cast<std::size_t>(i)] = 1;
    return out;
}

constexpr std::string_view kDescDocument = "Quorvin File Format for Chemical Structures.";
constexpr std::string_view kDescJson = "Quorvin JSON-based File Format for Chemical Structures.";
constexpr std::string_view kDescPng = "PNG Image File with embedded structural data.";
constexpr std::string_view kDescCif =
    "Standard file format for representing crystallographic information.";
constexpr std::string_view kDescPositions =
    "Basic format containing the 3D atomic positions in Angstrom.";
constexpr std::string_view kDescCube =
    "Volumetric data file (densities, MOs) commonly used in computational chemistry.";
constexpr std::string_view kDescDsf = "Diamond 2 format for chemical structures.";
constexpr std::string_view kDescDiamdoc = "Diamond document format for chemical structures.";
constexpr std::string_view kDescCel = "Default file format of the PowderCell program.";
constexpr std::string_view kDescShelx = "SHELX refinement file.";
constexpr std::string_view kDescTurbomole =
    "Turbomole coordinate file containing the 3D atomic positions in atomic units.";
constexpr std::string_view kDescVasp = "Atomic positions used by VASP.";
constexpr std::string_view kDescGrid =
    "Volumetric data file (densities, MOs) used in computational chemistry.";

constexpr auto kDocumentCaps = caps({{0, 4}, {7, 7}, {9, 9}, {19, 25}, {28, 30}});
constexpr auto kDiamondCaps = caps({{0, 3}, {7, 7}, {9, 9}, {21, 22}, {28, 31}});
constexpr auto kCubeCaps = caps({{0, 0}, {14, 14}, {19, 19}, {30, 30}});
constexpr auto kVaspCaps = caps({{0, 0}, {7, 7}, {9, 9}, {19, 19}, {29, 29}});

constexpr FormatDescriptor kCube{kFormatCube, 1, FormatOpenMode::Text, "CUBE", "CUBE", kDescCube, "cube",
    "chemical/x-gaussian-cube", "Cube Files (*.cub *.cube)", kCubeCaps};
constexpr FormatDescriptor kVasp{kFormatVasp, 1, FormatOpenMode::Text, "VASP", "VASP File", kDescVasp,
    "vasp", "", "VASP Files (*.vasp CHG CHGCAR CONTCAR ELFCAR LOCPOT POSCAR)", kVaspCaps};

constexpr std::array<FormatDescriptor, kStructureFormatCount> kStructureTable{{
    {kFormatQvn, 1, FormatOpenMode::Binary, "QVN", "Quorvin File", kDescDocument, "qvn",
        "chemical/x-quorvin", "Quorvin Files (*.qvn)", kDocumentCaps},
    {kFormatJqvn, 1, FormatOpenMode::Text, "JQVN", "Quorvin JSON File", kDescJson, "jqvn",
        "chemical/x-quorvin", "Quorvin JSON Files (*.jqvn)", kDocumentCaps},
    {kFormatPng, 2, FormatOpenMode::Binary, "PNG", "PNG Image File", kDescPng, "png", "image/png",
        "PNG Image Files (*.png)", kDocumentCaps},
    {kFormatCif, 1, FormatOpenMode::Text, "CIF", "CIF File", kDescCif, "cif", "chemical/x-cif",
        "CIF Files (*.cif)", caps({{0, 2}, {7, 7}, {9, 9}, {11, 11}, {29, 29}})},
    {kFormatCosmos, 1, FormatOpenMode::Text, "COSMOS", "COSMOS File", kDescPositions, "coo", "",
        "COSMOS Files (*.coo)", caps({{0, 2}, {7, 7}, {9, 9}, {29, 29}})},
    kCube,
    {kFormatDiamond2, 1, FormatOpenMode::Binary, "DSF", "Diamond Structure File", kDescDsf, "dsf",
        "chemical/x-dsf", "Diamond 2 Files (*.dsf *.edf)", kDiamondCaps},
    {kFormatDiamondDocument, 1, FormatOpenMode::Binary, "DIAMDOC", "Diamond Document File", kDescDiamdoc,
        "diamdoc", "chemical/x-diamdoc", "Diamond Document Files (*.diamdoc)", kDiamondCaps},
    {kFormatPowderCell, 1, FormatOpenMode::Text, "CEL", "PowderCell File", kDescCel, "cel", "",
        "PowderCell Files (*.cel)", caps({{0, 1}, {7, 7}, {9, 9}, {11, 11}, {29, 29}})},
    {kFormatShelx, 1, FormatOpenMode::Text, "SHELX", "SHELX File", kDescShelx, "res", "chemical/x-shelx",
        "SHELX Files (*.res *.ins)", caps({{0, 2}, {7, 7}, {9, 9}, {11, 11}, {29, 29}})},
    {kFormatTurbomole, 1, FormatOpenMode::Text, "TMCOORD", "TMCoord", kDescTurbomole, "",
        "chemical/x-turbomole-coord", "Turbomole Coordinate Files (coord *.tmol)",
        caps({{0, 0}, {2, 2}})},
    kVasp,
    {kFormatXyz, 1, FormatOpenMode::Text, "XYZ", "XYZ File", kDescPositions, "xyz", "chemical/x-xyz",
        "XYZ Files (*.xyz)", caps({{0, 0}, {20, 20}, {29, 29}})},
}};

constexpr std::array<FormatDescriptor, kVolumetricFormatCount> kVolumetricTable{{
    kCube,
    {kFormatBinaryPlt, 1, FormatOpenMode::Binary, "PLTB", "PLTB", kDescGrid, "", "",
        "Binary Plot Files (*.plt)", caps({{19, 19}})},
    {kFormatPlt, 1, FormatOpenMode::Text, "PLT", "PLT", kDescGrid, "", "", "Plot Files (*.plt)",
        caps({{19, 19}})},
    {kFormatOrca3d, 1, FormatOpenMode::Text, "O3D", "O3D", kDescGrid, "", "", "ORCA 3D Files (*.3d)",
        caps({{19, 19}})},
    kVasp,
}};

}  // namespace

const std::array<FormatDescriptor, kStructureFormatCount>& structureFormatTable()
{
    return kStructureTable;
}

const std::array<FormatDescriptor, kVolumetricFormatCount>& volumetricFormatTable()
{
    return kVolumetricTable;
}

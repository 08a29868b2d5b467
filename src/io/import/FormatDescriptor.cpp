// The two format tables of the file dialogs and of format detection.
#include "io/import/FormatDescriptor.h"

namespace {

// Holds the fixed descriptions of the importable formats in two tables, one for structures and one
// for volumetric data, and hands them out by reference. Texts and entries needed more than once
// are named constants placed ahead of the tables that use them. Everything is a compile-time
// constant, so there is no set-up step and no state to guard.
constexpr std::string_view kDescDocument = "Quorvin File Format for Chemical Structures.";
constexpr std::string_view kDescJson = "Quorvin JSON-based File Format for Chemical Structures.";
constexpr std::string_view kDescPng = "PNG Image File with embedded structural data.";
constexpr std::string_view kDescCif =
    "Standard file format for representing crystallographic information.";
// Shared by the COSMOS and XYZ entries, so a new wording shows in both.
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

// Cube and VASP stand in both tables; one definition each keeps their two entries identical.
constexpr FormatDescriptor kCube{kFormatCube, 1, FormatOpenMode::Text, "CUBE", "CUBE", kDescCube, "cube",
    "chemical/x-gaussian-cube", "Cube Files (*.cub *.cube)"};
// Most of these patterns are whole file names without an extension, such as POSCAR, so matching by
// extension alone would miss them.
constexpr FormatDescriptor kVasp{kFormatVasp, 1, FormatOpenMode::Text, "VASP", "VASP File", kDescVasp,
    "vasp", "", "VASP Files (*.vasp CHG CHGCAR CONTCAR ELFCAR LOCPOT POSCAR)"};

// Rows are filled by position, and the last six fields share one type, so swapped texts still
// compile. The array size is fixed by kStructureFormatCount: a surplus row fails to compile, but a
// missing one leaves an empty entry whose id 0 equals kFormatDetect. Rows do not follow the ids
// (PNG is 3, the next row CIF is 7), so find a format by its id and not by its index.
constexpr std::array<FormatDescriptor, kStructureFormatCount> kStructureTable{{
    {kFormatQvn, 1, FormatOpenMode::Binary, "QVN", "Quorvin File", kDescDocument, "qvn",
        "chemical/x-quorvin", "Quorvin Files (*.qvn)"},
    {kFormatJqvn, 1, FormatOpenMode::Text, "JQVN", "Quorvin JSON File", kDescJson, "jqvn",
        "chemical/x-quorvin", "Quorvin JSON Files (*.jqvn)"},
    {kFormatPng, 2, FormatOpenMode::Binary, "PNG", "PNG Image File", kDescPng, "png", "image/png",
        "PNG Image Files (*.png)"},
    {kFormatCif, 1, FormatOpenMode::Text, "CIF", "CIF File", kDescCif, "cif", "chemical/x-cif",
        "CIF Files (*.cif)"},
    {kFormatCosmos, 1, FormatOpenMode::Text, "COSMOS", "COSMOS File", kDescPositions, "coo", "",
        "COSMOS Files (*.coo)"},
    kCube,
    {kFormatDiamond2, 1, FormatOpenMode::Binary, "DSF", "Diamond Structure File", kDescDsf, "dsf",
        "chemical/x-dsf", "Diamond 2 Files (*.dsf *.edf)"},
    {kFormatDiamondDocument, 1, FormatOpenMode::Binary, "DIAMDOC", "Diamond Document File", kDescDiamdoc,
        "diamdoc", "chemical/x-diamdoc", "Diamond Document Files (*.diamdoc)"},
    {kFormatPowderCell, 1, FormatOpenMode::Text, "CEL", "PowderCell File", kDescCel, "cel", "",
        "PowderCell Files (*.cel)"},
    {kFormatShelx, 1, FormatOpenMode::Text, "SHELX", "SHELX File", kDescShelx, "res", "chemical/x-shelx",
        "SHELX Files (*.res *.ins)"},
    {kFormatTurbomole, 1, FormatOpenMode::Text, "TMCOORD", "TMCoord", kDescTurbomole, "",
        "chemical/x-turbomole-coord", "Turbomole Coordinate Files (coord *.tmol)"},
    kVasp,
    {kFormatXyz, 1, FormatOpenMode::Text, "XYZ", "XYZ File", kDescPositions, "xyz", "chemical/x-xyz",
        "XYZ Files (*.xyz)"},
}};

// The two PLT formats share the pattern *.plt and differ in id and open mode, so the extension
// alone cannot tell them apart. The same rule on the row count holds here, with
// kVolumetricFormatCount.
constexpr std::array<FormatDescriptor, kVolumetricFormatCount> kVolumetricTable{{
    kCube,
    {kFormatBinaryPlt, 1, FormatOpenMode::Binary, "PLTB", "PLTB", kDescGrid, "", "",
        "Binary Plot Files (*.plt)"},
    {kFormatPlt, 1, FormatOpenMode::Text, "PLT", "PLT", kDescGrid, "", "", "Plot Files (*.plt)"},
    {kFormatOrca3d, 1, FormatOpenMode::Text, "O3D", "O3D", kDescGrid, "", "", "ORCA 3D Files (*.3d)"},
    kVasp,
}};

}  // namespace

// The reference, and the string views inside the entries, stay valid for the whole run of the
// program.
const std::array<FormatDescriptor, kStructureFormatCount>& structureFormatTable()
{
    return kStructureTable;
}

const std::array<FormatDescriptor, kVolumetricFormatCount>& volumetricFormatTable()
{
    return kVolumetricTable;
}

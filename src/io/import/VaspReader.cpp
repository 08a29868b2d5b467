// The VASP reader. `VaspReader::parse` runs one named step per part of the file, in file order;
// every step reads its lines off the shared cursor and answers false after adding its error.
//
// Index:
//   Header      comment, scale factor, lattice, effective scale and handedness, cell
//   Atoms       species and counts, coordinate mode, positions
//   Grid        header, values, periodic closure, surface
//   parse
#include "io/import/VaspReader.h"

#include <fmt/format.h>  // messages, labels

#include <algorithm>  // std::clamp, std::minmax_element
#include <cmath>      // std::acos, std::cbrt, std::sqrt
#include <mutex>      // std::unique_lock

#include "kernel/crystal/LinearAlgebra.h"      // multiplyMatrix3
#include "kernel/crystal/SpaceGroupData.h"     // setSpaceGroup
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "io/import/volumetric/GridSurface.h"      // createGridSurface, kMaxGridPoints
#include "io/import/ReaderText.h"       // toValidUtf8, countFitsIn
#include "io/import/TextParsing.h"      // nextTrimmedLine, splitFields, splitWords, parseNumber
#include "io/import/ValueChecks.h"      // outOfRangeMessage, convertedPositionMessage
#include "kernel/crystal/PlausibleValues.h" // the bounds of coordinates, cell lengths and scales
#include "scene/atoms/AtomEntity.h"     // AtomEntity
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Structure.h"            // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // contexts
#include "scene/StructureList.h"        // StructureList::creationRecord
#include "settings/IntegerParsing.h"    // parseInt32

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kBohrCubed = 0.14818471117057214;

struct V3
{
    double x = 0, y = 0, z = 0;
};

double dot(const V3& a, const V3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

V3 cross(const V3& a, const V3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double angleDegrees(const V3& a, const V3& b)
{
    const double c = dot(a, b) / std::sqrt(dot(a, a) * dot(b, b));
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / kPi;
}

// What the steps of one parse share: the rest of the text, the new structure and what the
// earlier steps read.
struct VaspParse
{
    VaspParse(VaspReader& reader, Structure& structure, std::string_view text)
        : reader(reader), structure(structure), cursor(text)
    {
    }

    VaspReader& reader;
    Structure& structure;
    std::string_view cursor;

    std::string_view comment;     // the first line
    double factor = 0.0;          // the scale line as written
    double scale = 1.0;           // applied to the lattice
    V3 lattice[3];                // a, b, c in Å once scaled
    bool reversed = false;        // c was turned round to make the cell right-handed
    double volume = 0.0;          // of the cell, Å³
    std::vector<std::string_view> names;  // per species group; empty when the file names none
    std::vector<int64_t> ends;            // running sums of the counts
    bool unnamedGroups = false;           // kept apart as unknown elements
    bool cartesian = false;
    std::size_t lineNumber = 0;           // of the line read last

    bool readLine(std::string_view& line)
    {
        if (cursor.empty())
            return false;
        line = nextTrimmedLine(cursor);
        ++lineNumber;
        return true;
    }

    // Refuses the file for a value of line `lineNumber` outside `rule`.
    bool outOfRange(std::string_view what, std::string_view text, const char* rule)
    {
        return fail(outOfRangeMessage(lineWhere(lineNumber), what, text, rule));
    }

    bool fail(std::string_view message)
    {
        reader.addError(std::string(message));
        return false;
    }
};

// ---------------------------------------------------------------------------------------------
// Header
// ---------------------------------------------------------------------------------------------

bool readComment(VaspParse& p)
{
    if (!p.readLine(p.comment))
        return p.fail("File is empty.");
    getSceneContext(p.structure).name = toValidUtf8(p.comment);
    p.reader.setFlag(29);
    return true;
}

bool readScaleFactor(VaspParse& p)
{
    std::string_view line;
    if (!p.readLine(line))
        return p.fail("Missing scale factor.");
    const LineFields f = splitFields(line);
    if (f.count == 0 || !parseNumber(f.fields[0], p.factor))
        return p.fail("Invalid scale factor.");
    // A negative factor is a volume: at most that of a cell of the longest edges. A factor of 0
    // (or −0) leaves the vectors as read, which the user is told: the file says otherwise.
    const bool plausible = p.factor < 0 ? -p.factor <= kMaxCellLength * kMaxCellLength * kMaxCellLength
                                        : p.factor == 0 || isPlausibleLengthScale(p.factor);
    if (!plausible)
        return p.outOfRange("scale factor", f.fields[0], kLengthScaleRuleText);
    if (p.factor == 0)
        p.reader.addWarning(fmt::format("{:s}: the scale factor \"{:s}\" scales nothing; the lattice vectors are "
                                        "taken as read.",
                                        lineWhere(p.lineNumber), f.fields[0]));
    return true;
}

bool readLattice(VaspParse& p)
{
    for (V3& v : p.lattice) {
        std::string_view line;
        if (!p.readLine(line))
            return p.fail("Missing lattice vector.");
        const LineFields f = splitFields(line);
        if (f.count < 3)
            return p.fail("Invalid lattice vector format.");
        if (!parseNumber(f.fields[0], v.x) || !parseNumber(f.fields[1], v.y) || !parseNumber(f.fields[2], v.z))
            return p.fail("Invalid lattice vector component.");
        const double components[3] = {v.x, v.y, v.z};
        for (int k = 0; k < 3; ++k)
            if (!isPlausibleCartesian(components[k]))
                return p.outOfRange("lattice vector component", f.fields[k], kCartesianRuleText);
    }
    return true;
}

// A negative factor is the wanted cell volume; 0 leaves the vectors as read. A left-handed
// lattice gets c turned round, and Direct z coordinates follow it.
void applyScaleAndHandedness(VaspParse& p)
{
    V3& a = p.lattice[0];
    V3& b = p.lattice[1];
    V3& c = p.lattice[2];
    if (p.factor > 0) {
        p.scale = p.factor;
    } else if (p.factor < 0) {
        const double d = std::abs(dot(a, cross(b, c)));
        p.scale = d > 1e-9 ? std::cbrt(-p.factor / d) : 1.0;
    }
    for (V3& v : p.lattice)
        v = {v.x * p.scale, v.y * p.scale, v.z * p.scale};
    if (dot(a, cross(b, c)) < 0) {
        c = {-c.x, -c.y, -c.z};
        p.reversed = true;
    }
}

// The six parameters of the lattice in the standard orientation, space group P 1.
bool setCell(VaspParse& p)
{
    const V3& a = p.lattice[0];
    const V3& b = p.lattice[1];
    const V3& c = p.lattice[2];
    Scene::UnitCellContext* context = getUnitCellContext(p.structure);
    if (context == nullptr)
        return p.fail("Invalid cell parameters found.");
    // The lattice times the scale: each edge within the bound of a cell length.
    static constexpr const char* kEdges[3] = {"a", "b", "c"};
    for (int k = 0; k < 3; ++k) {
        const double length = std::sqrt(dot(p.lattice[k], p.lattice[k]));
        if (length > kMaxCellLength)
            return p.fail(outOfRangeMessage("Lines 2 to 5", fmt::format("cell length {:s} (scaled)", kEdges[k]),
                                            fmt::format("{:g} Å", length), kCellLengthRuleText));
    }
    setUnitCellFromParameters(*context, std::sqrt(dot(a, a)), std::sqrt(dot(b, b)), std::sqrt(dot(c, c)),
        angleDegrees(b, c), angleDegrees(a, c), angleDegrees(a, b));
    p.volume = context->cellVolume.volume;
    if (!std::isfinite(p.volume) || p.volume < 1e-8)
        return p.fail("Invalid cell parameters found.");
    cellParametersText(*context);
    setSpaceGroup(context->spaceGroupData, 100);
    p.reader.setFlag(7);
    p.reader.setFlag(9);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Atoms
// ---------------------------------------------------------------------------------------------

// One word of a formula as chemists write it ("Li4Fe4B4O12", "BN", "Mn12", "Si"): element
// symbols, each with an optional count (−1 when none is written). False for any other word
// ("Cubic", "#", "cassiterite", "so").
bool readFormulaWord(std::string_view word, std::vector<std::string_view>& symbols, std::vector<int64_t>& counts)
{
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto isSymbol = [](std::string_view s) {
        const uint8_t element = elementFromSymbol(s);
        return element != 0 && elementSymbol(element) == s;
    };
    std::size_t at = 0;
    while (at < word.size()) {
        if (!upper(word[at]))
            return false;
        std::size_t length = at + 1 < word.size() && lower(word[at + 1]) ? 2 : 1;
        if (!isSymbol(word.substr(at, length)))
            return false;
        symbols.push_back(word.substr(at, length));
        at += length;
        int64_t count = -1;
        for (std::size_t digits = 0; at < word.size() && digit(word[at]); ++at, ++digits) {
            if (digits == 9)
                return false;   // no count of a real file
            count = 10 * std::max<int64_t>(count, 0) + (word[at] - '0');
        }
        counts.push_back(count);
    }
    return !word.empty();
}

// The comment line names the species when one run of its words is a formula whose element
// symbols, in order, are one per count group, with the counts where it gives them, for the cell
// or for one formula unit of it ("SiO2" over 3 and 6 atoms): the convention of files written
// before VASP 5 ("Si O", "Li4Fe4B4O12", "# Mn12 O12", "# Cubic BN"). Words around the run are
// ignored; two runs name nothing, as does a formula whose counts differ.
bool commentNamesSpecies(std::string_view comment, const std::vector<int32_t>& groups,
                         std::vector<std::string_view>& names)
{
    std::vector<std::string_view> symbols;
    std::vector<int64_t> counts;
    bool inRun = false;
    std::size_t runs = 0;
    for (const std::string_view word : splitWords(comment)) {
        std::vector<std::string_view> wordSymbols;
        std::vector<int64_t> wordCounts;
        const bool formula = readFormulaWord(word, wordSymbols, wordCounts);
        if (formula && !inRun)
            ++runs;
        inRun = formula;
        if (formula) {
            symbols.insert(symbols.end(), wordSymbols.begin(), wordSymbols.end());
            counts.insert(counts.end(), wordCounts.begin(), wordCounts.end());
        }
    }
    if (runs != 1 || symbols.size() != groups.size())
        return false;
    int64_t units = 0;   // formula units in the cell, from the first count given
    for (std::size_t k = 0; k < groups.size(); ++k) {
        if (counts[k] < 0)
            continue;
        if (units == 0 && counts[k] > 0 && groups[k] % counts[k] == 0)
            units = groups[k] / counts[k];
        if (counts[k] * std::max<int64_t>(units, 1) != groups[k])
            return false;
    }
    names = std::move(symbols);
    return true;
}

// Species and count lines are split without a field cap, so that files with more than ten
// species keep all their atoms.
bool readSpeciesAndCounts(VaspParse& p)
{
    std::string_view line;
    if (!p.readLine(line))
        return p.fail("Missing species/counts line.");
    std::vector<std::string_view> countFields;
    const bool named = line.empty() || line[0] < '0' || line[0] > '9';
    if (named) {
        p.names = splitWords(line);
        if (!p.readLine(line))
            return p.fail("Missing counts line.");
        countFields = splitWords(line);
        if (countFields.size() != p.names.size())
            return p.fail("Ion counts mismatch species count.");
    } else {
        countFields = splitWords(line);
    }
    std::vector<int32_t> counts;
    int64_t total = 0;
    for (const std::string_view field : countFields) {
        int32_t count = 0;
        // A negative count is refused too: it cannot describe atoms and would corrupt the sums.
        if (!parseInt32(field, count) || count < 0)
            return p.fail("Invalid ion count.");
        counts.push_back(count);
        total += count;
        p.ends.push_back(total);
    }
    if (!named) {
        p.unnamedGroups = !commentNamesSpecies(p.comment, counts, p.names);
        if (p.unnamedGroups)
            p.names.assign(counts.size(), std::string_view());
    }
    return true;
}

bool readCoordinateMode(VaspParse& p)
{
    std::string_view line;
    std::string mode;
    if (p.readLine(line)) {
        mode = toUpperCopy(line);
        if (mode.compare(0, 6, "SELECT") == 0) {
            if (!p.readLine(line))
                return p.fail("Missing coordinate mode line after selective dynamics.");
            mode = toUpperCopy(line);
        }
    }
    if (mode.empty() || (mode[0] != 'C' && mode[0] != 'D'))
        return p.fail(fmt::format("Invalid coordinate mode: {:s}", toValidUtf8(mode)));
    p.cartesian = mode[0] == 'C';
    return true;
}

// Without species names the groups stay apart: element 0, labelled by group ("Q2_5" is the
// fifth atom of the second group), and the labels are kept as the file's own.
bool readPositions(VaspParse& p)
{
    const Scene::UnitCellContext* context = getUnitCellContext(p.structure);
    const Mat3d& m = context->cellMatrices.orthogonalisation;
    const V3& a = p.lattice[0];
    const V3& b = p.lattice[1];
    const V3& c = p.lattice[2];
    const V3 bc = cross(b, c), ca = cross(c, a), ab = cross(a, b);
    const double lattVolume = dot(a, bc);
    const int64_t total = p.ends.empty() ? 0 : p.ends.back();
    std::size_t species = 0;
    for (int64_t atomIndex = 0; atomIndex < total; ++atomIndex) {
        std::string_view line;
        if (!p.readLine(line))
            return p.fail("Missing atom position.");
        const LineFields f = splitFields(line);
        if (f.count < 3)
            return p.fail("Invalid atom position format.");
        double x[3] = {};
        if (!parseNumber(f.fields[0], x[0]) || !parseNumber(f.fields[1], x[1]) || !parseNumber(f.fields[2], x[2]))
            return p.fail("Invalid atom position components.");
        for (int k = 0; k < 3; ++k)
            if (p.cartesian ? !isPlausibleCartesian(p.scale * x[k]) : !isPlausibleFractional(x[k]))
                return p.outOfRange("atom position component", f.fields[k],
                                    p.cartesian ? kCartesianRuleText : kFractionalRuleText);
        while (p.ends[species] <= atomIndex)
            ++species;
        uint8_t element = 0;
        if (!p.names[species].empty()) {
            element = elementFromSymbol(p.names[species]);
            if (element < 1 || element > 118)
                return p.fail(toValidUtf8(fmt::format("Unknown species: {:s}", p.names[species])));
        }
        std::array<double, 3> frac{x[0], x[1], x[2]};
        if (p.cartesian) {
            const V3 r{p.scale * x[0], p.scale * x[1], p.scale * x[2]};
            frac = {dot(r, bc) / lattVolume, dot(r, ca) / lattVolume, dot(r, ab) / lattVolume};
        } else if (p.reversed) {
            frac[2] = -frac[2];
        }
        const Vec3d position = multiplyMatrix3(m, Vec3d{frac[0], frac[1], frac[2]});
        // Fractions within their bound still reach 1e12 Å in a cell of 1e6 Å.
        if (const std::string refused =
                convertedPositionMessage(lineWhere(p.lineNumber), {position.x, position.y, position.z});
            !refused.empty())
            return p.fail(refused);
        const int64_t groupStart = species == 0 ? 0 : p.ends[species - 1];
        const std::string label =
            p.unnamedGroups ? fmt::format("Q{:d}_{:d}", species + 1, atomIndex - groupStart + 1) : std::string();
        AtomEntity atom = p.structure.atomManager.createAtom(element, {position.x, position.y, position.z}, label,
            AtomKind::SceneAtom);
        if (atom.isNull())
            continue;
        std::unique_lock hold(p.structure.lock);
        atom.setSiteId(static_cast<uint32_t>(++p.reader.siteCounter));
        atom.setFractionalCoordinate(frac);
    }
    p.reader.setFlag(0);
    if (p.unnamedGroups && !p.ends.empty()) {
        p.reader.setFlag(1);
        p.reader.addWarning("The file names no species; its species groups are kept apart as unknown elements, "
                            "labelled Q<group>_<n>.");
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------------------------

// Exactly three positive decimals without leading zeros; values beyond 64 bits saturate.
bool gridHeader(std::string_view line, uint64_t (&n)[3])
{
    std::size_t i = 0;
    const auto skipSpace = [&] {
        const std::size_t start = i;
        while (i < line.size() && isCWhiteSpace(line[i]))
            ++i;
        return i > start;
    };
    skipSpace();
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && !skipSpace())
            return false;
        if (i >= line.size() || line[i] < '1' || line[i] > '9')
            return false;
        uint64_t v = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            const auto d = static_cast<uint64_t>(line[i] - '0');
            v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
            ++i;
        }
        n[k] = v;
    }
    skipSpace();
    return i == line.size();
}

// The first non-empty line behind the positions, when it is a grid header. Anything else (the
// velocity block of a CONTCAR) ends the structure part, and nothing after it is read.
bool findGridHeader(VaspParse& p, uint64_t (&n)[3])
{
    std::string_view line;
    while (p.readLine(line))
        if (!line.empty())
            return gridHeader(line, n);
    return false;
}

enum class GridRead : uint8_t { Complete, TooFew, Malformed };

constexpr std::string_view kTooFewPoints = "Volumetric data has too few data points. Volumetric data will be ignored.";

// Whether the closed grid fits the 32-bit grid model and the rest of the file can hold the values
// (at least two bytes each), checked before anything is allocated.
bool gridFits(const VaspParse& p, const uint64_t (&n)[3], uint64_t& closed, uint64_t& points)
{
    closed = 1;
    points = 1;
    for (const uint64_t k : n) {
        if (k >= kMaxGridPoints || closed > kMaxGridPoints / (k + 1))
            return false;
        closed *= k + 1;
        points *= k;
    }
    return countFitsIn(points, 2, p.cursor.size() + 1);
}

// The first block, first index fastest, placed at its point of the closed grid (third index
// fastest). Values behind the last point on its line are parsed but not stored.
GridRead readGridValues(VaspParse& p, const uint64_t (&n)[3], uint64_t points, std::vector<double>& values)
{
    const uint64_t nx = n[0], ny = n[1], nz = n[2];
    uint64_t t = 0;
    uint64_t ix = 0, iy = 0, iz = 0;  // grid point of value t
    std::string_view fields[32];
    while (t < points && !p.cursor.empty()) {
        const std::string_view line = nextTrimmedLine(p.cursor);
        if (line.empty())
            continue;
        const std::size_t count = splitFieldsUpTo(line, fields, 32);
        for (std::size_t k = 0; k < count; ++k) {
            double value = 0.0;
            if (!parseNumber(fields[k], value))
                return GridRead::Malformed;
            if (t >= points)
                continue;
            values[(ix * (ny + 1) + iy) * (nz + 1) + iz] = value;
            ++t;
            if (++ix == nx) {
                ix = 0;
                if (++iy == ny) {
                    iy = 0;
                    ++iz;
                }
            }
        }
    }
    return t < points ? GridRead::TooFew : GridRead::Complete;
}

// The last plane in each direction repeats the first, so that point (i, j, k) holds the value of
// (i mod NX, j mod NY, k mod NZ).
void closeGridPeriodically(std::vector<double>& values, const uint64_t (&n)[3])
{
    const uint64_t nx = n[0], ny = n[1], nz = n[2];
    const auto at = [&](uint64_t i, uint64_t j, uint64_t k) -> double& {
        return values[(i * (ny + 1) + j) * (nz + 1) + k];
    };
    for (uint64_t j = 0; j <= ny; ++j)
        for (uint64_t k = 0; k <= nz; ++k)
            at(nx, j, k) = at(0, j, k);
    for (uint64_t i = 0; i <= nx; ++i)
        for (uint64_t k = 0; k <= nz; ++k)
            at(i, ny, k) = at(i, 0, k);
    for (uint64_t i = 0; i <= nx; ++i)
        for (uint64_t j = 0; j <= ny; ++j)
            at(i, j, nz) = at(i, j, 0);
}

struct Quantity
{
    std::string_view token;
    std::string_view note;
    bool scaled;
    int iso;  // 0 none, 1 fixed 0.8, 2 LOCPOT, 3 PARCHG, 4 fixed 0.25
};

constexpr Quantity kQuantities[] = {
    {"ELFCAR", "Electron Localization Function (ELF)", false, 1},
    {"LOCPOT", "Local Electrostatic Potential [eV]", false, 2},
    {"PARCHG", "Partial Charge Density [e/Bohr³]", true, 3},
    {"AECCAR0", "Core Electron Density [e/Bohr³]", true, 4},
    {"AECCAR1", "Atomic Proto-Valence Density [e/Bohr³]", true, 0},
    {"AECCAR2", "All-Electron Valence Density [e/Bohr³]", true, 0},
};
constexpr Quantity kChargeDensity{"", "Charge Density [e/Bohr³]", true, 0};

const Quantity& quantityOfFile(const std::filesystem::path& path)
{
    const std::string name = toUpperCopy(path.filename().string());
    for (const Quantity& q : kQuantities)
        if (name.find(q.token) != std::string::npos)
            return q;
    return kChargeDensity;
}

// The surface of the grid, its values in the unit the file's name implies, with its iso value.
void createSurface(VaspParse& p, const uint64_t (&n)[3], std::vector<double>& values, const std::filesystem::path& path)
{
    const Quantity& q = quantityOfFile(path);
    if (q.scaled) {
        // VASP stores the density times the cell volume; the surface holds electrons per bohr³.
        const double scale = kBohrCubed / p.volume;
        for (double& v : values)
            v *= scale;
    }
    const Mat3d& m = getUnitCellContext(p.structure)->cellMatrices.orthogonalisation;
    GridSurfaceData data;
    data.note = std::string(q.note);
    data.counts = {static_cast<uint32_t>(n[0] + 1), static_cast<uint32_t>(n[1] + 1), static_cast<uint32_t>(n[2] + 1)};
    for (std::size_t axis = 0; axis < 3; ++axis)
        for (std::size_t r = 0; r < 3; ++r)
            data.steps[axis][r] = m.m[3 * axis + r] / static_cast<double>(n[axis]);
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    const float mn = static_cast<float>(*lo), mx = static_cast<float>(*hi);
    switch (q.iso) {
    case 1:
        data.hasIsoValue = true;
        data.isoValue = 0.8f;
        break;
    case 2:
        data.isoValue = std::abs(mn + 0.75f * (mx - mn));
        data.hasIsoValue = data.isoValue != 0.05f;
        break;
    case 3:
        data.isoValue = std::abs(0.1f * mx);
        data.hasIsoValue = data.isoValue != 0.05f;
        break;
    case 4:
        data.hasIsoValue = true;
        data.isoValue = 0.25f;
        break;
    default:
        break;
    }
    data.values = std::move(values);
    createGridSurface(p.structure, data);
    p.reader.setFlag(19);
}

// The grid behind the positions, when there is one; false only for a malformed value. A grid too
// small or cut short gives a warning and no surface.
bool readGrid(VaspParse& p, const std::filesystem::path& path)
{
    uint64_t n[3] = {};
    if (!findGridHeader(p, n))
        return true;
    if (n[0] < 2 || n[1] < 2 || n[2] < 2) {
        p.reader.addWarning("Volumetric data has too few data points (min: 2 points per direction). Volumetric data "
                            "will be ignored.");
        return true;
    }
    uint64_t closed = 0, points = 0;
    if (!gridFits(p, n, closed, points)) {
        p.reader.addWarning(std::string(kTooFewPoints));
        return true;
    }
    std::vector<double> values(closed, 0.0);
    switch (readGridValues(p, n, points, values)) {
    case GridRead::Malformed:
        return p.fail("Error while parsing the volumetric data.");
    case GridRead::TooFew:
        p.reader.addWarning(std::string(kTooFewPoints));
        return true;
    case GridRead::Complete:
        break;
    }
    closeGridPeriodically(values, n);
    createSurface(p, n, values, path);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// parse
// ---------------------------------------------------------------------------------------------

ImportResult VaspReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
    const void* /*options*/)
{
    clearMessages();
    siteCounter = 0;
    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    StructurePtr structure(raw);
    const std::string text = readWholeStream(in);
    VaspParse p(*this, *structure, text);

    if (!readComment(p) || !readScaleFactor(p) || !readLattice(p))
        return ImportResult::failure();
    applyScaleAndHandedness(p);
    if (!setCell(p) || !readSpeciesAndCounts(p) || !readCoordinateMode(p) || !readPositions(p) || !readGrid(p, path))
        return ImportResult::failure();

    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}

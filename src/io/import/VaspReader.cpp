// The VASP reader.
//
// Index:
//   Header      comment, scale, lattice, cell
//   Atoms       species, counts, coordinate mode, positions
//   Grid        header, values, periodic closure, surface
#include "io/import/VaspReader.h"

#include <fmt/format.h>  // messages

#include <algorithm>  // std::clamp, std::minmax_element
#include <cmath>      // std::acos, std::cbrt, std::sqrt
#include <mutex>      // std::unique_lock

#include "crystal/kernel/LinearAlgebra.h"      // multiplyMatrix3
#include "crystal/kernel/SpaceGroupData.h"     // setSpaceGroup
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "io/import/GridSurface.h"      // createGridSurface, kMaxGridPoints
#include "io/import/ReaderText.h"       // toValidUtf8, countFitsIn
#include "io/import/TextParsing.h"      // nextTrimmedLine, splitFields, splitFieldsUpTo, parseNumber
#include "scene/atoms/AtomEntity.h"     // AtomEntity
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Structure.h"            // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // contexts
#include "scene/StructureList.h"        // StructureList::creationRecord
#include "settings/AtomicData.h"        // parseInt32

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

}  // namespace

ImportResult VaspReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& path,
    const void* /*options*/)
{
    clearMessages();
    siteCounter_ = 0;
    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    StructurePtr structure(raw);
    const std::string text = readWholeStream(in);
    std::string_view cursor = text;
    const auto readLineInto = [&](std::string_view& line) {
        if (cursor.empty())
            return false;
        line = nextTrimmedLine(cursor);
        return true;
    };

    // ---- Header
    std::string_view line;
    if (!readLineInto(line))
        return appendReaderError(*this, "File is empty.");
    getSceneContext(*structure).name = toValidUtf8(line);
    setFlag(29);

    if (!readLineInto(line))
        return appendReaderError(*this, "Missing scale factor.");
    LineFields f = splitFields(line);
    double factor = 0.0;
    if (f.count == 0 || !parseNumber(f.fields[0], factor))
        return appendReaderError(*this, "Invalid scale factor.");

    V3 lattice[3];
    for (V3& v : lattice) {
        if (!readLineInto(line))
            return appendReaderError(*this, "Missing lattice vector.");
        f = splitFields(line);
        if (f.count < 3)
            return appendReaderError(*this, "Invalid lattice vector format.");
        if (!parseNumber(f.fields[0], v.x) || !parseNumber(f.fields[1], v.y) || !parseNumber(f.fields[2], v.z))
            return appendReaderError(*this, "Invalid lattice vector component.");
    }
    double s = 1.0;
    if (factor > 0) {
        s = factor;
    } else if (factor < 0) {
        const double d = std::abs(dot(lattice[0], cross(lattice[1], lattice[2])));
        s = d > 1e-9 ? std::cbrt(-factor / d) : 1.0;
    }
    for (V3& v : lattice)
        v = {v.x * s, v.y * s, v.z * s};
    V3& a = lattice[0];
    V3& b = lattice[1];
    V3& c = lattice[2];
    bool reversed = false;
    if (dot(a, cross(b, c)) < 0) {
        c = {-c.x, -c.y, -c.z};
        reversed = true;
    }
    Scene::UnitCellContext* context = getUnitCellContext(*structure);
    if (context == nullptr)
        return appendReaderError(*this, "Invalid cell parameters found.");
    setUnitCellFromParameters(*context, std::sqrt(dot(a, a)), std::sqrt(dot(b, b)), std::sqrt(dot(c, c)),
        angleDegrees(b, c), angleDegrees(a, c), angleDegrees(a, b));
    const double volume = context->cellVolume.volume;
    if (!std::isfinite(volume) || volume < 1e-8)
        return appendReaderError(*this, "Invalid cell parameters found.");
    cellParametersText(*context);
    setSpaceGroup(context->spaceGroupData, 100);
    setFlag(7);
    setFlag(9);

    // ---- Atoms
    if (!readLineInto(line))
        return appendReaderError(*this, "Missing species/counts line.");
    std::vector<std::string_view> names;
    std::vector<std::string_view> countFields;
    // Species and count lines are split without a field cap, so that files with more than ten
    // species keep all their atoms.
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
        countFields = splitWords(line);
        names.assign(countFields.size(), std::string_view());
    } else {
        names = splitWords(line);
        if (!readLineInto(line))
            return appendReaderError(*this, "Missing counts line.");
        countFields = splitWords(line);
        if (countFields.size() != names.size())
            return appendReaderError(*this, "Ion counts mismatch species count.");
    }
    std::vector<int64_t> ends;  // running sums of the counts
    int64_t total = 0;
    for (const std::string_view field : countFields) {
        int32_t count = 0;
        // A negative count is refused too: it cannot describe atoms and would corrupt the sums.
        if (!parseInt32(field, count) || count < 0)
            return appendReaderError(*this, "Invalid ion count.");
        total += count;
        ends.push_back(total);
    }

    std::string mode;
    if (readLineInto(line)) {
        mode = toUpperCopy(line);
        if (mode.compare(0, 6, "SELECT") == 0) {
            if (!readLineInto(line))
                return appendReaderError(*this, "Missing coordinate mode line after selective dynamics.");
            mode = toUpperCopy(line);
        }
    }
    if (mode.empty() || (mode[0] != 'C' && mode[0] != 'D'))
        return appendReaderError(*this, fmt::format("Invalid coordinate mode: {:s}", toValidUtf8(mode)));
    const bool cartesian = mode[0] == 'C';

    const Mat3d& m = context->cellMatrices.orthogonalisation;
    const V3 bc = cross(b, c), ca = cross(c, a), ab = cross(a, b);
    const double lattVolume = dot(a, bc);
    std::size_t species = 0;
    for (int64_t atomIndex = 0; atomIndex < total; ++atomIndex) {
        if (!readLineInto(line))
            return appendReaderError(*this, "Missing atom position.");
        f = splitFields(line);
        if (f.count < 3)
            return appendReaderError(*this, "Invalid atom position format.");
        double x[3] = {};
        if (!parseNumber(f.fields[0], x[0]) || !parseNumber(f.fields[1], x[1]) || !parseNumber(f.fields[2], x[2]))
            return appendReaderError(*this, "Invalid atom position components.");
        while (ends[species] <= atomIndex)
            ++species;
        uint8_t element = 0;
        if (!names[species].empty()) {
            element = elementFromSymbol(names[species]);
            if (element < 1 || element > 118)
                return appendReaderError(*this, toValidUtf8(fmt::format("Unknown species: {:s}", names[species])));
        }
        std::array<double, 3> frac{x[0], x[1], x[2]};
        if (cartesian) {
            const V3 r{s * x[0], s * x[1], s * x[2]};
            frac = {dot(r, bc) / lattVolume, dot(r, ca) / lattVolume, dot(r, ab) / lattVolume};
        } else if (reversed) {
            frac[2] = -frac[2];
        }
        const Vec3d p = multiplyMatrix3(m, Vec3d{frac[0], frac[1], frac[2]});
        AtomEntity atom = structure->atomManager.createAtom(element, {p.x, p.y, p.z}, "", AtomKind::SceneAtom);
        if (atom.isNull())
            continue;
        std::unique_lock hold(structure->lock);
        atom.setSiteId(static_cast<uint32_t>(++siteCounter_));
        atom.setFractionalCoordinate(frac);
    }
    setFlag(0);

    // ---- Grid
    const auto finish = [&] {
        std::vector<StructurePtr> structures;
        structures.push_back(std::move(structure));
        return ImportResult::success(std::move(structures));
    };
    bool headerFound = false;
    while (readLineInto(line)) {
        if (line.empty())
            continue;
        headerFound = true;
        break;
    }
    uint64_t n[3] = {};
    if (!headerFound || !gridHeader(line, n))
        return finish();
    if (n[0] < 2 || n[1] < 2 || n[2] < 2) {
        addWarning("Volumetric data has too few data points (min: 2 points per direction). Volumetric data will be "
                   "ignored.");
        return finish();
    }
    // The closed grid must fit the 32-bit grid model, and the rest of the file must be able to
    // hold the values (at least two bytes each) before anything is allocated.
    uint64_t closed = 1, points = 1;
    bool fits = true;
    for (const uint64_t k : n) {
        if (k >= kMaxGridPoints || closed > kMaxGridPoints / (k + 1)) {
            fits = false;
            break;
        }
        closed *= k + 1;
        points *= k;
    }
    if (!fits || !countFitsIn(points, 2, cursor.size() + 1)) {
        addWarning("Volumetric data has too few data points. Volumetric data will be ignored.");
        return finish();
    }
    const uint64_t nx = n[0], ny = n[1], nz = n[2];
    std::vector<double> values(closed, 0.0);
    uint64_t t = 0;
    uint64_t ix = 0, iy = 0, iz = 0;  // grid point of value t, first index fastest
    std::string_view fields[32];
    while (t < points && !cursor.empty()) {
        line = nextTrimmedLine(cursor);
        if (line.empty())
            continue;
        const std::size_t count = splitFieldsUpTo(line, fields, 32);
        for (std::size_t k = 0; k < count; ++k) {
            double value = 0.0;
            if (!parseNumber(fields[k], value))
                return appendReaderError(*this, "Error while parsing the volumetric data.");
            if (t >= points)
                continue;  // parsed, not stored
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
    if (t < points) {
        addWarning("Volumetric data has too few data points. Volumetric data will be ignored.");
        return finish();
    }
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

    const Quantity& q = quantityOfFile(path);
    if (q.scaled) {
        const double scale = kBohrCubed / volume;
        for (double& v : values)
            v *= scale;
    }
    GridSurfaceData data;
    data.note = std::string(q.note);
    data.counts = {static_cast<uint32_t>(nx + 1), static_cast<uint32_t>(ny + 1), static_cast<uint32_t>(nz + 1)};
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
    createGridSurface(*structure, data);
    setFlag(19);
    return finish();
}

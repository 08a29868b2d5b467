// The PowderCell reader. Atom lines are recognised by their shape on the upper-cased line and
// taken apart by position: the name is the line's first four characters.
#include "io/import/PowderCellReader.h"

#include <fmt/format.h>  // the out-of-range messages

#include <array>   // positions
#include <cmath>   // std::isfinite
#include <mutex>   // std::unique_lock
#include <string>  // names
#include <vector>  // the sites read

#include "kernel/crystal/LinearAlgebra.h"     // Mat3d, multiplyMatrix3
#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
#include "kernel/crystal/SpaceGroupData.h"    // setSpaceGroup
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "io/import/ReaderText.h"      // utf8Prefix, toValidUtf8
#include "io/import/TextParsing.h"     // nextTrimmedLine, toUpperCopy, parseNumber, elementFromSymbol
#include "io/import/ValueChecks.h"     // outOfRangeMessage, convertedPositionMessage, readNumberAsWritten
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCellLength, isPlausibleFractional
#include "scene/atoms/AtomEntity.h"    // AtomEntity setters
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Structure.h"           // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // contexts, isValidPeriodicCell
#include "scene/StructureList.h"       // StructureList::creationRecord

namespace {

constexpr const char* kAtomError = "Error while parsing atom data.";
constexpr float kBToU = 0.012665147f;  // 1 / (8 pi^2)

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Shape of an atom line on the upper-cased text: name, element run, then three number runs, all
// separated by white space; anything may follow the third number run.
bool hasAtomShape(std::string_view u)
{
    std::size_t i = 0;
    const auto run = [&](auto accept) {
        const std::size_t start = i;
        while (i < u.size() && accept(u[i]))
            ++i;
        return i > start;
    };
    const auto space = [&] { return run([](char c) { return isCWhiteSpace(c); }); };
    if (!run([](char c) { return !isCWhiteSpace(c); }) || !space())
        return false;
    if (!run([](char c) { return (c >= 'A' && c <= 'Z') || isDigit(c) || c == '+' || c == '-'; }) || !space())
        return false;
    const auto number = [](char c) { return isDigit(c) || c == '+' || c == '-' || c == '.'; };
    // A number with its exponent ("1E30"), or one that is none ("NAN", "INF", "-INFINITY"):
    // without them such a line was no atom line and its atom vanished without a word.
    const auto field = [&] {
        const std::size_t start = i;
        while (i < u.size() && (u[i] == '+' || u[i] == '-'))
            ++i;
        for (const std::string_view word : {"INFINITY", "INF", "NAN"})
            if (u.substr(i, word.size()) == word && (i + word.size() == u.size() || isCWhiteSpace(u[i + word.size()]))) {
                i += word.size();
                return true;
            }
        i = start;
        if (!run(number))
            return false;
        if (i + 1 < u.size() && u[i] == 'E' && number(u[i + 1])) {
            ++i;
            run(number);
        }
        return true;
    };
    return field() && space() && field() && space() && field();
}

// The element field of an atom line; false for any form of the table that it does not match.
bool parseElementField(std::string_view f, uint8_t& element, int& charge)
{
    charge = 0;
    if (f.empty())
        return false;
    if (isDigit(f[0])) {
        unsigned value = 0;
        for (const char c : f) {
            if (!isDigit(c) || value > 118)
                return false;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value > 118)
            return false;
        element = static_cast<uint8_t>(value);
        return true;
    }
    if (f.size() < 2 || !isLetter(f[0]))
        return false;
    const std::size_t symbolLength = isLetter(f[1]) ? 2 : 1;
    element = elementFromSymbol(f.substr(0, symbolLength));
    if (element == 0)
        return false;
    const std::string_view rest = f.substr(symbolLength);
    if (rest.empty())
        return false;
    if (rest[0] == '0')
        return true;
    if (rest[0] >= '1' && rest[0] <= '9') {
        if (rest.size() < 2 || (rest[1] != '+' && rest[1] != '-'))
            return false;
        charge = (rest[1] == '-' ? -1 : 1) * (rest[0] - '0');
        return true;
    }
    if (rest[0] == '+' || rest[0] == '-') {
        const int sign = rest[0] == '-' ? -1 : 1;
        if (rest.size() == 1) {
            charge = sign;
            return true;
        }
        if (!isDigit(rest[1]))
            return false;
        charge = sign * (rest[1] - '0');
        return true;
    }
    return false;
}

// "RGNR", white space, one to three digits, then optionally white space and one setting digit;
// NUL and SUB characters may stand before the end. Answers the number, or -1 for another shape.
int spaceGroupOfLine(std::string_view u)
{
    if (u.size() < 5 || u.substr(0, 4) != "RGNR" || !isCWhiteSpace(u[4]))
        return -1;
    while (!u.empty() && (u.back() == '\0' || u.back() == '\x1a'))
        u.remove_suffix(1);
    std::size_t i = 4;
    while (i < u.size() && isCWhiteSpace(u[i]))
        ++i;
    const std::size_t start = i;
    while (i < u.size() && isDigit(u[i]))
        ++i;
    const std::size_t digits = i - start;
    if (digits < 1 || digits > 3)
        return -1;
    int number = 0;
    for (std::size_t k = start; k < i; ++k)
        number = number * 10 + (u[k] - '0');
    const std::size_t afterNumber = i;
    while (i < u.size() && isCWhiteSpace(u[i]))
        ++i;
    if (i == u.size())
        return number;
    if (i > afterNumber && i + 1 == u.size() && isDigit(u[i]))
        return number;
    return -1;
}

// An atom line as read; its atom is made when the cell is known.
struct PendingSite
{
    uint8_t element = 0;
    std::array<double, 3> fractional{};
    std::string name;
    float occupancy = 1.0f;
    float u = 0.0f;   // isotropic displacement, Å²; 0 none
    int charge = 0;
};

// The atoms of the lines in their order, numbered from 1 by `counter`; a site whose position
// lies beyond the Cartesian bound is left out with a warning.
void createSites(FormatReader& reader, Structure& structure, const std::vector<PendingSite>& sites, const Mat3d& cell,
                 int32_t& counter)
{
    for (const PendingSite& site : sites) {
        const Vec3d p = multiplyMatrix3(cell, Vec3d{site.fractional[0], site.fractional[1], site.fractional[2]});
        // Fractions within their bound still reach 1e12 Å in a cell of 1e6 Å.
        if (const std::string refused =
                convertedPositionMessage(fmt::format("Atom '{:s}'", trimView(site.name)), {p.x, p.y, p.z});
            !refused.empty()) {
            reader.addWarning(refused + " The atom is left out.");
            continue;
        }
        AtomEntity atom = structure.atomManager.createAtom(site.element, {p.x, p.y, p.z}, site.name,
                                                           AtomKind::AsymmetricUnitAtom);
        if (atom.isNull())
            continue;
        std::unique_lock hold(structure.lock);
        atom.setSiteId(static_cast<uint32_t>(++counter));
        atom.setFractionalCoordinate(site.fractional);
        atom.setCoordinate({p.x, p.y, p.z});
        if (site.occupancy != 1.0f)
            atom.setOccupancy(site.occupancy);
        if (site.u > 0.0f) {
            atom.setIsotropicDisplacement(site.u);
            atom.setStyle(site.element == 1 ? AtomStyle::Ellipsoid : AtomStyle::EllipsoidWithLines);
            reader.setFlag(ImportFlag::Displacements);
        }
        atom.setTotalCharge(static_cast<float>(site.charge));
        atom.updateModelMatrix();
    }
    sortPoolsIfRequested(structure);
}

}  // namespace

ImportResult PowderCellReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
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
    double cell[6] = {};
    bool cellRead = false;
    std::vector<PendingSite> sites;   // made once the cell is known: it may follow them
    int spaceGroup = 0;
    std::string title;
    while (!cursor.empty()) {
        const std::string_view line = nextTrimmedLine(cursor);
        if (line.empty())
            continue;
        const std::string upper = toUpperCopy(line);
        if (spaceGroup != 0) {
            if (!title.empty())
                title += '\n';
            title.append(line);
        } else if (upper.size() > 4 && upper.compare(0, 4, "CELL") == 0 && isCWhiteSpace(upper[4])) {
            if (cellRead)
                return appendReaderError(*this, "Cell parameters already defined.");
            const std::vector<std::string_view> f = splitWords(trimView(line.substr(5)));
            if (f.size() < 6)
                return appendReaderError(*this, "Error while parsing the CELL parameters.");
            for (std::size_t k = 0; k < 6; ++k)
                if (!parseNumber(f[k], cell[k]) || !(cell[k] > 0.0))
                    return appendReaderError(*this, "Error while parsing the CELL parameters.");
            for (std::size_t k = 0; k < 3; ++k)
                if (!isPlausibleCellLength(cell[k]))
                    return appendReaderError(*this, outOfRangeMessage("CELL", fmt::format("cell length {:c}", "abc"[k]),
                                                                      f[k], kCellLengthRuleText));
            cellRead = true;
            setFlag(ImportFlag::UnitCell);
            continue;
        } else if (const int number = spaceGroupOfLine(upper); number >= 0) {
            if (number < 1 || number > 230)
                return appendReaderError(*this, "Error while parsing the RGNR parameter.");
            spaceGroup = number;
            setFlag(ImportFlag::SpaceGroup);
            continue;
        } else if (hasAtomShape(upper)) {
            const std::vector<std::string_view> f = splitWords(line.size() > 4 ? line.substr(4) : std::string_view());
            if (f.size() < 4)
                return appendReaderError(*this, kAtomError);
            uint8_t element = 0;
            int charge = 0;
            double x[3] = {};
            double occupancy = 1.0, b = 0.0;
            // A coordinate no structure holds is named below, not called malformed.
            const auto coordinate = [](std::string_view text, double& value) {
                return parseNumber(text, value) || readNumberAsWritten(text, value);
            };
            if (!parseElementField(f[0], element, charge) || !coordinate(f[1], x[0]) || !coordinate(f[2], x[1])
                || !coordinate(f[3], x[2]) || (f.size() > 4 && !parseNumber(f[4], occupancy))
                || (f.size() > 5 && !parseNumber(f[5], b)))
                return appendReaderError(*this, kAtomError);
            const float u = static_cast<float>(b) * kBToU;
            // The name keeps the format's four bytes, shortened to a character boundary.
            const std::string name = toValidUtf8(utf8Prefix(line, 4));
            bool placeable = true;
            for (std::size_t k = 0; k < 3 && placeable; ++k) {
                if (isPlausibleFractional(x[k]))
                    continue;
                addWarning(outOfRangeMessage(fmt::format("Atom '{:s}'", trimView(name)),
                                             fmt::format("{:c}-coordinate", "xyz"[k]), f[1 + k], kFractionalRuleText)
                           + " The atom is left out.");
                placeable = false;
            }
            if (!placeable)
                continue;
            sites.push_back({element, {x[0], x[1], x[2]}, name, static_cast<float>(occupancy), u, charge});
            setFlag(ImportFlag::LabelsFinal);
            setFlag(ImportFlag::AsymmetricUnitAtoms);
            continue;
        }
        // Only a title line or a skipped line can end the reading.
        if (upper.compare(0, 4, "ICSD") == 0)
            break;
    }

    if (!title.empty())
        getSceneContext(*structure).name = toValidUtf8(title);
    if (!cellRead || spaceGroup == 0)
        return ImportResult::failure();
    Scene::UnitCellContext* context = getUnitCellContext(*structure);
    if (context == nullptr)
        return appendReaderError(*this, "Invalid cell parameters found.");
    setSpaceGroup(context->spaceGroupData, static_cast<SpaceGroupCode>(spaceGroup * 100));
    setUnitCellFromParameters(*context, cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    cellParametersText(*context);
    const float volume = static_cast<float>(context->cellVolume.volume);
    // The periodic-cell test as well: angles such as 90 90 200 give a positive volume but no
    // cell that the later steps can fill.
    if (!std::isfinite(volume) || volume < 1e-8f || !isValidPeriodicCell(*structure))
        return appendReaderError(*this, "Invalid cell parameters found.");

    createSites(*this, *structure, sites, context->cellMatrices.orthogonalisation, siteCounter_);
    setFlag(ImportFlag::UnitCell);
    setFlag(ImportFlag::SpaceGroup);
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}

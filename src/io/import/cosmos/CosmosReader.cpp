// The COSMOS reader. Keywords are matched on an upper-cased copy of each trimmed line; names,
// labels and symbols come from the line as read. Index:
//   line shapes    tokens, the two atom-line patterns and the trailing bond group
//   parse          header and keywords, ATOMS blocks, space group and bonds at the end
#include "io/import/cosmos/CosmosReader.h"

#include <fmt/format.h>  // the out-of-range messages

#include <algorithm>      // std::min, std::max
#include <array>          // partner lists
#include <cmath>          // std::isfinite
#include <mutex>          // std::unique_lock
#include <string>         // line buffers
#include <string_view>    // tokens
#include <unordered_set>  // bonded pairs
#include <vector>         // atoms, tokens

#include "chemistry/BondDetermination.h"    // BondCandidate
#include "chemistry/BondManager.h"          // BondManager::createBonds
#include "kernel/crystal/SpaceGroupData.h"         // setSpaceGroup
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "io/import/cosmos/CosmosSpaceGroupTable.h" // findCosmosSpaceGroup
#include "io/import/ReaderText.h"           // toValidUtf8
#include "io/import/TextParsing.h"          // readLine, trimInPlace, splitFields, parseNumber, parseInt
#include "io/import/ValueChecks.h"          // outOfRangeMessage, convertedPositionMessage, readNumberAsWritten
#include "kernel/crystal/PlausibleValues.h" // the bounds of coordinates and cell lengths
#include "scene/atoms/AtomEntity.h"         // AtomEntity setters
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Structure.h"                // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // getSceneContext, getUnitCellContext
#include "scene/StructureList.h"            // StructureList::creationRecord
#include "settings/IntegerParsing.h"        // parseInt32

namespace {

constexpr const char* kCellError = "Error while parsing the unit cell data.";
constexpr const char* kInvalidCell = "Invalid cell parameters found.";
constexpr const char* kSpaceGroupError = "Error while parsing the space group.";
constexpr const char* kChoiceError = "Error while parsing the cell origin.";
constexpr const char* kAtomError = "Error while parsing atom data.";
constexpr const char* kBondError = "Error while parsing bond data.";

constexpr std::size_t kPartnersPerAtom = 7;

// ---------------------------------------------------------------------------------------------
// line shapes

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumberChar(char c)
{
    return isDigit(c) || c == '+' || c == '-' || c == '.';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

template <class Predicate>
bool allOf(std::string_view text, Predicate accept)
{
    for (const char c : text)
        if (!accept(c))
            return false;
    return !text.empty();
}

struct Token
{
    std::size_t begin = 0;
    std::string_view text;
};

// The runs between C-locale white space (the "\s" of the atom-line patterns).
void tokenize(std::string_view line, std::vector<Token>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isCWhiteSpace(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !isCWhiteSpace(line[i]))
            ++i;
        if (i > start)
            out.push_back({start, line.substr(start, i - start)});
    }
}

struct AtomFields
{
    std::string_view label;
    std::string_view element;
    std::string_view xyz[3];
};

// A coordinate: a run of number characters, or a number written otherwise ("1E30", "NaN", "Inf").
// Without the second kind such a line fitted no atom pattern as intended, and a pattern found
// elsewhere on it (in its bond group) made an atom of element 0 at the origin instead.
bool isCoordinateToken(std::string_view text)
{
    double value = 0.0;
    return allOf(text, isNumberChar) || readNumberAsWritten(text, value);
}

// Element number (one to three digits) at token i, three coordinates after it, and a label
// before it. Every part of the patterns is bounded by white space, so each is a whole token.
bool elementAndCoordinatesAt(const std::vector<Token>& t, std::size_t i)
{
    if (i < 1 || i + 3 >= t.size())
        return false;
    const std::string_view e = t[i].text;
    return e.size() <= 3 && allOf(e, isDigit) && isCoordinateToken(t[i + 1].text)
        && isCoordinateToken(t[i + 2].text) && isCoordinateToken(t[i + 3].text);
}

// Pattern A: label, element, x, y, z, a run of letters and at least one white-space character
// (the letters are not the line's last token, the line being trimmed), anything after. Pattern B:
// label, element, x, y, z and the end of the line. The longest label wins, so A takes the last
// place where it fits. The label is the text before the element number without the white space
// that separates them: a label written "Na1   11" is "Na1", not "Na1" and two blanks.
bool matchAtomLine(std::string_view line, const std::vector<Token>& t, AtomFields& out)
{
    std::size_t found = t.size();
    if (t.size() >= 6) {
        for (std::size_t i = t.size() - 6 + 1; i-- > 1;) {
            if (elementAndCoordinatesAt(t, i) && allOf(t[i + 4].text, isLetter)) {
                found = i;
                break;
            }
        }
    }
    if (found == t.size() && t.size() >= 5 && elementAndCoordinatesAt(t, t.size() - 4))
        found = t.size() - 4;
    if (found == t.size())
        return false;
    out.label = trimView(line.substr(0, t[found].begin));
    out.element = t[found].text;
    for (std::size_t k = 0; k < 3; ++k)
        out.xyz[k] = t[found + 1 + k].text;
    return true;
}

// The trailing bond group: white space, "B" or "b", white space, eight runs of digits separated
// by white space and the end of the line. Anchored at the end, it can only be the last nine tokens.
bool hasBondGroup(const std::vector<Token>& t)
{
    if (t.size() < 10)
        return false;
    const std::size_t b = t.size() - 9;
    if (t[b].text != "B" && t[b].text != "b")
        return false;
    for (std::size_t k = b + 1; k < t.size(); ++k)
        if (!allOf(t[k].text, isDigit))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// parse

ImportResult CosmosReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    atomCounter_ = 0;
    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    StructurePtr structure(raw);
    Scene::UnitCellContext* cell = getUnitCellContext(*structure);
    if (cell == nullptr)
        return appendReaderError(*this, kInvalidCell);

    int version = 0;
    bool symbolGiven = false;
    std::string symbol;
    int choice = 0;
    // Atoms in file order (null where the model refused one, so that positions stay right) and
    // their partner numbers, 0 meaning none.
    std::vector<entt::entity> atoms;
    std::vector<std::array<std::int32_t, kPartnersPerAtom>> partners;
    std::vector<Token> tokens;
    std::string line;
    while (readLine(in, line)) {
        trimInPlace(line);
        if (line.empty())
            continue;
        const std::string upper = toUpperCopy(line);
        if (line.front() == '$') {
            if (upper == "$COO001" || upper == "$COO002" || upper == "$COO003")
                version = upper.back() - '0';
            else if (upper.size() > 7 && upper.compare(0, 6, "$COO00") == 0 && upper[6] >= '1' && upper[6] <= '3')
                version = 0;
            continue;
        }
        const LineFields fields = splitFields(line);
        const std::string keyword = toUpperCopy(fields.fields[0]);

        if (upper.size() >= 5 && upper.compare(0, 4, "NAME") == 0 && isCWhiteSpace(upper[4])) {
            const CapturedText name = captureAfterLeadingSpace(std::string_view(line).substr(5));
            getSceneContext(*structure).name = toValidUtf8(name.text);
            setFlag(ImportFlag::StructureName);
            continue;
        }

        if (keyword == "CELL") {
            if (fields.count < 7)
                return appendReaderError(*this, kCellError);
            double p[6] = {};
            for (int k = 0; k < 6; ++k)
                if (!parseNumber(fields.fields[static_cast<std::size_t>(k) + 1], p[k]) || !(p[k] > 0.0))
                    return appendReaderError(*this, kCellError);
            for (int k = 0; k < 3; ++k)
                if (!isPlausibleCellLength(p[k]))
                    return appendReaderError(*this, outOfRangeMessage("CELL", fmt::format("cell length {:c}", "abc"[k]),
                        fields.fields[static_cast<std::size_t>(k) + 1], kCellLengthRuleText));
            // A length of exactly 1 is how the format writes "no cell".
            if (p[0] == 1.0 || p[1] == 1.0 || p[2] == 1.0)
                continue;
            setUnitCellFromParameters(*cell, p[0], p[1], p[2], p[3], p[4], p[5]);
            setFlag(ImportFlag::UnitCell);
            cellParametersText(*cell);
            const float volume = static_cast<float>(cell->cellVolume.volume);
            if (!std::isfinite(volume) || !(volume >= 1e-8f))
                return appendReaderError(*this, kInvalidCell);
            continue;
        }

        if (keyword == "SPGROUP") {
            if (fields.count != 2)
                return appendReaderError(*this, kSpaceGroupError);
            symbol.assign(fields.fields[1]);
            symbolGiven = true;
            setFlag(ImportFlag::SpaceGroup);
            continue;
        }

        if (keyword == "SPC_CHOICE") {
            std::int32_t value = 0;
            if (fields.count != 2 || !parseInt32(fields.fields[1], value) || value < 0 || value > 2)
                return appendReaderError(*this, kChoiceError);
            choice = value;
            continue;
        }

        if (upper.compare(0, 5, "ATOMS") != 0 || upper.size() < 7 || !isCWhiteSpace(upper[5]))
            continue;  // any other line, and ATOMS without its count, is ignored
        std::size_t digits = 5;
        while (digits < upper.size() && isCWhiteSpace(upper[digits]))
            ++digits;
        std::size_t digitsEnd = digits;
        while (digitsEnd < upper.size() && isDigit(upper[digitsEnd]))
            ++digitsEnd;
        if (digitsEnd == digits)
            continue;
        std::int32_t count = 0;
        if (!parseInt32(std::string_view(upper).substr(digits, digitsEnd - digits), count) || count < 0)
            return appendReaderError(*this, kAtomError);

        // Without an accepted CELL line the matrix is the identity and coordinates are Cartesian.
        const Mat3d m = cell->cellMatrices.orthogonalisation;
        std::string atomLine;
        // Each pass consumes a line or fails, so a count beyond the file ends at its end.
        for (std::int32_t n = 0; n < count; ++n) {
            if (!readLine(in, atomLine))
                atomLine.clear();
            trimInPlace(atomLine);
            tokenize(atomLine, tokens);
            AtomFields a;
            if (atomLine.empty() || !matchAtomLine(atomLine, tokens, a))
                return appendReaderError(*this, kAtomError);
            std::int32_t element = 0;
            double x[3] = {};
            if (!parseInt32(a.element, element) || element > 118)
                return appendReaderError(*this, kAtomError);
            // A number no structure holds is named with the bound below, not called malformed.
            for (std::size_t k = 0; k < 3; ++k)
                if (!parseNumber(a.xyz[k], x[k]) && !readNumberAsWritten(a.xyz[k], x[k]))
                    return appendReaderError(*this, kAtomError);

            std::array<std::int32_t, kPartnersPerAtom> list{};
            if (hasBondGroup(tokens)) {
                const std::size_t first = tokens.size() - 8;
                for (std::size_t k = 0; k < kPartnersPerAtom; ++k) {
                    // Digit runs only: parseInt fails on overflow alone, which counts as too large.
                    const ParsedInt partner = parseInt(std::string(tokens[first + k].text).c_str());
                    if (!partner.ok || partner.value > count)
                        return appendReaderError(*this, kBondError);
                    list[k] = partner.value;
                }
            }

            // Fractions after a CELL line, Cartesian Å without one; either way the position made
            // from them must be one a structure holds.
            const bool fractional = hasImportFlag(flags(), ImportFlag::UnitCell);
            const std::string where = fmt::format("Atom '{:s}'", toValidUtf8(a.label));
            for (std::size_t k = 0; k < 3; ++k)
                if (fractional ? !isPlausibleFractional(x[k]) : !isPlausibleCartesian(x[k]))
                    return appendReaderError(*this, outOfRangeMessage(where, fmt::format("{:c}-coordinate", "xyz"[k]),
                        a.xyz[k], fractional ? kFractionalRuleText : kCartesianRuleText));
            const std::array<double, 3> position{m.at(0, 0) * x[0] + m.at(0, 1) * x[1] + m.at(0, 2) * x[2],
                m.at(1, 1) * x[1] + m.at(1, 2) * x[2], m.at(2, 2) * x[2]};
            if (const std::string refused = convertedPositionMessage(where, position); !refused.empty())
                return appendReaderError(*this, refused);
            AtomEntity atom = structure->atomManager.createAtom(static_cast<std::uint8_t>(element), position,
                toValidUtf8(a.label), AtomKind::SceneAtom);
            if (!atom.isNull()) {
                std::unique_lock hold(structure->lock);
                atom.setSiteId(static_cast<std::uint32_t>(++atomCounter_));
                atom.setFractionalCoordinate({x[0], x[1], x[2]});
            }
            atoms.push_back(atom.isNull() ? entt::entity{entt::null} : atom.entity);
            partners.push_back(list);
        }
        setFlag(ImportFlag::DisplacementsChecked);
        setFlag(ImportFlag::LabelsFinal);
    }

    if (symbolGiven) {
        const CosmosSpaceGroupRow* row = findCosmosSpaceGroup(symbol, choice);
        if (row == nullptr || row->code == 0)
            return appendReaderError(*this, kSpaceGroupError);
        if (hasImportFlag(flags(), ImportFlag::UnitCell))
            setSpaceGroup(cell->spaceGroupData, row->code);
    }
    if (version == 0)
        return ImportResult::failure();

    // One bond per pair however often the pair is listed, in the order of first mention. The
    // structure is new, so creating the distinct pairs at once gives what creating them one by one
    // "unless already bonded" gives, without a search of every bond per pair.
    std::vector<BondCandidate> pairs;
    std::unordered_set<std::uint64_t> seen;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        for (const std::int32_t partner : partners[i]) {
            if (partner <= 0 || static_cast<std::size_t>(partner) > atoms.size())
                continue;
            const entt::entity a = atoms[i];
            const entt::entity b = atoms[static_cast<std::size_t>(partner) - 1];
            if (a == entt::null || b == entt::null || a == b)
                continue;
            const std::uint32_t ia = entt::to_integral(a);
            const std::uint32_t ib = entt::to_integral(b);
            const std::uint64_t key = (static_cast<std::uint64_t>(std::min(ia, ib)) << 32) | std::max(ia, ib);
            if (!seen.insert(key).second)
                continue;
            BondCandidate pair;
            pair.atomA = ia;
            pair.atomB = ib;
            pair.type = 1;
            pairs.push_back(pair);
        }
    }
    if (!pairs.empty())
        structure->bondManager->createBonds(pairs);

    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}

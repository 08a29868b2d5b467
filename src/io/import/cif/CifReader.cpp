// The CIF reader: what the cell, space-group and atom tags and loops of a data block mean, and
// how a finished block becomes a structure. The syntax is CifScanner's.
//
// Atom sites are collected as plain records while the block is read and become atoms only when
// the block is built, after symmetry copies of sites have been removed; the
// result is the same as creating the atoms first and deleting them afterwards, without the
// deletion bookkeeping.
//
// The operations a block lists decide its setting whatever its symbol or number says: they are
// what the file's own program expanded the sites with.
//
// Index: site records | the parse session | block tags | symmetry loop | loop packets |
//        atom sites | atom types | anisotropic sites | building a block | parse
#include "io/import/cif/CifReader.h"

#include <fmt/format.h>  // messages

#include <algorithm>      // std::max, std::min, std::clamp, std::any_of
#include <charconv>     // std::from_chars
#include <cmath>          // std::isfinite, std::round, std::trunc
#include <span>           // loop packets
#include <mutex>          // std::unique_lock on the structure lock
#include <unordered_map>  // site hashes

#include "kernel/crystal/HermannMauguin.h"   // parseHermannMauguin
#include "crystal/LargeDisplacementCommand.h"  // LargeDisplacementCommand
#include "kernel/crystal/SpaceGroupData.h"   // setSpaceGroup, setSpaceGroupFromOperations
#include "kernel/crystal/SpaceGroupTable.h"  // spaceGroupTable, findSettingWithOperations
#include "kernel/crystal/SymmetryOperation.h"  // parseSymmetryOperation, symmetryOperationsEqual
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "kernel/crystal/WyckoffMatcher.h"   // sitesCoincide
#include "io/import/cif/CifScanner.h"     // scanCif
#include "io/import/cif/CifSyntax.h"      // parseValueWithEsd, findLoopColumn
#include "io/import/ReaderText.h"     // toValidUtf8
#include "io/import/TextParsing.h"    // splitTokens, parseNumber, toUpperCopy
#include "io/import/ValueChecks.h"    // outOfRangeMessage, convertedPositionMessage
#include "kernel/crystal/PlausibleValues.h" // the bounds of coordinates and cells, cellFault
#include "scene/atoms/AtomEntity.h"   // AtomEntity setters
#include "settings/IntegerParsing.h"  // parseInt32
#include "settings/atomic/AtomicData.h"      // parseInt32
#include "scene/Structure.h"          // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // contexts, isValidPeriodicCell
#include "scene/StructureList.h"      // StructureList::creationRecord

namespace {

// A coordinate written as a fraction ("1/4", "-2/3") is read as its value: reading only the
// numerator would silently move the atom to another place.
bool parseCoordinate(std::string_view text, double& value, double& esd)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos || text.find('(') != std::string_view::npos)
        return parseValueWithEsd(text, value, esd);
    esd = 0.0;
    double numerator = 0.0, denominator = 0.0;
    const std::string_view top = text.substr(0, slash), bottom = text.substr(slash + 1);
    const auto whole = [](std::string_view t, double& out) {
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
        return !t.empty() && ec == std::errc{} && end == t.data() + t.size() && std::isfinite(out);
    };
    if (!whole(top, numerator) || !whole(bottom, denominator) || denominator == 0.0)
        return false;
    value = numerator / denominator;
    return std::isfinite(value);
}


constexpr double kBToU = 0.012665147955292222;  // 1 / (8 pi^2)
constexpr double kDegree = 3.141592653589793 / 180.0;

// ---------------------------------------------------------------------------------------------
// Site records
// ---------------------------------------------------------------------------------------------

struct CifSite
{
    std::string label;
    uint8_t element = 0;
    uint8_t hydrogens = 0;
    std::array<double, 3> fractional{};
    float occupancy = 1.0f;
    bool hasOccupancy = false;
    bool hasOxidation = false;
    int8_t oxidation = 0;
    bool hasTotalCharge = false;
    bool hasDisplacement = false;
    bool anisotropic = false;
    std::array<double, 6> u{};  // U11, U22, U33, U12, U13, U23 (Å²)
    int style = -1;             // -1: the model's default style
    std::string disorderAssembly;   // empty: none named
    std::string disorderGroup;      // empty: no group
    bool removed = false;
};

bool isUnknownValue(std::string_view token)
{
    return token == "?" || token == ".";
}

bool hasPrefixTag(std::string_view upper, std::string_view tag)
{
    return upper.size() > tag.size() && upper.compare(0, tag.size(), tag) == 0 && isCWhiteSpace(upper[tag.size()]);
}

// First run of non-white-space characters after the tag's white space.
std::string_view firstToken(std::string_view text, std::size_t from)
{
    while (from < text.size() && isCWhiteSpace(text[from]))
        ++from;
    std::size_t end = from;
    while (end < text.size() && !isCWhiteSpace(text[end]))
        ++end;
    return text.substr(from, end - from);
}

// Whole-token unsigned reading as strtoul does it: optional sign, digits, nothing after; a minus
// wraps the value, which then fails the 0..255 test of the caller.
bool parseUnsignedToken(std::string_view token, unsigned long long& value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    if (i >= token.size())
        return false;
    unsigned long long v = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9')
            return false;
        const unsigned long long digit = static_cast<unsigned long long>(c - '0');
        if (v > (~0ull - digit) / 10)
            return false;  // overflow
        v = v * 10 + digit;
    }
    value = negative ? (0ull - v) : v;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The parse session: the scan handler that owns the structures while the file is read.
// ---------------------------------------------------------------------------------------------

namespace {

class CifParseSession final : public CifScanHandler
{
public:
    CifParseSession(CifReader& reader, StructureList& target) : reader_(reader), target_(target) {}

    std::vector<StructurePtr> takeStructures() { return std::move(structures_); }

    bool openBlock() override;
    void nameBlock(std::string_view name) override;
    std::string currentBlockName() const override;
    bool buildBlock(CifDataBlock& block) override;
    void dropCurrentBlock() override;
    void dropAllBlocks() override { structures_.clear(); sites_.clear(); }
    void dropNonPeriodicBlocks() override;
    bool hasBlocks() const override { return !structures_.empty(); }
    void storeMetadata(std::string_view key, std::string_view value) override;
    bool applyBlockTag(std::string_view line, std::string_view upper, CifDataBlock& block) override;
    bool readLoop(CifLoopKind kind, CifDataBlock& block, const CifLoop& loop) override;
    void addError(std::string message) override { reader_.addError(std::move(message)); }
    void addWarning(std::string message) override { reader_.addWarning(std::move(message)); }

private:
    bool readSymmetryOperations(CifDataBlock& block, const CifLoop& loop);
    bool readAtomSites(CifDataBlock& block, const CifLoop& loop);
    bool readAtomTypes(CifDataBlock& block, const CifLoop& loop);
    bool readAnisotropicSites(CifDataBlock& block, const CifLoop& loop, bool bValues);
    bool resolveSpaceGroupAndCell(CifDataBlock& block, Structure& structure);
    bool settingOfListedOperations(CifDataBlock& block);
    void leaveOutDistantSites(const Mat3d& orthogonalisation);
    void removeEquivalentSites(const std::vector<SymmetryOperation>& operations, const Mat3d& orthogonalisation);
    void createAtoms(Structure& structure);

    Structure& current() { return *structures_.back(); }
    const Structure& current() const { return *structures_.back(); }

    CifReader& reader_;
    StructureList& target_;
    std::vector<StructurePtr> structures_;
    std::vector<CifSite> sites_;  // atom sites of the current block, in row order
    // The current block's symmetry loop: distinct operations, translations in [0, 1).
    std::vector<SymmetryOperation> listedOperations_;
    bool operationsListed_ = false;
};

bool CifParseSession::openBlock()
{
    Structure* structure = createStructure(target_.creationRecord, "", StructureCreationFlags::None);
    if (structure == nullptr) {
        addError("The structure could not be created.");
        return false;
    }
    structures_.emplace_back(structure);
    sites_.clear();
    listedOperations_.clear();
    operationsListed_ = false;
    reader_.siteCounter = 0;
    return true;
}

void CifParseSession::nameBlock(std::string_view name)
{
    getSceneContext(current()).name = toValidUtf8(name);
    reader_.setFlag(29);
}

std::string CifParseSession::currentBlockName() const
{
    return structures_.empty() ? std::string() : getSceneContext(current()).name;
}

void CifParseSession::dropCurrentBlock()
{
    if (!structures_.empty())
        structures_.pop_back();
    sites_.clear();
}

void CifParseSession::dropNonPeriodicBlocks()
{
    std::vector<StructurePtr> kept;
    kept.reserve(structures_.size());
    for (StructurePtr& s : structures_)
        if (isValidPeriodicCell(*s))
            kept.push_back(std::move(s));
    structures_ = std::move(kept);
}

void CifParseSession::storeMetadata(std::string_view key, std::string_view value)
{
    setMetadataValue(getMetadataContext(current()), key, value);
}

// ---------------------------------------------------------------------------------------------
// Block tags: cell parameters and space group
// ---------------------------------------------------------------------------------------------

namespace {

struct CrystalSystem
{
    std::string_view name;
    uint16_t from;
    uint16_t to;
};

constexpr CrystalSystem kCrystalSystems[] = {
    {"TRICLINIC", 1, 2}, {"MONOCLINIC", 3, 15}, {"ORTHORHOMBIC", 16, 74}, {"TETRAGONAL", 75, 142},
    {"RHOMBOHEDRAL", 143, 167}, {"TRIGONAL", 143, 167}, {"HEXAGONAL", 168, 194}, {"CUBIC", 195, 230},
};

}  // namespace

bool CifParseSession::applyBlockTag(std::string_view line, std::string_view upper, CifDataBlock& block)
{
    if (upper.size() < 2 || upper[0] != '_')
        return true;

    // Cell lengths and angles: the first token, apostrophes removed.
    struct CellTag
    {
        std::string_view tag;
        double CifDataBlock::*value;
        int esdIndex;
    };
    static constexpr CellTag kCellTags[] = {
        {"_CELL_LENGTH_A", &CifDataBlock::a, 0}, {"_CELL_LENGTH_B", &CifDataBlock::b, 1},
        {"_CELL_LENGTH_C", &CifDataBlock::c, 2}, {"_CELL_ANGLE_ALPHA", &CifDataBlock::alpha, 3},
        {"_CELL_ANGLE_BETA", &CifDataBlock::beta, 4}, {"_CELL_ANGLE_GAMMA", &CifDataBlock::gamma, 5},
    };
    for (const CellTag& t : kCellTags) {
        if (!hasPrefixTag(upper, t.tag))
            continue;
        std::string token(firstToken(upper, t.tag.size()));
        std::erase(token, '\'');
        double value = 0.0, esd = 0.0;
        if (!parseValueWithEsd(token, value, esd)) {
            addError(fmt::format("Error parsing cell parameters in structure '{:s}'. Parsing stopped.",
                currentBlockName()));
            return false;
        }
        // A length of 0 or below is a degenerate cell, named with the whole cell later.
        if (t.esdIndex < 3 && value > 0.0 && !isPlausibleCellLength(value)) {
            std::string tag(t.tag);
            std::transform(tag.begin(), tag.end(), tag.begin(), [](char c) {
                return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            });
            addError(outOfRangeMessage(fmt::format("Structure '{:s}'", currentBlockName()), tag, token,
                                       kCellLengthRuleText));
            return false;
        }
        block.*t.value = value;
        block.given[t.esdIndex] = true;
        if (esd > 0.0)
            block.esd[t.esdIndex] = esd;
        return true;
    }

    if (hasPrefixTag(upper, "_SYMMETRY_CELL_SETTING") || hasPrefixTag(upper, "_SPACE_GROUP_CRYSTAL_SYSTEM")) {
        const std::size_t tagLength = upper.find_first_of(" \t\n\v\f\r");
        std::string_view token = firstToken(upper, tagLength);
        if (token.size() >= 2 && token.front() == '\'' && token.back() == '\'')
            token = token.substr(1, token.size() - 2);
        token = trimView(token);
        if (isUnknownValue(token))
            return true;
        for (const CrystalSystem& system : kCrystalSystems) {
            if (system.name != token)
                continue;
            if (!block.spaceGroupKnown) {
                block.spaceGroupMin = std::max(block.spaceGroupMin, system.from);
                block.spaceGroupMax = std::min(block.spaceGroupMax, system.to);
            }
            return true;
        }
        addWarning("Error parsing cell setting. Parsing stopped.");
        return true;
    }

    if (hasPrefixTag(upper, "_SPACE_GROUP_IT_NUMBER") || hasPrefixTag(upper, "_SYMMETRY_INT_TABLES_NUMBER")) {
        const std::size_t tagLength = upper.find_first_of(" \t\n\v\f\r");
        std::size_t pos = tagLength;
        while (pos < upper.size() && isCWhiteSpace(upper[pos]))
            ++pos;
        if (pos >= upper.size() || upper[pos] < '0' || upper[pos] > '9')
            return true;  // a quoted or otherwise odd value is ignored
        std::size_t end = pos;
        while (end < upper.size() && upper[end] >= '0' && upper[end] <= '9')
            ++end;
        unsigned number = 0;
        if (end - pos <= 3)
            for (std::size_t i = pos; i < end; ++i)
                number = number * 10 + static_cast<unsigned>(upper[i] - '0');
        if (end - pos > 3 || number < 1 || number > 230) {
            addError(fmt::format("Error parsing space group in structure '{:s}'.", currentBlockName()));
            return false;
        }
        block.spaceGroupMin = block.spaceGroupMax = static_cast<uint16_t>(number);
        block.spaceGroupKnown = true;
        if (block.spaceGroupCode == 0)
            block.spaceGroupCode = static_cast<uint16_t>(number * 100);
        return true;
    }

    if (hasPrefixTag(upper, "_SYMMETRY_SPACE_GROUP_NAME_HALL") || hasPrefixTag(upper, "_SPACE_GROUP_NAME_HALL")) {
        const std::size_t tagLength = upper.find_first_of(" \t\n\v\f\r");
        const std::string_view value = cifSingleLineValue(line.substr(tagLength));
        if (value.size() < 2)
            return true;
        for (const SpaceGroupTableEntry& entry : spaceGroupTable()) {
            if (entry.setting.hallSymbol != value)
                continue;
            if (entry.setting.code != 0) {
                block.spaceGroupCode = entry.setting.code;
                block.spaceGroupKnown = true;
                block.spaceGroupMin = block.spaceGroupMax = static_cast<uint16_t>(entry.setting.code / 100);
            }
            break;
        }
        return true;
    }

    if (hasPrefixTag(upper, "_SYMMETRY_SPACE_GROUP_NAME_H-M") || hasPrefixTag(upper, "_SPACE_GROUP_NAME_H-M_ALT")) {
        const std::size_t tagLength = upper.find_first_of(" \t\n\v\f\r");
        const std::string_view value = cifSingleLineValue(line.substr(tagLength));
        if (!parseHermannMauguin(block, value))
            addWarning("Error parsing Hermann-Mauguin symbol.");
        return true;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Symmetry loop: the file's own operations, matched to a setting when the block is built
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxListedOperations = 192;  // the most any space group has

// The parser answers all zeros for malformed text; a zero row or column is never an operation,
// nor is a rotation part that does not keep volumes (x, x, z).
bool isUsableOperation(const SymmetryOperation& op)
{
    const double m[3][3] = {{op.r00, op.r01, op.r02}, {op.r10, op.r11, op.r12}, {op.r20, op.r21, op.r22}};
    for (int i = 0; i < 3; ++i) {
        if (m[i][0] == 0.0 && m[i][1] == 0.0 && m[i][2] == 0.0)
            return false;
        if (m[0][i] == 0.0 && m[1][i] == 0.0 && m[2][i] == 0.0)
            return false;
    }
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    return std::abs(std::abs(det) - 1.0) < 1e-6 && std::isfinite(op.t0) && std::isfinite(op.t1) &&
           std::isfinite(op.t2);
}

// Translations into [0, 1), as the table keeps them, so that equal operations compare equal.
SymmetryOperation withReducedTranslation(SymmetryOperation op)
{
    for (double* t : {&op.t0, &op.t1, &op.t2}) {
        *t -= std::floor(*t);
        if (*t >= 1.0)
            *t = 0.0;
    }
    return op;
}

}  // namespace

bool CifParseSession::readSymmetryOperations(CifDataBlock& block, const CifLoop& loop)
{
    int column = findLoopColumn(loop, "_SYMMETRY_EQUIV_POS_AS_XYZ");
    if (column < 0)
        column = findLoopColumn(loop, "_SPACE_GROUP_SYMOP_OPERATION_XYZ");
    if (operationsListed_ || loop.packetCount() == 0)
        return true;  // the first list of a block is the one that counts

    // A list that cannot be a space group is an error when nothing else names one so far; after a
    // symbol or number it is left aside with a warning and the symbol decides.
    const auto refuse = [&](std::string message) {
        if (!block.spaceGroupKnown) {
            addError(std::move(message));
            return false;
        }
        addWarning(std::move(message));
        return true;
    };
    std::vector<SymmetryOperation> operations;
    for (std::size_t i = 0; i < loop.packetCount(); ++i) {
        const std::string_view text = loop.packet(i)[static_cast<std::size_t>(column)];
        const SymmetryOperation op = parseSymmetryOperation(text);
        if (!isUsableOperation(op))
            return refuse(fmt::format("The symmetry operation '{:s}' in structure '{:s}' cannot be read.",
                toValidUtf8(text), currentBlockName()));
        const SymmetryOperation reduced = withReducedTranslation(op);
        if (std::any_of(operations.begin(), operations.end(),
                [&](const SymmetryOperation& known) { return symmetryOperationsEqual(known, reduced); }))
            continue;
        if (operations.size() == kMaxListedOperations)
            return refuse(fmt::format("Structure '{:s}' lists more than {:d} symmetry operations.", currentBlockName(),
                kMaxListedOperations));
        operations.push_back(reduced);
    }
    listedOperations_ = std::move(operations);
    operationsListed_ = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Loop packets: the values of one packet by column
// ---------------------------------------------------------------------------------------------

namespace {

using LoopPacket = std::span<const std::string_view>;

std::string_view tokenAt(LoopPacket tokens, int column)
{
    return column >= 0 && static_cast<std::size_t>(column) < tokens.size() ? tokens[static_cast<std::size_t>(column)]
                                                                            : std::string_view();
}

bool hasToken(LoopPacket tokens, int column)
{
    return column >= 0 && static_cast<std::size_t>(column) < tokens.size();
}

// Runs `fn` on every packet of the loop; false as soon as `fn` fails one.
template <class Fn>
bool forEachPacket(const CifLoop& loop, Fn&& fn)
{
    for (std::size_t i = 0; i < loop.packetCount(); ++i)
        if (!fn(loop.packet(i)))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Atom sites
// ---------------------------------------------------------------------------------------------

bool CifParseSession::readAtomSites(CifDataBlock& block, const CifLoop& loop)
{
    const std::string name = currentBlockName();
    if (block.atomSitesRead) {
        addError(fmt::format("Atom site definitions in structure '{:s}' have been already read.", name));
        return false;
    }
    const int labelCol = findLoopColumn(loop, "_ATOM_SITE_LABEL");
    const int typeCol = findLoopColumn(loop, "_ATOM_SITE_TYPE_SYMBOL");
    const int xCol = findLoopColumn(loop, "_ATOM_SITE_FRACT_X");
    const int yCol = findLoopColumn(loop, "_ATOM_SITE_FRACT_Y");
    const int zCol = findLoopColumn(loop, "_ATOM_SITE_FRACT_Z");
    const int occupancyCol = findLoopColumn(loop, "_ATOM_SITE_OCCUPANCY");
    const int oxidationCol = findLoopColumn(loop, "_ATOM_TYPE_OXIDATION_NUMBER");
    const int bCol = findLoopColumn(loop, "_ATOM_SITE_B_ISO_OR_EQUIV");
    const int uCol = findLoopColumn(loop, "_ATOM_SITE_U_ISO_OR_EQUIV");
    const int isoCol = std::max(bCol, uCol);  // the later of the two
    const int adpTypeCol =
        std::max(findLoopColumn(loop, "_ATOM_SITE_THERMAL_DISPLACE_TYPE"), findLoopColumn(loop, "_ATOM_SITE_ADP_TYPE"));
    const int hydrogenCol = findLoopColumn(loop, "_ATOM_SITE_ATTACHED_HYDROGENS");
    const int assemblyCol = findLoopColumn(loop, "_ATOM_SITE_DISORDER_ASSEMBLY");
    const int groupCol = findLoopColumn(loop, "_ATOM_SITE_DISORDER_GROUP");

    for (std::size_t packet = 0; packet < loop.packetCount(); ++packet) {
        const LoopPacket tokens = loop.packet(packet);
        const std::string_view label = tokenAt(tokens, labelCol);
        if (typeCol >= 0 && isUnknownValue(tokenAt(tokens, typeCol)))
            continue;
        if (isUnknownValue(label))
            continue;

        CifSite site;
        site.label = std::string(label);
        const std::string_view symbol = typeCol >= 0 ? tokenAt(tokens, typeCol) : label;
        const SiteElement element = elementFromSiteSymbol(symbol);
        site.element = element.element;
        site.hydrogens = element.attachedHydrogens;
        if (element.element == 0)
            addWarning(fmt::format("Could not determine atom type of atom site '{:s}' in structure '{:s}'.", symbol, name));

        static constexpr std::string_view kAxisNames[3] = {"x", "y", "z"};
        const int coordinateCols[3] = {xCol, yCol, zCol};
        for (int k = 0; k < 3; ++k) {
            double esd = 0.0;
            if (!parseCoordinate(tokenAt(tokens, coordinateCols[k]), site.fractional[static_cast<std::size_t>(k)], esd)) {
                addError(fmt::format("Could not parse fractional {:s}-coordinate of atom site '{:s}' in structure '{:s}'.",
                    kAxisNames[k], symbol, name));
                return false;
            }
        }
        // A site a million cells away is no site of this crystal: it is left out, with its name.
        bool placeable = true;
        for (int k = 0; k < 3 && placeable; ++k) {
            if (isPlausibleFractional(site.fractional[static_cast<std::size_t>(k)]))
                continue;
            addWarning(outOfRangeMessage(fmt::format("Atom site '{:s}' in structure '{:s}'", label, name),
                                         fmt::format("fractional {:s}-coordinate", kAxisNames[k]),
                                         tokenAt(tokens, coordinateCols[k]), kFractionalRuleText)
                       + " The atom site is left out.");
            placeable = false;
        }
        if (!placeable)
            continue;

        double occupancy = 1.0;
        if (occupancyCol >= 0 && hasToken(tokens, occupancyCol) && !isUnknownValue(tokenAt(tokens, occupancyCol))) {
            double esd = 0.0;
            if (!parseValueWithEsd(tokenAt(tokens, occupancyCol), occupancy, esd)) {
                addError(fmt::format("Could not parse occupancy of atom site '{}'.", symbol));
                addError(fmt::format("Could not parse occupancy of atom site '{:s}' in structure '{:s}'.", symbol, name));
                return false;
            }
        }

        if (oxidationCol >= 0) {
            int32_t value = 0;
            // Only a signed byte is an oxidation number; larger values are unreadable, not wrapped.
            if (hasToken(tokens, oxidationCol) && parseInt32(tokenAt(tokens, oxidationCol), value) &&
                value >= -128 && value <= 127) {
                site.hasOxidation = true;
                site.oxidation = static_cast<int8_t>(value);
            }
        } else if (typeCol >= 0) {
            const std::string typeSymbol(tokenAt(tokens, typeCol));
            if (block.atomTypesRead) {
                const auto it = reader_.oxidationByType.find(typeSymbol);
                if (it != reader_.oxidationByType.end()) {
                    site.hasOxidation = true;
                    site.oxidation = it->second;
                }
            } else {
                reader_.typeByLabel.insert_or_assign(site.label, typeSymbol);
            }
        }

        site.occupancy = static_cast<float>(occupancy);
        site.hasOccupancy = occupancyCol >= 0 && occupancy != 1.0;

        // Atoms of two different groups of one assembly are alternatives of a disordered part.
        const auto disorderCode = [&](int col) {
            if (col < 0 || !hasToken(tokens, col) || isUnknownValue(tokenAt(tokens, col)))
                return std::string();
            const std::string_view code = tokenAt(tokens, col);
            if (code.size() > sizeof(Scene::AtomDisorderComponent::group))
                addWarning(fmt::format("Disorder code '{:s}' of atom site '{:s}' is longer than 8 characters; its "
                    "first 8 are kept.", toValidUtf8(code), toValidUtf8(label)));
            return std::string(code);
        };
        site.disorderGroup = disorderCode(groupCol);
        if (!site.disorderGroup.empty())
            site.disorderAssembly = disorderCode(assemblyCol);

        if (isoCol >= 0 && hasToken(tokens, isoCol)) {
            double factor = bCol >= 0 ? kBToU : 1.0;
            bool isotropic = true;
            if (adpTypeCol >= 0 && hasToken(tokens, adpTypeCol)) {
                const std::string type = toUpperCopy(tokenAt(tokens, adpTypeCol));
                if (type == "BISO")
                    factor = kBToU;
                else if (type == "UISO")
                    factor = bCol >= 0 ? kBToU : 1.0;
                else
                    isotropic = false;
            }
            double value = 0.0, esd = 0.0;
            if (isotropic && parseValueWithEsd(tokenAt(tokens, isoCol), value, esd) && value > 0.0) {
                const double u = value * factor;
                site.hasDisplacement = true;
                site.u = {u, u, u, 0.0, 0.0, 0.0};
                if (site.element != 1)
                    site.style = static_cast<int>(AtomStyle::Ellipsoid);
            }
        }

        if (hydrogenCol >= 0 && !tokenAt(tokens, hydrogenCol).empty()) {
            unsigned long long count = 0;
            if (parseUnsignedToken(tokenAt(tokens, hydrogenCol), count) && count <= 255)
                site.hydrogens = static_cast<uint8_t>(count);
        }

        sites_.push_back(std::move(site));
        ++reader_.siteCounter;
    }
    block.atomSitesRead = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Atom types: oxidation numbers by type symbol
// ---------------------------------------------------------------------------------------------

bool CifParseSession::readAtomTypes(CifDataBlock& block, const CifLoop& loop)
{
    if (block.atomTypesRead)
        return false;
    const int symbolCol = findLoopColumn(loop, "_ATOM_TYPE_SYMBOL");
    const int oxidationCol = findLoopColumn(loop, "_ATOM_TYPE_OXIDATION_NUMBER");
    const bool accepted = forEachPacket(loop, [&](LoopPacket tokens) {
        const std::string_view symbol = tokenAt(tokens, symbolCol);
        const std::string_view oxidation = tokenAt(tokens, oxidationCol);
        if (symbol.empty() || isUnknownValue(symbol) || isUnknownValue(oxidation))
            return true;
        double value = 0.0;
        if (!parseNumber(oxidation, value))
            return true;
        value = std::trunc(std::clamp(value, -9.0, 9.0));
        reader_.oxidationByType.insert_or_assign(std::string(symbol), static_cast<int8_t>(value));
        return true;
    });
    if (!accepted)
        return false;
    block.atomTypesRead = true;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Anisotropic sites: tensors by label, applied when the block is built
// ---------------------------------------------------------------------------------------------

bool CifParseSession::readAnisotropicSites(CifDataBlock& block, const CifLoop& loop, bool bValues)
{
    if (block.anisoRead)
        return false;
    static constexpr std::string_view kU[6] = {"_ATOM_SITE_ANISO_U_11", "_ATOM_SITE_ANISO_U_22", "_ATOM_SITE_ANISO_U_33",
        "_ATOM_SITE_ANISO_U_12", "_ATOM_SITE_ANISO_U_13", "_ATOM_SITE_ANISO_U_23"};
    static constexpr std::string_view kB[6] = {"_ATOM_SITE_ANISO_B_11", "_ATOM_SITE_ANISO_B_22", "_ATOM_SITE_ANISO_B_33",
        "_ATOM_SITE_ANISO_B_12", "_ATOM_SITE_ANISO_B_13", "_ATOM_SITE_ANISO_B_23"};
    const int labelCol = findLoopColumn(loop, "_ATOM_SITE_ANISO_LABEL");
    int columns[6];
    for (int i = 0; i < 6; ++i)
        columns[i] = findLoopColumn(loop, bValues ? kB[i] : kU[i]);
    const double factor = bValues ? kBToU : 1.0;
    const bool accepted = forEachPacket(loop, [&](LoopPacket tokens) {
        const std::string_view label = tokenAt(tokens, labelCol);
        bool skip = label.empty() || isUnknownValue(label);
        for (int i = 0; i < 6 && !skip; ++i)
            skip = isUnknownValue(tokenAt(tokens, columns[i]));
        if (skip)
            return true;
        std::array<double, 12> entry{};
        for (int i = 0; i < 6; ++i) {
            double value = 0.0, esd = 0.0;
            if (!parseValueWithEsd(tokenAt(tokens, columns[i]), value, esd))
                return false;
            entry[static_cast<std::size_t>(i)] = value * factor;
            entry[static_cast<std::size_t>(i + 6)] = esd * factor;
        }
        reader_.anisoByLabel.insert_or_assign(std::string(label), entry);
        return true;
    });
    if (!accepted)
        return false;
    block.anisoRead = true;
    return true;
}

bool CifParseSession::readLoop(CifLoopKind kind, CifDataBlock& block, const CifLoop& loop)
{
    switch (kind) {
    case CifLoopKind::SymmetryOperations:
        return readSymmetryOperations(block, loop);
    case CifLoopKind::AtomSites:
        return readAtomSites(block, loop);
    case CifLoopKind::AtomTypes:
        return readAtomTypes(block, loop);
    case CifLoopKind::AnisotropicU:
        return readAnisotropicSites(block, loop, false);
    case CifLoopKind::AnisotropicB:
        return readAnisotropicSites(block, loop, true);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Building a block
// ---------------------------------------------------------------------------------------------

namespace {

// Hash key of a fractional position on a grid of `cells` per axis, with periodic wrapping.
uint64_t gridKey(int64_t i, int64_t j, int64_t k, int64_t cells)
{
    const auto wrap = [cells](int64_t v) { return static_cast<uint64_t>(((v % cells) + cells) % cells); };
    return (wrap(i) * static_cast<uint64_t>(cells) + wrap(j)) * static_cast<uint64_t>(cells) + wrap(k);
}

using SiteGrid = std::unordered_map<uint64_t, std::vector<uint32_t>>;

// Whether `match` holds for an entry of the 27 grid cells around (ci, cj, ck).
template <class Key, class Match>
bool anyInNeighbourCells(const SiteGrid& grid, int64_t ci, int64_t cj, int64_t ck, Key&& key, Match&& match)
{
    for (int64_t di = -1; di <= 1; ++di)
        for (int64_t dj = -1; dj <= 1; ++dj)
            for (int64_t dk = -1; dk <= 1; ++dk) {
                const auto it = grid.find(key(ci + di, cj + dj, ck + dk));
                if (it == grid.end())
                    continue;
                for (const uint32_t index : it->second)
                    if (match(index))
                        return true;
            }
    return false;
}

}  // namespace

void CifParseSession::removeEquivalentSites(const std::vector<SymmetryOperation>& operations,
    const Mat3d& orthogonalisation)
{
    // A later site is dropped when an image of an earlier kept site of the same element lies on
    // it (within 0.01 Å, modulo lattice translations); the kept site takes its occupancy on top of
    // its own, so that the content the file lists stays (three methyl hydrogens listed at 1/3
    // each that a threefold axis maps onto one another are one full site). Where the sum would
    // exceed a full site, the file lists one atom twice (a molecule on a special position written
    // out whole) and the kept site stays as it is. Images of kept sites are hashed on a periodic
    // grid so that each site meets only its neighbours.
    constexpr int64_t kCells = 64;  // cell width 1/64, far wider than the 0.01 Å match distance
    struct Image
    {
        Vec3d position;  // unwrapped R·p + t
        uint8_t element;
        uint32_t site;   // index of the kept site in sites_
    };
    std::vector<Image> images;
    SiteGrid grid;
    const auto cellOf = [](double v) { return static_cast<int64_t>(std::floor(v * kCells)); };

    for (std::size_t s = 0; s < sites_.size(); ++s) {
        CifSite& site = sites_[s];
        const Vec3d p{site.fractional[0], site.fractional[1], site.fractional[2]};
        const Vec3d w = wrapToUnitCell(p);
        const int64_t ci = cellOf(w.x), cj = cellOf(w.y), ck = cellOf(w.z);
        const auto periodicKey = [](int64_t i, int64_t j, int64_t k) { return gridKey(i, j, k, kCells); };
        uint32_t keptSite = 0;
        const bool equivalent = anyInNeighbourCells(grid, ci, cj, ck, periodicKey, [&](uint32_t index) {
            const Image& image = images[index];
            if (image.element != site.element || !sitesCoincide(orthogonalisation, p, image.position))
                return false;
            keptSite = image.site;
            return true;
        });
        if (equivalent) {
            CifSite& kept = sites_[keptSite];
            constexpr float kRounding = 0.01f;   // 3 × 0.3333, or 0.334, make a full site
            if (kept.occupancy + site.occupancy <= 1.0f + kRounding) {
                // A sum just over 1 is the file's rounding of a full site, not an invalid one.
                kept.occupancy = std::min(1.0f, kept.occupancy + site.occupancy);
                kept.hasOccupancy = kept.occupancy != 1.0f;
            }
            site.removed = true;
            continue;
        }
        for (const SymmetryOperation& op : operations) {
            const Vec3d image = transformPoint(op, p);
            if (!std::isfinite(image.x) || !std::isfinite(image.y) || !std::isfinite(image.z))
                continue;
            const Vec3d wi = wrapToUnitCell(image);
            grid[gridKey(cellOf(wi.x), cellOf(wi.y), cellOf(wi.z), kCells)].push_back(
                static_cast<uint32_t>(images.size()));
            images.push_back({image, site.element, static_cast<uint32_t>(s)});
        }
    }
}

// The setting whose operations are the listed ones; false when none is, and the block's code is
// then only the name of the list (the symbol's or the number's setting, else P 1).
bool CifParseSession::settingOfListedOperations(CifDataBlock& block)
{
    const SpaceGroupCode match = findSettingWithOperations(listedOperations_);
    if (match != 0) {
        block.spaceGroupCode = match;
        block.spaceGroupKnown = true;
        return true;
    }
    addWarning(fmt::format("The symmetry operations of structure '{:s}' match no built-in space-group setting; "
                           "they are used as listed.",
        currentBlockName()));
    if (!block.spaceGroupKnown)
        block.spaceGroupCode =
            static_cast<uint16_t>(block.spaceGroupMin == block.spaceGroupMax ? block.spaceGroupMin * 100 : 100);
    block.spaceGroupKnown = true;
    return false;
}

bool CifParseSession::resolveSpaceGroupAndCell(CifDataBlock& block, Structure& structure)
{
    const std::string name = currentBlockName();
    // Fractional sites need the lengths: a missing one is refused, never replaced by 1 Å. Angles
    // the file leaves out are 90°. The cell comes before the space group: a cell that holds no
    // volume is the fault to name, not the space group found from it.
    std::string missing;
    for (std::size_t i = 0; i < 3; ++i)
        if (!block.given[i])
            missing += fmt::format("{:s}_cell_length_{:c}", missing.empty() ? "" : ", ", "abc"[i]);
    if (!missing.empty()) {
        addError(fmt::format("The cell of structure '{:s}' is incomplete: {:s} missing.", name, missing));
        return false;
    }
    CellParameters cell;
    cell.a = block.a;
    cell.b = block.b;
    cell.c = block.c;
    cell.alpha = block.alpha * kDegree;
    cell.beta = block.beta * kDegree;
    cell.gamma = block.gamma * kDegree;
    if (cellFault(block.a, block.b, block.c, block.alpha, block.beta, block.gamma) != CellFault::None) {
        addError(fmt::format("The cell of structure '{:s}' is degenerate: a = {:g} Å, b = {:g} Å, c = {:g} Å, "
                             "\u03B1 = {:g}\u00B0, \u03B2 = {:g}\u00B0, \u03B3 = {:g}\u00B0 enclose no volume.",
                             name, block.a, block.b, block.c, block.alpha, block.beta, block.gamma));
        return false;
    }
    const bool ownOperations = operationsListed_ && !settingOfListedOperations(block);
    if (!block.spaceGroupKnown) {
        if (block.spaceGroupMin == block.spaceGroupMax) {
            block.spaceGroupCode = static_cast<uint16_t>(block.spaceGroupMin * 100);
            block.spaceGroupKnown = true;
        } else {
            addWarning(fmt::format("Space group of structure '{:s}' could not be determined.", name));
            return false;
        }
    }

    Scene::UnitCellContext* context = getUnitCellContext(structure);
    if (context == nullptr)
        return false;
    if (ownOperations)
        setSpaceGroupFromOperations(context->spaceGroupData, block.spaceGroupCode, listedOperations_);
    else
        setSpaceGroup(context->spaceGroupData, block.spaceGroupCode);
    context->cellParameters = cell;
    computeCellMatrices(cell, context->cellMatrices);
    cellVolumeWithUncertainty(cell, context->cellVolume);
    reciprocalCellParameters(cell, context->cellVolume.volume, context->reciprocalCell);
    metricTensorCofactors(cell, context->metricCofactors);
    context->cellParameters.sigmaA = std::max(block.esd[0], 0.0);
    context->cellParameters.sigmaB = std::max(block.esd[1], 0.0);
    context->cellParameters.sigmaC = std::max(block.esd[2], 0.0);
    context->cellParameters.sigmaAlpha = std::max(block.esd[3], 0.0);
    context->cellParameters.sigmaBeta = std::max(block.esd[4], 0.0);
    context->cellParameters.sigmaGamma = std::max(block.esd[5], 0.0);
    // The structure model's text, as every reader and the undo history build it: an undo step
    // restores the numbers and rebuilds the text, which must read as before.
    cellParametersText(*context);
    cellVolumeWithUncertainty(context->cellParameters, context->cellVolume);

    const float volume = static_cast<float>(context->cellVolume.volume);
    if (!std::isfinite(volume) || volume < 1e-8f) {
        addWarning(fmt::format("Invalid cell parameters found for structure '{:s}'.", name));
        return false;
    }
    if (!isValidPeriodicCell(structure)) {
        addWarning(fmt::format("The structure '{:s}' is not periodic.", name));
        return false;
    }
    return true;
}

// Fractions within their bound still lie 1e12 Å away in a cell of 1e6 Å: the position is held to
// the bound of Cartesian coordinates as well, once the cell is known.
void CifParseSession::leaveOutDistantSites(const Mat3d& orthogonalisation)
{
    const std::string name = currentBlockName();
    for (CifSite& site : sites_) {
        if (site.removed)
            continue;
        const Vec3d p = multiplyMatrix3(orthogonalisation, Vec3d{site.fractional[0], site.fractional[1], site.fractional[2]});
        const std::string refused =
            convertedPositionMessage(fmt::format("Atom site '{:s}' in structure '{:s}'", site.label, name), {p.x, p.y, p.z});
        if (refused.empty())
            continue;
        addWarning(refused + " The atom site is left out.");
        site.removed = true;
    }
}

void CifParseSession::createAtoms(Structure& structure)
{
    const Scene::UnitCellContext* context = getUnitCellContext(structure);
    const Mat3d& a = context->cellMatrices.orthogonalisation;
    uint32_t id = 0;
    for (const CifSite& site : sites_) {
        if (site.removed)
            continue;
        ++id;
        const Vec3d cart = multiplyMatrix3(a, Vec3d{site.fractional[0], site.fractional[1], site.fractional[2]});
        AtomEntity atom = structure.atomManager.createAtom(site.element, {cart.x, cart.y, cart.z}, toValidUtf8(site.label),
            AtomKind::AsymmetricUnitAtom);
        if (atom.isNull())
            continue;
        std::unique_lock hold(structure.lock);
        atom.setSiteId(id);
        atom.setAtomId(id);
        atom.setFractionalCoordinate(site.fractional);
        atom.setCoordinate({cart.x, cart.y, cart.z});
        if (site.hasOccupancy)
            atom.setOccupancy(site.occupancy);
        if (site.hasOxidation)
            atom.setOxidationState(site.oxidation);
        if (site.hasTotalCharge)
            atom.setTotalCharge(static_cast<float>(site.oxidation));
        if (site.hasDisplacement) {
            if (site.anisotropic)
                atom.setAnisotropicDisplacement(site.u[0], site.u[1], site.u[2], site.u[3], site.u[4], site.u[5]);
            else
                atom.setIsotropicDisplacement(site.u[0]);
        }
        if (site.hydrogens != 0)
            atom.setAttachedHydrogens(site.hydrogens);
        if (!site.disorderGroup.empty())
            atom.setDisorder(site.disorderAssembly, site.disorderGroup);
        if (site.style >= 0)
            atom.setStyle(static_cast<AtomStyle>(site.style));
        atom.updateModelMatrix();
    }
}

bool CifParseSession::buildBlock(CifDataBlock& block)
{
    for (const std::size_t byte : {1u, 5u, 7u, 9u})
        reader_.setFlag(byte);
    Structure& structure = current();

    // Oxidation numbers of sites read before their atom-type loop.
    if (block.atomTypesRead && !reader_.typeByLabel.empty()) {
        for (CifSite& site : sites_) {
            const auto type = reader_.typeByLabel.find(site.label);
            if (type == reader_.typeByLabel.end())
                continue;
            const auto oxidation = reader_.oxidationByType.find(type->second);
            if (oxidation == reader_.oxidationByType.end())
                continue;
            site.hasOxidation = true;
            site.hasTotalCharge = true;
            site.oxidation = oxidation->second;
        }
    }

    if (!resolveSpaceGroupAndCell(block, structure))
        return false;

    if (block.anisoRead && !reader_.anisoByLabel.empty()) {
        for (CifSite& site : sites_) {
            const auto it = reader_.anisoByLabel.find(site.label);
            if (it == reader_.anisoByLabel.end())
                continue;
            site.hasDisplacement = true;
            site.anisotropic = true;
            for (std::size_t i = 0; i < 6; ++i)
                site.u[i] = it->second[i];
            site.style = static_cast<int>(AtomStyle::EllipsoidWithLines);
        }
    }
    reader_.oxidationByType.clear();
    reader_.typeByLabel.clear();
    reader_.anisoByLabel.clear();

    leaveOutDistantSites(getUnitCellContext(structure)->cellMatrices.orthogonalisation);
    // Sites of different elements at one place (a mixed site) are all kept, each with its
    // occupancy; only symmetry copies of one site go.
    removeEquivalentSites(getUnitCellContext(structure)->spaceGroupData.operations,
                          getUnitCellContext(structure)->cellMatrices.orthogonalisation);

    for (const CifSite& site : sites_) {
        if (site.removed)
            continue;
        if (site.occupancy < 0.0f || site.occupancy > 1.0f)
            addWarning(fmt::format("SOF of atom site '{:s}' is invalid ({:.3f}).", site.label, site.occupancy));
    }

    createAtoms(structure);
    // Large displacements are drawn as spheres.
    // Its answer says whether any atom was switched, which changes nothing here.
    (void)LargeDisplacementCommand(0.5).execute(structure);

    for (const CifSite& site : sites_) {
        if (site.removed || !site.hasDisplacement)
            continue;
        const double mean = (site.u[0] + site.u[1] + site.u[2]) / 3.0;
        if (mean > 0.5)
            addWarning(fmt::format("UEq of atom site '{:s}' is very large ({:.2f} \u00C5\u00B2).", site.label, mean));
    }
    sites_.clear();
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// parse
// ---------------------------------------------------------------------------------------------

ImportResult CifReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string text = readWholeStream(in);
    CifParseSession session(*this, target);
    if (!scanCif(text, session))
        return ImportResult::failure();
    return ImportResult::success(session.takeStructures());
}

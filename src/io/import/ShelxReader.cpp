// The SHELX reader.
//
// Index:
//   Line shapes     atom lines, Q lines, instruction keywords
//   Handlers        CELL, ZERR, LATT, SYMM, atoms
//   Parse           line assembly, instructions, SFAC, FVAR
//   Completion      operation list, setting, cell, atom placement
#include "io/import/ShelxReader.h"

#include <fmt/format.h>  // Q-peak notes

#include <algorithm>  // std::min_element
#include <cmath>      // std::cos, std::floor, std::isfinite
#include <mutex>      // std::unique_lock

#include "kernel/crystal/CellParameters.h"      // cellVolumeWithUncertainty
#include "kernel/crystal/DisplacementTensor.h"  // equivalentIsotropicDisplacement
#include "kernel/crystal/LinearAlgebra.h"       // multiplyMatrix3
#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
#include "kernel/crystal/SpaceGroupData.h"      // setSpaceGroup
#include "kernel/crystal/SpaceGroupTable.h"     // findSettingWithOperations
#include "kernel/crystal/SymmetryOperation.h"   // parseSymmetryOperation, symmetryOperationsEqual
#include "kernel/crystal/WyckoffMatcher.h"      // WyckoffMatcher
#include "scene/contexts/UnitCellContext.h" // Scene::UnitCellContext, isDisplacementIsotropic
#include "io/import/ReaderText.h"        // toValidUtf8
#include "io/import/TextParsing.h"       // readLine helpers, parseNumber, elementFromSymbol
#include "io/import/ValueChecks.h"       // outOfRangeMessage, convertedPositionMessage
#include "kernel/crystal/PlausibleValues.h" // the bounds of coordinates and cells, cellFault
#include "scene/atoms/AtomComponents.h"  // Scene::OccupancyComponent, WyckoffPositionComponent
#include "scene/atoms/AtomEntity.h"      // AtomEntity
#include "scene/contexts/CellParametersText.h" // cellParametersText
#include "scene/Structure.h"             // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // contexts, isValidPeriodicCell
#include "scene/StructureList.h"         // StructureList::creationRecord
#include "settings/IntegerParsing.h"     // parseInt32

// Gathers what the instruction lines say while ShelxReader::parse walks the text once;
// completeStructure then turns it into the space group, the cell and the final atoms. Order
// matters to the atoms: parseAtom uses the SFAC, FVAR, PART and CELL values as they stand at its
// line, so these must come first. LATT and SYMM are combined only after the last line and may
// follow the atoms, as long as they stand before END. The defaults serve a file without the line
// in question, except for the cell, where cellRead tells whether the numbers mean anything.
struct ShelxParseState
{
    double cell[6] = {1, 1, 1, 90, 90, 90};
    double esd[6] = {0, 0, 0, 0, 0, 0};
    // Elements in the order of the SFAC line. Atom lines name them by a number counted from 1, so
    // number 3 means sfac[2].
    std::vector<uint8_t> sfac;
    std::vector<SymmetryOperation> symm;
    // Values of the FVAR line, also counted from 1 by the occupancy codes: code 21 refers to
    // fvar[1].
    std::vector<double> fvar;
    int32_t latt = 1;
    int32_t part = 0;   // PART of the atoms that follow: alternatives of a disordered part
    Mat3d toCartesian;   // of the cell read, for the bound on the atoms' positions
    bool cellRead = false;
    bool zerrRead = false;
    bool lattRead = false;
    bool sfacRead = false;
};

namespace {

constexpr double kPi = 3.141592653589793;
constexpr const char* kAtomError = "Error while parsing atom instructions.";
constexpr const char* kNoSfac = "Error while parsing atom instructions: SFAC command not found.";
// No setting has more operations; a longer list cannot be identified, so further SYMM lines
// need not be kept (completion is quadratic in the list).
constexpr std::size_t kMaxOperations = 192;

// ---------------------------------------------------------------------------------------------
// Line shapes
// ---------------------------------------------------------------------------------------------

bool isNumberTokenChar(char c)
{
    return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9');
}

bool isUpperLetter(char c)
{
    return c >= 'A' && c <= 'Z';
}

// A cursor over an upper-cased line. Each step moves `i` past what it accepted and does not move
// it back on failure, so a caller must give up on the line as soon as one step fails.
struct Scan
{
    std::string_view u;
    std::size_t i = 0;
    template <class Accept>
    std::size_t run(Accept accept, std::size_t maxCount = SIZE_MAX)
    {
        // Stops at `maxCount` characters even when more would be accepted; the callers use that to
        // limit the length of names and numbers.
        const std::size_t start = i;
        while (i < u.size() && i - start < maxCount && accept(u[i]))
            ++i;
        return i - start;
    }
    bool space() { return run([](char c) { return isCWhiteSpace(c); }) > 0; }
    bool numberToken()
    {
        if (run(isNumberTokenChar) == 0)
            return false;
        // An exponent ("1E30", "2.5E-3") is part of the number: without it such a line was no
        // atom line and its atom vanished without a word.
        if (i + 1 < u.size() && u[i] == 'E' && isNumberTokenChar(u[i + 1])) {
            ++i;
            run(isNumberTokenChar);
        }
        return true;
    }
    // White space, number token, white space, number token, white space, one number character.
    bool coordinateTail()
    {
        // Only the first character of the last number is looked at. The shape just decides whether
        // the line is an atom; a malformed number behind it is then reported by parseAtom instead
        // of being passed over.
        return space() && numberToken() && space() && numberToken() && space() && i < u.size()
            && isNumberTokenChar(u[i]);
    }
};

// Accepts a name of one to four characters that starts with a letter, an element number of one to
// three digits, then three coordinates, as in "C1 1 0.1 0.2 0.3". With a longer name the run of
// three stops inside the word, and the white space asked for next is not found.
bool isAtomLine(std::string_view u)
{
    Scan s{u};
    if (u.empty() || !isUpperLetter(u[0]))
        return false;
    s.i = 1;
    s.run([](char c) { return !isCWhiteSpace(c); }, 3);
    if (!s.space())
        return false;
    const std::size_t digits = s.run([](char c) { return c >= '0' && c <= '9'; }, 4);
    if (digits < 1 || digits > 3)
        return false;
    return s.coordinateTail();
}

// An atom line but for a coordinate written as a word for no number ("NAN", "INF", "-INF", …):
// isAtomLine passes it by, so it would vanish without a word.
bool isAtomLineWithoutNumber(std::string_view u)
{
    if (u.empty() || !isUpperLetter(u[0]))
        return false;
    const std::vector<std::string_view> f = splitWords(u);
    if (f.size() < 5 || f[0].size() > 4 || f[1].empty() || f[1].size() > 3)
        return false;
    for (const char c : f[1])
        if (c < '0' || c > '9')
            return false;
    bool notNumber = false;
    // Each of the three fields must either be one of the words or begin like a number, and at
    // least one must be a word. "C1 1 NAN 0.2 0.3" is accepted, "C1 1 0.1 0.2 0.3" is left to
    // isAtomLine, and "C1 1 ABC 0.2 0.3" is no atom line at all.
    for (std::size_t k = 2; k < 5; ++k) {
        std::string_view word = f[k];
        if (!word.empty() && (word.front() == '+' || word.front() == '-'))
            word.remove_prefix(1);
        if (word == "NAN" || word == "INF" || word == "INFINITY")
            notNumber = true;
        else if (word.empty() || !isNumberTokenChar(word.front()))
            return false;
    }
    return notNumber;
}

bool isQLine(std::string_view u)
{
    Scan s{u};
    if (u.empty() || u[0] != 'Q')
        return false;
    // The tail begins right after the peak's number, so its three fields are the element number, x
    // and the start of y. A missing z is found later, by the field count in parseAtom.
    s.i = 1;
    const std::size_t digits = s.run([](char c) { return c >= '0' && c <= '9'; }, 5);
    if (digits < 1 || digits > 4)
        return false;
    return s.coordinateTail();
}

// The copy begins with the keyword followed by white space: answers the instruction's text (after
// that white space); `matched` false otherwise.
bool instruction(std::string_view u, std::string_view keyword, std::string_view& text)
{
    // The keyword must be followed by white space: this keeps a longer word that merely starts
    // with it from matching, and a keyword standing alone gives false with `text` untouched.
    if (u.size() <= keyword.size() || u.substr(0, keyword.size()) != keyword || !isCWhiteSpace(u[keyword.size()]))
        return false;
    std::size_t i = keyword.size();
    while (i < u.size() && isCWhiteSpace(u[i]))
        ++i;
    text = u.substr(i);
    return true;
}

bool keywordAloneOrWithText(std::string_view u, std::string_view keyword)
{
    std::string_view text;
    return u == keyword || instruction(u, keyword, text);
}

bool parseDecimal(std::string_view field, uint64_t& value)
{
    // At most 18 digits keeps the value below 10^18, which a 64-bit integer holds, so the loop
    // needs no overflow check.
    if (field.empty() || field.size() > 18)
        return false;
    value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Seven numbers, the first of which is not kept.
bool parseSevenNumbers(std::string_view text, double (&out)[6])
{
    const std::vector<std::string_view> f = splitWords(text);
    if (f.size() < 7)
        return false;
    double first = 0.0;
    // The first number (the wavelength on CELL, the formula units on ZERR) must still be a number,
    // although it is dropped. On failure `out` may be partly filled, which is why the callers pass
    // a local array and copy it only after success.
    if (!parseNumber(f[0], first))
        return false;
    for (std::size_t k = 0; k < 6; ++k)
        if (!parseNumber(f[k + 1], out[k]))
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

const void* ShelxReader::defaultOptions() const
{
    // One record shared by all calls, so the pointer stays valid after the return. The caller must
    // not free it.
    static const ShelxImportOptions defaults;
    return &defaults;
}

bool ShelxReader::parseCell(ShelxParseState& state, std::string_view text)
{
    double v[6];
    // One test on the smallest value covers all three lengths and all three angles: a single zero
    // or negative number refuses the line.
    if (!parseSevenNumbers(text, v) || !(*std::min_element(v, v + 6) > 0.0)) {
        addError("Error while parsing the CELL parameters.");
        return false;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        if (!isPlausibleCellLength(v[k])) {
            // The message quotes the field as the file wrote it. Field 0 is the dropped first
            // number, hence k + 1 for length k.
            addError(outOfRangeMessage("CELL", fmt::format("cell length {:c}", "abc"[k]),
                                       splitWords(text)[k + 1], kCellLengthRuleText));
            return false;
        }
    }
    std::copy(v, v + 6, state.cell);
    // A throw-away context, needed only to derive the matrix with which parseAtom tests positions.
    // The structure's own cell is not set until completeStructure.
    Scene::UnitCellContext cell;
    setUnitCellFromParameters(cell, v[0], v[1], v[2], v[3], v[4], v[5]);
    state.toCartesian = cell.cellMatrices.orthogonalisation;
    state.cellRead = true;
    setFlag(7);
    return true;
}

bool ShelxReader::parseZerr(ShelxParseState& state, std::string_view text)
{
    double v[6];
    // Unlike the cell itself, an uncertainty may be zero, so here only negative values refuse the
    // line.
    if (!parseSevenNumbers(text, v) || !(*std::min_element(v, v + 6) >= 0.0)) {
        addError("Error while parsing the ZERR parameters.");
        return false;
    }
    std::copy(v, v + 6, state.esd);
    state.zerrRead = true;
    return true;
}

bool ShelxReader::parseLatt(ShelxParseState& state, std::string_view text)
{
    if (state.lattRead) {
        addError("LATT parameter already defined.");
        return false;
    }
    // The whole integer is read (with its overflow check) before the range test, so that a
    // value such as 263 cannot pass as 7.
    const std::vector<std::string_view> f = splitWords(text);
    int32_t value = 0;
    // Exactly one field is allowed, from -7 to 7 without zero. identifySetting relies on this
    // range, since it uses the magnitude as an index into tables of eight entries.
    if (f.size() != 1 || !parseInt32(f[0], value) || value == 0 || value < -7 || value > 7) {
        addError("Error while parsing the LATT parameter.");
        return false;
    }
    state.latt = value;
    state.lattRead = true;
    return true;
}

bool ShelxReader::parseSymm(ShelxParseState& state, std::string_view text)
{
    const SymmetryOperation op = parseSymmetryOperation(text);
    // A rotation part with an empty row or column would flatten space and cannot be a symmetry
    // operation. For example "x, x, z" never uses y and is refused.
    const double r[3][3] = {{op.r00, op.r01, op.r02}, {op.r10, op.r11, op.r12}, {op.r20, op.r21, op.r22}};
    for (int k = 0; k < 3; ++k) {
        const bool rowZero = r[k][0] == 0 && r[k][1] == 0 && r[k][2] == 0;
        const bool columnZero = r[0][k] == 0 && r[1][k] == 0 && r[2][k] == 0;
        if (rowZero || columnZero) {
            addError("Error while parsing the SYMM parameter.");
            return false;
        }
    }
    // The comparison lets the list grow to one entry beyond the limit. That extra entry is how
    // identifySetting can tell a list that was too long from one that just fits.
    if (state.symm.size() <= kMaxOperations)
        state.symm.push_back(op);
    return true;
}

// Turns one atom or Q-peak line into an atom. False means that the line is malformed or comes
// before CELL, that an error has been added and that the import must end; true also covers an atom
// left out with a warning and a peak dropped by the options. The atom is not finished here: its
// Cartesian position, Wyckoff position and final occupancy come from completeStructure.
bool ShelxReader::parseAtom(Structure& structure, ShelxParseState& state, std::string_view line,
    const ShelxImportOptions& options, std::size_t lineNumber)
{
    const std::vector<std::string_view> f = splitWords(line);
    const std::size_t n = f.size();
    const auto fail = [&] {
        addError(kAtomError);
        return false;
    };
    if (n < 5)
        return fail();
    const std::string_view name = f[0];
    const bool qPeak = name[0] == 'Q';
    uint8_t element = 0;
    if (!qPeak) {
        uint64_t k = 0;
        // The number may equal the size of the list, since it counts from 1. With "SFAC C H O", 3
        // gives oxygen, 4 is an error and 0 gives element 0. A Q peak keeps element 0 and its
        // number is not looked at.
        if (!parseDecimal(f[1], k) || k > state.sfac.size())
            return fail();
        element = k == 0 ? 0 : state.sfac[k - 1];
    }
    double x[3] = {};
    for (std::size_t k = 0; k < 3; ++k)
        if (!parseNumber(f[2 + k], x[k]))
            return fail();
    // Runs after all three coordinates have parsed, so a malformed number is an error even if
    // another one is out of range. Leaving here, before the site counter moves, keeps the site
    // numbers free of gaps.
    for (std::size_t k = 0; k < 3; ++k) {
        if (isPlausibleFractional(x[k]))
            continue;
        addWarning(outOfRangeMessage(lineWhere(lineNumber),
                                     fmt::format("{:c}-coordinate of the atom '{:s}'", "xyz"[k], toValidUtf8(name)),
                                     f[2 + k], kFractionalRuleText)
                   + " The atom is left out.");
        return true;
    }
    double s = 1.0;
    if (n > 5) {
        if (!parseNumber(f[5], s))
            return fail();
        // Ten added to an occupancy marks it as fixed, so 11 means 1.0 and 10.5 means 0.5.
        if (s >= 10.0 && s <= 11.0) {
            s -= 10.0;
        } else {
            // Compared in double before converting: |s| may be far beyond any integer type.
            const double m = std::floor(std::abs(s) / 10.0);
            // The tens name a free variable and the rest is a factor on it. With fvar[1] = 0.7, 21
            // gives 1 × 0.7 = 0.7 and -21 gives 1 × (1 - 0.7) = 0.3, so two alternatives sharing
            // one variable add up to 1. A code whose tens fit no variable from the second on is
            // kept as written.
            if (m >= 2.0 && m <= static_cast<double>(state.fvar.size())) {
                const double fv = state.fvar[static_cast<std::size_t>(m) - 1];
                const double p = std::abs(s) - 10.0 * m;
                s = s > 0 ? p * fv : p * (1.0 - fv);
            }
        }
    }
    // The position test and the equivalent displacement below both work with the cell, which
    // before CELL holds nothing but defaults.
    if (!state.cellRead) {
        addError("Error while parsing atom instructions: CELL data has not been read.");
        return false;
    }
    // Fractions within their bound still reach 1e12 Å in a cell of 1e6 Å. A cell that encloses
    // no volume has no positions to test; it is refused as a whole later.
    const double* c = state.cell;
    if (cellFault(c[0], c[1], c[2], c[3], c[4], c[5]) == CellFault::None) {
        const Vec3d p = multiplyMatrix3(state.toCartesian, Vec3d{x[0], x[1], x[2]});
        if (const std::string refused = convertedPositionMessage(
                fmt::format("{:s}, the atom '{:s}'", lineWhere(lineNumber), toValidUtf8(name)), {p.x, p.y, p.z});
            !refused.empty()) {
            addWarning(refused + " The atom is left out.");
            return true;
        }
    }
    bool anisotropic = false, isotropic = false;
    double u[6] = {};
    double uiso = 0.0;
    // Twelve fields are the name, the element number, three coordinates, the occupancy and six
    // tensor components, the last in f[11]. With seven to eleven fields, f[6] is a single
    // isotropic value.
    if (n >= 12) {
        for (std::size_t k = 0; k < 6; ++k)
            if (!parseNumber(f[6 + k], u[k]))
                return fail();
        // Riding atoms take a multiple of SHELXL's Ueq, a third of the trace of the Cartesian
        // tensor; the sum of the Uij with cosines alone misses 1/sin² factors in an oblique cell.
        Scene::UnitCellContext cell;
        setUnitCellFromParameters(cell, state.cell[0], state.cell[1], state.cell[2], state.cell[3], state.cell[4],
                                  state.cell[5]);
        const double packed[6] = {u[0], u[1], u[2], u[5], u[4], u[3]};   // the file's order is 11 22 33 23 13 12
        // Kept in the reader beyond this call, because a riding atom on a later line refers back
        // to it. Isotropic atoms do not change it, so the reference goes to the last tensor read.
        lastUeq_ = equivalentIsotropicDisplacement(cell.cellMatrices, packed);
        anisotropic = true;
    } else if (n >= 7) {
        if (!parseNumber(f[6], uiso))
            return fail();
        // A negative value is a factor on the last equivalent displacement: -1.2 after an atom
        // with 0.05 gives 0.06.
        if (uiso < 0)
            uiso = -uiso * lastUeq_;
        // Zero counts as no displacement at all, and the atom is then created without one.
        isotropic = uiso > 0;
    }
    if (qPeak) {
        // A limit of zero or less turns the height filter off, and a peak whose line gives no
        // height passes it.
        if (options.minQPeakHeight > 0.0f && n >= 8) {
            double height = 0.0;
            if (!parseNumber(f[7], height))
                return fail();
            if (static_cast<float>(height) < options.minQPeakHeight)
                return true;
        }
        // Counted after the height filter, so `maxQPeaks` limits the peaks that pass it. They are
        // taken in file order, not sorted by height.
        if (++qPeakCounter_ > options.maxQPeaks)
            return true;
    }
    // The fractions stand in for the position at first; completeStructure replaces them by
    // Cartesian coordinates once the structure has its cell.
    AtomEntity atom = structure.atomManager.createAtom(element, {x[0], x[1], x[2]}, toValidUtf8(name),
        AtomKind::AsymmetricUnitAtom);
    if (atom.isNull())
        return true;
    std::unique_lock hold(structure.lock);
    atom.setSiteId(static_cast<uint32_t>(++siteCounter_));
    atom.setFractionalCoordinate({x[0], x[1], x[2]});
    // Full occupancy is not stored, in line with completeStructure, which removes the component
    // from full sites.
    if (!(s == 1.0))
        atom.setOccupancy(static_cast<float>(s));
    if (state.part != 0 && !qPeak)
        atom.setDisorder({}, fmt::format("{:d}", state.part));
    if (anisotropic) {
        setFlag(11);
        // The file's order is U11 U22 U33 U23 U13 U12.
        atom.setAnisotropicDisplacement(u[0], u[1], u[2], u[5], u[4], u[3]);
        atom.setStyle(qPeak ? AtomStyle::Sphere : AtomStyle::EllipsoidWithLines);
    } else if (isotropic) {
        setFlag(11);
        atom.setIsotropicDisplacement(uiso);
        if (qPeak)
            atom.setStyle(AtomStyle::Sphere);
        else if (element != 1)
            atom.setStyle(AtomStyle::Ellipsoid);
    }
    hold.unlock();
    if (qPeak && n >= 8)
        atom.setNote(toValidUtf8(fmt::format("{:s} e/A³", f[7])));  // takes the lock itself
    setFlag(5);
    // Every atom line names its atom: the labels are those of the refinement and stay as written.
    setFlag(ImportFlag::LabelsFinal);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Parse
// ---------------------------------------------------------------------------------------------

ImportResult ShelxReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* optionRecord)
{
    clearMessages();
    siteCounter_ = 0;
    // The caller may pass no options, in which case the reader's own defaults apply. Any other
    // pointer must point to a ShelxImportOptions, as the cast cannot check it.
    const ShelxImportOptions& options = optionRecord != nullptr
        ? *static_cast<const ShelxImportOptions*>(optionRecord)
        : *static_cast<const ShelxImportOptions*>(defaultOptions());
    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    // From here on the pointer owns the structure, so every early return below also disposes of
    // the half-read one.
    StructurePtr structure(raw);
    ShelxParseState state;

    const std::string text = readWholeStream(in);
    std::string_view cursor = text;
    std::string line;
    bool afterEnd = false;
    std::string_view rawLine;
    std::size_t lineNumber = 0;   // of the line just taken; a continued instruction counts its first
    while (nextRawLine(cursor, rawLine)) {
        const std::size_t instructionLine = ++lineNumber;
        line.assign(trimView(rawLine));
        if (line.empty())
            continue;
        // Joins continuation lines before anything is parsed. The '=' becomes a space so that the
        // fields on either side stay apart: eight fields ending in "=" and four on the next line
        // make the twelve of an anisotropic atom. A '=' at the very end of the text has nothing to
        // join and stays.
        while (!line.empty() && line.back() == '=' && !cursor.empty()) {
            nextRawLine(cursor, rawLine);
            ++lineNumber;
            line.back() = ' ';
            line.append(rawLine);
        }
        // Cut after the joining, so a '!' also removes the continuation lines appended behind it.
        // A line that starts with one is skipped whole.
        if (const std::size_t bang = line.find('!'); bang != std::string::npos) {
            if (bang == 0)
                continue;
            line.resize(bang);
        }
        const std::string upper = toUpperCopy(line);
        // Behind END just the Q peaks are of interest; other lines are skipped even if they look
        // like atoms or instructions.
        if (afterEnd) {
            if (!isQLine(upper))
                continue;
            if (!state.sfacRead)
                return appendReaderError(*this, kNoSfac);
            if (!parseAtom(*structure, state, line, options, instructionLine))
                return ImportResult::failure();
            continue;
        }
        if (upper == "END") {
            if (options.readQPeaksAfterEnd == 0)
                break;
            afterEnd = true;
            continue;
        }
        // A view into `upper`, valid for this turn of the loop only. The handlers that receive it
        // work on upper-cased text, whereas parseAtom gets `line` so that names keep their case.
        std::string_view body;
        bool ok = true;
        if (instruction(upper, "REM", body)) {
            if (options.importRemarks != 0) {
                std::string& note = getSceneContext(*structure).note;
                if (!note.empty())
                    note += '\n';
                // The upper-cased copy is as long as the line, so the difference in size is where
                // the text starts in the original. For "TITL  Abc", 9 - 3 = 6 gives "Abc" in its
                // own case. Several REM lines are joined by line breaks, while a later TITL
                // replaces the earlier one.
                note += toValidUtf8(std::string_view(line).substr(upper.size() - body.size()));
                setFlag(30);
            }
        } else if (instruction(upper, "TITL", body)) {
            getSceneContext(*structure).name = toValidUtf8(std::string_view(line).substr(upper.size() - body.size()));
            setFlag(29);
        } else if (instruction(upper, "CELL", body)) {
            if (state.cellRead)
                return appendReaderError(*this, "Cell parameters already defined.");
            ok = parseCell(state, body);
        } else if (instruction(upper, "ZERR", body)) {
            if (state.zerrRead)
                return appendReaderError(*this, "ZERR parameters already defined.");
            ok = parseZerr(state, body);
        } else if (instruction(upper, "LATT", body)) {
            ok = parseLatt(state, body);
        } else if (instruction(upper, "SFAC", body)) {
            if (state.sfacRead)
                return appendReaderError(*this, "SFAC parameter already defined.");
            const std::vector<std::string_view> f = splitWords(body);
            if (f.empty())
                return appendReaderError(*this, "Error while parsing the SFAC parameter.");
            for (const std::string_view field : f) {
                uint8_t element = elementFromSymbol(field);
                // A field that is no symbol as a whole may be one with something attached. One or
                // two leading letters are tried alone if a digit or '$' follows them: "FE3+" is
                // read as FE and "O2-" as O.
                if (element == 0 && !field.empty() && isUpperLetter(field[0])) {
                    const std::size_t letters = field.size() > 1 && isUpperLetter(field[1]) ? 2 : 1;
                    if (field.size() > letters
                        && ((field[letters] >= '0' && field[letters] <= '9') || field[letters] == '$'))
                        element = elementFromSymbol(field.substr(0, letters));
                }
                if (element == 0)
                    return appendReaderError(*this, "Error while parsing the SFAC parameter.");
                // The order must be kept and repeats must not be merged, since atom lines refer to
                // elements by their place in this list.
                state.sfac.push_back(element);
            }
            state.sfacRead = true;
        } else if (instruction(upper, "SYMM", body)) {
            ok = parseSymm(state, body);
        } else if (keywordAloneOrWithText(upper, "PART")) {
            // PART n [sof]: the atoms up to the next PART belong to part n; 0 ends the part.
            std::string_view text;   // stays empty for PART alone
            instruction(upper, "PART", text);
            const std::vector<std::string_view> f = splitWords(text);
            std::int32_t part = 0;
            if (!f.empty() && !parseInt32(f[0], part)) {
                addWarning(fmt::format("Invalid PART instruction '{:s}': the atoms that follow belong to no part.",
                    toValidUtf8(line)));
                part = 0;
            }
            state.part = part;
        } else if (instruction(upper, "FVAR", body)) {
            state.fvar.clear();
            for (const std::string_view field : splitWords(body)) {
                double value = 0.0;
                if (!parseNumber(field, value))
                    return appendReaderError(*this, "Invalid FVAR command found.");
                state.fvar.push_back(value);
            }
        } else {
            static constexpr std::string_view kIgnored[] = {"HKLF", "OMIT", "EADP", "TEMP", "SIZE", "WGHT", "UNIT",
                "L.S.", "PLAN", "FMAP", "ACTA", "AFIX", "BOND"};
            bool ignored = false;
            // These keywords have to be ruled out before the shape test, because some of their
            // lines look like atoms: "UNIT 4 8 16 32" has a four-character name, a short number
            // and three more numbers. A new keyword with such numbers belongs in the list above;
            // an unlisted one that does not look like an atom is passed over silently.
            for (const std::string_view k : kIgnored)
                ignored = ignored || keywordAloneOrWithText(upper, k);
            if (!ignored && isAtomLine(upper)) {
                if (!state.sfacRead)
                    return appendReaderError(*this, kNoSfac);
                ok = parseAtom(*structure, state, line, options, instructionLine);
            } else if (!ignored && isAtomLineWithoutNumber(upper)) {
                addWarning(fmt::format("Line {:d}: the atom '{:s}' has a coordinate that is not a number and was "
                    "left out.", instructionLine, toValidUtf8(splitWords(line)[0])));
            }
        }
        // The handler that returned false has already added its message, so none is added here.
        if (!ok)
            return ImportResult::failure();
    }
    // Has to wait for the last line, because the space group depends on the full set of SYMM lines
    // and the final atom data depend on the space group.
    if (!completeStructure(state, *structure))
        return ImportResult::failure();
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}

// ---------------------------------------------------------------------------------------------
// Completion
// ---------------------------------------------------------------------------------------------

namespace {

// Compares with the first `count` entries only. The callers pass the length from before they
// started appending, so new entries are checked against the original ones and not against each
// other.
bool containsOperation(const std::vector<SymmetryOperation>& list, std::size_t count, const SymmetryOperation& op)
{
    for (std::size_t k = 0; k < count; ++k)
        if (symmetryOperationsEqual(list[k], op))
            return true;
    return false;
}

// The full operation list of LATT and the SYMM lines, then the first setting whose operations it
// holds; 0 for none.
SpaceGroupCode identifySetting(const ShelxParseState& state)
{
    // Settings for a file without SYMM lines, indexed by the magnitude of LATT. The code is the
    // space-group number times 100 plus a setting, so LATT 2 gives 205 in group 2 and LATT -2
    // gives 105 in group 1. For magnitude 3 there is no entry and the result is 0.
    static constexpr SpaceGroupCode kByLatt[8] = {0, 200, 205, 0, 204, 201, 202, 203};
    const int magnitude = state.latt < 0 ? -state.latt : state.latt;
    if (state.symm.empty()) {
        const SpaceGroupCode code = kByLatt[magnitude];
        return code == 0 ? 0 : static_cast<SpaceGroupCode>(state.latt > 0 ? code : code - 100);
    }
    if (state.symm.size() > kMaxOperations)
        return 0;
    std::vector<SymmetryOperation> list = state.symm;
    const SymmetryOperation identity = identitySymmetryOperation();
    // SHELX files do not list the identity, but the comparison with the table needs it. It is
    // added only if a SYMM line has not already given it.
    if (!containsOperation(list, list.size(), identity))
        list.push_back(identity);
    // A positive LATT means that the structure has an inversion centre at the origin, so each
    // operation gets a partner with all signs reversed. `n` is fixed beforehand, which keeps the
    // loop from inverting its own additions.
    if (state.latt > 0) {
        const std::size_t n = list.size();
        list.reserve(2 * n);
        for (std::size_t k = 0; k < n; ++k) {
            const SymmetryOperation& o = list[k];
            const SymmetryOperation inverted{-o.r00, -o.r01, -o.r02, -o.r10, -o.r11, -o.r12, -o.r20, -o.r21, -o.r22,
                -o.t0, -o.t1, -o.t2};
            if (!containsOperation(list, n, inverted))
                list.push_back(inverted);
        }
    }
    // Extra lattice points by LATT magnitude: none for 1, then body-centred, rhombohedral on
    // hexagonal axes, all faces, and the A, B and C faces. Each vector adds a shifted copy of the
    // list: one SYMM line with LATT 4 gives 2 operations with the identity, 4 with inversion and
    // up to 16 with the three shifts.
    static const std::vector<Vec3d> kCentring[8] = {{}, {}, {{0.5, 0.5, 0.5}},
        {{2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}}, {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}},
        {{0, 0.5, 0.5}}, {{0.5, 0, 0.5}}, {{0.5, 0.5, 0}}};
    const std::vector<Vec3d>& centring = kCentring[magnitude];
    const std::size_t m = list.size();
    list.reserve(m * (centring.size() + 1));
    for (const Vec3d& t : centring)
        for (std::size_t k = 0; k < m; ++k) {
            SymmetryOperation o = list[k];
            o.t0 += t.x;
            o.t1 += t.y;
            o.t2 += t.z;
            if (!containsOperation(list, m, o))
                list.push_back(o);
        }
    // The identity alone is the table's null record, which comes first and counts as no code.
    if (list.size() > kMaxOperations || list.size() == 1)
        return 0;
    return findSettingWithOperations(list);
}

}  // namespace

// Carries out the steps that need the whole file, and the order is fixed: space group and cell
// first, then the atoms, whose positions and occupancies are derived from both. On false, errors
// have been added and the structure is only partly filled, so the caller must drop it.
bool ShelxReader::completeStructure(ShelxParseState& state, Structure& structure)
{
    constexpr const char* kMissing = "Crystallographic data missing in file.";
    const SpaceGroupCode code = identifySetting(state);
    if (code == 0) {
        addError("Error in determining the space group.");
        addError(kMissing);
        return false;
    }
    if (!state.cellRead) {
        addError("Unit cell data not found.");
        addError(kMissing);
        return false;
    }
    Scene::UnitCellContext* context = getUnitCellContext(structure);
    if (context == nullptr) {
        addError(kMissing);
        return false;
    }
    setSpaceGroup(context->spaceGroupData, code);
    setUnitCellFromParameters(*context, state.cell[0], state.cell[1], state.cell[2], state.cell[3], state.cell[4],
        state.cell[5]);
    // Angle uncertainties stay in degrees, as the cell record keeps them.
    CellParameters& p = context->cellParameters;
    const auto positive = [](double v) { return v > 0 ? v : 0.0; };
    p.sigmaA = positive(state.esd[0]);
    p.sigmaB = positive(state.esd[1]);
    p.sigmaC = positive(state.esd[2]);
    p.sigmaAlpha = positive(state.esd[3]);
    p.sigmaBeta = positive(state.esd[4]);
    p.sigmaGamma = positive(state.esd[5]);
    cellParametersText(*context);
    // Comes after the six uncertainties are set, since it works out the volume's uncertainty from
    // them. The checks below read the volume it leaves in the context.
    cellVolumeWithUncertainty(p, context->cellVolume);
    const float volume = static_cast<float>(context->cellVolume.volume);
    if (!std::isfinite(volume) || volume < 1e-8f) {
        addError("Invalid cell parameters found.");
        addError(kMissing);
        return false;
    }
    // A second test is needed because some impossible angles still give a positive volume.
    if (!isValidPeriodicCell(structure)) {
        addError(kMissing);
        return false;
    }

    sortPoolsIfRequested(structure);
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
    const std::vector<WyckoffPositionEntry>& wyckoff = context->spaceGroupData.wyckoffPositions;
    // The largest multiplicity in the table is that of the general position. Starting from 1 keeps
    // the ratio below defined when the table is empty.
    unsigned largest = 1;
    for (const WyckoffPositionEntry& w : wyckoff)
        largest = std::max<unsigned>(largest, w.multiplicity);
    const Mat3d& m = context->cellMatrices.orthogonalisation;
    const WyckoffMatcher matcher(wyckoff, m);
    // Held to the end of the function, as both loops change components of the atoms. Nothing
    // called from them may try to take this lock again.
    std::unique_lock hold(structure.lock);
    for (const entt::entity e : atoms) {
        AtomEntity atom(&structure, e);
        // Done here and not in parseAtom, because the structure's cell is set only further up in
        // this function. Isotropic displacements have no axes to work out.
        if (structure.registry.all_of<Scene::AtomDisplacementComponent>(e)
            && !isDisplacementIsotropic(atom.getDisplacement()))
            atom.updateDisplacementAxes();
    }
    for (const entt::entity e : atoms) {
        AtomEntity atom(&structure, e);
        const std::array<double, 3> f = atom.getFractionalCoordinate();
        // Replaces the fractions that parseAtom handed over as a provisional position. The model
        // matrix is updated after that, so that it follows the new position.
        const Vec3d cart = multiplyMatrix3(m, Vec3d{f[0], f[1], f[2]});
        atom.setCoordinate({cart.x, cart.y, cart.z});
        atom.updateModelMatrix();

        // SHELX writes the occupation of a site on a special position scaled by its multiplicity
        // over the general one; the same metric test as the Wyckoff assignment undoes that.
        unsigned siteMultiplicity = 1;
        const WyckoffMatch match = matcher.match({f[0], f[1], f[2]});
        // No match leaves the atom without a Wyckoff position and the multiplicity at 1.
        if (match.entry != nullptr) {
            atom.setWyckoffPosition(match.entry->multiplicity, match.entry->letter, match.entry->siteSymmetry);
            if (match.entry->multiplicity > 1)
                siteMultiplicity = match.entry->multiplicity;
        }

        const float o = atom.getOccupancy();
        // A value of 1 or more, or within 1e-4 below 1, is taken as full before any scaling, so a
        // site written with 1 on a special position stays full.
        bool full = o >= 1.0f || (o > 1.0f - 1e-4f && o < 1.0f) || o < 1e-4f;
        float normalised = o;
        if (!full) {
            // With a general multiplicity of 8, a full site of multiplicity 4 is written as 0.5,
            // and 0.5 × 8 / 4 = 1 makes it full again; 0.25 there becomes 0.5. The tolerance
            // absorbs rounded values such as 0.33333.
            normalised = o * (static_cast<float>(largest) / static_cast<float>(siteMultiplicity));
            full = std::abs(normalised - 1.0f) < 1e-4f;
        }
        // A full site carries no occupancy component at all, so one that parseAtom attached for
        // the scaled value has to be removed, not set to 1.
        if (full)
            structure.registry.remove<Scene::OccupancyComponent>(e);
        else
            atom.setOccupancy(normalised);
    }
    setFlag(7);
    setFlag(9);
    setFlag(11);
    return true;
}

// The XYZ reader: frames of count line, comment line and atom lines, read from one in-memory
// copy of the file with no per-line copies.
#include "io/import/XyzReader.h"

#include <fmt/format.h>  // gradient names

#include <cmath>   // std::sqrt, std::isfinite
#include <mutex>   // std::unique_lock

#include "io/import/ReaderText.h"   // toValidUtf8
#include "io/import/driver/OpenMemoryEstimate.h" // OpenMemoryBudget
#include "io/import/TextParsing.h"  // nextTrimmedLine, nextRawLine, splitFields, parseNumber
#include "io/import/ValueChecks.h"  // outOfRangeMessage
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian
#include "scene/Components.h"       // the vector components
#include "scene/Structure.h"        // Structure, createStructure
#include "scene/contexts/StructureContexts.h" // getSceneContext
#include "scene/StructureList.h"    // StructureList::creationRecord
#include "scene/vectors/VectorEntity.h" // VectorEntity
#include "scene/vectors/VectorManager.h" // VectorManager::createVector

namespace {

constexpr const char* kCountError = "Error while parsing the number of atoms.";
constexpr const char* kAtomError = "Error while reading the atom coordinates.";
// Every frame becomes a structure of its own, a registry of hundreds of kilobytes even for a
// frame of no atoms, so a small file of tiny frames must not ask for millions of them.
constexpr std::size_t kMaxFrames = 1000;

// Decimal digits only, within 64 bits.
bool parseCount(std::string_view line, uint64_t& count)
{
    if (line.empty())
        return false;
    count = 0;
    for (const char c : line) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<uint64_t>(c - '0');
        if (count > (UINT64_MAX - digit) / 10)
            return false;
        count = count * 10 + digit;
    }
    return true;
}

bool isAllDigits(std::string_view line)
{
    if (line.empty())
        return false;
    for (const char c : line)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A gradient arrow on an atom: a single-headed vector of the given length, named and
// made a child of the atom.
void createGradient(Structure& structure, entt::entity atom, const double origin[3], const double direction[3],
    double length, std::string_view name)
{
    VectorEntity vector = structure.vectorManager.createVector({origin[0], origin[1], origin[2]},
                                                              {direction[0], direction[1], direction[2]});
    {
        std::unique_lock hold(structure.lock);
        vector.setType(1);
        vector.setLength(length);
    }
    vector.setTag(name);
    EntityHandle(&structure, atom).addChild(vector.entity);
}

// Passes over the comment line and the `count` atom lines of a frame; false when the text ends
// (or an empty line comes) before them, as a read of the frame would fail.
bool skipFrame(std::string_view& cursor, uint64_t count, std::size_t& lineNumber)
{
    (void)nextTrimmedLine(cursor);
    ++lineNumber;
    for (uint64_t i = 0; i < count; ++i) {
        std::string_view line;
        if (!nextRawLine(cursor, line) || line.empty())
            return false;
        ++lineNumber;
    }
    return true;
}

}  // namespace

ImportResult XyzReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    const std::string text = readWholeStream(in);
    std::vector<StructurePtr> structures;
    if (text.empty())
        return ImportResult::success(std::move(structures));

    std::string_view cursor = text;
    std::size_t lineNumber = 0;   // of the line read last, for the messages
    OpenMemoryBudget memory;      // what the frames taken so far will still need
    while (!cursor.empty()) {
        std::string_view countLine;
        bool found = false;
        while (!cursor.empty()) {
            countLine = nextTrimmedLine(cursor);
            ++lineNumber;
            if (!countLine.empty()) {
                found = true;
                break;
            }
        }
        if (!found) {
            if (structures.empty())
                return appendReaderError(*this, kCountError);
            addWarning("Additional data at the end of the file have been ignored.");
            break;
        }
        uint64_t count = 0;
        if (!parseCount(countLine, count)) {
            // Digits beyond 64 bits are a broken count in any frame; other text after a frame
            // is trailing matter and ends the reading.
            if (structures.empty() || isAllDigits(countLine))
                return appendReaderError(*this, kCountError);
            break;
        }
        if (structures.size() + structuresRefusedForMemory() == kMaxFrames) {
            addWarning(fmt::format("The file has more than {:d} frames; the frames after them have been ignored.",
                kMaxFrames));
            break;
        }
        // A frame whose structure would not fit beside the frames before it is passed over unmade;
        // the import driver tells how many.
        if (!memory.admitUnread(count)) {
            noteStructureRefusedForMemory();
            if (!skipFrame(cursor, count, lineNumber))
                return appendReaderError(*this, kAtomError);
            continue;
        }
        Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
        if (raw == nullptr)
            return appendReaderError(*this, "The structure could not be created.");
        structures.emplace_back(raw);
        Structure& structure = *raw;

        const std::string_view comment = nextTrimmedLine(cursor);
        ++lineNumber;
        if (!comment.empty()) {
            getSceneContext(structure).name = toValidUtf8(comment);
            setFlag(ImportFlag::StructureName);
        }
        // No reserve from the count: it comes from the file and may be anything up to 2^64 - 1.
        for (uint64_t i = 1; i <= count; ++i) {
            std::string_view line;
            if (!nextRawLine(cursor, line) || line.empty())
                return appendReaderError(*this, kAtomError);
            ++lineNumber;
            const LineFields f = splitFields(line);
            double p[3] = {};
            if (f.count < 4 || !parseNumber(f.fields[1], p[0]) || !parseNumber(f.fields[2], p[1])
                || !parseNumber(f.fields[3], p[2]))
                return appendReaderError(*this, kAtomError);
            for (int axis = 0; axis < 3; ++axis)
                if (!isPlausibleCartesian(p[axis]))
                    return appendReaderError(*this, outOfRangeMessage(lineWhere(lineNumber),
                        std::string(1, static_cast<char>('x' + axis)) + " coordinate", f.fields[1 + axis],
                        kCartesianRuleText));
            const uint8_t element = elementFromSymbol(f.fields[0]);
            const AtomEntity atom = structure.atomManager.createAtom(element, {p[0], p[1], p[2]}, "", AtomKind::SceneAtom);
            if (f.count != 8 || atom.isNull())
                continue;
            double g[3] = {};
            if (!parseNumber(f.fields[5], g[0]) || !parseNumber(f.fields[6], g[1]) || !parseNumber(f.fields[7], g[2]))
                continue;
            const double squared = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
            const double length = std::sqrt(squared);
            if (!std::isfinite(length) || length < 1e-8 || length >= 5.0)
                continue;
            if (squared >= 1e-8)
                for (double& c : g)
                    c /= length;
            createGradient(structure, atom.entity, p, g, length,
                toValidUtf8(fmt::format("Gradient {:s}{:d}", f.fields[0], i)));
            setFlag(ImportFlag::Vectors);
        }
        assignFlag(ImportFlag::DisplacementsChecked, count > 0);
    }
    return ImportResult::success(std::move(structures));
}

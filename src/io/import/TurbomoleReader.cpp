// The Turbomole reader: data groups introduced by "$" lines; only "$coord" holds atoms.
#include "io/import/TurbomoleReader.h"

#include "io/import/volumetric/CubeFile.h"     // kBohrToAngstrom
#include "io/import/TextParsing.h"  // nextTrimmedLine, splitFields, parseNumber, elementFromSymbol
#include "io/import/ValueChecks.h"  // outOfRangeMessage, kBohrCartesianRuleText
#include "kernel/crystal/PlausibleValues.h" // isPlausibleCartesian
#include "scene/Structure.h"        // Structure, createStructure
#include "scene/StructureList.h"    // StructureList::creationRecord

#include <fmt/format.h>             // the warnings

namespace {

std::string lowerCopy(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

enum class Group : uint8_t { None, Coord, UserDefined, Redundant, Cell };

// A field that reads as a number but is none ("nan", "inf", …): parseNumber refuses those.
bool isNotANumber(std::string_view field)
{
    if (!field.empty() && (field.front() == '+' || field.front() == '-'))
        field.remove_prefix(1);
    const std::string lower = lowerCopy(field);
    return lower == "nan" || lower == "inf" || lower == "infinity";
}


}  // namespace

ImportResult TurbomoleReader::parse(std::istream& in, StructureList& target, const std::filesystem::path& /*path*/,
    const void* /*options*/)
{
    clearMessages();
    Structure* raw = createStructure(target.creationRecord, "", StructureCreationFlags::None);
    if (raw == nullptr)
        return appendReaderError(*this, "The structure could not be created.");
    StructurePtr structure(raw);
    const std::string text = readWholeStream(in);
    std::string_view cursor = text;
    Group group = Group::None;
    bool groupFound = false;
    bool ended = false;
    bool anyAtom = false;
    std::size_t lineNumber = 0;
    while (!cursor.empty()) {
        const LineFields f = splitFields(nextTrimmedLine(cursor));
        ++lineNumber;
        if (f.count == 0)
            continue;
        const std::string first = lowerCopy(f.fields[0]);
        if (first[0] == '$') {
            if (first == "$coord") {
                group = Group::Coord;
                groupFound = true;
            } else if (first == "$end") {
                ended = true;
                break;
            } else if (first == "$redundant") {
                group = Group::Redundant;
                groupFound = true;
            } else if (first == "$user-defined") {
                group = Group::UserDefined;
                groupFound = true;
            } else if (first == "$cell" || first == "$lattice") {
                group = Group::Cell;   // the atoms are read without a cell
            } else {
                group = Group::None;
            }
            continue;
        }
        if (group == Group::Cell && first[0] != '#') {
            // The cell is not used, but a value that is no number says the file is damaged.
            for (int k = 0; k < f.count; ++k)
                if (isNotANumber(f.fields[static_cast<std::size_t>(k)])) {
                    addWarning(fmt::format("Line {:d}: the cell holds a value that is not a number.", lineNumber));
                    break;
                }
            continue;
        }
        if (first[0] == '#' || group != Group::Coord)
            continue;
        double p[3] = {};
        if (f.count < 4 || !parseNumber(f.fields[0], p[0]) || !parseNumber(f.fields[1], p[1])
            || !parseNumber(f.fields[2], p[2]))
            return appendReaderError(*this, "Error while reading the atom coordinates.");
        // The file's numbers are bohr: the message gives the bound in bohr beside the one in Å.
        for (int k = 0; k < 3; ++k) {
            p[k] *= kBohrToAngstrom;
            if (!isPlausibleCartesian(p[k]))
                return appendReaderError(*this, outOfRangeMessage(lineWhere(lineNumber),
                    std::string(1, static_cast<char>('x' + k)) + " coordinate", f.fields[k], kBohrCartesianRuleText));
        }
        structure->atomManager.createAtom(elementFromSymbol(f.fields[3]), {p[0], p[1], p[2]}, "", AtomKind::SceneAtom);
        anyAtom = true;
    }
    if (!ended && !groupFound)
        return appendReaderError(*this, "No data group found.");
    assignFlag(ImportFlag::DisplacementsChecked, anyAtom);
    std::vector<StructurePtr> structures;
    structures.push_back(std::move(structure));
    return ImportResult::success(std::move(structures));
}

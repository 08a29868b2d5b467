/*
 * Turns the text of a CIF file into bond-valence records and merges them into a registry. The text
 * is scanned for loops; each loop is first collected as tags and data lines, then its tags are
 * matched with the six required columns, and only then are its lines cut into records. A bad
 * record is skipped alone, while a loop that ends in mid-record gives nothing. The registry is
 * touched only after the whole text has been read and at least one record was accepted.
 */
#include "ui/settings/BvsParameterImport.h"

#include "io/import/TextParsing.h"         // trimView, toUpperCopy, splitTokens, parseNumber, nextRawLine
#include "base/Logging.h"              // logWarning, logCritical
#include "settings/atomic/ElementTable.h"  // elementNumberFromSymbol

#include <fmt/format.h>  // messages

#include <charconv>    // std::from_chars
#include <cmath>       // std::isfinite
#include <filesystem>  // the file name part
#include <fstream>     // the file
#include <iterator>    // istreambuf_iterator
#include <unordered_set>  // keys of one loop

namespace {

// The published list is about 1 MB; anything far larger is not such a file.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// The order is fixed: readLoopRecords takes the atoms from entries 0 and 2, their valences from 1
// and 3, and r0 and b from 4 and 5.
const char* const kColumns[6] = {
    "_valence_param_atom_1", "_valence_param_atom_1_valence", "_valence_param_atom_2",
    "_valence_param_atom_2_valence", "_valence_param_Ro", "_valence_param_B",
};

// Ignores the case of the line, so "loop_" and "Loop_" both match, but the keyword must be passed
// in capitals. It is a prefix test: "data_global" matches "DATA_". Five is the length of both
// keywords in use.
bool startsKeyword(std::string_view line, std::string_view keyword)
{
    return line.size() >= 5 && toUpperCopy(line.substr(0, keyword.size())) == keyword;
}

// Both lists hold trimmed lines, and blank ones are never stored, so a data line's first character
// can be read without a check.
struct Loop
{
    std::vector<std::string> tags;
    std::vector<std::string> lines;
};

// Collects one loop's tags and data lines from `cursor`, leaving it at the line that ended it.
Loop collectLoop(std::string_view& cursor)
{
    Loop loop;
    loop.tags.reserve(16);
    loop.lines.reserve(2048);
    bool inHeader = true;
    for (;;) {
        // Lines are read through a copy, and `cursor` moves on only once a line is accepted. The
        // line that ends the loop is thus left for the caller, which matters when it is the
        // "loop_" of the next one.
        std::string_view rest = cursor;
        std::string_view raw;
        if (!nextRawLine(rest, raw))
            return loop;  // end of file
        const std::string_view line = trimView(raw);
        if (!line.empty() && line.front() == '#') {
            cursor = rest;
            continue;
        }
        // Blank lines are skipped between the tags but end the loop once data has begun.
        if (line.empty()) {
            if (!inHeader)
                return loop;
            cursor = rest;
            continue;
        }
        if (line.front() == '_') {
            if (!inHeader)
                return loop;  // the next loop's or item's tag: read again by the caller
            loop.tags.emplace_back(line);
            cursor = rest;
            continue;
        }
        // A new loop or data block ends this one even if no data line has come yet.
        if (startsKeyword(line, "LOOP_") || startsKeyword(line, "DATA_"))
            return loop;
        loop.lines.emplace_back(line);
        // From the first data line on, a tag or a blank line closes the loop.
        inHeader = false;
        cursor = rest;
    }
}

bool parseValence(std::string_view text, std::int8_t& out)
{
    // Whole decimal integers with an optional "-"; a "+" is refused.
    if (text.empty() || text.front() == '+')
        return false;
    int value = 0;
    // The parse must use up the whole text and fit a signed byte: "-2" gives -2, while "3.5" stops
    // at the point and "200" is out of range, so both are refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < -128 || value > 127)
        return false;
    out = static_cast<std::int8_t>(value);
    return true;
}

bool parseLength(std::string_view text, float& out)
{
    double value = 0.0;
    if (text == "." || !parseNumber(text, value))
        return false;
    // A double too large for a float becomes infinite here, hence the finite check after the
    // narrowing rather than before. `out` is written only on success.
    const auto narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed))
        return false;
    out = narrowed;
    return true;
}

// Stores owned copies, because the text passed in may be a local string that is gone before the
// record is evaluated.
void appendTokens(std::vector<std::string>& tokens, std::string_view text)
{
    for (const std::string_view token : splitTokens(text, 0))
        tokens.emplace_back(token);
}

// The records of one loop with all six columns; false when its last record is cut short.
bool readLoopRecords(const Loop& loop, const int (&column)[6], int detailsColumn,
                     std::vector<std::pair<std::uint32_t, BvsParameter>>& out)
{
    std::size_t maxColumn = 0;
    for (const int c : column)
        maxColumn = std::max(maxColumn, static_cast<std::size_t>(c));
    // Records are gathered locally and handed over at the end, so a loop that is cut short leaves
    // `out` as it was.
    std::vector<std::pair<std::uint32_t, BvsParameter>> records;
    // Holds the keys of this loop alone; a pair that comes again in a later loop is passed on as
    // well.
    std::unordered_set<std::uint32_t> seen;
    std::size_t next = 0;
    while (next < loop.lines.size()) {
        std::vector<std::string> tokens;
        appendTokens(tokens, loop.lines[next++]);
        // A record may span several lines: with 8 tags and 6 tokens on the first line, further
        // lines are added until there are at least 8. The column indexes are positions among the
        // tags, so they then fall inside the record. The next record always starts on a new line.
        while (tokens.size() < loop.tags.size()) {
            if (next >= loop.lines.size())
                return false;  // the data ran out mid-record: the whole loop is dropped
            const std::string& line = loop.lines[next++];
            if (line.front() != ';') {
                appendTokens(tokens, line);
                continue;
            }
            // A line starting with ";" opens a text block that runs to the next line starting with
            // ";". Its lines are joined with single spaces, leaving out the opening mark.
            std::string joined = line.size() > 1 ? line.substr(1) : std::string();
            while (next < loop.lines.size() && loop.lines[next].front() != ';') {
                if (!joined.empty())
                    joined += ' ';
                joined += loop.lines[next++];
            }
            if (next < loop.lines.size())
                ++next;  // the closing ";"
            appendTokens(tokens, joined);
        }
        if (tokens.size() <= maxColumn)
            continue;
        const std::string& ro = tokens[static_cast<std::size_t>(column[4])];
        const std::string& b = tokens[static_cast<std::size_t>(column[5])];
        // "." and "?" are CIF's marks for inapplicable and unknown values; a record without both
        // numbers is of no use.
        if (ro == "." || ro == "?" || b == "." || b == "?")
            continue;
        const std::uint8_t atomA = elementNumberFromSymbol(tokens[static_cast<std::size_t>(column[0])]);
        const std::uint8_t atomB = elementNumberFromSymbol(tokens[static_cast<std::size_t>(column[2])]);
        std::int8_t valenceA = 0;
        std::int8_t valenceB = 0;
        BvsParameter parameter;
        // An element number of 0 means that the symbol was not recognised. Any failure here drops
        // this record only, and the loop goes on.
        if (atomA == 0 || atomB == 0 || !parseValence(tokens[static_cast<std::size_t>(column[1])], valenceA) ||
            !parseValence(tokens[static_cast<std::size_t>(column[3])], valenceB) || !parseLength(ro, parameter.r0) ||
            !parseLength(b, parameter.b))
            continue;
        if (detailsColumn >= 0 && static_cast<std::size_t>(detailsColumn) < tokens.size()) {
            const std::string& details = tokens[static_cast<std::size_t>(detailsColumn)];
            if (details != "?" && details != ".")
                parameter.details = details;
        }
        parameter.enabled = true;
        const std::uint32_t key = bvsKey(atomA, valenceA, atomB, valenceB);
        // Only accepted records reach this point, so a rejected one does not block a later valid
        // record of the same pair.
        if (seen.insert(key).second)
            records.emplace_back(key, std::move(parameter));
    }
    out.insert(out.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    return true;
}

} // namespace

int indexOfString(const std::vector<std::string>& strings, std::string_view text)
{
    // The match is exact and minds the case, unlike the keyword test, so column tags must be
    // spelled as in the table.
    for (std::size_t i = 0; i < strings.size(); ++i)
        if (strings[i] == text)
            return static_cast<int>(i);
    return -1;
}

BvsCifRecords readBvsCifRecords(std::string_view text)
{
    BvsCifRecords result;
    std::string_view cursor = text;
    std::string_view raw;
    while (nextRawLine(cursor, raw)) {
        const std::string_view line = trimView(raw);
        if (line.empty() || line.front() == '#' || !startsKeyword(line, "LOOP_"))
            continue;
        // Moves `cursor` past the loop's lines whether or not the loop turns out to be usable.
        const Loop loop = collectLoop(cursor);
        int column[6];
        bool complete = true;
        for (int i = 0; i < 6; ++i) {
            column[i] = indexOfString(loop.tags, kColumns[i]);
            complete = complete && column[i] >= 0;
        }
        if (!complete)
            continue;
        const int details = indexOfString(loop.tags, "_valence_param_details");
        // Set even if every record was skipped, which is why the importer also checks that the
        // list is not empty.
        if (readLoopRecords(loop, column, details, result.parameters))
            result.completeLoop = true;
    }
    return result;
}

BvsImportStatus importBvsParameters(BvsParameterRegistry& registry, const std::string& path,
                                    const std::string& jsonPath)
{
    if (path.empty())
        return BvsImportStatus::EmptyPath;
    std::error_code error;
    // The error_code form reports a missing file through `error` instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || size > kMaxFileBytes || !file) {
        logCritical(LogCategory::App, fmt::format("Failed to open CIF file {:s}.", path));
        logWarning(LogCategory::App, fmt::format("Failed to import BVS parameters from file '{:s}'.", path));
        return BvsImportStatus::Unreadable;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    BvsCifRecords records = readBvsCifRecords(text);
    // A file that names no usable pair is a failure: it must not become the source, nor
    // rewrite "BVS.json".
    if (!records.completeLoop || records.parameters.empty()) {
        logCritical(LogCategory::App, fmt::format("No valid BVS parameter found in CIF file \"{:s}\".", path));
        logWarning(LogCategory::App, fmt::format("Failed to import BVS parameters from file '{:s}'.", path));
        return BvsImportStatus::NoParameters;
    }
    // The merge and the source name come before the write, so that the registry is written in its
    // final state. For "data/bvparm2020.cif" the source becomes "bvparm2020.cif".
    registry.merge(records.parameters);
    registry.setSource(std::filesystem::path(path).filename().string());
    if (jsonPath.empty())
        writeBvsParameters(registry);
    else
        writeBvsParameters(registry, jsonPath);
    return BvsImportStatus::Ok;
}

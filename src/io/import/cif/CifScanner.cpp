// The CIF scanner. It reads the text line by line; values of tags alone on their line are read
// ahead and then the same lines are scanned again as ordinary lines, as the format's existing
// readers do (a text-field line that begins with "_" is therefore seen as a tag line as well).
//
// Index: line cursor | tag lines | loops | blocks and the main loop
#include "io/import/cif/CifScanner.h"

#include <fmt/format.h>  // messages

#include "io/import/TextParsing.h"  // trimView, toUpperCopy, isCWhiteSpace

namespace {

// ---------------------------------------------------------------------------------------------
// Line cursor: an offset into the text; lines as readLine gives them, then trimmed.
// ---------------------------------------------------------------------------------------------

struct LineCursor
{
    std::string_view text;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }

    // Next line, one trailing carriage return dropped, then trimmed. False at the end.
    bool next(std::string_view& line)
    {
        if (pos >= text.size())
            return false;
        std::string_view rest = text.substr(pos);
        std::string_view raw;
        nextRawLine(rest, raw);
        pos = text.size() - rest.size();
        line = trimView(raw);
        return true;
    }
};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

constexpr bool isTagChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
}

bool isDroppedValue(std::string_view value)
{
    return value.empty() || value == "?" || value == ".";
}

// ---------------------------------------------------------------------------------------------
// Tag lines: the multi-line value of a tag alone on its line
// ---------------------------------------------------------------------------------------------

std::string readMultiLineValue(LineCursor cursor)  // a copy: the caller re-reads these lines
{
    std::string value;
    bool inTextField = false;
    std::string_view line;
    while (cursor.next(line)) {
        if (line.empty()) {
            if (!inTextField)
                break;
            if (!value.empty())
                value += '\n';
            continue;
        }
        if (line.front() == ';') {
            if (inTextField)
                break;
            inTextField = true;
            continue;
        }
        if (!value.empty())
            value += '\n';
        value.append(line);
        if (!inTextField)
            break;
    }
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        value = std::string(trimView(std::string_view(value).substr(1, value.size() - 2)));
    }
    return value;
}

// ---------------------------------------------------------------------------------------------
// Loops
// ---------------------------------------------------------------------------------------------

void collectLoop(LineCursor& cursor, CifLoop& loop)
{
    loop.tags.clear();
    loop.rows.clear();
    loop.tags.reserve(16);
    loop.rows.reserve(128);
    std::string_view line;
    for (;;) {
        const std::size_t before = cursor.pos;
        if (!cursor.next(line))
            return;
        if (line.empty()) {
            if (loop.rows.empty())
                continue;
            return;
        }
        if (line.front() == '#')
            continue;
        if (line.front() == '_') {
            if (loop.rows.empty()) {
                loop.tags.push_back(toUpperCopy(line));
                continue;
            }
            cursor.pos = before;
            return;
        }
        if (line.size() >= 5) {
            const std::string head = toUpperCopy(line.substr(0, 5));
            if (head == "LOOP_" || head == "DATA_") {
                cursor.pos = before;
                return;
            }
        }
        loop.rows.push_back(line);
    }
}

bool hasTag(const CifLoop& loop, std::string_view name)
{
    return findLoopColumn(loop, name) >= 0;
}

bool classifyLoop(const CifLoop& loop, CifLoopKind& kind)
{
    if (hasTag(loop, "_SYMMETRY_EQUIV_POS_AS_XYZ") || hasTag(loop, "_SPACE_GROUP_SYMOP_OPERATION_XYZ")) {
        kind = CifLoopKind::SymmetryOperations;
        return true;
    }
    if (hasTag(loop, "_ATOM_SITE_LABEL") && hasTag(loop, "_ATOM_SITE_FRACT_X") &&
        hasTag(loop, "_ATOM_SITE_FRACT_Y") && hasTag(loop, "_ATOM_SITE_FRACT_Z")) {
        kind = CifLoopKind::AtomSites;
        return true;
    }
    if (hasTag(loop, "_ATOM_TYPE_SYMBOL") && hasTag(loop, "_ATOM_TYPE_OXIDATION_NUMBER")) {
        kind = CifLoopKind::AtomTypes;
        return true;
    }
    if (hasTag(loop, "_ATOM_SITE_ANISO_LABEL")) {
        static constexpr std::string_view kU[6] = {"_ATOM_SITE_ANISO_U_11", "_ATOM_SITE_ANISO_U_22",
            "_ATOM_SITE_ANISO_U_33", "_ATOM_SITE_ANISO_U_12", "_ATOM_SITE_ANISO_U_13",
            "_ATOM_SITE_ANISO_U_23"};
        static constexpr std::string_view kB[6] = {"_ATOM_SITE_ANISO_B_11", "_ATOM_SITE_ANISO_B_22",
            "_ATOM_SITE_ANISO_B_33", "_ATOM_SITE_ANISO_B_12", "_ATOM_SITE_ANISO_B_13",
            "_ATOM_SITE_ANISO_B_23"};
        bool allU = true;
        bool allB = true;
        for (int i = 0; i < 6; ++i) {
            allU = allU && hasTag(loop, kU[i]);
            allB = allB && hasTag(loop, kB[i]);
        }
        if (allU) {
            kind = CifLoopKind::AnisotropicU;
            return true;
        }
        if (allB) {
            kind = CifLoopKind::AnisotropicB;
            return true;
        }
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Blocks and the main loop: scanCif
// ---------------------------------------------------------------------------------------------

bool scanCif(std::string_view text, CifScanHandler& handler)
{
    LineCursor cursor{text, 0};
    CifDataBlock block;
    bool blockOpen = false;
    bool stopped = false;
    CifLoop loop;
    std::string_view line;

    while (!stopped && cursor.next(line)) {
        if (line.empty() || line.front() == '#')
            continue;
        // Keyword tests look at the first five characters; values keep their case.
        const std::string head = line.size() >= 5 ? toUpperCopy(line.substr(0, 5)) : std::string();
        if (!blockOpen && head != "DATA_")
            continue;

        if (head == "DATA_") {
            if (blockOpen && block.atomSitesRead && !handler.buildBlock(block)) {
                handler.addError(
                    fmt::format("The structure '{:s}' could not be loaded.", handler.currentBlockName()));
                handler.dropCurrentBlock();
            } else if (blockOpen && !block.atomSitesRead) {
                // A block without atom sites keeps the default cell and never survives the end
                // of the parse; dropping it now keeps files of many empty blocks from piling up
                // structures.
                handler.dropCurrentBlock();
            }
            if (!handler.openBlock()) {
                blockOpen = false;
                stopped = true;
                continue;
            }
            const std::string_view name = line.substr(5);
            bool plain = !name.empty();
            for (char c : name)
                if (isCWhiteSpace(c))
                    plain = false;
            if (plain)
                handler.nameBlock(name);
            block = CifDataBlock{};
            blockOpen = true;
            continue;
        }

        if (head == "LOOP_") {
            collectLoop(cursor, loop);
            CifLoopKind kind{};
            if (classifyLoop(loop, kind) && !handler.readLoop(kind, block, loop)) {
                handler.addError(fmt::format("Error parsing loop_ command in structure '{:s}'. Parsing stopped.",
                    handler.currentBlockName()));
                stopped = true;
            }
            continue;
        }

        if (line.front() != '_')
            continue;

        // Tag line: "_" and the longest run of tag characters.
        std::size_t end = 1;
        while (end < line.size() && isTagChar(line[end]))
            ++end;
        if (end > 1) {
            const std::string_view tag = line.substr(0, end);
            if (end == line.size()) {
                const std::string value = readMultiLineValue(cursor);
                if (!isDroppedValue(value))
                    handler.storeMetadata(tag, translateCifMarkup(value));
            } else if (isCWhiteSpace(line[end])) {
                const std::string_view value = cifSingleLineValue(line.substr(end));
                if (!isDroppedValue(value))
                    handler.storeMetadata(tag, translateCifMarkup(value));
            }
        }

        const std::string upper = toUpperCopy(line);
        if (!handler.applyBlockTag(line, upper, block)) {
            stopped = true;
            continue;
        }
        if (startsWith(upper, "_CELL.") || startsWith(upper, "_CITATION.") || startsWith(upper, "_ENTRY.")) {
            handler.addError("The mmCIF format is not supported.");
            handler.dropAllBlocks();
            return false;
        }
    }

    if (stopped) {
        if (blockOpen)
            handler.dropCurrentBlock();
    } else {
        if (!blockOpen) {
            handler.addError("No structure(s) found. Missing 'data_' keyword.");
            return false;
        }
        if (block.atomSitesRead && !handler.buildBlock(block)) {
            handler.addError(
                fmt::format("The structure '{:s}' could not be loaded.", handler.currentBlockName()));
            handler.dropCurrentBlock();
        }
    }
    handler.dropNonPeriodicBlocks();
    if (!handler.hasBlocks()) {
        handler.addError("No structure(s) found.");
        return false;
    }
    return true;
}

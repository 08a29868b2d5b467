// The CIF scanner. It reads the text line by line; values of tags alone on their line are read
// ahead and then the same lines are scanned again as ordinary lines, except a text field, which
// the scan passes over whole: its lines are one value, whatever they begin with ("_", "loop_").
// A loop is read as a stream of tokens instead, since its values may run several packets to a
// line or one packet over several lines; the line scan resumes at the token that ends the loop.
//
// Index: line cursor | tag lines | loop tokens | loops | blocks and the main loop
#include "io/import/cif/CifScanner.h"

#include <fmt/format.h>  // messages

#include <array>  // the byte classes

#include "io/import/TextParsing.h"  // trimView, toUpperCopy, isCWhiteSpace

namespace {

// ---------------------------------------------------------------------------------------------
// Line cursor: an offset into the text; lines as readLine gives them, then trimmed.
// ---------------------------------------------------------------------------------------------

struct LineCursor
{
    std::string_view text;
    std::size_t pos = 0;
    std::size_t line = 1;  // number of the line that next() answers

    bool atEnd() const { return pos >= text.size(); }

    // Next line, one trailing carriage return dropped, then trimmed. False at the end.
    bool next(std::string_view& out)
    {
        if (pos >= text.size())
            return false;
        std::string_view rest = text.substr(pos);
        std::string_view raw;
        nextRawLine(rest, raw);
        pos = text.size() - rest.size();
        out = trimView(raw);
        ++line;
        return true;
    }
};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Whether the text begins with the upper-case keyword in any case of ASCII letters; what
// toUpperCopy and startsWith answer together, without the copy.
bool startsWithKeyword(std::string_view text, std::string_view upperKeyword)
{
    if (text.size() < upperKeyword.size())
        return false;
    for (std::size_t i = 0; i < upperKeyword.size(); ++i) {
        const char c = text[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upperKeyword[i])
            return false;
    }
    return true;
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

// Passes over the text field whose opening ";" line the cursor has just read: the cursor then
// stands behind the line that closes it. False, with the cursor unmoved, when no line closes it.
bool skipTextField(LineCursor& cursor)
{
    LineCursor ahead = cursor;
    std::string_view line;
    while (ahead.next(line))
        if (!line.empty() && line.front() == ';') {
            cursor = ahead;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Loop tokens, as STAR/CIF 1.1 has them: white space separates values; "#" at a token start
// comments out the rest of its line; a value opened by ' or " ends at the same quote followed by
// white space or the line end (so 'O'Neil' holds an apostrophe), and one whose quote is not
// closed on its line is read as a bare word; a line whose first non-blank character is ";" opens
// a text field, which the next such line closes.
// ---------------------------------------------------------------------------------------------

struct LoopToken
{
    std::string_view text;
    std::size_t start = 0;  // offset of the token's first character in the file
    std::size_t line = 0;   // its line
    bool bare = true;       // neither quoted nor a text field: may be a tag or a reserved word
};

enum class LoopTokenResult : uint8_t { Token, End, UnclosedTextField };

// Byte classes of the token scan, looked up once per byte: loops are most of a large file.
enum class ByteClass : uint8_t { Ordinary, Blank, LineFeed };

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    for (const char c : {' ', '\t', '\v', '\f', '\r'})
        table[static_cast<unsigned char>(c)] = ByteClass::Blank;
    table[static_cast<unsigned char>('\n')] = ByteClass::LineFeed;
    return table;
}();

ByteClass byteClass(char c)
{
    return kByteClass[static_cast<unsigned char>(c)];
}

class LoopTokenizer
{
public:
    // Starts at `pos`, which lies on line `line` behind other text of that line.
    LoopTokenizer(std::string_view text, std::size_t pos, std::size_t line) : text_(text), pos_(pos), line_(line) {}

    LoopTokenResult next(LoopToken& token)
    {
        const std::size_t n = text_.size();
        for (;;) {
            for (; pos_ < n; ++pos_) {
                const ByteClass k = byteClass(text_[pos_]);
                if (k == ByteClass::Ordinary)
                    break;
                if (k == ByteClass::LineFeed) {
                    ++line_;
                    lineStart_ = true;
                }
            }
            if (pos_ >= n)
                return LoopTokenResult::End;
            if (text_[pos_] != '#')
                break;
            while (pos_ < n && text_[pos_] != '\n')
                ++pos_;
        }
        token.start = pos_;
        token.line = line_;
        const char c = text_[pos_];
        if (c == ';' && lineStart_)
            return textField(token) ? LoopTokenResult::Token : LoopTokenResult::UnclosedTextField;
        lineStart_ = false;
        if ((c == '\'' || c == '"') && quoted(token, c))
            return LoopTokenResult::Token;
        std::size_t end = pos_ + 1;
        while (end < n && byteClass(text_[end]) == ByteClass::Ordinary)
            ++end;
        token.text = text_.substr(pos_, end - pos_);
        token.bare = true;
        pos_ = end;
        return LoopTokenResult::Token;
    }

private:
    bool quoted(LoopToken& token, char quote)
    {
        for (std::size_t i = pos_ + 1; i < text_.size() && text_[i] != '\n'; ++i) {
            if (text_[i] == quote && (i + 1 == text_.size() || isCWhiteSpace(text_[i + 1]))) {
                token.text = text_.substr(pos_ + 1, i - pos_ - 1);
                token.bare = false;
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }

    // The text from behind the opening ";" up to the line that closes the field, trimmed; the
    // scan goes on behind the closing ";", on that line.
    bool textField(LoopToken& token)
    {
        std::size_t lineBegin = text_.find('\n', pos_);
        std::size_t lines = 0;
        while (lineBegin != std::string_view::npos) {
            ++lineBegin;
            ++lines;
            std::size_t first = lineBegin;
            while (first < text_.size() && isFieldSeparator(text_[first]))
                ++first;
            if (first < text_.size() && text_[first] == ';') {
                token.text = trimView(text_.substr(pos_ + 1, lineBegin - pos_ - 1));
                token.bare = false;
                pos_ = first + 1;
                line_ += lines;
                lineStart_ = false;
                return true;
            }
            lineBegin = text_.find('\n', lineBegin);
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_;
    std::size_t line_;
    bool lineStart_ = false;  // only white space since the start of the current line
};

// Words that end a loop wherever they stand.
bool isReservedWord(std::string_view token)
{
    // Most tokens are numbers: one look at the first character settles them.
    static constexpr std::string_view kFirst = "dDlLsSgG";
    if (token.size() < 5 || kFirst.find(token.front()) == std::string_view::npos)
        return false;
    return startsWithKeyword(token, "DATA_") || startsWithKeyword(token, "LOOP_") ||
           startsWithKeyword(token, "SAVE_") || startsWithKeyword(token, "STOP_") ||
           startsWithKeyword(token, "GLOBAL_");
}

// ---------------------------------------------------------------------------------------------
// Loops
// ---------------------------------------------------------------------------------------------

// Reads the loop whose keyword is the line `keywordLine` (a view into the text; the cursor stands
// behind it): its tags, then its values up to the first tag or reserved word, where the cursor is
// set back so that the line scan reads the rest of that line. Text after the keyword on its own
// line takes part.
void collectLoop(LineCursor& cursor, std::string_view keywordLine, CifLoop& loop)
{
    loop.tags.clear();
    loop.values.clear();
    loop.tags.reserve(16);
    loop.values.reserve(1024);
    loop.line = cursor.line - 1;
    loop.unclosedTextFieldLine = 0;
    std::size_t afterKeyword = 5;
    while (afterKeyword < keywordLine.size() && !isCWhiteSpace(keywordLine[afterKeyword]))
        ++afterKeyword;
    const std::size_t start = static_cast<std::size_t>(keywordLine.data() - cursor.text.data()) + afterKeyword;
    LoopTokenizer tokens(cursor.text, start, loop.line);
    const auto resumeAt = [&cursor](const LoopToken& token) {
        cursor.pos = token.start;
        cursor.line = token.line;
    };
    LoopToken token;
    for (;;) {
        const LoopTokenResult result = tokens.next(token);
        if (result == LoopTokenResult::End) {
            cursor.pos = cursor.text.size();
            return;
        }
        if (result == LoopTokenResult::UnclosedTextField) {
            loop.unclosedTextFieldLine = token.line;
            resumeAt(token);
            return;
        }
        if (token.bare && (isReservedWord(token.text) || (token.text.front() == '_' && !loop.values.empty()))) {
            resumeAt(token);
            return;
        }
        if (token.bare && token.text.front() == '_')
            loop.tags.push_back(toUpperCopy(token.text));
        else
            loop.values.push_back(token.text);
    }
}

bool hasTag(const CifLoop& loop, std::string_view name)
{
    return findLoopColumn(loop, name) >= 0;
}

// A block whose atom sites are Cartesian only cannot be built (the reader places sites by their
// fractions): said so, instead of only that no structure was found.
void reportCartesianSitesOnly(const CifDataBlock& block, CifScanHandler& handler)
{
    if (!block.cartesianSitesOnly)
        return;
    handler.addError(fmt::format("The atom sites of structure '{:s}' have Cartesian coordinates only "
                                 "(_atom_site_Cartn_x, _y, _z): the fractional coordinates "
                                 "(_atom_site_fract_x, _y, _z) are missing.",
                                 handler.currentBlockName()));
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

// A text field left open, or values that do not fill whole packets, leave the loop's rows in
// doubt: an error for a loop the reader uses (false: the parse stops), a warning for any other.
bool checkLoopShape(const CifLoop& loop, bool used, CifScanHandler& handler)
{
    std::string problem;
    if (loop.unclosedTextFieldLine != 0) {
        problem = fmt::format("The text field on line {:d} in structure '{:s}' is never closed.",
            loop.unclosedTextFieldLine, handler.currentBlockName());
    } else if (!loop.tags.empty() && loop.values.size() % loop.tags.size() != 0) {
        problem = fmt::format("The loop_ on line {:d} in structure '{:s}' holds {:d} values, which is not a "
                              "multiple of its {:d} tags.",
            loop.line, handler.currentBlockName(), loop.values.size(), loop.tags.size());
    }
    if (problem.empty())
        return true;
    if (!used) {
        handler.addWarning(std::move(problem));
        return true;
    }
    handler.addError(std::move(problem));
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Blocks and the main loop: scanCif
// ---------------------------------------------------------------------------------------------

bool scanCif(std::string_view text, CifScanHandler& handler)
{
    // A UTF-8 byte-order mark is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    // Files with bare carriage returns as line ends (old Mac editors) are read line by line as
    // well: those returns become line feeds in a copy that lives as long as the scan.
    std::string unixLines;
    for (std::size_t i = text.find('\r'); i != std::string_view::npos; i = text.find('\r', i + 1)) {
        if (i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        unixLines.assign(text);
        for (std::size_t k = 0; k < unixLines.size(); ++k)
            if (unixLines[k] == '\r' && (k + 1 == unixLines.size() || unixLines[k + 1] != '\n'))
                unixLines[k] = '\n';
        text = unixLines;
        break;
    }
    LineCursor cursor{text, 0};
    CifDataBlock block;
    bool blockOpen = false;
    bool stopped = false;
    CifLoop loop;
    std::string_view line;

    while (!stopped && cursor.next(line)) {
        if (line.empty() || line.front() == '#')
            continue;
        // Keyword tests look at the first five characters in any case; values keep their case.
        const bool dataLine = startsWithKeyword(line, "DATA_");
        if (!blockOpen && !dataLine)
            continue;

        if (dataLine) {
            if (blockOpen && block.atomSitesRead && !handler.buildBlock(block)) {
                handler.addError(
                    fmt::format("The structure '{:s}' could not be loaded.", handler.currentBlockName()));
                handler.dropCurrentBlock();
            } else if (blockOpen && !block.atomSitesRead) {
                reportCartesianSitesOnly(block, handler);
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

        if (startsWithKeyword(line, "LOOP_")) {
            collectLoop(cursor, line, loop);
            CifLoopKind kind{};
            const bool used = classifyLoop(loop, kind);
            if (!used && hasTag(loop, "_ATOM_SITE_LABEL") && hasTag(loop, "_ATOM_SITE_CARTN_X"))
                block.cartesianSitesOnly = true;
            if (!checkLoopShape(loop, used, handler) || (used && !handler.readLoop(kind, block, loop))) {
                handler.addError(fmt::format("Error parsing loop_ command in structure '{:s}'. Parsing stopped.",
                    handler.currentBlockName()));
                stopped = true;
            }
            continue;
        }

        if (line.front() == ';') {
            // Left open, the field is taken to end at its line: what follows is read as before.
            const std::size_t opened = cursor.line - 1;
            if (!skipTextField(cursor))
                handler.addWarning(fmt::format("The text field on line {:d} in structure '{:s}' is never closed.",
                                               opened, handler.currentBlockName()));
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
        } else if (!block.atomSitesRead) {
            reportCartesianSitesOnly(block, handler);
        }
    }
    handler.dropNonPeriodicBlocks();
    if (!handler.hasBlocks()) {
        handler.addError("No structure(s) found.");
        return false;
    }
    return true;
}

// Line, token and number helpers of the text readers.
//
// Index: lines and trimming | tokens and fields | numbers | element symbols | grid order
#include "io/import/TextParsing.h"

#include <charconv>  // std::from_chars: locale-independent number reading
#include <cmath>     // std::isfinite
#include <istream>   // std::getline
#include <limits>    // integer range checks

// ---------------------------------------------------------------------------------------------
// Lines and trimming: readLine, nextTrimmedLine, nextRawLine, trimInPlace
// ---------------------------------------------------------------------------------------------

std::istream& readLine(std::istream& in, std::string& line)
{
    std::getline(in, line);
    // An empty line has no last character to test, so emptiness is checked first. Only one
    // carriage return goes; a second one before it would stay in the text. Callers should judge
    // success by the returned stream: once it has failed, `line` may still hold text from an
    // earlier read.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return in;
}

// The result points into `text` and lives only as long as that buffer. For text that is all white
// space, `begin` runs to the end and the second loop stops at once, giving an empty view.
std::string_view trimView(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isCWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && isCWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The empty view returned at the end of the text looks just like a blank line, so a loop has to
// test `cursor` itself, or use nextRawLine, to know when to stop.
std::string_view nextTrimmedLine(std::string_view& cursor)
{
    std::string_view line;
    if (!nextRawLine(cursor, line))
        return {};
    return trimView(line);
}

bool nextRawLine(std::string_view& cursor, std::string_view& line)
{
    // A line feed ends a line rather than starting another: "a\n" yields "a" and then false, with
    // no empty last line.
    if (cursor.empty())
        return false;
    const std::size_t feed = cursor.find('\n');
    if (feed == std::string_view::npos) {
        line = cursor;
        cursor = {};
    } else {
        line = cursor.substr(0, feed);
        // With "ab\r\ncd", `feed` is 3, so the cursor moves on to "cd" and `line` holds "ab\r"
        // until the check below shortens it to "ab".
        cursor.remove_prefix(feed + 1);
    }
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return true;
}

void trimInPlace(std::string& text)
{
    const std::string_view trimmed = trimView(text);
    if (trimmed.size() == text.size())
        return;
    // `trimmed` points into `text`, so its offset must be taken before anything is erased. The
    // tail goes first because erasing the front would shift the tail's position: for "  ab " the
    // offset is 2, erase(4) leaves "  ab", and erase(0, 2) leaves "ab".
    const std::size_t offset = static_cast<std::size_t>(trimmed.data() - text.data());
    text.erase(offset + trimmed.size());
    text.erase(0, offset);
}

std::string toUpperCopy(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// ---------------------------------------------------------------------------------------------
// Tokens and fields: splitFields, splitTokens, splitTokensInto
// ---------------------------------------------------------------------------------------------

std::size_t splitFieldsUpTo(std::string_view line, std::string_view* out, std::size_t maxFields)
{
    // `out` must have room for `maxFields` views. Entries from the returned count onwards are not
    // written, and text after the last accepted field is ignored.
    std::size_t count = 0;
    std::size_t pos = 0;
    while (count < maxFields) {
        while (pos < line.size() && isFieldSeparator(line[pos]))
            ++pos;
        if (pos >= line.size())
            break;
        const std::size_t start = pos;
        while (pos < line.size() && !isFieldSeparator(line[pos]))
            ++pos;
        out[count++] = line.substr(start, pos - start);
    }
    return count;
}

LineFields splitFields(std::string_view line)
{
    LineFields result;
    result.count = static_cast<int>(splitFieldsUpTo(line, result.fields.data(), result.fields.size()));
    return result;
}

void splitTokensInto(std::string_view line, std::vector<std::string_view>& out)
{
    // Unbalanced apostrophes ("O'Neil") switch quoting off for the whole line.
    std::size_t apostrophes = 0;
    // The count decides for all three quote characters, so an odd apostrophe also makes double
    // quotes and semicolons ordinary text on that line.
    for (char c : line)
        apostrophes += (c == '\'');
    const bool quoting = (apostrophes % 2) == 0;

    const std::size_t n = line.size();
    // `start` marks the first character of the pending token and `quote` holds the character that
    // must close it, or 0 outside quotes. For "'a b' c" the tokens are "a b" and "c".
    std::size_t start = 0;
    bool atTokenStart = true;
    char quote = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (quote != 0) {
            if (c == quote) {
                // Pushed even when empty, so '' keeps its place as an empty token, whereas runs of
                // separators never produce one.
                out.push_back(line.substr(start, i - start));
                quote = 0;
                start = i + 1;
                atTokenStart = false;  // a quote right behind a closing quote is ordinary
            }
            continue;
        }
        if (isFieldSeparator(c)) {
            // After a closing quote or another separator `start` equals `i`, and this test keeps
            // an empty token from being added.
            if (i > start)
                out.push_back(line.substr(start, i - start));
            start = i + 1;
            atTokenStart = true;
            continue;
        }
        if (quoting && atTokenStart && (c == '"' || c == '\'' || c == ';')) {
            quote = c;
            start = i + 1;
            continue;
        }
        atTokenStart = false;
    }
    // Takes the last token, which no separator ended. An unclosed quote also ends here, giving the
    // rest of the line, blanks included, without its opening character.
    if (start < n)
        out.push_back(line.substr(start, n - start));
}

std::vector<std::string_view> splitTokens(std::string_view line, std::size_t expectedCount)
{
    std::vector<std::string_view> tokens;
    tokens.reserve(expectedCount);
    splitTokensInto(line, tokens);
    return tokens;
}

// ---------------------------------------------------------------------------------------------
// Numbers: parseNumber, parseInt
// ---------------------------------------------------------------------------------------------

bool parseNumber(std::string_view text, double& value)
{
    // Cleared first and set again only on success, so every false return leaves 0.
    value = 0.0;
    if (text.empty())
        return false;
    if (text == ".")
        return true;
    // std::from_chars accepts a minus sign but no leading plus. A lone "+" becomes empty here and
    // is then refused by the conversion.
    if (text.front() == '+')
        text.remove_prefix(1);
    double parsed = 0.0;
    // Only the error code is kept, not the end position, which is why "1.234(5)" reads as 1.234. A
    // value too large for a double, such as 1e999, comes back as an error.
    const std::errc ec =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general).ec;
    if (ec != std::errc{})
        return false;
    // std::from_chars also reads "inf" and "nan" without an error, so these are turned away here.
    if (!std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// The text must end in a null character, since no length is passed; that character stops each loop
// below. Every early return hands back `ok` false with value 0.
ParsedInt parseInt(const char* text)
{
    ParsedInt result;
    if (text == nullptr)
        return result;
    const char* p = text;
    while (isCWhiteSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    int64_t magnitude = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        digits = true;
        magnitude = magnitude * 10 + (*p - '0');
        // Before each multiplication the magnitude is at most 2^32, so the next step stays far
        // inside 64 bits however many digits follow.
        if (magnitude > int64_t{1} << 32)
            return result;  // already out of range; stop before overflowing
        ++p;
    }
    if (!digits)
        return result;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    // The check comes after the sign is applied because the range is lopsided: -2147483648 is
    // accepted, 2147483648 is not.
    if (signedValue < std::numeric_limits<int32_t>::min() ||
        signedValue > std::numeric_limits<int32_t>::max())
        return result;
    result.ok = true;
    result.value = static_cast<int32_t>(signedValue);
    return result;
}

// ---------------------------------------------------------------------------------------------
// Element symbols: elementFromSymbol, elementSymbol
// ---------------------------------------------------------------------------------------------

namespace {

// The position is the atomic number, and both the lookup table and elementSymbol rely on it, so
// the order must not change. Entry 0 stands for no element.
constexpr std::string_view kElementSymbols[119] = {
    "Q",  "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si",
    "P",  "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu",
    "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru",
    "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr",
    "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",
    "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac",
    "Th", "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf",
    "Db", "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og"};

// Lookup by the two folded letters: row = first letter a..z, column 0 = no second letter,
// 1..26 = second letter a..z. Built once at compile time, so the lookup is constant time.
struct SymbolLookup
{
    uint8_t table[26][27]{};
    constexpr SymbolLookup()
    {
        // Starting at 1 leaves "Q" out, so it maps to 0 like any unknown symbol. The subtractions
        // need a capital first letter and a small second one in the list: "Fe" gives row 5, column
        // 5, which receives 26.
        for (int z = 1; z <= 118; ++z) {
            const std::string_view s = kElementSymbols[z];
            const int first = s[0] - 'A';
            const int second = s.size() > 1 ? s[1] - 'a' + 1 : 0;
            table[first][second] = static_cast<uint8_t>(z);
        }
        // No listed element is spelled with D or T alone, so these two cells overwrite nothing.
        // The way back is not symmetric: elementSymbol(1) gives "H".
        table['d' - 'a'][0] = 1;  // deuterium
        table['t' - 'a'][0] = 1;  // tritium
    }
};

constexpr SymbolLookup kSymbolLookup{};

constexpr int foldedLetter(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a';
    return -1;
}

}  // namespace

uint8_t elementFromSymbol(std::string_view symbol)
{
    // Labels with more characters, such as "Fe1", are refused rather than shortened, so the caller
    // must cut the symbol out first.
    if (symbol.size() != 1 && symbol.size() != 2)
        return 0;
    const int first = foldedLetter(symbol[0]);
    if (first < 0)
        return 0;
    int second = 0;
    if (symbol.size() == 2) {
        const int letter = foldedLetter(symbol[1]);
        if (letter < 0)
            return 0;
        // Shifted by one to keep column 0 for one-letter symbols: "CO" in any case reaches row 2,
        // column 15, which is cobalt (27), never carbon.
        second = letter + 1;
    }
    return kSymbolLookup.table[first][second];
}

std::string_view elementSymbol(uint8_t element)
{
    return element <= 118 ? kElementSymbols[element] : kElementSymbols[0];
}

// ---------------------------------------------------------------------------------------------
// Grid order: transposeGridIndex
// ---------------------------------------------------------------------------------------------

uint64_t transposeGridIndex(int32_t n1, int32_t n2, int32_t n3, uint64_t m)
{
    // Widened before multiplying so that `a * b` cannot overflow 32 bits. The dimensions must not
    // be negative, as the cast would turn them into huge values.
    const uint64_t a = static_cast<uint64_t>(n1);
    const uint64_t b = static_cast<uint64_t>(n2);
    const uint64_t c = static_cast<uint64_t>(n3);
    if (a == 0 || b == 0)
        return m;  // degenerate grid: nothing to reorder (avoids a division by zero)
    const uint64_t i = m % a;
    const uint64_t j = (m / a) % b;
    // `k` is not reduced by `c`, so `m` must be below n1 * n2 * n3. For a 2 x 3 x 4 grid, m = 9
    // gives i = 1, j = 1, k = 1 and the index (1 * 3 + 1) * 4 + 1 = 17.
    const uint64_t k = m / (a * b);
    return (i * b + j) * c + k;
}

std::vector<std::string_view> splitWords(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isFieldSeparator(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !isFieldSeparator(text[i]))
            ++i;
        // Trailing separators leave `i` at the end with nothing collected, and this test drops
        // that empty word. Quotes have no special meaning here, unlike in splitTokensInto.
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

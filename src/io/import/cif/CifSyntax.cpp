// CIF values, markup and loop columns.
//
// Index: loop columns | values with uncertainties | text markup | metadata | site symbols
#include "io/import/cif/CifSyntax.h"

#include <array>  // the table of code starts
#include <mutex>  // std::unique_lock on the metadata lock

#include "io/import/TextParsing.h"  // parseNumber, elementFromSymbol
#include "scene/contexts/MetadataContext.h" // Scene::MetadataContext

// ---------------------------------------------------------------------------------------------
// Loop columns: findLoopColumn
// ---------------------------------------------------------------------------------------------

int findLoopColumn(const CifLoop& loop, std::string_view upperName)
{
    // The comparison is exact, so a name that is not upper-cased finds nothing in the upper-cased
    // tags. When a loop repeats a tag, the first column wins.
    for (std::size_t i = 0; i < loop.tags.size(); ++i)
        if (loop.tags[i] == upperName)
            return static_cast<int>(i);
    // Callers must test for -1 before using the result as an index, because converted to an
    // unsigned type it becomes a huge number.
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Values with uncertainties: parseValueWithEsd
// ---------------------------------------------------------------------------------------------

bool parseValueWithEsd(std::string_view text, double& value, double& esd)
{
    // An empty text counts as malformed, but unlike bad brackets it zeroes both outputs.
    if (text.empty()) {
        value = 0.0;
        esd = 0.0;
        return false;
    }
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    // A plain number without brackets is valid. Its uncertainty is set to 0, and success depends
    // on the number alone.
    if (open == std::string_view::npos && close == std::string_view::npos) {
        esd = 0.0;
        return parseNumber(text, value);
    }
    // Malformed brackets leave both outputs untouched.
    if (open == std::string_view::npos || close == std::string_view::npos)
        return false;
    // The brackets must follow a value, hold at least one character and end the text. In
    // '1.234(5)' open is 5, close is 7 and the size is 8, which passes. '(5)', '1.2()' and
    // '1.2(3)x' fail here with both outputs untouched.
    if (open == 0 || close == 0 || close < open || close == open + 1 || close != text.size() - 1)
        return false;

    const std::string_view valueText = text.substr(0, open);
    // From here on failures do write outputs. An unreadable number before the bracket zeroes both,
    // so nothing half-parsed is left in `value`.
    if (!parseNumber(valueText, value)) {
        value = 0.0;
        esd = 0.0;
        return false;
    }
    const std::string_view digits = text.substr(open + 1, close - open - 1);
    double raw = 0.0;
    // The number before the bracket has already been stored and stays in `value` when the
    // uncertainty is rejected. Only `esd` is zeroed, so a false result does not imply that `value`
    // is unchanged.
    if (digits == "." || !parseNumber(digits, raw) || raw < 0.0) {
        esd = 0.0;
        return false;
    }
    // The uncertainty counts in units of the value's last decimal; exponent characters are
    // counted too, as the file format's readers have always done.
    std::size_t decimals = 0;
    const std::size_t point = valueText.find('.');
    // For '1.234(5)' the point is at 1 and the value text has 5 characters, giving 3 decimals, a
    // factor of 0.001 and an uncertainty of 0.005. Without decimals, as in '12(3)', the factor
    // stays 1 and the uncertainty is 3.
    if (point != std::string_view::npos && point + 1 < valueText.size())
        decimals = valueText.size() - point - 1;
    double factor = 1.0;
    for (std::size_t i = 0; i < decimals; ++i)
        factor /= 10.0;
    esd = raw * factor;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text markup: translateCifMarkup
// ---------------------------------------------------------------------------------------------

namespace {

// One replacement rule; both views point at string literals, so the table owns nothing. A new code
// must not be empty, and it must begin in a way mayHoldMarkup recognises, or texts holding only
// that code are returned untranslated.
struct MarkupPair
{
    std::string_view code;
    std::string_view text;
};

// Applied one after the other; every pair replaces all of its occurrences left to right.
constexpr MarkupPair kMarkup[] = {
    {"\\\\simeq ", "\u2243"}, {"\\\\simeq", "\u2243"}, {"\\\\sim ", "\u223C"}, {"\\\\sim", "\u223C"},
    {"\\\\db ", "="}, {"\\\\db", "="}, {"\\\\tb ", "\u2261"}, {"\\\\tb", "\u2261"},
    {"\\\\ddb ", "="}, {"\\\\ddb", "="}, {"\\\\infty ", "\u221E"}, {"\\\\infty", "\u221E"},
    {"\\\\times ", "\u00D7"}, {"\\\\times", "\u00D7"}, {"\\\\square ", "\u25FB"},
    {"\\\\square", "\u25FB"}, {"\\\\neq ", "\u2260"}, {"\\\\neq", "\u2260"},
    {"\\\\langle ", "\u27E8"}, {"\\\\langle", "\u27E8"}, {"\\\\rangle ", "\u27E9"},
    {"\\\\rangle", "\u27E9"}, {"\\\\rightarrow ", "\u2192"}, {"\\\\rightarrow", "\u2192"},
    {"\\\\leftarrow ", "\u2190"}, {"\\\\leftarrow", "\u2190"},
    {"\\a", "\u03B1"}, {"\\A", "\u0391"}, {"\\b", "\u03B2"}, {"\\B", "\u0392"},
    {"\\c", "\u03C7"}, {"\\C", "\u03A7"}, {"\\d", "\u03B4"}, {"\\D", "\u0394"},
    {"\\e", "\u03B5"}, {"\\E", "\u0395"}, {"\\f", "\u03C6"}, {"\\F", "\u03A6"},
    {"\\g", "\u03B3"}, {"\\G", "\u0393"}, {"\\h", "\u03B7"}, {"\\H", "\u0397"},
    {"\\i", "\u03B9"}, {"\\I", "\u0399"}, {"\\k", "\u03BA"}, {"\\K", "\u039A"},
    {"\\l", "\u03BB"}, {"\\L", "\u039B"}, {"\\m", "\u03BC"}, {"\\M", "\u039C"},
    {"\\n", "\u03BD"}, {"\\N", "\u039D"}, {"\\o", "\u03BF"}, {"\\O", "\u039F"},
    {"\\p", "\u03C0"}, {"\\P", "\u03A0"}, {"\\q", "\u03B8"}, {"\\Q", "\u0398"},
    {"\\r", "\u03C1"}, {"\\R", "\u03A1"}, {"\\s", "\u03C3"}, {"\\S", "\u03A3"},
    {"\\t", "\u03C4"}, {"\\T", "\u03A4"}, {"\\u", "\u03C5"}, {"\\U", "\u03A5"},
    {"\\w", "\u03C9"}, {"\\W", "\u03A9"}, {"\\x", "\u03BE"}, {"\\X", "\u039E"},
    {"\\y", "\u03C8"}, {"\\Y", "\u03A8"}, {"\\z", "\u03B6"}, {"\\Z", "\u0396"},
    {"\\%a", "\u00E5"}, {"\\%A", "\u00C5"}, {"\\%u", "\u016F"}, {"\\%U", "\u016E"},
    {"\\/o", "\u00F8"}, {"\\/O", "\u00D8"}, {"\\?i", "\u0131"}, {"\\?I", "I"},
    {"\\/l", "\u0142"}, {"\\/L", "\u0141"}, {"\\&s", "\u00DF"}, {"\\&S", "\u1E9E"},
    {"\\/d", "\u0111"}, {"\\/D", "\u0110"}, {"\\/h", "\u0127"}, {"\\/H", "\u0126"},
    {"^2^", "\u00B2"}, {"^3^", "\u00B3"}, {"\\%", "\u00B0"}, {"---", "\u2013"},
    {"--", "\u2013"}, {"+-", "\u00B1"}, {"-+", "\u2213"},
};

// Builds the result in a second string, so each stretch of text is copied once however many hits
// there are. Without a hit the text is left alone and nothing is allocated. An empty `code` would
// never advance the search, so the loop would not end.
void replaceAll(std::string& text, std::string_view code, std::string_view replacement)
{
    std::size_t pos = text.find(code);
    if (pos == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // The search runs over the old text and resumes behind each hit, so inserted text is not
    // scanned again within this call and hits cannot overlap. Five hyphens searched for '---' give
    // one hit and leave '--' for a later pair.
    while (pos != std::string::npos) {
        out.append(text, from, pos - from);
        out.append(replacement);
        from = pos + code.size();
        pos = text.find(code, from);
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

// Whether the text holds the start of any code: a backslash, "^2", "^3", "--", "-+" or "+-".
// Most values hold none, long refinement texts included (whose minus signs stand before digits),
// and then no pair can replace anything.
bool mayHoldMarkup(std::string_view text)
{
    // The table is built at compile time and lets the scan skip most characters with one lookup.
    // The index goes through unsigned char because bytes of UTF-8 text can be negative as plain
    // char.
    static constexpr std::array<bool, 256> kLead = [] {
        std::array<bool, 256> lead{};
        for (const char c : {'\\', '^', '-', '+'})
            lead[static_cast<unsigned char>(c)] = true;
        return lead;
    }();
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!kLead[static_cast<unsigned char>(text[i])])
            continue;
        const char c = text[i];
        // The last character is paired with a null character, so a trailing '-', '+' or '^' does
        // not count as the start of a code.
        const char next = i + 1 < n ? text[i + 1] : '\0';
        if (c == '\\' || (c == '^' && (next == '2' || next == '3')) || (c == '-' && (next == '-' || next == '+')) ||
            (c == '+' && next == '-'))
            return true;
    }
    return false;
}

}  // namespace

std::string translateCifMarkup(std::string_view text)
{
    std::string out(text);
    if (!mayHoldMarkup(out))
        return out;
    // Table order matters, since each pair works on the output of the pairs before it. Longer
    // codes must precede their own beginnings: '---' before '--', '\%a' before '\%', and the form
    // with a trailing space before the one without, so that the space is consumed too. The codes
    // with two backslashes come before the Greek letters, because '\s' would otherwise match
    // inside '\\sim'.
    for (const MarkupPair& pair : kMarkup)
        replaceAll(out, pair.code, pair.text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Metadata: setMetadataValue, cifSingleLineValue
// ---------------------------------------------------------------------------------------------

void setMetadataValue(Scene::MetadataContext& metadata, std::string_view key, std::string_view value)
{
    std::unique_lock lock(metadata.mutex);
    // A repeated key overwrites the earlier value, so the last one stored wins; an empty value
    // replaces it as well.
    metadata.values.insert_or_assign(std::string(key), std::string(value));
}

// The result is a view into `afterTag` and lives only as long as that text does.
std::string_view cifSingleLineValue(std::string_view afterTag)
{
    std::size_t start = 0;
    while (start < afterTag.size() && isCWhiteSpace(afterTag[start]))
        ++start;
    const std::string_view rest = afterTag.substr(start);
    if (rest.empty())
        return rest;
    const char first = rest.front();
    if (first == '\'' || first == '"' || first == ';') {
        // Searching from the end keeps delimiters inside the value: 'a'b' gives a'b. A lone
        // opening character finds itself at position 0 and the rest is returned with it, while an
        // empty pair such as '' gives an empty view.
        const std::size_t last = rest.rfind(first);
        if (last > 0)
            return rest.substr(1, last - 1);
    }
    return rest;
}

// ---------------------------------------------------------------------------------------------
// Site symbols: elementFromSiteSymbol
// ---------------------------------------------------------------------------------------------

namespace {

// Plain range checks are independent of the locale and are defined for negative char values, which
// std::isalpha is not.
constexpr bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Tries the readings from most to least specific and returns at the first that names an element. A
// reading that fails falls through to the next one, so the order of the steps decides ambiguous
// symbols. If none fits, both fields stay 0, which callers must take as unknown.
SiteElement elementFromSiteSymbol(std::string_view symbol)
{
    SiteElement result;
    if (uint8_t z = elementFromSymbol(symbol)) {
        result.element = z;
        return result;
    }
    // At most two leading letters can form an element symbol. 'Fe2+' splits into head 'Fe', next
    // '2' and afterNext '+'; 'C12' into 'C', '1' and '2'. Missing characters read as null and
    // match none of the tests below.
    std::size_t letters = 0;
    if (!symbol.empty() && isAsciiLetter(symbol[0])) {
        letters = 1;
        if (symbol.size() > 1 && isAsciiLetter(symbol[1]))
            letters = 2;
    }
    const std::string_view head = symbol.substr(0, letters);
    const char next = letters < symbol.size() ? symbol[letters] : '\0';
    const char afterNext = letters + 1 < symbol.size() ? symbol[letters + 1] : '\0';

    // 'Fe0', 'Fe2+'
    if (next == '0' || (next >= '1' && next <= '9' && (afterNext == '+' || afterNext == '-'))) {
        if (uint8_t z = elementFromSymbol(head)) {
            result.element = z;
            return result;
        }
    }
    // 'Fe+3', 'O-'
    if (next == '+' || next == '-') {
        if (uint8_t z = elementFromSymbol(head)) {
            result.element = z;
            return result;
        }
    }
    // The hydroxide and water names must be tested before the shorter readings below, which would
    // reduce them to their first letter and lose the attached hydrogens. These two comparisons are
    // case-sensitive.
    if (symbol == "OH") {
        result = {8, 1};
        return result;
    }
    if (symbol == "OH2") {
        result = {8, 2};
        return result;
    }
    // Only the first three characters are compared, in either case, so 'WAT5' and 'wat' both give
    // oxygen with two hydrogens. Without this step the last fallback would try 'W' and read
    // tungsten.
    if (symbol.size() >= 3 && (symbol[0] == 'W' || symbol[0] == 'w') &&
        (symbol[1] == 'A' || symbol[1] == 'a') && (symbol[2] == 'T' || symbol[2] == 't')) {
        result = {8, 2};
        return result;
    }
    // 'C12', 'CA1'
    if (isDigit(next)) {
        if (uint8_t z = elementFromSymbol(head)) {
            result.element = z;
            return result;
        }
    }
    // Last resort for labels with other letters after the element: 'OW1' has the head 'OW', which
    // is no element, so its first letter gives oxygen, without hydrogens. Two letters are tried
    // before one so that a two-letter element is not cut short. A single character needs no retry,
    // as the whole symbol was looked up at the start.
    if (symbol.size() >= 2) {
        if (uint8_t z = elementFromSymbol(symbol.substr(0, 2))) {
            result.element = z;
            return result;
        }
        if (uint8_t z = elementFromSymbol(symbol.substr(0, 1))) {
            result.element = z;
            return result;
        }
    }
    return result;
}

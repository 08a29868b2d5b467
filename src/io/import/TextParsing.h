// Line, token and number helpers shared by every text reader, so that all of them accept
// exactly the same spellings. None of them reports errors: each answers a value or a flag.
#pragma once

#include <array>        // LineFields
#include <cstdint>      // fixed-width results
#include <iosfwd>       // std::istream
#include <string>       // line buffers
#include <string_view>  // views into caller text
#include <vector>       // token lists

// C-locale white space: bytes 9 to 13 and the blank; bytes from 128 up never are.
constexpr bool isCWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Field separators of splitFields and splitTokens: blank and tab only.
constexpr bool isFieldSeparator(char c)
{
    return c == ' ' || c == '\t';
}

// Reads up to the next line feed (consumed, not stored) and drops one trailing carriage return.
std::istream& readLine(std::istream& in, std::string& line);

// Takes the next line off `cursor` (up to a line feed, which is consumed) and answers it with
// C-locale white space removed at both ends. Nothing is copied.
std::string_view nextTrimmedLine(std::string_view& cursor);

// Takes the next line off `cursor` as readLine does (one trailing carriage return dropped), without
// trimming. Answers false when the cursor was already empty.
bool nextRawLine(std::string_view& cursor, std::string_view& line);

// Removes leading and trailing C-locale white space.
void trimInPlace(std::string& text);

// The view without leading and trailing C-locale white space.
std::string_view trimView(std::string_view text);

// Upper-cases ASCII letters only.
std::string toUpperCopy(std::string_view text);

// Up to 10 fields separated by blanks and tabs; views beyond `count` are empty.
struct LineFields
{
    std::array<std::string_view, 10> fields{};
    int count = 0;
};

LineFields splitFields(std::string_view line);

// Every field separated by blanks and tabs, with no limit on their number.
std::vector<std::string_view> splitWords(std::string_view text);

// The first `maxFields` fields of the line into `out`; answers how many were found.
std::size_t splitFieldsUpTo(std::string_view line, std::string_view* out, std::size_t maxFields);

// Tokens separated by blanks and tabs; quoted tokens ('...', "...", ;...;) are honoured at token
// starts, and only when the line holds an even number of apostrophes.
std::vector<std::string_view> splitTokens(std::string_view line, std::size_t expectedCount);

// Same as splitTokens, appending to `out` (which the caller may reuse across lines).
void splitTokensInto(std::string_view line, std::vector<std::string_view>& out);

// Reads a finite decimal number from the start of the text ("." reads as 0); trailing text is
// ignored. False (value 0 or unusable) when nothing readable starts the text.
bool parseNumber(std::string_view text, double& value);

// strtol-like 32-bit integer: leading white space, optional sign, digits; the rest is ignored.
struct ParsedInt
{
    bool ok = false;
    int32_t value = 0;
};
ParsedInt parseInt(const char* text);

// Atomic number of a one- or two-letter element symbol in any case ("D" and "T" give 1);
// 0 when the text is not an element symbol.
uint8_t elementFromSymbol(std::string_view symbol);

// Standard symbol of an element (1 to 118); "Q" for anything else.
std::string_view elementSymbol(uint8_t element);

// Maps index m of a value listed first-axis-fastest to the storage index (i * n2 + j) * n3 + k.
uint64_t transposeGridIndex(int32_t n1, int32_t n2, int32_t n3, uint64_t m);

// The document's own JSON text parser against the JSON library's strict parser: the same texts
// accepted, the same values with the same number kinds.
#include "io/document/JsonTextParser.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

#include "DocumentTestSupport.h"
#include "io/document/BoundedJsonParser.h"

using nlohmann::json;

namespace {

// Equal values of equal kinds all the way down (the library's == takes 1 and 1u, 1 and 1.0,
// as equal).
bool sameTyped(const json& a, const json& b)
{
    // The type check comes first because the library keeps signed, unsigned and float numbers as
    // separate types, so 1 read as unsigned and 1.0 read as float stop here although == would
    // accept them.
    if (a.type() != b.type())
        return false;
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        // Both objects are walked in step. The size check above keeps y from running past its end,
        // and equal key sets come out in the same order because json stores its keys sorted.
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !sameTyped(x.value(), y.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (!sameTyped(a[k], b[k]))
                return false;
        return true;
    }
    // -0.0 == 0.0 is true for doubles, so the sign bits are compared as well.
    if (a.is_number_float())  // NaN never parses; -0.0 and 0.0 must stay apart
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    return a == b;
}

// The library's result is the expectation, so a case needs no hand-written answer and may be valid
// or invalid JSON.
void expectSameAsLibrary(const std::string& text)
{
    // With exceptions turned off, a text the library refuses gives a discarded value instead of a
    // throw.
    const json expected = json::parse(text, nullptr, false);
    json parsed;
    const bool ok = parseBoundedJson(text, parsed);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to its next text.
    ASSERT_EQ(ok, !expected.is_discarded()) << text;
    if (ok)
        EXPECT_TRUE(sameTyped(parsed, expected)) << text << "\n" << parsed.dump() << "\n" << expected.dump();
    else
        EXPECT_TRUE(parsed.is_discarded()) << text;
}

}  // namespace

TEST(JsonTextParser, AgreesWithTheLibraryOnEdgeCases)
{
    // Number limits sit in pairs: 18446744073709551615 still fits an unsigned 64-bit integer,
    // while 18446744073709551616 becomes a double. 1e309 exceeds the double range and is refused.
    const char* cases[] = {
        // numbers: kinds, limits, overflow to a double, refused forms
        "0", "-0", "-0.0", "1", "-1", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1.5", "1e2", "1E+2", "1e-2", "2.5e-324", "1e-400", "1e308", "1e309", "-1e309",
        "123456789012345678901234567890", "0.1000000000000000055511151231257827", "01", "-", "1.", ".5", "1e",
        "1e+", "+1", "0x10", "1.5.2", "-01", "Infinity", "NaN",
        // strings: escapes, surrogates, UTF-8 classes, control characters
        R"("")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u0000")", R"("\u00e9\u20AC")", R"("\ud83d\ude00")",
        R"("\ud83d")", R"("\ude00")", R"("\ud83d\u0041")", R"("\u12")", R"("\x")", "\"\x01\"", "\"\x7f\"",
        "\"\xc3\xa9\"", "\"\xc0\x80\"", "\"\xc1\xbf\"", "\"\xe0\x9f\xbf\"", "\"\xe0\xa0\x80\"", "\"\xed\xa0\x80\"",
        "\"\xed\x9f\xbf\"", "\"\xef\xbf\xbf\"", "\"\xf0\x8f\xbf\xbf\"", "\"\xf0\x90\x80\x80\"", "\"\xf4\x8f\xbf\xbf\"",
        "\"\xf4\x90\x80\x80\"", "\"\xf5\x80\x80\x80\"", "\"\x80\"", "\"\xe2\x82\"", "\"abc", "\"\xc3",
        // literals, containers, white space, framing
        "true", "false", "null", "tru", "nul", "truex", "[]", "{}", "[ ]", "{ }", "[1,]", "[,1]", "{\"a\":1,}",
        "{\"a\" 1}", "{1:2}", "{\"a\":1 \"b\":2}", R"({"a": 1, "a": 2})", R"([1, [2, [3, {"x": [null]}]]])",
        " \t\r\n[1] \n", "[1] x", "[1]]", "[[1]", "", " ", "\xEF\xBB\xBF[1]", "\xEF\xBB[1]", "\xEF\xBB\xBF",
        "[1] // c", "/* c */ [1]", "[\"a\"\x00]", "\f[1]",
    };
    for (const char* text : cases)
        expectSameAsLibrary(text);
    // The explicit length carries the zero byte into the text; as a C string in the table above,
    // the same literal ends before it and tests only an unclosed array.
    expectSameAsLibrary(std::string("[\"a\"\x00]", 6));
    expectSameAsLibrary(std::string("\"a\x00\"", 4));
}

TEST(JsonTextParser, AgreesWithTheLibraryOnDamagedDocuments)
{
    const std::string text = readTestFile("nacl-fragment.jqvn");
    // readTestFile gives an empty string when the file can't be opened, and the modulo by the text
    // size below would then divide by zero.
    ASSERT_FALSE(text.empty());
    expectSameAsLibrary(text);
    for (std::size_t n = 0; n < text.size(); n += 7)
        expectSameAsLibrary(text.substr(0, n));
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 random(4242);
    const char bytes[] = {'"', '\\', ',', ':', '[', ']', '{', '}', '-', '.', 'e', '0', ' ', '\x01', '\x80', '\xff'};
    for (int i = 0; i < 400; ++i) {
        std::string damaged = text;
        // Even rounds put in a byte from the list, which often hits the JSON structure; odd rounds
        // put in an arbitrary byte. The text may stay valid, since only agreement is checked.
        damaged[random() % damaged.size()] = i % 2 == 0 ? bytes[random() % sizeof bytes] : static_cast<char>(random());
        expectSameAsLibrary(damaged);
    }
}

// parseHermannMauguin of HermannMauguin.h: the symbol is compared, exactly and case-sensitively,
// with the origin-choice, short, full and alternative symbol tables and the settings' own
// symbols, in a fixed order; the first match wins.
#include "kernel/crystal/HermannMauguin.h"

#include <string>  // normalised copies

#include "kernel/crystal/SpaceGroupTableData.h"  // symbol tables

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string withoutBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (!isBlank(c)) out += c;
    return out;
}

std::string normalised(std::string_view text) {
    if (text.size() > 1 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
    const auto space = [](char c) { return isBlank(c) || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    std::string out;
    for (char c : text)
        if (c != '~') out += c;
    return out;
}

bool resolveToSetting(SpaceGroupFields& f, SpaceGroupCode code) {
    f.spaceGroupCode = code;
    f.spaceGroupKnown = true;
    f.spaceGroupMin = f.spaceGroupMax = static_cast<std::uint16_t>(code / 100);
    return true;
}

bool resolveToNumber(SpaceGroupFields& f, std::uint16_t number) {
    if (f.spaceGroupKnown) return f.spaceGroupMin == number && f.spaceGroupMax == number;
    f.spaceGroupMin = f.spaceGroupMax = number;
    f.spaceGroupKnown = true;
    if (f.spaceGroupCode == 0) f.spaceGroupCode = static_cast<SpaceGroupCode>(number * 100);
    return true;
}

// The symbol as its first two characters followed by the rest without blanks ("C mcm").
std::string firstTwoThenJoined(std::string_view s) {
    std::string out(s.substr(0, 2));
    for (char c : s.substr(2))
        if (!isBlank(c)) out += c;
    return out;
}

}  // namespace

bool parseHermannMauguin(SpaceGroupFields& fields, std::string_view symbol) {
    using namespace SpaceGroupTableData;
    if (symbol.size() < 2) return true;
    const std::string text = normalised(symbol);

    if (text.find(':') != std::string::npos)
        for (const CodeSymbol& e : originChoiceSymbols)
            if ((text == e.symbol || text == withoutBlanks(e.symbol)) && e.code != 0)
                return resolveToSetting(fields, e.code);

    for (const NumberSymbol& e : shortSymbols)
        if (text == e.symbol) return resolveToNumber(fields, e.number);
    for (const NumberSymbol& e : shortSymbols)
        if (text == withoutBlanks(e.symbol)) return resolveToNumber(fields, e.number);
    for (const NumberSymbol& e : fullSymbols)
        if (text == withoutBlanks(e.symbol)) return resolveToNumber(fields, e.number);

    const auto settings = entries.subspan(1);  // the null setting has no symbol
    for (const SpaceGroupTableEntry& e : settings)
        if (text == e.setting.hermannMauguinSymbol) return resolveToSetting(fields, e.key);
    for (const CodeSymbol& e : alternativeSymbols)
        if (text == e.symbol) return resolveToSetting(fields, e.code);

    int blanks = 0;
    for (char c : text) blanks += isBlank(c);
    if (blanks == 1) {
        if (text.size() <= 3) return true;
        for (const SpaceGroupTableEntry& e : settings)
            if (e.setting.hermannMauguinSymbol.size() > 3 && text == firstTwoThenJoined(e.setting.hermannMauguinSymbol))
                return resolveToSetting(fields, e.key);
    } else if (blanks == 0 && text.size() > 1) {
        for (const SpaceGroupTableEntry& e : settings)
            if (e.setting.hermannMauguinSymbol.size() > 2 && text == withoutBlanks(e.setting.hermannMauguinSymbol))
                return resolveToSetting(fields, e.key);
    }
    return true;
}

// Generator of the crystal kernel's constant tables, shared by the command-line generator
// (generate_crystal_tables.cpp) and by the test that re-derives the checked-in tables from the
// data files and fails on any difference. Header-only so that both can include it.
//
// Inputs (data/crystal/): space-group-settings.txt (the setting list and the four symbol
// tables), wyckoff-positions.tsv and setting-map.tsv (Wyckoff positions, see README.md there).
// Outputs: src/kernel/crystal/SpaceGroupTableData.cpp and src/kernel/crystal/WyckoffTableData.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "kernel/crystal/HallSymbol.h"

namespace CrystalTableGenerator {

struct SettingLine {
    int number = 0;
    int index = 0;
    int code = 0;
    std::string schoenflies;
    std::string hall;
    std::string hermannMauguin;
};

struct NumberSymbol {
    int number;
    std::string symbol;
};

struct CodeSymbol {
    int code;
    std::string symbol;
};

struct SettingList {
    std::vector<SettingLine> settings;  // in code order
    std::vector<CodeSymbol> originChoice;
    std::vector<NumberSymbol> shortSymbols;
    std::vector<NumberSymbol> fullSymbols;
    std::vector<CodeSymbol> alternative;
};

inline std::vector<std::string_view> split(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

inline bool parseInt(std::string_view s, int& value) {
    if (s.empty() || s.size() > 6) return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// `"text"` → text; false when not quoted.
inline bool unquote(std::string_view s, std::string& out) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
    out = std::string(s.substr(1, s.size() - 2));
    return true;
}

// The entries of a table paragraph after its last ": " before the first entry, ended by ".".
inline std::vector<std::string_view> tableEntries(std::string_view line, std::string_view introEnd) {
    const std::size_t at = line.find(introEnd);
    if (at == std::string_view::npos) return {};
    std::string_view body = line.substr(at + introEnd.size());
    if (!body.empty() && body.back() == '.') body.remove_suffix(1);
    return split(body, "; ");
}

// `48 "P n n n"` → number and symbol.
inline bool numberThenSymbol(std::string_view entry, int& number, std::string& symbol) {
    const std::size_t blank = entry.find(' ');
    return blank != std::string_view::npos && parseInt(entry.substr(0, blank), number) &&
           unquote(entry.substr(blank + 1), symbol);
}

// `"P 21/n" 1401` → symbol and code.
inline bool symbolThenCode(std::string_view entry, std::string& symbol, int& code) {
    const std::size_t blank = entry.rfind(' ');
    return blank != std::string_view::npos && unquote(entry.substr(0, blank), symbol) &&
           parseInt(entry.substr(blank + 1), code);
}

inline bool parseSettingList(std::string_view text, SettingList& out, std::string& error) {
    out = {};
    int lineNumber = 0;
    for (std::string_view line : split(text, "\n")) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        const auto fail = [&](const char* what) {
            error = fmt::format("line {}: {}", lineNumber, what);
            return false;
        };
        if (line.starts_with("- ")) {
            // - n ("Schoenflies"): "Hall"[ = "H-M"]; …
            const std::size_t open = line.find(" (\"");
            const std::size_t close = line.find("\"): ");
            int number = 0;
            if (open == std::string_view::npos || close == std::string_view::npos || close < open ||
                !parseInt(line.substr(2, open - 2), number))
                return fail("malformed setting line");
            const std::string schoenflies(line.substr(open + 3, close - open - 3));
            int index = 0;
            for (std::string_view item : split(line.substr(close + 4), "; ")) {
                SettingLine s;
                s.number = number;
                s.index = index;
                s.code = number * 100 + index;
                s.schoenflies = schoenflies;
                // A Hall symbol may end in the double-prime axis '"', so the separator is the last
                // `" = "` (Hermann–Mauguin symbols hold no quotes).
                const std::size_t eq = item.rfind("\" = \"");
                if (eq != std::string_view::npos) {
                    if (!unquote(item.substr(0, eq + 1), s.hall) || !unquote(item.substr(eq + 4), s.hermannMauguin))
                        return fail("malformed setting");
                } else {
                    if (!unquote(item, s.hall)) return fail("malformed setting");
                    s.hermannMauguin = s.hall;
                }
                out.settings.push_back(std::move(s));
                ++index;
            }
        } else if (line.starts_with("*The origin-choice table*")) {
            for (std::string_view e : tableEntries(line, "in this order: ")) {
                int number = 0;
                std::string symbol;
                if (!numberThenSymbol(e, number, symbol)) return fail("malformed origin-choice entry");
                out.originChoice.push_back({number * 100, symbol + ":1"});
                out.originChoice.push_back({number * 100 + 1, symbol + ":2"});
            }
        } else if (line.starts_with("*The short-symbol table*") || line.starts_with("*The full-symbol table*")) {
            auto& target = line.starts_with("*The short") ? out.shortSymbols : out.fullSymbols;
            for (std::string_view e : tableEntries(line, "): ")) {
                NumberSymbol ns{0, {}};
                if (!numberThenSymbol(e, ns.number, ns.symbol)) return fail("malformed symbol-table entry");
                target.push_back(std::move(ns));
            }
        } else if (line.starts_with("*The alternative-symbol table*")) {
            for (std::string_view e : tableEntries(line, "that blank removed: ")) {
                CodeSymbol cs{0, {}};
                if (!symbolThenCode(e, cs.symbol, cs.code)) return fail("malformed alternative entry");
                std::string joined = cs.symbol;
                if (joined.size() > 1 && joined[1] == ' ') joined.erase(1, 1);
                out.alternative.push_back(cs);
                out.alternative.push_back({cs.code, joined});
            }
        } else {
            return fail("unrecognised line");
        }
    }
    return true;
}

// Shortest text that reads back as the same double.
inline std::string number(double v) { return v == 0.0 ? std::string("0") : fmt::format("{}", v); }

inline std::string operationText(const SymmetryOperation& o) {
    return fmt::format("{{{},{},{},{},{},{},{},{},{},{},{},{}}}", number(o.r00), number(o.r01), number(o.r02),
                       number(o.r10), number(o.r11), number(o.r12), number(o.r20), number(o.r21), number(o.r22),
                       number(o.t0), number(o.t1), number(o.t2));
}

inline std::string cppString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            out += fmt::format("\\{:03o}", byte);  // octal: at most three digits, never swallows a letter
            continue;
        }
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

inline const char* centringName(char letter) {
    switch (letter) {
        case 'P': return "P";
        case 'A': return "A";
        case 'B': return "B";
        case 'C': return "C";
        case 'I': return "I";
        case 'F': return "F";
        case 'R': return "R";
        default: return nullptr;
    }
}

inline bool generateSpaceGroupTableSource(const SettingList& list, std::string& source, std::string& error) {
    std::string ops, opTexts, entries;
    std::size_t opCount = 1;  // kOperations[0]: the identity of the null setting
    ops += "    {1,0,0,0,1,0,0,0,1,0,0,0},\n";
    opTexts += "    \"x, y, z\",\n";
    entries += "    {0, {kOperations, kOperations, kOperations, {}, {}, {}, 0, 1, 1, LatticeCentring::None}},\n";
    for (const SettingLine& s : list.settings) {
        HallSettingOperations g;
        if (!generateHallSetting(s.hall, g)) {
            error = fmt::format("code {}: cannot generate \"{}\"", s.code, s.hall);
            return false;
        }
        const char* centring = centringName(s.hermannMauguin.empty() ? 0 : s.hermannMauguin[0]);
        if (centring == nullptr || g.operations.size() > 192 || g.primitiveOperations.size() > 48) {
            error = fmt::format("code {}: bad centring or counts", s.code);
            return false;
        }
        const std::size_t first = opCount;
        ops += fmt::format("    // {} {}\n", s.code, s.hall);
        opTexts += fmt::format("    // {}\n", s.code);
        for (const auto* l : {&g.operations, &g.inverseOperations, &g.primitiveOperations})
            for (const SymmetryOperation& o : *l) {
                ops += "    " + operationText(o) + ",\n";
                opTexts += "    " + cppString(symmetryOperationToText(o)) + ",\n";
            }
        opCount += g.operations.size() * 2 + g.primitiveOperations.size();
        entries += fmt::format(
            "    {{{0}, {{kOperations + {1}, kOperations + {2}, kOperations + {3}, {4}, {5}, {6}, {0}, {7}, {8}, "
            "LatticeCentring::{9}}}}},\n",
            s.code, first, first + g.operations.size(), first + 2 * g.operations.size(), cppString(s.hall),
            cppString(s.schoenflies), cppString(s.hermannMauguin), g.operations.size(), g.primitiveOperations.size(),
            centring);
    }
    const auto codeTable = [](const char* name, const std::vector<CodeSymbol>& rows) {
        std::string t = fmt::format("constexpr SpaceGroupTableData::CodeSymbol {}[] = {{\n", name);
        for (const CodeSymbol& r : rows) t += fmt::format("    {{{}, {}}},\n", r.code, cppString(r.symbol));
        return t + "};\n\n";
    };
    const auto numberTable = [](const char* name, const std::vector<NumberSymbol>& rows) {
        std::string t = fmt::format("constexpr SpaceGroupTableData::NumberSymbol {}[] = {{\n", name);
        for (const NumberSymbol& r : rows) t += fmt::format("    {{{}, {}}},\n", r.number, cppString(r.symbol));
        return t + "};\n\n";
    };
    source = "// Generated by tools/crystal/generate_crystal_tables.cpp from data/crystal/space-group-settings.txt;\n"
             "// do not edit. The operation lists follow from the Hall symbols (kernel/crystal/HallSymbol.h);\n"
             "// tests/kernel/crystal/CrystalTablesTest.cpp re-derives this file and fails on any difference.\n"
             "#include \"kernel/crystal/SpaceGroupTableData.h\"\n\nnamespace {\n\n";
    source += fmt::format("constexpr SymmetryOperation kOperations[{}] = {{\n", opCount) + ops + "};\n\n";
    source += "// The display text of each operation above, in the same order.\n";
    source += fmt::format("constexpr std::string_view kOperationTexts[{}] = {{\n", opCount) + opTexts + "};\n\n";
    source += fmt::format("constexpr SpaceGroupTableEntry kEntries[{}] = {{\n", list.settings.size() + 1) + entries +
              "};\n\n";
    source += codeTable("kOriginChoice", list.originChoice);
    source += numberTable("kShort", list.shortSymbols);
    source += numberTable("kFull", list.fullSymbols);
    source += codeTable("kAlternative", list.alternative);
    source += "}  // namespace\n\nnamespace SpaceGroupTableData {\n"
              "const std::span<const SpaceGroupTableEntry> entries{kEntries};\n"
              "const std::span<const SymmetryOperation> operations{kOperations};\n"
              "const std::span<const std::string_view> operationTexts{kOperationTexts};\n"
              "const std::span<const CodeSymbol> originChoiceSymbols{kOriginChoice};\n"
              "const std::span<const NumberSymbol> shortSymbols{kShort};\n"
              "const std::span<const NumberSymbol> fullSymbols{kFull};\n"
              "const std::span<const CodeSymbol> alternativeSymbols{kAlternative};\n"
              "}  // namespace SpaceGroupTableData\n";
    return true;
}

// ---- Wyckoff positions -----------------------------------------------------------------------

struct TsvTable {
    std::vector<std::string_view> header;
    std::vector<std::vector<std::string_view>> rows;
    int column(std::string_view name) const {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return static_cast<int>(i);
        return -1;
    }
};

inline TsvTable readTsv(std::string_view text) {
    TsvTable t;
    bool first = true;
    for (std::string_view line : split(text, "\n")) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (first) {
            t.header = split(line, "\t");
            first = false;
        } else {
            t.rows.push_back(split(line, "\t"));
        }
    }
    return t;
}

inline bool generateWyckoffTableSource(const SettingList& list, std::string_view positionsTsv,
                                       std::string_view mapTsv, std::string& source, std::string& error) {
    const TsvTable positions = readTsv(positionsTsv);
    const TsvTable settingMap = readTsv(mapTsv);
    const int pHall = positions.column("hall_number"), pLetter = positions.column("letter"),
              pMult = positions.column("multiplicity"), pSite = positions.column("site_symmetry_setting_axes"),
              pTriplets = positions.column("triplets_expanded");
    const int mCode = settingMap.column("code"), mHall = settingMap.column("hall_symbol"),
              mNumber = settingMap.column("spglib_hall_number");
    if (pHall < 0 || pLetter < 0 || pMult < 0 || pSite < 0 || pTriplets < 0 || mCode < 0 || mHall < 0 || mNumber < 0) {
        error = "missing columns";
        return false;
    }
    std::map<int, std::vector<const std::vector<std::string_view>*>> byHall;
    for (const auto& row : positions.rows) {
        int hall = 0;
        if (row.size() != positions.header.size() || !parseInt(row[pHall], hall)) {
            error = "malformed position row";
            return false;
        }
        byHall[hall].push_back(&row);
    }
    std::map<int, std::string> hallOfCode;
    for (const SettingLine& s : list.settings) hallOfCode[s.code] = s.hall;

    std::string entries, ranges;
    std::size_t count = 0, settingCount = 0;
    std::map<int, int> mapped;  // code → Hall number, sorted by code
    for (const auto& row : settingMap.rows) {
        int code = 0, hall = 0;
        if (row.size() < settingMap.header.size() || !parseInt(row[mCode], code)) {
            error = "malformed map row";
            return false;
        }
        if (row[mNumber].empty()) continue;
        if (!parseInt(row[mNumber], hall) || hallOfCode.count(code) == 0 || hallOfCode[code] != row[mHall]) {
            error = fmt::format("map row of code {} does not match the setting list", code);
            return false;
        }
        mapped[code] = hall;
    }
    for (const auto& [code, hall] : mapped) {
        const std::size_t first = count;
        for (const auto* row : byHall[hall]) {
            int multiplicity = 0;
            const std::string_view letter = (*row)[pLetter], site = (*row)[pSite];
            if (!parseInt((*row)[pMult], multiplicity) || multiplicity > 255 || letter.size() != 1 || site.size() > 9) {
                error = fmt::format("code {}: malformed position", code);
                return false;
            }
            const std::string label = fmt::format("{}{}", multiplicity, letter);
            const std::vector<std::string_view> triplets = split((*row)[pTriplets], ";");
            if (static_cast<int>(triplets.size()) != multiplicity || label.size() > 4) {
                error = fmt::format("code {}: {} has {} triplets", code, label, triplets.size());
                return false;
            }
            for (std::string_view triplet : triplets) {
                double rows[9], t[3];
                if (!parseAffineTriplet(triplet, rows, t)) {
                    error = fmt::format("code {}: cannot read triplet {}", code, triplet);
                    return false;
                }
                // Column by column: element (r, c) at 3c + r.
                entries += fmt::format("    {{{{{},{},{},{},{},{},{},{},{},{},{},{}}}, {}, '{}', {{", number(rows[0]),
                                       number(rows[3]), number(rows[6]), number(rows[1]), number(rows[4]),
                                       number(rows[7]), number(rows[2]), number(rows[5]), number(rows[8]),
                                       number(t[0]), number(t[1]), number(t[2]), multiplicity, letter);
                for (std::size_t i = 0; i < label.size(); ++i) entries += fmt::format("{}'{}'", i ? "," : "", label[i]);
                entries += fmt::format("}}, {}}},\n", cppString(site));
                ++count;
            }
        }
        ranges += fmt::format("    {{{}, {}, {}}},\n", code, first, count - first);
        ++settingCount;
    }
    source = "// Generated by tools/crystal/generate_crystal_tables.cpp from data/crystal/wyckoff-positions.tsv and\n"
             "// data/crystal/setting-map.tsv (spglib's tables of International Tables, Volume A; BSD-3-Clause, see\n"
             "// data/crystal/README.md); do not edit. tests/kernel/crystal/CrystalTablesTest.cpp re-derives this file.\n"
             "#include \"kernel/crystal/WyckoffTableData.h\"\n\nnamespace {\n\n";
    source += fmt::format("constexpr WyckoffPositionEntry kEntries[{}] = {{\n", count) + entries + "};\n\n";
    source += fmt::format("constexpr WyckoffTableData::SettingRange kSettings[{}] = {{\n", settingCount) + ranges +
              "};\n\n";
    source += "}  // namespace\n\nnamespace WyckoffTableData {\n"
              "const std::span<const WyckoffPositionEntry> entries{kEntries};\n"
              "const std::span<const SettingRange> settings{kSettings};\n"
              "}  // namespace WyckoffTableData\n";
    return true;
}

}  // namespace CrystalTableGenerator

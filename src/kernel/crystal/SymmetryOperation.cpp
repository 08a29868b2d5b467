// Symmetry operations of SymmetryOperation.h. The reader is strict on purpose: a text it cannot
// read exactly becomes the all-zero record, which the CIF reader rejects as a whole loop.
#include "kernel/crystal/SymmetryOperation.h"

#include <cmath>  // floor, fabs, round

#include "kernel/crystal/FractionFormat.h"  // translation texts

namespace {

// Turns texts such as "x, -y, z+1/2" into matrix rows plus a translation and back, and applies,
// folds and compares the resulting operations. Reading checks the whole text first, splits it at
// its two commas and hands each trimmed part to a term reader that fills one row and one
// translation component; a single failing part discards everything. Writing goes the opposite way
// and takes common translation texts from a table built on first use.
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isSign(char c) { return c == '+' || c == '-'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 0, 1, 2 for x, y, z in either case; -1 otherwise.
int letterIndex(char c) {
    switch (c) {
        case 'x': case 'X': return 0;
        case 'y': case 'Y': return 1;
        case 'z': case 'Z': return 2;
        default: return -1;
    }
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool hasLetter(std::string_view s) {
    for (char c : s)
        if (letterIndex(c) >= 0) return true;
    return false;
}

// Reads one term (already trimmed) into a row of coefficients and a translation component.
bool parseTerm(std::string_view term, double row[3], double& translation) {
    // A part needs a letter even when it is a valid number, so "1/2" alone fails.
    if (term.empty() || !hasLetter(term) || isSign(term.back())) return false;

    bool signAfterFirst = false;
    for (std::size_t i = 1; i < term.size(); ++i)
        if (isSign(term[i])) signAfterFirst = true;
    // Without a sign after the first character there can be only one piece, and it must be a
    // letter: "- x" passes, while "2x" and "xy" fail.
    if (!signAfterFirst) {
        // Exactly: optional sign, optional blanks, one letter.
        std::size_t i = 0;
        double sign = 1.0;
        if (isSign(term[0])) {
            sign = term[0] == '-' ? -1.0 : 1.0;
            ++i;
        }
        while (i < term.size() && isBlank(term[i])) ++i;
        if (i + 1 != term.size()) return false;
        const int letter = letterIndex(term[i]);
        if (letter < 0) return false;
        row[letter] = sign;
        return true;
    }

    std::size_t i = 0;
    const std::size_t n = term.size();
    // Moves i even when it answers false. On success i rests on a sign or at the end, so every
    // piece after the first starts with its sign: "x y+1/2" fails at the y.
    const auto pieceEnds = [&](std::size_t k) {  // only blanks up to the next sign or the end
        while (k < n && isBlank(term[k])) ++k;
        i = k;
        return k == n || isSign(term[k]);
    };
    while (i < n) {
        double sign = 1.0;
        if (isSign(term[i])) {
            sign = term[i] == '-' ? -1.0 : 1.0;
            ++i;
        }
        while (i < n && isBlank(term[i])) ++i;
        if (i == n || isSign(term[i])) return false;  // two signs in a row, or a sign at the end
        const char c = term[i];
        if (const int letter = letterIndex(c); letter >= 0) {
            // Repeated letters add up: "x+x-y" gives the row 2, -1, 0.
            row[letter] += sign;
            if (!pieceEnds(i + 1)) return false;
            continue;
        }
        // Decimal fraction: ".ddd" or "0.ddd" (blanks allowed between the 0 and the point).
        const auto readDecimal = [&](std::size_t point) {
            // The translation stays untouched until a digit has been seen. ".25" adds 2 · 0.1 and
            // then 5 · 0.01, so the sum may be off in its last bits, which the tolerance of
            // symmetryOperationsEqual absorbs.
            std::size_t k = point + 1;
            double value = 0.0, scale = 0.1;
            if (k >= n || !isDigit(term[k])) return false;
            while (k < n && isDigit(term[k])) {
                value += (term[k] - '0') * scale;
                scale *= 0.1;
                ++k;
            }
            translation += sign * value;
            return pieceEnds(k);
        };
        if (c == '.') {
            if (!readDecimal(i)) return false;
            continue;
        }
        if (!isDigit(c)) return false;
        const int d = c - '0';
        std::size_t k = i + 1;
        // With the point right behind the digit, "x+1.0" adds 1, while "x+1.5" and "x+2.0" fail.
        if (k < n && term[k] == '.') {
            if (d == 0) {
                if (!readDecimal(k)) return false;
                continue;
            }
            if (d != 1) return false;
            // "1.0", "1.00": one or more zeros only.
            std::size_t m = k + 1;
            if (m >= n || term[m] != '0') return false;
            while (m < n && term[m] == '0') ++m;
            translation += sign;
            if (!pieceEnds(m)) return false;
            continue;
        }
        while (k < n && isBlank(term[k])) ++k;
        // Only a 0 may stand apart from its point: "x+0 .5" adds 0.5, but "x+1 .0" falls through
        // to the whole number below and fails at the point.
        if (k < n && term[k] == '.' && d == 0) {
            if (!readDecimal(k)) return false;
            continue;
        }
        if (k < n && term[k] == '/') {
            ++k;
            while (k < n && isBlank(term[k])) ++k;
            // Both sides of the slash are single digits, and a zero denominator is refused before
            // the division. "x-3/4" adds -0.75; "x+1/12" fails at the 2.
            if (k >= n || !isDigit(term[k]) || term[k] == '0') return false;
            const int denominator = term[k] - '0';
            translation += sign * double(d) / double(denominator);
            if (!pieceEnds(k + 1)) return false;
            continue;
        }
        // Whole cells are kept, not reduced: "x+2" yields a translation of 2.
        translation += sign * d;
        if (!pieceEnds(i + 1)) return false;
    }
    return true;
}

// Translation texts of the multiples k/24 (|k| ≤ 72), which cover nearly every translation of the
// built-in settings and their inverses, made once by the fraction search itself; any other value
// goes through the search.
struct TranslationTexts {
    // Multiple k sits in slot k + kRange, so -1/2, which is k = -12, is in slot 60.
    static constexpr int kRange = 72;
    char text[2 * kRange + 1][kFractionTextCapacity];
    std::size_t length[2 * kRange + 1];
    TranslationTexts() {
        for (int k = -kRange; k <= kRange; ++k)
            length[k + kRange] = writeFraction(text[k + kRange], true, 32, k / 24.0);
    }
};

std::size_t writeTranslation(char* out, double t) {
    // Built by the first call, with concurrent first callers waiting for it, and only read
    // afterwards.
    static const TranslationTexts cache;
    const double scaled = std::round(t * 24.0);
    // Tested before the cast, since converting a NaN or an oversized double to int is undefined;
    // both go to the search instead.
    if (std::fabs(scaled) <= TranslationTexts::kRange) {
        const int k = static_cast<int>(scaled);
        if (k / 24.0 == t) {  // the very same double, so the very same text
            const std::size_t n = cache.length[k + TranslationTexts::kRange];
            for (std::size_t i = 0; i < n; ++i) out[i] = cache.text[k + TranslationTexts::kRange][i];
            return n;
        }
    }
    return writeFraction(out, true, 32, t);
}

}  // namespace

SymmetryOperation parseSymmetryOperation(std::string_view text) {
    const std::string_view s = trimBlanks(text);
    // The shortest readable text, "x,y,z", has five characters.
    if (s.size() <= 4) return {};
    bool seen[3] = {false, false, false};
    std::size_t commas[2] = {0, 0};
    int commaCount = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (const int letter = letterIndex(s[i]); letter >= 0) seen[letter] = true;
        if (s[i] == ',') {
            // Further commas are counted but not stored, which keeps the index inside the array;
            // the count then fails the test below.
            if (commaCount < 2) commas[commaCount] = i;
            ++commaCount;
        }
    }
    // Letters are sought in the whole text, not per part: "y, x, z" passes, "x, x, y" fails for
    // want of a z.
    if (!seen[0] || !seen[1] || !seen[2] || commaCount != 2) return {};
    // Refuses empty parts. A part of blanks alone gets past this and fails in parseTerm once
    // trimmed.
    if (commas[0] == 0 || commas[1] == s.size() - 1 || commas[1] == commas[0] + 1) return {};

    const std::string_view terms[3] = {s.substr(0, commas[0]), s.substr(commas[0] + 1, commas[1] - commas[0] - 1),
                                       s.substr(commas[1] + 1)};
    double rows[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    double t[3] = {0, 0, 0};
    // parseTerm may leave partial sums behind when it fails, so the rows are used only after all
    // three parts succeed.
    for (int i = 0; i < 3; ++i)
        if (!parseTerm(trimBlanks(terms[i]), rows[i], t[i])) return {};
    return {rows[0][0], rows[0][1], rows[0][2], rows[1][0], rows[1][1], rows[1][2],
            rows[2][0], rows[2][1], rows[2][2], t[0], t[1], t[2]};
}

std::size_t writeSymmetryOperationText(const SymmetryOperation& op, char* out) {
    static constexpr char letters[3] = {'x', 'y', 'z'};
    const double rows[3][3] = {{op.r00, op.r01, op.r02}, {op.r10, op.r11, op.r12}, {op.r20, op.r21, op.r22}};
    const double t[3] = {op.t0, op.t1, op.t2};
    char* p = out;
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            *p++ = ',';
            *p++ = ' ';
        }
        // Restarts for each coordinate, so a plus comes only between letters: 1, 1, 0 gives "x+y".
        // Only the sign of a coefficient is written, not its size.
        bool first = true;
        for (int k = 0; k < 3; ++k) {
            const double c = rows[i][k];
            // The minus sign takes three bytes, so one coordinate's letters need up to 12, and the
            // returned length counts bytes, not characters.
            if (c < 0.0) {
                *p++ = '\xE2';  // U+2212 MINUS SIGN
                *p++ = '\x88';
                *p++ = '\x92';
            } else if (c > 0.0) {
                if (!first) *p++ = '+';
            } else {
                continue;  // zero (or NaN) writes nothing
            }
            *p++ = letters[k];
            first = false;
        }
        // Rounding residue below 1e-8 counts as no translation; a NaN also fails this test and
        // writes nothing.
        if (std::fabs(t[i]) >= 1e-8) p += writeTranslation(p, t[i]);
    }
    return static_cast<std::size_t>(p - out);
}

std::string symmetryOperationToText(const SymmetryOperation& op) {
    char buffer[kOperationTextCapacity];
    return std::string(buffer, writeSymmetryOperationText(op, buffer));
}

Vec3d transformPoint(const SymmetryOperation& op, const Vec3d& p) {
    return {op.r00 * p.x + op.r01 * p.y + op.r02 * p.z + op.t0, op.r10 * p.x + op.r11 * p.y + op.r12 * p.z + op.t1,
            op.r20 * p.x + op.r21 * p.y + op.r22 * p.z + op.t2};
}

Vec3d wrapToUnitCell(const Vec3d& p) {
    // The second step turns a y that rounded to exactly 1 (a tiny negative x) into 0.
    const auto wrap = [](double x) {
        // -0.25 gives 0.75. For -1e-20 the floor is -1 and the difference rounds to 1, which the
        // next line folds to 0.
        const double y = x - std::floor(x);
        return y - std::floor(y);
    };
    return {wrap(p.x), wrap(p.y), wrap(p.z)};
}

bool symmetryOperationsEqual(const SymmetryOperation& a, const SymmetryOperation& b) {
    const double ra[9] = {a.r00, a.r01, a.r02, a.r10, a.r11, a.r12, a.r20, a.r21, a.r22};
    const double rb[9] = {b.r00, b.r01, b.r02, b.r10, b.r11, b.r12, b.r20, b.r21, b.r22};
    // The negated comparison makes a NaN element unequal to everything, itself included.
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(ra[i] - rb[i]) < 0.001)) return false;
    const double ta[3] = {a.t0, a.t1, a.t2};
    const double tb[3] = {b.t0, b.t1, b.t2};
    for (int i = 0; i < 3; ++i) {
        // Translations of 0.9995 and 0.0002 differ by 0.9993, within 0.001 of a whole cell, and
        // match. Only one cell is allowed for: 0 and 2 do not match.
        const double d = std::fabs(ta[i] - tb[i]);
        if (!(d < 0.001 || std::fabs(d - 1.0) < 0.001)) return false;
    }
    return true;
}

// Exact comparison is enough because a failed parse returns the untouched defaults; a tiny nonzero
// element makes the record non-null.
bool isNullSymmetryOperation(const SymmetryOperation& op) {
    return op.r00 == 0 && op.r01 == 0 && op.r02 == 0 && op.r10 == 0 && op.r11 == 0 && op.r12 == 0 && op.r20 == 0 &&
           op.r21 == 0 && op.r22 == 0 && op.t0 == 0 && op.t1 == 0 && op.t2 == 0;
}

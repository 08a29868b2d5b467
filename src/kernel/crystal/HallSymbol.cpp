// Hall-symbol generation of HallSymbol.h, in exact rational arithmetic so that every stored
// translation is the correctly rounded double of its fraction (1/3, 3/8, 1/12, …).
//
// Sections: rationals and affine operations · reading the symbol · the generation rule ·
// change of basis.
#include "kernel/crystal/HallSymbol.h"

#include <algorithm>  // sort
#include <cstdint>    // int64_t
#include <numeric>    // gcd
#include <string>     // token copies

namespace {

// ---- Rationals and affine operations ---------------------------------------------------------

struct Rational {
    std::int64_t n = 0;
    std::int64_t d = 1;
};

Rational makeRational(std::int64_t n, std::int64_t d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const std::int64_t g = std::gcd(n < 0 ? -n : n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
    return {n, d};
}

Rational operator+(Rational a, Rational b) { return makeRational(a.n * b.d + b.n * a.d, a.d * b.d); }
Rational operator-(Rational a, Rational b) { return makeRational(a.n * b.d - b.n * a.d, a.d * b.d); }
Rational operator*(Rational a, Rational b) { return makeRational(a.n * b.n, a.d * b.d); }
Rational operator/(Rational a, Rational b) { return makeRational(a.n * b.d, a.d * b.n); }
bool operator==(Rational a, Rational b) { return a.n == b.n && a.d == b.d; }
bool operator<(Rational a, Rational b) { return a.n * b.d < b.n * a.d; }

// Into [0, 1).
Rational reduced(Rational a) {
    std::int64_t n = a.n % a.d;
    if (n < 0) n += a.d;
    return {n, a.d};
}

double toDouble(Rational a) { return double(a.n) / double(a.d); }

// (R, t) with R row by row.
struct Affine {
    Rational r[9];
    Rational t[3];
};

Affine identity() {
    Affine a;
    a.r[0] = a.r[4] = a.r[8] = {1, 1};
    return a;
}

Affine multiply(const Affine& a, const Affine& b) {  // a·b: b first
    Affine out;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Rational s;
            for (int k = 0; k < 3; ++k) s = s + a.r[3 * i + k] * b.r[3 * k + j];
            out.r[3 * i + j] = s;
        }
        Rational s = a.t[i];
        for (int k = 0; k < 3; ++k) s = s + a.r[3 * i + k] * b.t[k];
        out.t[i] = s;
    }
    return out;
}

Rational determinant(const Rational r[9]) {
    return r[0] * (r[4] * r[8] - r[5] * r[7]) - r[1] * (r[3] * r[8] - r[5] * r[6]) + r[2] * (r[3] * r[7] - r[4] * r[6]);
}

// False for a singular matrix.
bool invert(const Affine& a, Affine& out) {
    const Rational det = determinant(a.r);
    if (det.n == 0) return false;
    const Rational* r = a.r;
    Rational* o = out.r;
    o[0] = (r[4] * r[8] - r[5] * r[7]) / det;
    o[1] = (r[2] * r[7] - r[1] * r[8]) / det;
    o[2] = (r[1] * r[5] - r[2] * r[4]) / det;
    o[3] = (r[5] * r[6] - r[3] * r[8]) / det;
    o[4] = (r[0] * r[8] - r[2] * r[6]) / det;
    o[5] = (r[2] * r[3] - r[0] * r[5]) / det;
    o[6] = (r[3] * r[7] - r[4] * r[6]) / det;
    o[7] = (r[1] * r[6] - r[0] * r[7]) / det;
    o[8] = (r[0] * r[4] - r[1] * r[3]) / det;
    for (int i = 0; i < 3; ++i) {
        Rational s;
        for (int k = 0; k < 3; ++k) s = s - o[3 * i + k] * a.t[k];
        out.t[i] = s;
    }
    return true;
}

void reduceTranslation(Affine& a) {
    for (Rational& t : a.t) t = reduced(t);
}

bool sameRotation(const Affine& a, const Affine& b) {
    for (int i = 0; i < 9; ++i)
        if (!(a.r[i] == b.r[i])) return false;
    return true;
}

SymmetryOperation toOperation(const Affine& a) {
    return {toDouble(a.r[0]), toDouble(a.r[1]), toDouble(a.r[2]), toDouble(a.r[3]), toDouble(a.r[4]),
            toDouble(a.r[5]), toDouble(a.r[6]), toDouble(a.r[7]), toDouble(a.r[8]), toDouble(a.t[0]),
            toDouble(a.t[1]), toDouble(a.t[2])};
}

// ---- Reading the symbol ----------------------------------------------------------------------

struct Vector3 {
    Rational v[3];
};

// Lattice translations beyond the origin, in the order the generation rule adds them.
bool latticeTranslations(char letter, std::vector<Vector3>& out) {
    const Rational h{1, 2}, z{0, 1}, third{1, 3}, twoThirds{2, 3};
    switch (letter) {
        case 'P': return true;
        case 'A': out.push_back({{z, h, h}}); return true;
        case 'B': out.push_back({{h, z, h}}); return true;
        case 'C': out.push_back({{h, h, z}}); return true;
        case 'I': out.push_back({{h, h, h}}); return true;
        case 'R':
            out.push_back({{twoThirds, third, third}});
            out.push_back({{third, twoThirds, twoThirds}});
            return true;
        case 'F':
            out.push_back({{z, h, h}});
            out.push_back({{h, z, h}});
            out.push_back({{h, h, z}});
            return true;
        default: return false;
    }
}

// Rotation part of an order along an axis, row by row. `axis`: x, y, z, ' or " (relative to the
// reference axis) or * (body diagonal).
bool rotationMatrix(int order, char axis, char referenceAxis, int out[9]) {
    static constexpr int kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Principal axes, International Tables, Volume B, Table A1.4.2.4.
    static constexpr int kX[7][9] = {{}, {}, {1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0, 0, -1, 0, 1, -1},
                                     {1, 0, 0, 0, 0, -1, 0, 1, 0}, {}, {1, 0, 0, 0, 1, -1, 0, 1, 0}};
    static constexpr int kY[7][9] = {{}, {}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}, {-1, 0, 1, 0, 1, 0, -1, 0, 0},
                                     {0, 0, 1, 0, 1, 0, -1, 0, 0}, {}, {0, 0, 1, 0, 1, 0, -1, 0, 1}};
    static constexpr int kZ[7][9] = {{}, {}, {-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, -1, 0, 1, -1, 0, 0, 0, 1},
                                     {0, -1, 0, 1, 0, 0, 0, 0, 1}, {}, {1, -1, 0, 1, 0, 0, 0, 0, 1}};
    // Two-folds along face diagonals: ' along b−c, a−c, a−b and " along b+c, a+c, a+b for the
    // reference axes x, y, z.
    static constexpr int kPrime[3][9] = {{-1, 0, 0, 0, 0, -1, 0, -1, 0}, {0, 0, -1, 0, -1, 0, -1, 0, 0},
                                         {0, -1, 0, -1, 0, 0, 0, 0, -1}};
    static constexpr int kDoublePrime[3][9] = {{-1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 0, 1, 0, -1, 0, 1, 0, 0},
                                               {0, 1, 0, 1, 0, 0, 0, 0, -1}};
    static constexpr int kBodyDiagonal[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};  // (x, y, z) → (z, x, y)

    const int* source = nullptr;
    if (order == 1) {
        source = kIdentity;
    } else if (axis == '*') {
        if (order != 3) return false;
        source = kBodyDiagonal;
    } else if (axis == '\'' || axis == '"') {
        if (order != 2) return false;
        const int ref = referenceAxis == 'x' ? 0 : referenceAxis == 'y' ? 1 : 2;
        source = axis == '\'' ? kPrime[ref] : kDoublePrime[ref];
    } else {
        if (order != 2 && order != 3 && order != 4 && order != 6) return false;
        source = axis == 'x' ? kX[order] : axis == 'y' ? kY[order] : kZ[order];
    }
    for (int i = 0; i < 9; ++i) out[i] = source[i];
    return true;
}

struct MatrixSymbol {
    bool improper = false;
    int order = 0;
    int screw = 0;        // k of a screw k/order along the axis; 0 none
    char axis = 0;        // 0 when not written
    std::string translations;
};

bool parseMatrixSymbol(std::string_view token, MatrixSymbol& out) {
    std::size_t i = 0;
    if (i < token.size() && token[i] == '-') {
        out.improper = true;
        ++i;
    }
    if (i >= token.size()) return false;
    out.order = token[i] - '0';
    if (out.order != 1 && out.order != 2 && out.order != 3 && out.order != 4 && out.order != 6) return false;
    ++i;
    if (i < token.size() && token[i] >= '1' && token[i] <= '5') out.screw = token[i++] - '0';
    if (out.screw >= out.order) return false;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c == 'x' || c == 'y' || c == 'z' || c == '\'' || c == '"' || c == '*') {
            if (out.axis != 0) return false;
            out.axis = c;
        } else if (c == 'a' || c == 'b' || c == 'c' || c == 'n' || c == 'u' || c == 'v' || c == 'w' || c == 'd') {
            out.translations += c;
        } else {
            return false;
        }
    }
    return true;
}

void addTranslationSymbols(const std::string& symbols, Rational t[3]) {
    const Rational h{1, 2}, q{1, 4};
    for (char c : symbols) {
        switch (c) {
            case 'a': t[0] = t[0] + h; break;
            case 'b': t[1] = t[1] + h; break;
            case 'c': t[2] = t[2] + h; break;
            case 'n': t[0] = t[0] + h; t[1] = t[1] + h; t[2] = t[2] + h; break;
            case 'u': t[0] = t[0] + q; break;
            case 'v': t[1] = t[1] + q; break;
            case 'w': t[2] = t[2] + q; break;
            case 'd': t[0] = t[0] + q; t[1] = t[1] + q; t[2] = t[2] + q; break;
            default: break;
        }
    }
}

std::vector<std::string_view> splitBlanks(std::string_view s) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ') ++i;
        if (i > start) tokens.push_back(s.substr(start, i - start));
    }
    return tokens;
}

// ---- Rational coordinate triplets ------------------------------------------------------------

bool parseRationalTriplet(std::string_view text, Rational rows[9], Rational t[3]) {
    for (int i = 0; i < 9; ++i) rows[i] = {};
    for (int i = 0; i < 3; ++i) t[i] = {};
    int row = 0;
    std::size_t i = 0;
    const auto readInt = [&](std::int64_t& value) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + (text[i] - '0');
            if (value > 1000000) return false;
            ++i;
        }
        return true;
    };
    const auto letter = [](char c) { return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1; };
    bool termEmpty = true;
    while (true) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size() || text[i] == ',') {
            if (termEmpty) return false;
            ++row;
            termEmpty = true;
            if (i >= text.size()) break;
            if (row > 2) return false;
            ++i;
            continue;
        }
        Rational sign{1, 1};
        if (text[i] == '+' || text[i] == '-') {
            if (text[i] == '-') sign = {-1, 1};
            ++i;
        } else if (!termEmpty) {
            return false;  // pieces after the first need a sign
        }
        if (i < text.size() && letter(text[i]) >= 0) {
            rows[3 * row + letter(text[i])] = rows[3 * row + letter(text[i])] + sign;
            ++i;
        } else {
            std::int64_t n = 0, d = 1;
            if (!readInt(n)) return false;
            if (i < text.size() && text[i] == '/') {
                ++i;
                if (!readInt(d) || d == 0) return false;
            }
            const Rational value = sign * makeRational(n, d);
            if (i < text.size() && text[i] == '*') ++i;
            if (i < text.size() && letter(text[i]) >= 0) {
                rows[3 * row + letter(text[i])] = rows[3 * row + letter(text[i])] + value;
                ++i;
            } else if (i > 0 && text[i - 1] == '*') {
                return false;
            } else {
                t[row] = t[row] + value;
            }
        }
        termEmpty = false;
    }
    return row == 3;
}

// ---- The generation rule ---------------------------------------------------------------------

struct RationalSetting {
    std::vector<Affine> primitive;
    std::vector<Vector3> lattice;  // non-zero lattice translations in their order
};

bool generateUnsuffixed(std::string_view symbol, RationalSetting& out) {
    const std::vector<std::string_view> tokens = splitBlanks(symbol);
    if (tokens.empty()) return false;
    std::string_view latticeToken = tokens[0];
    bool centrosymmetric = false;
    if (!latticeToken.empty() && latticeToken[0] == '-') {
        centrosymmetric = true;
        latticeToken.remove_prefix(1);
    }
    if (latticeToken.size() != 1 || !latticeTranslations(latticeToken[0], out.lattice)) return false;

    Rational inversionTranslation[3];
    std::vector<Affine> generators;
    int previousOrder = 0;
    char previousAxis = 'z';
    for (std::size_t k = 1; k < tokens.size(); ++k) {
        MatrixSymbol m;
        if (!parseMatrixSymbol(tokens[k], m)) return false;
        const std::size_t position = k - 1;
        if (m.order == 1 && m.improper) {
            // "-1n" and kin: an inversion with that translation, not a generator.
            centrosymmetric = true;
            addTranslationSymbols(m.translations, inversionTranslation);
            continue;
        }
        char axis = m.axis;
        if (axis == 0) {
            if (position == 0) {
                axis = 'z';
            } else if (position == 1 && m.order == 2) {
                if (previousOrder == 2 || previousOrder == 4) axis = 'x';
                else if (previousOrder == 3 || previousOrder == 6) axis = '\'';
            } else if (position == 2 && m.order == 3) {
                axis = '*';
            }
            if (axis == 0 && m.order != 1) return false;
        }
        const char reference = (previousAxis == 'x' || previousAxis == 'y') ? previousAxis : 'z';
        int rotation[9];
        if (!rotationMatrix(m.order, axis, reference, rotation)) return false;
        Affine g;
        for (int i = 0; i < 9; ++i) g.r[i] = {m.improper ? -rotation[i] : rotation[i], 1};
        addTranslationSymbols(m.translations, g.t);
        if (m.screw != 0) {
            const int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
            if (a < 0) return false;  // screws only along principal axes
            g.t[a] = g.t[a] + makeRational(m.screw, m.order);
        }
        reduceTranslation(g);
        generators.push_back(g);
        previousOrder = m.order;
        if (axis == 'x' || axis == 'y' || axis == 'z') previousAxis = axis;
    }

    std::vector<Affine>& list = out.primitive;
    list.push_back(identity());
    const auto hasRotation = [&list](const Affine& a) {
        for (const Affine& b : list)
            if (sameRotation(a, b)) return true;
        return false;
    };
    for (const Affine& g : generators) {
        if (hasRotation(g)) continue;
        list.push_back(g);
        std::size_t i = list.size() - 1, j = 1;
        while (true) {
            if (j > i) {
                ++i;
                j = 1;
            }
            if (i == list.size()) break;
            if (list.size() > 48) return false;  // not a crystallographic point group
            Affine p = multiply(list[j], list[i]);
            reduceTranslation(p);
            if (!hasRotation(p)) list.push_back(p);
            ++j;
        }
    }
    if (centrosymmetric) {
        Affine inversion;
        for (int i = 0; i < 9; ++i) inversion.r[i] = {(i % 4 == 0) ? -1 : 0, 1};
        for (int i = 0; i < 3; ++i) inversion.t[i] = inversionTranslation[i];
        const std::size_t n = list.size();
        for (std::size_t s = 0; s < n; ++s) {
            Affine p = multiply(inversion, list[s]);
            reduceTranslation(p);
            list.push_back(p);
        }
    }
    return list.size() <= 48;
}

// ---- Change of basis -------------------------------------------------------------------------

bool lessVector(const Vector3& a, const Vector3& b) {
    for (int i = 0; i < 3; ++i) {
        if (a.v[i] < b.v[i]) return true;
        if (b.v[i] < a.v[i]) return false;
    }
    return false;
}

bool sameVector(const Vector3& a, const Vector3& b) {
    return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
}

// Moves the setting into the basis x' = P·x + p: each operation becomes (P, p)(W, w)(P, p)⁻¹, the
// lattice the closure of the images of the old lattice and centring vectors, modulo 1.
bool changeBasis(const Affine& basis, RationalSetting& setting) {
    Affine inverse;
    if (!invert(basis, inverse)) return false;
    for (Affine& op : setting.primitive) {
        op = multiply(multiply(basis, op), inverse);
        for (const Rational& r : op.r)
            if (r.d != 1) return false;  // the basis does not fit the group
        reduceTranslation(op);
    }
    std::vector<Vector3> generators;
    for (const Vector3& c : setting.lattice) generators.push_back(c);
    for (int axis = 0; axis < 3; ++axis) {
        Vector3 e;
        e.v[axis] = {1, 1};
        generators.push_back(e);
    }
    std::vector<Vector3> lattice{Vector3{}};  // closure under addition modulo 1, origin first
    for (std::size_t k = 0; k < lattice.size() || k == 0; ++k) {
        for (const Vector3& g : generators) {
            Vector3 image;
            for (int i = 0; i < 3; ++i) {
                Rational s;
                for (int j = 0; j < 3; ++j) s = s + basis.r[3 * i + j] * g.v[j];
                image.v[i] = reduced(s + lattice[k].v[i]);
            }
            bool known = false;
            for (const Vector3& l : lattice) known = known || sameVector(l, image);
            if (!known) lattice.push_back(image);
            if (lattice.size() > 8) return false;  // more than any listed cell needs
        }
    }
    std::sort(lattice.begin() + 1, lattice.end(), lessVector);
    setting.lattice.assign(lattice.begin() + 1, lattice.end());
    return true;
}

}  // namespace

bool parseAffineTriplet(std::string_view text, double rows[9], double translation[3]) {
    Rational r[9], t[3];
    if (!parseRationalTriplet(text, r, t)) return false;
    for (int i = 0; i < 9; ++i) rows[i] = toDouble(r[i]);
    for (int i = 0; i < 3; ++i) translation[i] = toDouble(t[i]);
    return true;
}

bool generateHallSetting(std::string_view hallSymbol, HallSettingOperations& out) {
    out = {};
    std::string_view base = hallSymbol;
    std::string_view suffix;
    if (const std::size_t open = hallSymbol.find('('); open != std::string_view::npos) {
        const std::size_t close = hallSymbol.find(')', open);
        if (close == std::string_view::npos || close + 1 != hallSymbol.size()) return false;
        base = hallSymbol.substr(0, open);
        suffix = hallSymbol.substr(open + 1, close - open - 1);
    }
    RationalSetting setting;
    if (!generateUnsuffixed(base, setting)) return false;

    if (!suffix.empty()) {
        Affine basis = identity();
        if (suffix.find(',') == std::string_view::npos) {
            // Origin shift in twelfths: new coordinates = old + shift.
            const std::vector<std::string_view> parts = splitBlanks(suffix);
            if (parts.size() != 3) return false;
            for (int i = 0; i < 3; ++i) {
                std::int64_t value = 0;
                std::string_view p = parts[i];
                bool negative = false;
                if (!p.empty() && p[0] == '-') {
                    negative = true;
                    p.remove_prefix(1);
                }
                if (p.empty() || p.size() > 3) return false;
                for (char c : p) {
                    if (c < '0' || c > '9') return false;
                    value = value * 10 + (c - '0');
                }
                basis.t[i] = makeRational(negative ? -value : value, 12);
            }
        } else if (!parseRationalTriplet(suffix, basis.r, basis.t)) {
            return false;
        }
        if (!changeBasis(basis, setting)) return false;
    }

    for (const Affine& op : setting.primitive) out.primitiveOperations.push_back(toOperation(op));
    std::vector<Affine> all = setting.primitive;
    for (const Vector3& c : setting.lattice)
        for (const Affine& op : setting.primitive) {
            Affine shifted = op;
            for (int i = 0; i < 3; ++i) shifted.t[i] = reduced(op.t[i] + c.v[i]);
            all.push_back(shifted);
        }
    if (all.size() > 192) return false;
    for (const Affine& op : all) {
        out.operations.push_back(toOperation(op));
        Affine inverse;
        invert(op, inverse);  // rotations of a group are never singular
        out.inverseOperations.push_back(toOperation(inverse));
    }
    return true;
}

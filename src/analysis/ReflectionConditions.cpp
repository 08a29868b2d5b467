// Index: condition tests · classes · rows · derivation.
#include "analysis/ReflectionConditions.h"

#include <vector>   // derivation samples

namespace {

bool divides(std::int64_t n, std::int64_t value)
{
    return value % n == 0;
}

bool even(std::int64_t value)
{
    return divides(2, value);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Condition tests
// ---------------------------------------------------------------------------------------------

bool testReflectionCondition(std::uint8_t type, std::int32_t h32, std::int32_t k32, std::int32_t l32)
{
    // In 64 bits, so that sums of two extreme indices cannot wrap.
    const std::int64_t h = h32, k = k32, l = l32;
    using T = ReflectionConditionType;
    switch (static_cast<T>(type)) {
    case T::None: return true;
    case T::HEven: return even(h);
    case T::KEven: return even(k);
    case T::LEven: return even(l);
    case T::KPlusLEven: return even(k + l);
    case T::HPlusLEven: return even(h + l);
    case T::HPlusKEven: return even(h + k);
    case T::AllEvenOrAllOdd: return even(h + k) && even(k + l);
    case T::KPlusL4n: return divides(4, k + l);
    case T::HPlusL4n: return divides(4, h + l);
    case T::HPlusK4n: return divides(4, h + k);
    case T::TwoHPlusLEven: return even(2 * h + l);
    case T::TwoHPlusL4n: return divides(4, 2 * h + l);
    case T::HPlusKPlusLEven: return even(h + k + l);
    case T::MinusHPlusKPlusL3n: return divides(3, -h + k + l);
    case T::HMinusKPlusL3n: return divides(3, h - k + l);
    case T::H4n: return divides(4, h);
    case T::K4n: return divides(4, k);
    case T::L3n: return divides(3, l);
    case T::L4n: return divides(4, l);
    case T::L6n: return divides(6, l);
    case T::DescendingMagnitudes: return (h < 0 ? -h : h) >= (k < 0 ? -k : k) && (k < 0 ? -k : k) >= (l < 0 ? -l : l);
    case T::TwoHPlusKEven: return even(2 * h + k);
    case T::TwoHPlusK4n: return divides(4, 2 * h + k);
    case T::HPlusTwoKEven: return even(h + 2 * k);
    case T::HPlusTwoK4n: return divides(4, h + 2 * k);
    case T::HAndKEven: return even(h) && even(k);
    case T::KAndLEven: return even(k) && even(l);
    case T::HAndLEven: return even(h) && even(l);
    case T::KAndLEvenKPlusL4n: return even(k) && even(l) && divides(4, k + l);
    case T::HAndLEvenHPlusL4n: return even(h) && even(l) && divides(4, h + l);
    case T::HAndKEvenHPlusK4n: return even(h) && even(k) && divides(4, h + k);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Classes and rows
// ---------------------------------------------------------------------------------------------

std::uint16_t reflectionClassesOf(const MillerIndex& index)
{
    const std::int32_t h = index[0], k = index[1], l = index[2];
    const auto bit = [](ReflectionClass c) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(c)); };
    std::uint16_t classes = bit(ReflectionClass::Indexhkl);
    // Classes 0 to 6 by the bit pattern (h ≠ 0, k ≠ 0, l ≠ 0) minus one, and every one of them
    // whose zero pattern the reflection's includes: (0, 0, l) lies in 0kl and h0l as well.
    const unsigned pattern = (h != 0 ? 4u : 0u) | (k != 0 ? 2u : 0u) | (l != 0 ? 1u : 0u);
    for (unsigned p = 1; p < 7; ++p)
        if ((pattern & ~p) == 0)
            classes |= static_cast<std::uint16_t>(1u << (p - 1));
    if (h == 0 && k == l)
        classes |= bit(ReflectionClass::Index0kk);
    if (l == 0 && h == k)
        classes |= bit(ReflectionClass::Indexhh0);
    if (h == k)
        classes |= bit(ReflectionClass::Indexhhl);
    if (k == 0 && h == l)
        classes |= bit(ReflectionClass::Indexh0h);
    if (k == l)
        classes |= bit(ReflectionClass::Indexhkk);
    if (h == l)
        classes |= bit(ReflectionClass::Indexhkh);
    if (h == k && k == l)
        classes |= bit(ReflectionClass::Indexhhh);
    return classes;
}

bool passesConditionRow(const ReflectionConditionRow& row, const MillerIndex& h)
{
    const std::uint16_t classes = reflectionClassesOf(h);
    for (int c = 0; c < kReflectionClassCount; ++c)
        if ((classes >> c & 1u) != 0 && !testReflectionCondition(row[static_cast<std::size_t>(c)], h[0], h[1], h[2]))
            return false;
    return true;
}

bool passesConditionRow(const ReflectionConditionRow& row, const ReflectionSymmetry& symmetry, const MillerIndex& h)
{
    for (std::size_t r = 0; r < symmetry.rotationCount(); ++r) {
        const MillerIndex g = symmetry.image(h, r);
        if (!passesConditionRow(row, g) || !passesConditionRow(row, {-g[0], -g[1], -g[2]}))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Derivation
// ---------------------------------------------------------------------------------------------

namespace {

// Every condition type and every absence is periodic in each index with a period dividing 12
// (translations are multiples of 1/4 or 1/6; conditions test divisibility by 2, 3, 4 or 6), so
// the 13 values −6 … 6 of each index decide a class as well as all integers would.
constexpr std::int32_t kSampleRange = 6;

// Classes from the general to the special ones: the integral reflections, the zones, the rows.
// A reflection's classes are then all visited before the last one it belongs to.
constexpr ReflectionClass kDerivationOrder[kReflectionClassCount] = {
    ReflectionClass::Indexhkl, ReflectionClass::Index0kl, ReflectionClass::Indexh0l, ReflectionClass::Indexhk0,
    ReflectionClass::Indexhhl, ReflectionClass::Indexhkk, ReflectionClass::Indexhkh, ReflectionClass::Index00l,
    ReflectionClass::Index0k0, ReflectionClass::Indexh00, ReflectionClass::Index0kk, ReflectionClass::Indexhh0,
    ReflectionClass::Indexh0h, ReflectionClass::Indexhhh,
};

// Of several types that remove the same reflections of a class, the first in this list is
// written: single indices before sums, the way International Tables words them.
constexpr std::uint8_t kTypePreference[] = {0,  1,  2,  3,  16, 17, 19, 18, 20, 4,  5,  6,  13, 7,  14, 15,
                                            8,  9,  10, 11, 12, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

struct Sample {
    MillerIndex h;
    std::uint16_t classes = 0;
    bool absent = false;
    bool removed = false;   // by a class derived so far
};

std::vector<Sample> derivationSamples(const ReflectionSymmetry& symmetry)
{
    std::vector<Sample> samples;
    for (std::int32_t h = -kSampleRange; h <= kSampleRange; ++h)
        for (std::int32_t k = -kSampleRange; k <= kSampleRange; ++k)
            for (std::int32_t l = -kSampleRange; l <= kSampleRange; ++l) {
                if (h == 0 && k == 0 && l == 0)
                    continue;
                const MillerIndex index{h, k, l};
                samples.push_back({index, reflectionClassesOf(index), symmetry.isSystematicallyAbsent(index), false});
            }
    return samples;
}

// The type for class c: it must keep every allowed member of the class; of those, the first (by
// preference) that removes every absent member still left, else the one that removes the most.
// What a class cannot say (in P 4 c c the absent (h, −h, l), l odd, which no class tests) is left
// to the class of an equivalent reflection.
std::uint8_t deriveClassCondition(std::vector<Sample>& samples, ReflectionClass c)
{
    const unsigned bit = static_cast<unsigned>(c);
    std::uint8_t best = 0;
    std::size_t bestRemoved = 0;
    std::size_t left = 0;
    for (const Sample& s : samples)
        if ((s.classes >> bit & 1u) != 0 && s.absent && !s.removed)
            ++left;
    if (left == 0)
        return 0;
    for (const std::uint8_t type : kTypePreference) {
        bool keepsAllowed = true;
        std::size_t removed = 0;
        for (const Sample& s : samples) {
            if ((s.classes >> bit & 1u) == 0)
                continue;
            const bool passes = testReflectionCondition(type, s.h[0], s.h[1], s.h[2]);
            if (!s.absent && !passes) {
                keepsAllowed = false;
                break;
            }
            if (s.absent && !s.removed && !passes)
                ++removed;
        }
        if (!keepsAllowed || removed <= bestRemoved)
            continue;
        best = type;
        bestRemoved = removed;
        if (removed == left)
            break;
    }
    for (Sample& s : samples)
        if ((s.classes >> bit & 1u) != 0 && !testReflectionCondition(best, s.h[0], s.h[1], s.h[2]))
            s.removed = true;
    return best;
}

} // namespace

ReflectionConditionRow reflectionConditionMask(SpaceGroupCode code)
{
    ReflectionConditionRow row{};
    if (code == 0 || findSpaceGroupSetting(code).code != code)
        return row;
    const ReflectionSymmetry symmetry(code);
    std::vector<Sample> samples = derivationSamples(symmetry);
    for (const ReflectionClass c : kDerivationOrder)
        row[static_cast<std::size_t>(c)] = deriveClassCondition(samples, c);
    return row;
}

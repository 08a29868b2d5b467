// Point-group names and the Schoenflies decision tree over a finished search's operation list.
#include "coordination/PointGroup.h"

#include <array>    // the name table
#include <cstddef>  // std::size_t

#include "coordination/PointGroupFinder.h"  // PointGroupFinder, SymmetryElementKind

namespace {

// Indexed by the PointGroup value, so the order must match the enum. Slot 0 repeats "C1" for
// Undetermined.
constexpr std::array<std::string_view, kPointGroupCount> kNames = {
    "C1",   "C1",   "C2",   "C3",   "C4",   "C5",   "C6",   "C7",   "C8",   "C9",   "C10",  "C11",
    "C12",  "D2",   "D3",   "D4",   "D5",   "D6",   "D7",   "D8",   "D9",   "D10",  "D11",  "D12",
    "C2v",  "C3v",  "C4v",  "C5v",  "C6v",  "C7v",  "C8v",  "C9v",  "C10v", "C11v", "C12v", "Cs",
    "C2h",  "C3h",  "C4h",  "C5h",  "C6h",  "C7h",  "C8h",  "C9h",  "C10h", "C11h", "C12h", "Ci",
    "S4",   "S6",   "S8",   "S10",  "S12",  "D2h",  "D3h",  "D4h",  "D5h",  "D6h",  "D7h",  "D8h",
    "D9h",  "D10h", "D11h", "D12h", "D2d",  "D3d",  "D4d",  "D5d",  "D6d",  "D7d",  "D8d",  "D9d",
    "D10d", "D11d", "D12d", "T",    "Td",   "Th",   "O",    "Oh",   "I",    "Ih",   "C∞v",  "D∞h",
    "SO(3)",
};

constexpr std::uint32_t kHighestFamilyOrder = 12;

// Member n of a family whose order-2 member is `familyOrderTwo` (Cn: C2, Dn: D2, …); Undetermined
// above the orders the table holds.
PointGroup familyMember(PointGroup familyOrderTwo, std::uint32_t n)
{
    // Without this bound the sum runs into the next family: C2 with n = 13 gives index 13, which
    // is D2.
    if (n > kHighestFamilyOrder) return PointGroup::Undetermined;
    // Needs n ≥ 2, which the n == 1 branch of the caller ensures. D2h with n = 4 gives 53 + 4 − 2
    // = 55, D4h.
    return static_cast<PointGroup>(static_cast<std::uint32_t>(familyOrderTwo) + n - 2);
}

} // namespace

std::string_view pointGroupName(PointGroup group)
{
    const auto index = static_cast<std::size_t>(group);
    return index >= 1 && index < kNames.size() ? kNames[index] : kNames[1];
}

PointGroup classifyPointGroup(PointGroupFinder& finder, bool linear)
{
    const bool inversion = finder.inversion != 0;
    // Returns before the counts are written. A single atom counts as linear and maps onto itself
    // under inversion, so it gets D∞h.
    if (linear) return inversion ? PointGroup::DInfinityH : PointGroup::CInfinityV;

    std::uint32_t n = 1;
    std::int32_t mirrors = 0, impropers = 0;
    for (const SymmetryElement& e : finder.elements) {
        if (e.kind == SymmetryElementKind::ProperRotation && e.order > n) n = e.order;
        if (e.kind == SymmetryElementKind::MirrorPlane) ++mirrors;
        // Counts operations, not axes: S4 and S4^3 about one axis add two.
        if (e.kind == SymmetryElementKind::ImproperRotation) ++impropers;
    }
    finder.principalOrder = n;
    finder.mirrorCount = mirrors;
    finder.improperCount = impropers;
    const auto axesOf = [&](std::uint32_t order) {
        std::uint32_t count = 0;
        // Power 1 makes each axis count once per order, as C4^3 is a separate entry about the same
        // axis.
        for (const SymmetryElement& e : finder.elements)
            if (e.kind == SymmetryElementKind::ProperRotation && e.order == order && e.power == 1) ++count;
        return count;
    };

    if (n == 1) {
        if (mirrors > 0) return PointGroup::Cs;
        return inversion ? PointGroup::Ci : PointGroup::C1;
    }
    // More than two principal axes: a cubic or icosahedral group.
    if (n >= 3 && axesOf(n) > 2) {
        // Inversion is asked first because Th has mirrors too.
        if (n == 3) return inversion ? PointGroup::Th : (mirrors > 0 ? PointGroup::Td : PointGroup::T);
        if (n == 4) return inversion ? PointGroup::Oh : PointGroup::O;
        if (n == 5) return inversion ? PointGroup::Ih : PointGroup::I;
    }
    const bool even = n % 2 == 0;
    // For even n the principal axis adds its own C2, so D4 counts five; C4 alone counts one and
    // fails.
    if (axesOf(2) >= n) {
        if (mirrors == 0) return familyMember(PointGroup::D2, n);
        // The inversion tells Dnh from Dnd, with the roles swapped for odd n.
        const bool horizontal = even ? inversion : !inversion;
        return familyMember(horizontal ? PointGroup::D2h : PointGroup::D2d, n);
    }
    // C2h has no improper entry, since its S2 is the inversion flag; C3h has S3 but no inversion.
    if (mirrors > 0) return familyMember(impropers > 0 || inversion ? PointGroup::C2h : PointGroup::C2v, n);
    // The proper order is half the improper one: S4 arrives with n = 2. Past n = 6 the offset
    // would reach D2h.
    if (impropers > 0 && n <= 6) return familyMember(PointGroup::S4, n);
    return familyMember(PointGroup::C2, n);
}

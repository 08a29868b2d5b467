/*
 * Decides from two elements, their distance and the settings' thresholds whether a pair is bonded
 * and as what type, and which end of a dative bond is the cation. The lookup tables are filled
 * once during static initialisation and only read afterwards, indexed by the element number masked
 * to 7 bits. Pairs are sorted into classes in a fixed order, hydrogen first, then two metals, then
 * metal with non-metal, then the rest, and each class is judged by estimated bond valence or by
 * the sum of covalent radii.
 */
#include "chemistry/BondRule.h"

#include <cmath>  // std::exp

#include "chemistry/BondValenceEstimates.h"     // estimateBondValenceR0
#include "settings/BondDeterminationSettings.h"    // Scene::BondDeterminationSettings
#include "settings/atomic/ElementTable.h"              // IUPAC groups

namespace {

// Single-bond covalent radii (Å), Z = 1 to 118.
constexpr float kCovalentRadius[118] = {
    0.31f, 0.28f, 1.28f, 0.96f, 0.84f, 0.76f, 0.71f, 0.66f, 0.57f, 0.58f,
    1.66f, 1.41f, 1.21f, 1.11f, 1.07f, 1.05f, 1.02f, 1.06f,
    2.03f, 1.76f, 1.70f, 1.60f, 1.53f, 1.39f, 1.39f, 1.32f, 1.26f, 1.24f, 1.32f, 1.22f, 1.22f, 1.20f, 1.19f,
    1.20f, 1.20f, 1.16f,
    2.20f, 1.95f, 1.90f, 1.75f, 1.64f, 1.54f, 1.47f, 1.46f, 1.42f, 1.39f, 1.45f, 1.44f, 1.42f, 1.39f, 1.39f,
    1.38f, 1.39f, 1.40f,
    2.44f, 2.15f, 2.07f, 2.04f, 2.03f, 2.01f, 1.99f, 1.98f, 1.98f, 1.96f, 1.94f, 1.92f, 1.92f, 1.89f, 1.90f,
    1.87f, 1.87f, 1.75f, 1.70f, 1.62f, 1.51f, 1.44f, 1.41f, 1.36f, 1.36f, 1.32f, 1.45f, 1.46f, 1.48f, 1.40f,
    1.50f, 1.50f,
    2.60f, 2.21f, 2.15f, 2.06f, 2.00f, 1.96f, 1.90f, 1.87f, 1.80f, 1.69f,
    1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f,
    1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f, 1.60f,
};

// The ranges set the border of the metal rules: tin (50) and bismuth (83) count as metals,
// germanium (32), antimony (51) and polonium (84) do not.
constexpr bool isBondMetal(unsigned z)
{
    return z == 3 || z == 4 || z == 11 || z == 12 || z == 13 || (z >= 19 && z <= 31) || (z >= 37 && z <= 50) ||
           (z >= 55 && z <= 83) || (z >= 87 && z <= 112);
}

constexpr float kElectronegativity[118] = {
    3.04f, 4.42f, 2.17f, 2.42f, 3.04f, 3.15f, 3.56f, 3.78f, 4.00f, 4.44f,
    2.15f, 2.39f, 2.52f, 2.82f, 3.16f, 3.44f, 3.50f, 3.57f,
    2.07f, 2.20f, 2.35f, 2.23f, 2.08f, 2.12f, 2.20f, 2.32f, 2.34f, 2.32f, 2.86f, 2.26f, 2.43f, 2.79f, 3.15f,
    3.37f, 3.45f, 3.37f,
    2.07f, 2.13f, 2.52f, 2.05f, 2.59f, 2.47f, 2.82f, 2.68f, 2.65f, 2.70f, 2.88f, 2.36f, 2.29f, 2.68f, 3.05f,
    3.14f, 3.20f, 3.12f,
    1.97f, 2.02f, 2.49f, 2.61f, 2.24f, 2.11f, 2.24f, 1.90f, 1.81f, 2.40f, 2.29f, 2.07f, 2.12f, 2.02f, 2.03f,
    1.78f, 2.68f, 2.01f, 2.32f, 2.42f, 2.59f, 2.72f, 2.79f, 2.98f, 2.81f, 2.92f, 2.26f, 2.62f, 2.69f, 2.85f,
    3.04f, 3.04f,
    2.01f, 2.15f, 2.22f, 2.62f, 2.33f, 2.45f, 2.35f, 2.22f, 2.28f, 2.31f, 2.08f, 2.18f, 2.29f, 2.38f, 2.47f,
    2.06f, 2.10f, 2.27f, 2.38f, 2.51f, 2.48f, 2.52f, 2.66f, 2.73f, 2.83f, 3.03f, 2.49f, 2.57f, 2.21f, 2.42f,
    2.61f, 2.59f,
};

// There are 128 entries so that an index masked with 127 always fits; those above 118 keep their
// defaults.
std::array<ElementBondRow, 128> makeBondTable()
{
    std::array<ElementBondRow, 128> t{};
    t[0].covalentRadius = 0.25f;
    for (unsigned z = 1; z <= 118; ++z) {
        t[z].covalentRadius = kCovalentRadius[z - 1];
        t[z].isHydrogen = z == 1 ? 1 : 0;
        t[z].isMetal = isBondMetal(z) ? 1 : 0;
        t[z].group = elementRow(z).group;
    }
    return t;
}

// Element 0 and the entries above 118 stay at 0, below every real element, so an atom of unknown
// element sorts as the least electronegative.
std::array<float, 128> makeElectronegativityTable()
{
    std::array<float, 128> t{};
    for (unsigned z = 1; z <= 118; ++z)
        t[z] = kElectronegativity[z - 1];
    return t;
}

// The table is allocated once and never freed, so the reference stays usable while other statics
// are destroyed. Both orders of a pair are filled separately, and row and column 0 stay zero.
const BondValenceR0Table& makeR0Table()
{
    static const BondValenceR0Table* table = [] {
        auto* t = new BondValenceR0Table{};
        for (unsigned a = 1; a <= 118; ++a)
            for (unsigned b = 1; b <= 118; ++b)
                (*t)[a][b] = static_cast<float>(
                    estimateBondValenceR0(static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)));
        return t;
    }();
    return *table;
}

}  // namespace

// Static initialisers in other source files must not read these tables, as they may run before the
// tables are filled.
const std::array<ElementBondRow, 128> elementBondTable = makeBondTable();
const std::array<float, 128> electronegativityTable = makeElectronegativityTable();
const BondValenceR0Table& bondValenceR0Table = makeR0Table();

int bondTypeForPair(std::uint8_t z1, std::uint8_t z2, const Scene::BondDeterminationSettings& s, float d,
                    BondPairContext context)
{
    if (context.alternatives)
        return kNoBond;   // two alternatives of one disordered part never coexist
    const unsigned e1 = z1 & 127u;
    const unsigned e2 = z2 & 127u;
    if (e1 == 0 || e2 == 0)
        return kNoBond;   // an atom of no known element (a dummy, a "Q" peak) has no radius to judge

    const ElementBondRow& a = elementBondTable[e1];
    const ElementBondRow& b = elementBondTable[e2];
    // Bond valence exp((r0 - d) / 0.37): 1 at d = r0, and about 0.37 when the pair is 0.37 Å
    // longer. A pair without a positive r0 gets 0 and so fails any positive threshold.
    const auto valence = [&] {
        const float r0 = bondValenceR0Table[e1][e2];
        return r0 > 0.0f ? std::exp((r0 - d) * 2.7027028f) : 0.0f;
    };
    // Two carbons pass up to 0.76 + 0.76 = 1.52 Å plus thrCov, the limit included.
    const auto covalent = [&] { return d <= a.covalentRadius + b.covalentRadius + s.thrCov; };
    // Exactly one hydrogen. Two hydrogens pass all the class tests below and end at the covalent
    // test on the last line.
    if (a.isHydrogen != b.isHydrogen) {
        const float v = valence();
        if (v >= s.thrHydrogen)
            return ruleType(BondType::Single);
        // Too weak for a single bond, the contact can still be a hydrogen bond, but only to a
        // partner of groups 15 to 17: H···O is tested further, H···C is dropped.
        const std::uint8_t g = a.isHydrogen ? b.group : a.group;
        if (g < 15 || g > 17)
            return kNoBond;
        return v >= s.thrHBond ? ruleType(BondType::Hydrogen) : kNoBond;
    }
    if (a.isMetal && b.isMetal) {
        if (a.group <= 3 || b.group <= 3)
            return kNoBond;
        // Two late metals, such as gold with gold, are decided here by valence alone and never
        // reach the radius test. One late metal with a middle one, such as gold with iron, goes on
        // to it.
        if (a.group >= 10 && b.group >= 10)
            return valence() >= s.thrMetallophilic ? ruleType(BondType::Metallophilic) : kNoBond;
        // Cations of one element sit at metal–metal distances in many oxides and halides (rutile,
        // corundum-type sesquioxides) without a bond between them.
        if (e1 == e2 && context.cation)
            return kNoBond;
        return covalent() ? ruleType(BondType::Single) : kNoBond;
    }
    // Carbon and others up to group 14 are judged by radii, later groups by valence: Ti–C takes
    // the first way, Ti–O the second.
    if (a.isMetal != b.isMetal) {
        const std::uint8_t g = a.isMetal ? b.group : a.group;
        if (g <= 14)
            return covalent() ? ruleType(BondType::Dative) : kNoBond;
        return valence() >= s.thrDative ? ruleType(BondType::Dative) : kNoBond;
    }
    return covalent() ? ruleType(BondType::Single) : kNoBond;
}

// Gives 0 when the first atom is the cation, 1 when the second is, and -1 when the pair has none.
// Na–Cl gives 0 and O–Ti gives 1, but a dative Ti–C gives -1 because carbon's group 14 is not
// taken as an anion.
int cationOfPair(std::uint8_t z1, std::uint8_t z2, int type)
{
    if (type != ruleType(BondType::Dative))
        return -1;
    const ElementBondRow& a = elementBondTable[z1 & 127u];
    const ElementBondRow& b = elementBondTable[z2 & 127u];
    if (a.isMetal == b.isMetal)
        return -1;
    const std::uint8_t anionGroup = a.isMetal ? b.group : a.group;
    if (anionGroup < 15 || anionGroup > 17)
        return -1;
    return a.isMetal ? 0 : 1;
}

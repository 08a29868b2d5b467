// The drawn-bond rule.
#include "scene/bonds/BondVisibility.h"

#include "scene/Components.h"          // Scene::RadiusComponent
#include "scene/Structure.h"           // Structure, its registry
#include "scene/atoms/AtomVisibility.h"  // isHydrogenAtom
#include "scene/bonds/BondEntity.h"    // BondEntity (no-lock getters)
#include "scene/bonds/BondType.h"      // BondType

// With hydrogens shown, the answer comes without looking at either end. With them hidden, one
// hydrogen end is enough to drop the bond: C–H goes, C–C stays.
bool isBondShown(const BondEntity& bond, bool hydrogenHidden)
{
    if (!hydrogenHidden)
        return true;
    const Structure& structure = *bond.structure;
    return !isHydrogenAtom(structure, bond.getAtomA()) && !isHydrogenAtom(structure, bond.getAtomB());
}

float drawnBondRadius(const Structure& structure, entt::entity bond, float bondScale)
{
    const auto* radius = structure.registry.try_get<Scene::RadiusComponent>(bond);
    return (radius != nullptr ? radius->radius : 0.0f) * bondScale;
}

bool bondHalvesAlike(const ColorRgba& first, const ColorRgba& second)
{
    const float dr = first.r - second.r, dg = first.g - second.g, db = first.b - second.b, da = first.a - second.a;
    // Alpha counts like the other channels. The bound is a distance of 0.0001, so a step of 1/255
    // in one channel (squared about 0.000015) already makes the halves differ.
    return dr * dr + dg * dg + db * db + da * da < 1e-8f;
}

unsigned bondLineCount(std::uint8_t type, bool multipleBondsShown)
{
    if (!multipleBondsShown)
        return 1;
    switch (bondType(type)) {
    case BondType::Double: return 2;
    case BondType::Triple: return 3;
    // Quadruple and quintuple bonds also fall here and get one line.
    default: return 1;
    }
}

bool isDrawnByModelMatrix(unsigned lines, unsigned fragments, bool halvesAlike)
{
    return lines == 1 && fragments < 2 && halvesAlike;
}

bool isBondDrawn(unsigned lines, unsigned fragments, bool halvesAlike)
{
    // With 0 fragments, a double bond shown as 2 lines yields nothing, while a one-line bond in
    // one colour is still drawn.
    return fragments > 0 || isDrawnByModelMatrix(lines, fragments, halvesAlike);
}

#include "chemistry/CreatePolyhedraCommand.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <shared_mutex>
#include <string>

#include <fmt/format.h>

#include "chemistry/BondManager.h"
#include "chemistry/PeriodicConnectivity.h"
#include "scene/PoolResortCommands.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/Components.h"
#include "scene/bonds/BondType.h"   // BondType
#include "scene/polyhedra/ConvexHull.h"
#include "scene/EntityLists.h"
#include "scene/polyhedra/PolyhedronEntity.h"
#include "scene/Structure.h"
#include "scene/contexts/StructureContexts.h"
#include "settings/atomic/ElementTable.h"

bool isCoordinationIncomplete(Structure& structure, const std::vector<entt::entity>& unitCellAtoms,
                              entt::entity centre)
{
    const std::size_t bonds = structure.bondManager->bondsOfAtom(centre).size();
    std::uint32_t centreId = 0;
    entt::entity counterpart = entt::null;
    {
        std::shared_lock hold(structure.lock);
        if (!structure.registry.valid(centre))
            return false;
        centreId = AtomEntity(&structure, centre).getAtomId();
        for (entt::entity u : unitCellAtoms)
            if (structure.registry.valid(u) && AtomEntity(&structure, u).getAtomId() == centreId) {
                counterpart = u;
                break;
            }
    }
    if (counterpart == entt::null)
        return false;
    const std::vector<PeriodicBondRecord> records = periodicBondsOfAtom(structure.periodicConnectivity, counterpart);
    const auto periodic = static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(),
                      [](const PeriodicBondRecord& r) { return bondType(r.type) != BondType::None; }));
    return bonds < periodic;
}

bool CreatePolyhedraCommand::execute(Structure& structure)
{
    const auto modeValue = static_cast<std::uint32_t>(mode);
    if (modeValue > 4)
        return true;
    std::uint32_t site = 0;
    std::uint8_t symop = 0;
    std::uint8_t element = 0;
    if (mode != PolyhedraCenterMode::MetalCenters && mode != PolyhedraCenterMode::SelectedAtoms) {
        std::shared_lock hold(structure.lock);
        if (!structure.registry.valid(atom))
            return true;
        const AtomEntity reference(&structure, atom);
        site = reference.getSiteId();
        symop = reference.getSymmetryOperationIndex();
        element = reference.getElement();
    }
    if ((mode == PolyhedraCenterMode::SymmetryIdenticalCopies || mode == PolyhedraCenterMode::SymmetryEquivalentCopies) &&
        site == 0)
        return true;

    // Centres.
    const EntityLists::List source = structure.entityLists.copyOf(
        mode == PolyhedraCenterMode::SelectedAtoms ? &EntityLists::selectedAtoms : &EntityLists::visibleAtoms);
    std::vector<entt::entity> centres;
    {
        std::shared_lock hold(structure.lock);
        for (entt::entity e : source) {
            if (!structure.registry.valid(e))
                continue;
            const AtomEntity a(&structure, e);
            bool keep = false;
            switch (mode) {
            case PolyhedraCenterMode::MetalCenters: keep = elementRow(a.getElement()).metal; break;
            case PolyhedraCenterMode::SelectedAtoms: keep = true; break;
            case PolyhedraCenterMode::SameElement: keep = a.getElement() == element; break;
            case PolyhedraCenterMode::SymmetryIdenticalCopies:
                keep = a.getSiteId() == site && a.getSymmetryOperationIndex() == symop;
                break;
            case PolyhedraCenterMode::SymmetryEquivalentCopies: keep = a.getSiteId() == site; break;
            }
            if (keep)
                centres.push_back(e);
        }
    }

    // Centres that already carry a polyhedron.
    if (!centres.empty()) {
        const EntityLists::List polyhedra = structure.entityLists.copyOf(&EntityLists::allPolyhedra);
        std::vector<entt::entity> taken;
        for (entt::entity p : polyhedra)
            taken.push_back(PolyhedronEntity(&structure, p).getCenterAtom());
        std::erase_if(centres, [&](entt::entity c) { return std::find(taken.begin(), taken.end(), c) != taken.end(); });
    }

    if (!centres.empty() && isValidPeriodicCell(structure)) {
        const EntityLists::List unitCellAtoms = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
        std::erase_if(centres, [&](entt::entity c) { return isCoordinationIncomplete(structure, unitCellAtoms, c); });
    }

    bool created = false;
    std::vector<std::array<float, 3>> positions;
    positions.reserve(16);
    for (entt::entity centre : centres) {
        positions.clear();
        const std::vector<entt::entity> bonds = structure.bondManager->bondsOfAtom(centre);
        std::array<float, 3> centrePosition{};
        ColorRgba colour{};
        std::string name;
        {
            std::shared_lock hold(structure.lock);
            if (!structure.registry.valid(centre))
                continue;
            for (entt::entity bond : bonds) {
                if (bond == entt::null || !structure.registry.valid(bond))
                    continue;
                const BondEntity b(&structure, bond);
                const entt::entity partner = b.getAtomA() == centre ? b.getAtomB() : b.getAtomA();
                if (partner == entt::null || !structure.registry.valid(partner))
                    continue;
                positions.push_back(AtomEntity(&structure, partner).getCoordinateF());
            }
            if (positions.size() < 4)
                continue;
            const AtomEntity c(&structure, centre);
            centrePosition = c.getCoordinateF();
            colour = c.getColor();
            const auto* tag = structure.registry.try_get<Scene::TagComponent>(centre);
            name = fmt::format("Polyhedron {:s}", tag ? tag->tag : std::string());
        }
        PolyhedronEntity polyhedron = structure.polyhedronManager.createPolyhedron();
        polyhedron.setCenterAtom(centre);
        {
            std::unique_lock hold(structure.lock);
            polyhedron.setPosition(centrePosition);
            buildPolyhedronHull(polyhedron, positions);
            colour.a = 0.5f;
            polyhedron.setColor(colour);
        }
        polyhedron.setTag(name);
        created = true;
    }

    if (created) {
        structure.entityLists.raiseResortLevel(ResortLevel::ResortPools);
        sortPoolsIfRequested(structure);
    }
    return true;
}

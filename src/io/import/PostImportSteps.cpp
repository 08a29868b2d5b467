// The post-import steps of the import driver, in their fixed order.
#include "io/import/PostImportSteps.h"

#include <mutex>    // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "analysis/UnitCellAxesCommand.h"  // UnitCellAxesCommand
#include "chemistry/BondDetermination.h"  // determineBondsOfStructure
#include "chemistry/BondNameCommand.h"   // BondNamesCommand
#include "crystal/LargeDisplacementCommand.h"  // LargeDisplacementCommand
#include "crystal/ReferenceAxesCommand.h"  // ReferenceAxesCommand
#include "crystal/ResetViewCommand.h"    // ResetViewCommand
#include "scene/PoolResortCommands.h"    // sortPoolsIfRequested
#include "chemistry/ExpandAsymmetricUnitCommand.h"  // ExpandAsymmetricUnitCommand
#include "crystal/UnitCellExpansion.h"   // DeriveAsymmetricUnitCommand
#include "crystal/WyckoffAssignment.h"   // UpdateFractionalCoordinatesCommand
#include "io/import/PostImportCommand.h"    // PostImportCommand
#include "scene/contexts/UnitCellContext.h" // isDisplacementIsotropic
#include "io/import/UniqueLabelsCommand.h"  // UniqueLabelsCommand
#include "scene/Components.h"            // Scene::CameraComponent
#include "scene/Structure.h"             // Structure
#include "scene/contexts/StructureContexts.h" // contexts, isValidPeriodicCell

namespace {

bool flag(const ImportFlags& flags, std::size_t byte)
{
    return flags[byte] != 0;
}

bool hasAtoms(Structure& structure, EntityLists::List EntityLists::*list)
{
    sortPoolsIfRequested(structure);
    return !structure.entityLists.copyOf(list).empty();
}

// Turns every reference-axes object onto the lattice (Cartesian axes without a periodic cell) and
// names the first one.
void orientReferenceAxes(Structure& structure)
{
    sortPoolsIfRequested(structure);
    const EntityLists::List axes = structure.entityLists.copyOf(&EntityLists::allAxes);
    if (axes.empty())
        return;
    ReferenceAxesCommand orient;
    orient.axesType = isValidPeriodicCell(structure) ? 1 : 0;
    orient.axes = entt::null;
    orient.allAxes = 1;
    (void)orient.execute(structure);
    EntityHandle(&structure, axes.front()).setTag("Reference Axes");
}

}  // namespace

void runPostImportSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults,
    const std::filesystem::path& path)
{
    // 1. A view to look through, framed on the next draw.
    bool hasCamera = false;
    {
        std::shared_lock hold(structure.lock);
        hasCamera = !structure.registry.view<Scene::CameraComponent>().empty();
    }
    if (!hasCamera) {
        CameraEntity camera;
        ensureActiveView(camera, structure.viewManager);
        getSceneContext(structure).resetZoomPending = 1;
    }
    sortPoolsIfRequested(structure);

    // 2. The structure is named after the file unless the file named it.
    if (!flag(flags, 29))
        getSceneContext(structure).name = path.stem().string();

    // 3. Unique labels on the atoms as the reader made them.
    if (!flag(flags, 1))
        (void)UniqueLabelsCommand().execute(structure);
    // 4. Fractional coordinates normalised when the file gave sites but not final coordinates.
    if (flag(flags, 5) && !flag(flags, 6))
        (void)UpdateFractionalCoordinatesCommand().execute(structure);

    // 5. Periodic steps.
    if (flag(flags, 7) && flag(flags, 9)) {
        // a. The asymmetric unit from the displayed atoms, unless the file gave its sites; sites
        // from the file with large displacements are drawn as spheres.
        if (!flag(flags, 5)) {
            (void)DeriveAsymmetricUnitCommand().execute(structure);
        } else {
            if (!hasAtoms(structure, &EntityLists::allAsymmetricUnitAtoms) && hasAtoms(structure, &EntityLists::allAtoms))
                (void)DeriveAsymmetricUnitCommand().execute(structure);
            if (!flag(flags, 0))
                (void)LargeDisplacementCommand(0.5).execute(structure);
        }
        // b. The unit cell from the asymmetric unit.
        if (!flag(flags, 8))
            (void)ExpandAsymmetricUnitCommand().execute(structure);
        // c. The initial display (its answer is ignored).
        if (!flag(flags, 28))
            (void)PostImportCommand(defaults.initialStructure).execute(structure);
        // d. Reference axes the reader made point along the lattice.
        if (!flag(flags, 24))
            orientReferenceAxes(structure);
    }
    // e. Reference axes, the cell box, its edge letters and lattice vectors as the defaults ask.
    if (!flag(flags, 4))
        (void)UnitCellAxesCommand(defaults).execute(structure);

    // 6. The default view on the active camera, framed on the next draw.
    if (!flag(flags, 22)) {
        const entt::entity camera = getActiveCamera(structure);
        if (camera != entt::null) {
            ResetViewCommand reset;
            reset.camera = camera;
            (void)reset.execute(structure);
            getSceneContext(structure).resetZoomPending = 1;
        }
    }

    // 7. Default lights when there are none.
    LightManager::createDefaultLights(structure);
    sortPoolsIfRequested(structure);

    // 8. Labels again: the periodic steps may have added atoms.
    if (!flag(flags, 1))
        (void)UniqueLabelsCommand().execute(structure);
    // 9. Bonds, replacing any, without rebuilding the connectivity table.
    if (!flag(flags, 2))
        determineBondsOfStructure(structure, getBondDeterminationSettings(structure), ExistingBonds::Replace,
                                  PeriodicTables::Keep);
    // 10. Bond names, keeping names the file gave.
    if (!flag(flags, 3))
        (void)BondNamesCommand(false).execute(structure);

    // 11. What was imported is not an unsaved change.
    setStructureModified(structure, false);
}

// The post-import steps of the import driver, one function per step, in their fixed order.
#include "io/import/driver/PostImportSteps.h"

#include <atomic>        // the registered unit-cell step
#include <mutex>         // std::unique_lock
#include <shared_mutex>  // std::shared_lock

#include "chemistry/BondDetermination.h"       // determineBondsOfStructure
#include "chemistry/BondNameCommand.h"         // BondNamesCommand
#include "chemistry/ExpandAsymmetricUnitCommand.h" // ExpandAsymmetricUnitCommand
#include "crystal/LargeDisplacementCommand.h"  // LargeDisplacementCommand
#include "scene/PoolResortCommands.h"        // sortPoolsIfRequested
#include "crystal/ReferenceAxesCommand.h"      // ReferenceAxesCommand
#include "crystal/ResetViewCommand.h"          // ResetViewCommand
#include "scene/contexts/UnitCellContext.h"           // isDisplacementIsotropic
#include "crystal/UnitCellExpansion.h"         // DeriveAsymmetricUnitCommand
#include "crystal/WyckoffAssignment.h"         // UpdateFractionalCoordinatesCommand
#include "io/import/driver/PostImportCommand.h"       // PostImportCommand
#include "io/import/driver/UniqueLabelsCommand.h"     // UniqueLabelsCommand
#include "scene/Components.h"                  // Scene::CameraComponent
#include "scene/Structure.h"                   // Structure
#include "scene/contexts/StructureContexts.h"           // contexts, isValidPeriodicCell

namespace {

std::atomic<UnitCellObjectsStep> gUnitCellObjects{nullptr};

// Runs one step's command. The driver goes on to the next step whatever the command answers: a
// command that finds nothing to do (a derivation without sites, an expansion without a cell)
// answers false, and that is no failure of the import.
void runStep(StructureCommand&& command, Structure& structure)
{
    [[maybe_unused]] const bool changed = command.execute(structure);
}

bool hasAtoms(Structure& structure, EntityLists::List EntityLists::*list)
{
    sortPoolsIfRequested(structure);
    return !structure.entityLists.copyOf(list).empty();
}

// A view to look through, framed on the next draw.
void giveView(Structure& structure)
{
    bool hasCamera = false;
    {
        std::shared_lock hold(structure.lock);
        hasCamera = !structure.registry.view<Scene::CameraComponent>().empty();
    }
    if (!hasCamera) {
        structure.viewManager.createView();
        getSceneContext(structure).resetZoomPending = 1;
    }
    sortPoolsIfRequested(structure);
}

void nameAfterFile(Structure& structure, const std::filesystem::path& path)
{
    getSceneContext(structure).name = path.stem().string();
}

void makeLabelsUnique(Structure& structure)
{
    runStep(UniqueLabelsCommand(), structure);
}

// Fractional coordinates normalised when the file gave sites but not final coordinates.
void refreshFractionalCoordinates(Structure& structure)
{
    runStep(UpdateFractionalCoordinatesCommand(), structure);
}

// The asymmetric unit from the displayed atoms, unless the file gave its sites; sites from the
// file with large displacements are drawn as spheres.
void deriveAsymmetricUnit(Structure& structure, const ImportFlags& flags)
{
    if (!hasImportFlag(flags, ImportFlag::AsymmetricUnitAtoms)) {
        runStep(DeriveAsymmetricUnitCommand(), structure);
        return;
    }
    if (!hasAtoms(structure, &EntityLists::allAsymmetricUnitAtoms) && hasAtoms(structure, &EntityLists::allAtoms))
        runStep(DeriveAsymmetricUnitCommand(), structure);
    if (!hasImportFlag(flags, ImportFlag::DisplacementsChecked))
        runStep(LargeDisplacementCommand(0.5), structure);
}

// The unit cell from the asymmetric unit; false when it does not fit in memory.
bool expandToUnitCell(Structure& structure)
{
    ExpandAsymmetricUnitCommand expand;
    [[maybe_unused]] const bool changed = expand.execute(structure);   // false without a cell too
    return !expand.outOfMemory;
}

// The initial display by "Default.View.InitialStructure".
void showInitialStructure(Structure& structure, const ImportViewDefaults& defaults)
{
    runStep(PostImportCommand(defaults.initialStructure), structure);
}

// Turns every reference-axes object the reader made onto the lattice (Cartesian axes without a
// periodic cell) and names the first one.
void orientReferenceAxes(Structure& structure)
{
    constexpr std::uint8_t kCartesianAxes = 0;
    constexpr std::uint8_t kLatticeAxes = 1;
    sortPoolsIfRequested(structure);
    const EntityLists::List axes = structure.entityLists.copyOf(&EntityLists::allAxes);
    if (axes.empty())
        return;
    ReferenceAxesCommand orient;
    orient.axesType = isValidPeriodicCell(structure) ? kLatticeAxes : kCartesianAxes;
    orient.axes = entt::null;
    orient.allAxes = 1;
    runStep(std::move(orient), structure);
    EntityHandle(&structure, axes.front()).setTag("Reference Axes");
}

// The steps of a file with a unit cell and a space group; false when its unit cell does not fit
// in memory.
bool runPeriodicSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults)
{
    deriveAsymmetricUnit(structure, flags);
    if (!hasImportFlag(flags, ImportFlag::UnitCellAtoms) && !expandToUnitCell(structure))
        return false;
    if (!hasImportFlag(flags, ImportFlag::DisplayedAtomsChosen))
        showInitialStructure(structure, defaults);
    if (!hasImportFlag(flags, ImportFlag::ReferenceAxes))
        orientReferenceAxes(structure);
    return true;
}

// Reference axes, the cell box, its edge letters and lattice vectors as the defaults ask.
void createUnitCellObjects(Structure& structure, const ImportViewDefaults& defaults)
{
    if (const UnitCellObjectsStep step = gUnitCellObjects.load())
        step(structure, defaults);
}

// The default view on the active camera, framed on the next draw.
void resetView(Structure& structure)
{
    const entt::entity camera = getActiveCamera(structure);
    if (camera == entt::null)
        return;
    ResetViewCommand reset;
    reset.camera = camera;
    runStep(std::move(reset), structure);
    getSceneContext(structure).resetZoomPending = 1;
}

// Default lights when there are none.
void addDefaultLights(Structure& structure)
{
    LightManager::createDefaultLights(structure);
    sortPoolsIfRequested(structure);
}

std::size_t listSize(Structure& structure, EntityLists::List EntityLists::*list)
{
    sortPoolsIfRequested(structure);
    std::lock_guard guard(structure.entityLists.structureMutex);
    return (structure.entityLists.*list).size();
}

// Bonds, replacing any, without rebuilding the connectivity table, once they and the view fit in
// memory beside what the open promised; false when they do not (no bond made).
bool determineBonds(Structure& structure, OpenMemoryBudget& budget)
{
    const std::size_t atoms = listSize(structure, &EntityLists::allAtoms);
    bool asked = false;
    bool fits = true;
    determineBondsOfStructure(structure, getBondDeterminationSettings(structure), ExistingBonds::Replace,
                              PeriodicTables::Keep, [&](std::size_t bonds) {
                                  asked = true;
                                  fits = budget.admit(atoms, bonds, bonds);
                                  return fits;
                              });
    // No bond to make (a lone atom, atoms far apart): the view alone is asked about.
    return asked ? fits : budget.admit(atoms, 0, 0);
}

// The bonds the file gave: the view of the atoms and those bonds.
bool admitGivenBonds(Structure& structure, OpenMemoryBudget& budget)
{
    return budget.admit(listSize(structure, &EntityLists::allAtoms), listSize(structure, &EntityLists::allBonds), 0);
}

// Bond names, keeping names the file gave.
void nameBonds(Structure& structure)
{
    runStep(BondNamesCommand(false), structure);
}

}  // namespace

void setUnitCellObjectsStep(UnitCellObjectsStep step)
{
    gUnitCellObjects.store(step);
}

PostImportOutcome runPostImportSteps(Structure& structure, const ImportFlags& flags, const ImportViewDefaults& defaults,
    const std::filesystem::path& path, OpenMemoryBudget& budget)
{
    const auto has = [&flags](ImportFlag flag) { return hasImportFlag(flags, flag); };
    giveView(structure);
    if (!has(ImportFlag::StructureName))
        nameAfterFile(structure, path);
    // On the atoms as the reader made them; again below, since the periodic steps may add atoms.
    if (!has(ImportFlag::LabelsFinal))
        makeLabelsUnique(structure);
    if (has(ImportFlag::AsymmetricUnitAtoms) && !has(ImportFlag::FractionalCoordinatesFinal))
        refreshFractionalCoordinates(structure);
    if (has(ImportFlag::UnitCell) && has(ImportFlag::SpaceGroup) && !runPeriodicSteps(structure, flags, defaults))
        return PostImportOutcome::UnitCellTooLarge;
    if (!has(ImportFlag::UnitCellObjects))
        createUnitCellObjects(structure, defaults);
    if (!has(ImportFlag::View))
        resetView(structure);
    addDefaultLights(structure);
    if (!has(ImportFlag::LabelsFinal))
        makeLabelsUnique(structure);
    if (!(has(ImportFlag::Bonds) ? admitGivenBonds(structure, budget) : determineBonds(structure, budget)))
        return PostImportOutcome::OpenTooLarge;
    if (!has(ImportFlag::BondNames))
        nameBonds(structure);
    // What was imported is not an unsaved change.
    setStructureModified(structure, false);
    return PostImportOutcome::Done;
}

/*
 * Runs the analysis commands on a structure: bond determination, design rules, hybridization, a
 * test surface and two grid calculations. The listeners at the end receive the events, obtain the
 * structure through runOnStructure and call the matching command. The design rule commands work on
 * copied entity lists, edit components under the structure lock, and release it before they record
 * the undo step, announce the change and notify the user. The grid calculations are function
 * pointers in the context and may be null.
 */
#include "actions/commands/AnalysisCommands.h"
#include "actions/events/AppEvents.h"                     // InspectEntityEvent, InspectTarget
#include "actions/CommandFrame.h"                  // runOnStructure, postNotification, postUndoStep
#include "actions/events/ResultEvents.h"                  // StructureChangedEvent
#include "chemistry/BondDetermination.h"           // determineBonds
#include "chemistry/BondManager.h"                 // BondManager, BondEntity
#include "chemistry/HybridizationDetermination.h"  // DetermineHybridizationCommand
#include "chemistry/BondNameCommand.h"             // BondNamesCommand
#include "scene/bonds/BondComponents.h"            // Scene::BondConnectivityComponent, …
#include "scene/Components.h"                      // Scene::ColorComponent, Scene::UnionStyleComponent
#include "scene/Structure.h"                       // Structure
#include "scene/contexts/StructureContexts.h"      // getSceneContext, isValidPeriodicCell
#include "scene/StructureList.h"                   // StructureList::services
#include "scene/surfaces/SurfaceEntity.h"          // SurfaceEntity
#include "settings/atomic/BondDesignRules.h"              // BondDesign

#include "actions/ActionContext.h"                   // ActionContext, the grid routines
#include "actions/CommandFrame.h"                    // runOnStructure, postNotification, postUndoStep
#include "actions/commands/ObjectCreationResults.h"  // setSceneDirty
#include "actions/events/AppEvents.h"                // InspectEntityEvent, InspectTarget
#include "actions/events/ResultEvents.h"             // StructureChangedEvent
#include "chemistry/BondDetermination.h"             // determineBonds
#include "chemistry/HybridizationDetermination.h"    // DetermineHybridizationCommand
#include "chemistry/BondNameCommand.h"                 // BondNamesCommand
#include "scene/bonds/BondComponents.h"                    // Scene::BondConnectivityComponent, …
#include "scene/Components.h"                        // Scene::ColorComponent, Scene::UnionStyleComponent
#include "scene/Structure.h"                         // Structure
#include "scene/contexts/StructureContexts.h"                 // getSceneContext, isValidPeriodicCell
#include "scene/StructureList.h"                     // StructureList::services
#include "scene/surfaces/SurfaceEntity.h"                     // SurfaceEntity
#include "settings/atomic/BondDesignRules.h"                // BondDesign
#include <fmt/format.h>

#include <cmath>
#include <mutex>
#include <shared_mutex>
#include <string>

// ---------------------------------------------------------------------------------------------
// Bonds
// ---------------------------------------------------------------------------------------------

void determineBondsCommand(ActionContext& context, const DetermineBondsEvent& event, Structure& structure)
{
    // The ids come from a copy of the atom list, so the list itself is not being walked while
    // bonds are created or replaced.
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    std::vector<std::uint32_t> ids;
    ids.reserve(atoms.size());
    for (entt::entity atom : atoms)
        ids.push_back(entt::to_integral(atom));
    // On failure the command ends here: no names, no undo step, no change event and no
    // notification.
    if (!determineBonds(structure, ids, event.settings,
                        event.replaceExistingBonds != 0 ? ExistingBonds::Replace : ExistingBonds::Keep,
                        event.updateMoleculeDefinitions != 0 ? PeriodicTables::Rebuild : PeriodicTables::Keep))
        return;
    // Naming stops at nothing: a bond it cannot name keeps its empty name.
    BondNamesCommand names(false);
    // Naming needs the new bonds, and it comes before the undo step so that the recorded state
    // includes the names.
    names.execute(structure);
    setSceneDirty(structure);
    postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
    // Queued, not triggered: the render data are rebuilt at the end of the frame.
    context.enqueue<StructureChangedEvent>(StructureChangedEvent{event.structure});
    postNotification(context.dispatcher, event.structure, "Bond Determination");
}

// ---------------------------------------------------------------------------------------------
// Design rules
// ---------------------------------------------------------------------------------------------

void applyAtomDesignRules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    // A selection limits the command to its atoms. With nothing selected it takes all atoms and,
    // for a valid periodic cell, also those of the asymmetric unit and the unit cell.
    EntityLists::List targets = structure.entityLists.copyOf(&EntityLists::selectedAtoms);
    if (targets.empty()) {
        targets = structure.entityLists.copyOf(&EntityLists::allAtoms);
        if (isValidPeriodicCell(structure)) {
            const EntityLists::List asymmetric = structure.entityLists.copyOf(&EntityLists::allAsymmetricUnitAtoms);
            const EntityLists::List cell = structure.entityLists.copyOf(&EntityLists::allUnitCellAtoms);
            // Entries are not checked for duplicates. An atom listed twice is just given the same
            // colour again, because the component is replaced and not added.
            targets.insert(targets.end(), asymmetric.begin(), asymmetric.end());
            targets.insert(targets.end(), cell.begin(), cell.end());
        }
    }
    // The colour lookup is a function pointer supplied by the document's services. It is null when
    // the structure has no document or the service is not set, and the atoms then turn white.
    ColorRgba (*colorOf)(std::uint8_t) = structure.document != nullptr ? structure.document->services.atomColor : nullptr;
    {
        // The lock is exclusive because adding a component can move the registry's storage. It
        // ends with this block, since the listeners of the event triggered below run at once and
        // may need the lock themselves.
        std::unique_lock hold(structure.lock);
        entt::registry& registry = structure.registry;
        for (entt::entity atom : targets) {
            // The lists were copied before the lock was taken, so an atom may have been destroyed
            // since; its old id then fails this test.
            if (!registry.valid(atom))
                continue;
            const AtomEntity handle(&structure, atom);
            // The mask keeps the index within 0 to 127: an element value of 134 would be looked up
            // as 6.
            const ColorRgba color = colorOf != nullptr ? colorOf(handle.getElement() & 0x7f) : ColorRgba{1, 1, 1, 1};
            registry.emplace_or_replace<Scene::ColorComponent>(atom, Scene::ColorComponent{color});
        }
        getSceneContext(structure).redrawRequested = 1;
    }
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    // Listeners run inside this call, unlike in determineBondsCommand, where the same event waits
    // in the queue.
    dispatcher.trigger(StructureChangedEvent{weak});
    postNotification(dispatcher, weak, "Applied Atom Design Rules");
}

void applyBondDesignRules(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    // Works in two passes: the first reads each bond and works out its design, the second writes
    // the designs. This keeps the exclusive lock short and free of calls to the matcher.
    EntityLists::List bonds = structure.entityLists.copyOf(&EntityLists::selectedBonds);
    if (bonds.empty())
        bonds = structure.entityLists.copyOf(&EntityLists::allBonds);
    // Null without a document or without the service; the first pass then falls back to a fixed
    // design.
    void (*match)(BondDesign&, std::int8_t, std::uint8_t, std::uint8_t) =
        structure.document != nullptr ? structure.document->services.matchBondDesign : nullptr;
    // Carries one bond's result from the reading pass to the writing pass.
    struct Change {
        entt::entity bond;
        BondDesign design;
    };
    std::vector<Change> changes;
    {
        // A shared lock is enough here, as this pass only reads the registry, and other readers
        // can go on meanwhile.
        std::shared_lock hold(structure.lock);
        const entt::registry& registry = structure.registry;
        for (entt::entity bond : bonds) {
            const auto* link = registry.try_get<Scene::BondConnectivityComponent>(bond);
            const auto* type = registry.try_get<Scene::BondTypeComponent>(bond);
            // The matcher needs both components: the link leads to the two elements, and the type
            // is passed along with them. A bond lacking either never enters the changes and keeps
            // its look.
            if (link == nullptr || type == nullptr)
                continue;
            BondDesign design;
            if (match != nullptr) {
                match(design, static_cast<std::int8_t>(type->type), AtomEntity(&structure, link->atomA).getElement() & 0x7f,
                      AtomEntity(&structure, link->atomB).getElement() & 0x7f);
            } else {
                // The fixed design is the same for each bond: orange on both halves, radius 0.07,
                // one fragment and lighting on.
                design.firstColor = design.secondColor = ColorRgba{1.0f, 0.5490196f, 0.0f, 1.0f};
                design.bondStyle = 0;
                design.radius = 0.07f;
                design.fragments = 1;
                design.lighting = true;
            }
            changes.push_back({bond, design});
        }
    }
    {
        // A std::shared_lock cannot be turned into an exclusive one, so the first lock has ended
        // and this one is taken afresh. The results wait in the local vector in between.
        std::unique_lock hold(structure.lock);
        entt::registry& registry = structure.registry;
        for (const Change& c : changes) {
            storeBondColors(registry, c.bond, c.design.firstColor, c.design.secondColor);
            registry.emplace_or_replace<Scene::UnionStyleComponent>(c.bond, Scene::UnionStyleComponent{c.design.bondStyle});
            BondEntity handle(&structure, c.bond);
            handle.setRadius(c.design.radius);
            // The component is fetched again because a pointer from the first pass may not be used
            // once that lock is gone.
            if (auto* type = registry.try_get<Scene::BondTypeComponent>(c.bond))
                type->fragments = c.design.fragments;
        }
        getSceneContext(structure).redrawRequested = 1;
    }
    // The lighting switch takes the structure lock itself.
    for (const Change& c : changes)
        BondEntity(&structure, c.bond).setLighting(c.design.lighting);
    // Recorded after the lighting loop, so that undo and redo cover the lighting along with
    // colours, style and radius.
    postUndoStep(dispatcher, weak, SnapshotKind::WholeStructure);
    dispatcher.trigger(StructureChangedEvent{weak});
    postNotification(dispatcher, weak, "Applied Bond Design Rules");
}

// ---------------------------------------------------------------------------------------------
// Test surface
// ---------------------------------------------------------------------------------------------

entt::entity createTestSurface(entt::dispatcher& dispatcher, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    // Builds a surface from a formula, without any input file or calculation. Unlike the commands
    // above, it posts no undo step and no notification itself.
    SurfaceEntity surface = structure.surfaceManager.createSurface();
    {
        std::unique_lock hold(structure.lock);
        surface.setGridSize(40, 40, 40);
        Scene::SurfaceGridVectorsComponent& steps = surface.getGridVectors();
        std::fill(std::begin(steps.m), std::end(steps.m), 0.0);
        // Entries 0, 4 and 8 are the diagonal of a 3 by 3 matrix, so the grid axes are
        // perpendicular with a step of 0.1 each.
        steps.m[0] = steps.m[4] = steps.m[8] = 0.1;
        std::vector<double>& data = surface.getData();
        // The count is asked for after setGridSize, and the loop needs 40 * 40 * 40 = 64000
        // values: its last index is 39 * 1600 + 39 * 40 + 39 = 63999.
        data.assign(static_cast<std::size_t>(surface.getGridPointCount()), 0.0);
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j)
                for (int k = 0; k < 40; ++k) {
                    // Index 20 is the origin, so each axis runs from -2.0 at index 0 to 1.9 at
                    // index 39.
                    const double x = (i - 20) * 0.1;
                    const double y = (j - 20) * 0.1;
                    const double z = (k - 20) * 0.1;
                    const double r = std::sqrt(x * x + y * y + z * z);
                    // k varies fastest and one step of i skips 40 * 40 = 1600 values. The grid
                    // size is written out in these factors, so changing it means changing the
                    // loops, the offsets and this index together. The factor 3z² - r² is 2r² on
                    // the z axis and -r² in the plane z = 0, which gives the data lobes of both
                    // signs.
                    data[static_cast<std::size_t>(i * 1600 + j * 40 + k)] =
                        11.739171751974272 * (3 * z * z - r * r) * std::exp(-5.165253465916571 * r);
                }
    }
    // Triggered between the two locked blocks, so its listeners run while this function holds no
    // lock.
    dispatcher.trigger(InspectEntityEvent{InspectTarget{weak, entt::to_integral(surface.entity)}});
    surface.updateMinMax();
    {
        // The model matrix is updated once the grid size and steps are in place, and under the
        // exclusive lock, whereas updateMinMax above is called without it.
        std::unique_lock hold(structure.lock);
        surface.updateModelMatrix();
    }
    return surface.entity;
}

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------

namespace {

void onDetermineBonds(ActionContext& context, DetermineBondsEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { determineBondsCommand(context, e, s); });
}

void onApplyAtomDesignRules(ActionContext& context, ApplyAtomDesignRulesEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { applyAtomDesignRules(context.dispatcher, e.structure, s); });
}

void onApplyBondDesignRules(ActionContext& context, ApplyBondDesignRulesEvent& e)
{
    runOnStructure(e.structure, [&](Structure& s) { applyBondDesignRules(context.dispatcher, e.structure, s); });
}

// The grid commands belong to the analysis layer, which hands them over as routines.
void onCalculateElectronDensity(ActionContext& context, CalculateElectronDensityEvent& e)
{
    // Tested before the structure is touched, so without a routine the event has no effect at all.
    if (context.analysis.calculateElectronDensity == nullptr)
        return;
    runOnStructure(e.structure,
                   [&](Structure& s) { context.analysis.calculateElectronDensity(context.dispatcher, e, s); });
}

void onCalculateSurface(ActionContext& context, CalculateSurfaceEvent& e)
{
    if (context.analysis.calculateSurface == nullptr)
        return;
    // This routine receives the whole context, whereas the electron density routine gets just the
    // dispatcher.
    runOnStructure(e.structure, [&](Structure& s) { context.analysis.calculateSurface(context, e, s); });
}

void onJobFinished(JobFinishedEvent& e)
{
    // The callable may be empty, and then there is nothing to run. Otherwise the job's closing
    // code runs right here, on the thread that delivers the event.
    if (e.finish)
        e.finish();
}

void onDetermineHybridization(ActionContext& context, DetermineHybridizationEvent& e)
{
    // Stays false if the lambda is not run, so a structure that is gone gets no undo step. Reading
    // it after the call requires runOnStructure to run the lambda before it returns.
    bool determined = false;
    runOnStructure(e.structure, [&](Structure& s) {
        DetermineHybridizationCommand command;
        determined = command.execute(s);
        // A failure is said as one, not reported as done.
        postNotification(context.dispatcher, e.structure,
                         determined ? "Determine Hybridization" : "Determine Hybridization: Failed");
    });
    // A failed run is notified but leaves no entry in the undo history.
    if (determined)
        postUndoStep(context.dispatcher, e.structure, SnapshotKind::WholeStructure);
}

void onCreateTestSurface(ActionContext& context, CreateTestSurfaceEvent& e)
{
    // The new surface's entity is not needed here and is dropped; direct callers of
    // createTestSurface can use it.
    runOnStructure(e.structure, [&](Structure& s) { createTestSurface(context.dispatcher, e.structure, s); });
}

} // namespace

void connectAnalysisListeners(ActionContext& context)
{
    // Each connection below keeps the address of the context, not a copy, so the context must
    // outlive the connections.
    entt::dispatcher& d = context.dispatcher;
    d.sink<DetermineBondsEvent>().connect<&onDetermineBonds>(context);
    d.sink<ApplyAtomDesignRulesEvent>().connect<&onApplyAtomDesignRules>(context);
    d.sink<ApplyBondDesignRulesEvent>().connect<&onApplyBondDesignRules>(context);
    d.sink<CalculateElectronDensityEvent>().connect<&onCalculateElectronDensity>(context);
    d.sink<CalculateSurfaceEvent>().connect<&onCalculateSurface>(context);
    // Connected without the context, because this listener takes nothing but the event.
    d.sink<JobFinishedEvent>().connect<&onJobFinished>();
    d.sink<DetermineHybridizationEvent>().connect<&onDetermineHybridization>(context);
    d.sink<CreateTestSurfaceEvent>().connect<&onCreateTestSurface>(context);
}

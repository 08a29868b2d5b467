// Index: shared steps · fills · grow, complete, reduce · periodicity and loose atoms · listeners.
#include "actions/commands/BuildCommands.h"

#include "actions/ActionContext.h"                   // ActionContext, the centroid routine
#include "actions/ActionServices.h"                  // postWarning
#include "actions/CommandFrame.h"                    // runOnStructure, postNotification, postUndoStep
#include "actions/commands/ObjectCreationResults.h"  // requestResetZoom, setSceneDirty
#include "base/Logging.h"  // logWarning
#include "chemistry/BondDetermination.h"             // determineBondsOfStructure
#include "chemistry/FragmentCompletion.h"            // CompleteFragmentsCommand, completeFragments
#include "chemistry/BondNameCommand.h"       // BondNamesCommand
#include "base/Notifications.h"                  // addNotification
#include "crystal/FillCellRangeCommand.h"            // FillCellRangeCommand
#include "crystal/FitCameraCommand.h"                // FitCameraCommand
#include "chemistry/GrowStructureCommand.h"  // GrowStructureCommand
#include "crystal/ReduceStructureCommand.h"          // reduceStructure, removeLooseAtoms
#include "crystal/ResetViewCommand.h"                // ResetViewCommand
#include "scene/contexts/UnitCellContext.h"  // Scene::UnitCellContext, applyCellMatrixF
#include "scene/atoms/AtomEntity.h"          // AtomEntity
#include "scene/Components.h"                        // Scene::TagComponent, Scene::AtomIDComponent
#include "scene/Structure.h"                         // Structure
#include "scene/contexts/StructureContexts.h" // isValidPeriodicCell, initUnitCellContext
#include "scene/camera/CameraEntity.h"           // CameraEntity
#include "settings/RendererSettings.h"               // rendererSettings
#include "crystal/Inertia.h"                 // entitiesCentroidF

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <shared_mutex>

namespace {

// ---------------------------------------------------------------------------------------------
// Shared steps
// ---------------------------------------------------------------------------------------------

// Bonds among the scene atoms (existing ones kept, no rebuild of the periodic connectivity), then
// names for the bonds that have none.
void addBondsAfterFill(Structure& structure)
{
    // The settings are copied out under a shared lock that ends with the block, so this function
    // holds no lock while the bonds are determined. A failure here or in the naming below is only
    // logged: the filled atoms stay, and naming is tried even when the determination failed.
    Scene::BondDeterminationSettings settings;
    {
        std::shared_lock hold(structure.lock);
        settings = getBondDeterminationSettings(structure);
    }
    if (!determineBondsOfStructure(structure, settings, ExistingBonds::Keep, PeriodicTables::Keep))
        logWarning(LogCategory::App, "Fill: the bonds of the new atoms could not be determined.");
    BondNamesCommand names(false);
    if (!names.execute(structure))
        logWarning(LogCategory::App, "Fill: the new bonds could not be named.");
}

// Centres the active camera on the visible atoms along its present view direction, then frames.
void recentreActiveCamera(const AnalysisRoutines& analysis, Structure& structure)
{
    // Without an active camera, or without a centroid routine in the analysis table, the view
    // stays as it is.
    const entt::entity camera = getActiveCamera(structure);
    if (!structure.cameraManager.isCamera(camera) || analysis.centroid == nullptr)
        return;
    const Vec3f c = analysis.centroid(structure.entityLists.copyOf(&EntityLists::visibleAtoms), structure);
    const CameraEntity operations(&structure, camera);
    const std::array<float, 3> position = operations.getPosition();
    const std::array<float, 3> lookAt = operations.getLookAt();
    // This vector points from the look-at point towards the camera. With the camera at (0, 0, 10)
    // looking at the origin, the squared length is 100 and the vector becomes (0, 0, 1); a
    // centroid at (5, 5, 5) then puts the camera at (5, 5, 6).
    std::array<float, 3> view{position[0] - lookAt[0], position[1] - lookAt[1], position[2] - lookAt[2]};
    const float squared = view[0] * view[0] + view[1] * view[1] + view[2] * view[2];
    // Below a distance of about 0.0001 the vector is left unscaled, which avoids dividing by zero
    // when position and look-at point coincide. The squared length is taken before the loop, so
    // changing the components does not alter the divisor.
    if (squared >= 1e-8f)
        for (float& v : view)
            v /= std::sqrt(squared);
    // The camera is first put one unit from the centroid, which keeps the direction but not the
    // old distance. Position, rotation centre and look-at point must all be set before the fit
    // below, which starts from them.
    operations.setPosition({c.x + view[0], c.y + view[1], c.z + view[2]});
    operations.setRotationCenter({c.x, c.y, c.z});
    operations.setLookAt({c.x, c.y, c.z});
    FitCameraCommand fit;
    fit.camera = camera;
    fit.margin = 0.1f;
    fit.mode = static_cast<std::uint8_t>(FitCameraMode::Always);
    if (!fit.execute(structure))
        logWarning(LogCategory::App, "Fill: the camera could not be fitted to the structure.");
}

// Last step of the range fills, the sphere fill and the removal of periodicity. It must come after
// every change to atoms, bonds and view, because the undo step it posts covers the whole
// structure.
void finishFill(ActionContext& context, const std::weak_ptr<Structure>& weak, Structure& structure)
{
    setSceneDirty(structure);
    postUndoStep(context.dispatcher, weak, SnapshotKind::WholeStructure);
}

// A fill the memory cannot hold is refused before it starts; the user is told so.
void reportFillRefused(const FillCellRangeCommand& command, const char* what)
{
    // Only a lack of memory reaches the user as a notification; any other refusal is logged with
    // the caller's text and nothing more.
    if (!command.outOfMemory) {
        logWarning(LogCategory::App, what);
        return;
    }
    logWarning(LogCategory::App, "Fill: refused, there is not enough memory.");
    Toast toast;
    toast.type = ToastType::Error;
    toast.text = "There is not enough memory for the atoms of this fill: the structure was left as it was.";
    toast.flags = kToastSticky;
    addNotification(std::move(toast));
}

// Shared body of the cell-range and asymmetric-unit fills. The order matters: bonds need the new
// atoms, the camera is centred on the atoms then visible, and the undo step is posted last. The
// command lives in its own block, so it is destroyed before the bonds are determined.
void runRangeFill(ActionContext& context, const std::weak_ptr<Structure>& weak, Structure& structure,
                  const std::array<float, 6>& range, FillMode mode, bool addBonds, bool adjustView)
{
    {
        FillCellRangeCommand command;
        // The six values are the three minima followed by the three maxima: {0, 0, 0, 2, 1, 1}
        // gives rangeMin (0, 0, 0) and rangeMax (2, 1, 1).
        std::copy(range.begin(), range.begin() + 3, command.rangeMin);
        std::copy(range.begin() + 3, range.end(), command.rangeMax);
        command.mode = static_cast<std::int32_t>(mode);
        // A refused fill (no cell) still gets its bonds, view and step.
        if (!command.execute(structure))
            reportFillRefused(command, "Fill: the cell range was refused.");
    }
    if (addBonds)
        addBondsAfterFill(structure);
    if (adjustView)
        recentreActiveCamera(context.analysis, structure);
    finishFill(context, weak, structure);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------------------------

void fillCellRangeOf(ActionContext& context, const FillCellRangeEvent& event, Structure& structure)
{
    // The menus and the dialog hold to the maximum already; an event from any other road that
    // passes it makes nothing rather than more atoms than the program can show.
    std::size_t cellAtoms = 0;
    {
        // The list mutex is held just long enough to read the size and is released before the
        // estimate and the fill.
        std::lock_guard guard(structure.entityLists.structureMutex);
        cellAtoms = structure.entityLists.allUnitCellAtoms.size();
    }
    const FillEstimate estimate = estimateFill(cellAtoms, event.range.data(), event.range.data() + 3);
    // Only TooLarge stops the fill here; any other status goes on to runRangeFill. This return
    // also skips bonds, view and undo step, unlike a refusal by the fill command itself, after
    // which runRangeFill carries on.
    if (estimate.status == FillEstimateStatus::TooLarge) {
        // Without services the refusal happens silently.
        if (context.services != nullptr)
            context.services->postWarning(fmt::format(
                "The cell range was not filled: it would create more than the maximum of {} atoms.", kMaximumFillAtoms));
        return;
    }
    runRangeFill(context, event.structure, structure, event.range, FillMode::CellRange, event.addBonds != 0,
                 event.adjustView != 0);
}

void fillAsymmetricUnit(ActionContext& context, const FillAsymmetricUnitEvent& event, Structure& structure)
{
    // The range is fixed at 0 to 1 along each axis, so the event brings only its two switches. No
    // atom estimate is made on this path, in contrast to fillCellRangeOf.
    runRangeFill(context, event.structure, structure, {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, FillMode::AsymmetricUnit,
                 event.addBonds != 0, event.adjustView != 0);
}

// Finds the cell range that encloses a sphere by converting the eight corners of its bounding cube
// and keeping the smallest and largest value per axis. A linear map takes its extremes over a cube
// at the corners, so the range also covers the sphere in an oblique cell. For a cubic cell of edge
// 10, centre (5, 5, 5) and radius 2, the corners lie at 3 and 7 and the range is 0.3 to 0.7 on
// each axis.
void sphereFillRange(const Scene::UnitCellContext& cell, const Vec3f& centre, float radius, float rangeMin[3],
                     float rangeMax[3])
{
    for (int k = 0; k < 3; ++k) {
        // The limits start inverted so that the first corner replaces both. lowest() is needed
        // because min() is the smallest positive normal float and would hide negative maxima.
        rangeMin[k] = std::numeric_limits<float>::max();
        rangeMax[k] = std::numeric_limits<float>::lowest();
    }
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of the corner number picks the sign for one axis: corner 5, binary 101, is +x,
        // −y, +z.
        const Vec3f p{centre.x + ((corner & 1) ? radius : -radius), centre.y + ((corner & 2) ? radius : -radius),
                      centre.z + ((corner & 4) ? radius : -radius)};
        const Vec3f f = applyCellMatrixF(cell, p);
        const float v[3] = {f.x, f.y, f.z};
        for (int k = 0; k < 3; ++k) {
            rangeMin[k] = std::min(rangeMin[k], v[k]);
            rangeMax[k] = std::max(rangeMax[k], v[k]);
        }
    }
}

void fillSphere(ActionContext& context, const FillSphereEvent& event, Structure& structure)
{
    // This check also guards the dereference of the unit cell context further down. Nothing is
    // posted or logged when it fails.
    if (!isValidPeriodicCell(structure))
        return;
    const Vec3f centre{event.centre[0], event.centre[1], event.centre[2]};
    // An infinite or NaN centre or outer radius would spoil the corner coordinates and with them
    // the range, so the fill ends here without a message.
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z) ||
        !std::isfinite(event.maxRadius))
        return;
    // Squared radii let the filter compare squared distances and need no square root per atom.
    const float outer = event.maxRadius * event.maxRadius;
    const float inner = event.minRadius * event.minRadius;
    const double outerSq = outer, innerSq = inner;
    const double cx = centre.x, cy = centre.y, cz = centre.z;
    {
        FillCellRangeCommand command;
        {
            // The shared lock covers reading the cell matrix and ends before the command runs.
            std::shared_lock hold(structure.lock);
            sphereFillRange(*getUnitCellContext(structure), centre, event.maxRadius, command.rangeMin,
                            command.rangeMax);
        }
        command.mode = static_cast<std::int32_t>(FillMode::CellRange);
        // The cell range only bounds the sphere; this filter cuts it to the shell between the two
        // radii, both limits included. With radii 1 and 3, an atom at distance 2 is kept (1 ≤ 4 ≤
        // 9) and one at 0.5 is dropped (0.25 < 1). The values are captured by copy, so the filter
        // does not depend on the event.
        command.cartesianFilter = [cx, cy, cz, outerSq, innerSq](const double* p) {
            const double d = (p[0] - cx) * (p[0] - cx) + (p[1] - cy) * (p[1] - cy) + (p[2] - cz) * (p[2] - cz);
            return innerSq <= d && d <= outerSq;
        };
        if (!command.execute(structure))
            reportFillRefused(command, "Fill: the spherical range was refused.");
    }
    // As in runRangeFill, a refused fill still goes on to bonds, view and undo step.
    if (event.addBonds != 0)
        addBondsAfterFill(structure);
    // The sphere fill resets the view, where the range fills recentre the camera along its present
    // direction.
    if (event.adjustView != 0) {
        const entt::entity camera = getActiveCamera(structure);
        if (structure.cameraManager.isCamera(camera)) {
            ResetViewCommand reset;
            reset.camera = camera;
            if (!reset.execute(structure))
                logWarning(LogCategory::App, "Fill: the view could not be reset.");
        }
    }
    finishFill(context, event.structure, structure);
}

// ---------------------------------------------------------------------------------------------
// Grow, complete, reduce
// ---------------------------------------------------------------------------------------------

void growStructure(ActionContext& context, const GrowStructureEvent& event, Structure& structure)
{
    if (!isValidPeriodicCell(structure)) {
        postNotification(context.dispatcher, event.structure, fmt::format("{:s}: no periodic structure", event.name));
        return;
    }
    // Modes 1 to 3 pass through; any other value, such as 4 or −1, becomes 0.
    const std::int32_t mode = event.mode >= 1 && event.mode <= 3 ? event.mode : 0;
    GrowStructureCommand command(event.atoms, mode);
    command.outcome = -1;
    // A failed growth returns before the update and the undo step, so it leaves no entry in the
    // history. Only the two outcomes tested here are told to the user; any other failure ends
    // silently.
    if (!command.execute(structure)) {
        if (command.outcome == static_cast<std::int32_t>(GrowOutcome::NoStartAtoms))
            postNotification(context.dispatcher, event.structure, fmt::format("{}: no atoms to grow from", event.name));
        else if (command.outcome == static_cast<std::int32_t>(GrowOutcome::NothingToAdd))
            postNotification(context.dispatcher, event.structure, fmt::format("{}: all fragments completed", event.name));
        return;
    }
    // The camera moves only if both the event and the renderer setting ask for it. Growing uses
    // OnlyFarther and reducing uses OnlyCloser, so the two modes must not be swapped.
    if (event.adjustView != 0 && rendererSettings().hasFeature(RendererFeature::AdjustCameraOnGrow))
        requestResetZoom(context.dispatcher, event.structure, static_cast<std::uint8_t>(FitCameraMode::OnlyFarther), false);
    std::weak_ptr<Structure> copy = event.structure;
    postStructureUpdate(context.dispatcher, copy);
    postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
    postNotification(context.dispatcher, event.structure, event.name);
}

void completeFragmentsOf(ActionContext& context, const CompleteFragmentsEvent& event, Structure& structure)
{
    // Selects singular or plural wording for every message below; an empty atom list takes the
    // plural.
    const bool one = event.atoms.size() == 1;
    const char* title = one ? "Complete Fragment" : "Complete Fragments";
    if (!isValidPeriodicCell(structure)) {
        postNotification(context.dispatcher, event.structure, fmt::format("{:s}: structure is non-periodic.", title));
        return;
    }
    // The view switch is handed to the command, so no zoom request is posted here as growStructure
    // does.
    CompleteFragmentsCommand command(event.atoms, event.adjustView != 0);
    command.result = -1;
    command.createdAtoms = 0;
    command.selectionUsed = 0;
    // Update, undo step and success message are posted only when the command succeeds; every other
    // path leads to the one message at the end.
    if (completeFragments(command, structure)) {
        std::weak_ptr<Structure> copy = event.structure;
        postStructureUpdate(context.dispatcher, copy);
        postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
        postNotification(context.dispatcher, event.structure, one ? "Fragment Completed" : "Fragments Completed");
        return;
    }
    // This text remains for any result that has no case of its own below.
    const char* reason = "operation failed.";
    switch (static_cast<FragmentCompletionResult>(command.result)) {
    case FragmentCompletionResult::NoAtoms: reason = "please select an atom or bond first."; break;
    case FragmentCompletionResult::NoMolecule:
        reason = one ? "no molecule could be detected for the given atom."
                     : "no molecules could be detected for the given atoms.";
        break;
    case FragmentCompletionResult::AlreadyComplete:
        reason = one ? "fragment is already complete." : "fragments are already complete.";
        break;
    case FragmentCompletionResult::OnlyPeriodic: reason = "periodic fragments cannot be completed."; break;
    default: break;
    }
    // For one atom whose fragment is whole, this reads "Complete Fragment: fragment is already
    // complete."
    postNotification(context.dispatcher, event.structure, fmt::format("{:s}: {:s}", title, reason));
}

void reduceStructureOf(ActionContext& context, const ReduceStructureEvent& event, Structure& structure)
{
    if (!isValidPeriodicCell(structure)) {
        postNotification(context.dispatcher, event.structure, "Reduce Structure: no periodic structure");
        return;
    }
    // A false result means no update and no undo step, just the notification.
    if (!reduceStructure(structure)) {
        postNotification(context.dispatcher, event.structure, "Reduce structure: no more atoms");
        return;
    }
    // Only the renderer setting decides here; no switch of the event is consulted.
    if (rendererSettings().hasFeature(RendererFeature::AdjustCameraOnGrow))
        requestResetZoom(context.dispatcher, event.structure, static_cast<std::uint8_t>(FitCameraMode::OnlyCloser), false);
    std::weak_ptr<Structure> copy = event.structure;
    postStructureUpdate(context.dispatcher, copy);
    postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
    postNotification(context.dispatcher, event.structure, "Reduce Structure");
}

// ---------------------------------------------------------------------------------------------
// Periodicity and loose atoms
// ---------------------------------------------------------------------------------------------

void removePeriodicity(ActionContext& context, const RemovePeriodicityEvent& event, Structure& structure)
{
    // The blank cell is prepared before the exclusive lock is taken, so the lock covers no more
    // than the move. There is no test for a valid cell: a structure without one passes through the
    // same steps.
    Scene::UnitCellContext fresh;
    initUnitCellContext(fresh);
    {
        std::unique_lock hold(structure.lock);
        if (Scene::UnitCellContext* cell = getUnitCellContext(structure))
            *cell = std::move(fresh);
    }
    {
        // Both removals run with no lock held by this function, and a failure of either is logged
        // without stopping the rest.
        RemoveAsymmetricUnitAtomsCommand asymmetric;
        if (!asymmetric.execute(structure))
            logWarning(LogCategory::App, "The asymmetric-unit atoms could not be removed.");
        RemoveUnitCellAtomsCommand unitCell;
        if (!unitCell.execute(structure))
            logWarning(LogCategory::App, "The unit-cell atoms could not be removed.");
    }
    // Copied after the two removals, so the loop below works on the atoms that remain in the list.
    // An atom destroyed between this copy and the lock is skipped by the validity test.
    const EntityLists::List atoms = structure.entityLists.copyOf(&EntityLists::allAtoms);
    std::vector<entt::entity> doomed;
    {
        std::unique_lock hold(structure.lock);
        entt::registry& registry = structure.registry;
        for (const entt::entity e : atoms) {
            if (!registry.valid(e))
                continue;
            AtomEntity atom(&structure, e);
            // With the cell gone there is nothing to take fractions of, so the Cartesian position
            // is stored in their place: an atom at (1.5, 0, 2) gets the fractional coordinate
            // (1.5, 0, 2).
            atom.setFractionalCoordinate(atom.getCoordinate());
            // Site and symmetry operation go back to 0, so that no atom still refers to the
            // crystal it came from. The ID component is optional, hence the pointer test.
            if (auto* id = registry.try_get<Scene::AtomIDComponent>(e))
                id->siteId = 0;
            atom.setSymmetryOperationIndex(0);
        }
        // The returned pointer leads into the registry's component, so it may be used only while
        // the lock is held; both loops compare it at once and do not store it.
        const auto tagOf = [&](entt::entity e) -> const std::string* {
            const auto* tag = registry.try_get<Scene::TagComponent>(e);
            return tag != nullptr ? &tag->tag : nullptr;
        };
        // Matching entities are only collected here, because deleting them inside the loop would
        // change the component storage being iterated. A box counts only if its tag is exactly
        // "Unit Cell".
        for (const entt::entity e : registry.view<Scene::BoxComponent>())
            if (const std::string* tag = tagOf(e); tag != nullptr && *tag == "Unit Cell")
                doomed.push_back(e);
        // rfind with position 0 tests for a prefix. "Unit Cell a" matches, while "Unit Cell"
        // without the trailing space does not. Any label whose tag begins this way is deleted, so
        // the tags of cell labels must keep this prefix.
        for (const entt::entity e : registry.view<Scene::LabelComponent>())
            if (const std::string* tag = tagOf(e); tag != nullptr && tag->size() > 9 && tag->rfind("Unit Cell ", 0) == 0)
                doomed.push_back(e);
    }
    // Deletion starts after the exclusive lock above has been released.
    for (const entt::entity e : doomed)
        structure.deletion.deleteEntityLocked(e);
    finishFill(context, event.structure, structure);
}

void removeLooseAtomsOf(ActionContext& context, const RemoveLooseAtomsEvent& event, Structure& structure)
{
    // The undo step follows without a check whether any atom was removed; no structure update or
    // notification is posted from here.
    removeLooseAtoms(structure);
    postUndoStep(context.dispatcher, event.structure, SnapshotKind::WholeStructure);
}

// ---------------------------------------------------------------------------------------------
// Listeners
// ---------------------------------------------------------------------------------------------

namespace {

// This event has a listener of its own so that the radii are checked before the structure is
// looked up; the other events go straight through listenOnStructure.
void listenFillSphere(ActionContext& context, FillSphereEvent& event)
{
    // The condition is written as a negation so that a NaN radius, which fails every comparison,
    // is rejected too. Radii 0 and 3 pass; 2 and 2 do not, since the shell would have no
    // thickness.
    if (!(event.maxRadius > 0.0f && event.minRadius < event.maxRadius))
        return;
    runOnStructure(event.structure, [&](Structure& s) { fillSphere(context, event, s); });
}

} // namespace

// The dispatcher keeps a reference to the context with each listener, so the context must outlive
// these connections or be disconnected first.
void connectBuildCommandListeners(ActionContext& context)
{
    entt::dispatcher& d = context.dispatcher;
    // The handler is a template argument, fixed at compile time. A new event joins this list with
    // a function taking the context, the const event and the structure, like the ones above.
    d.sink<GrowStructureEvent>().connect<&listenOnStructure<GrowStructureEvent, &growStructure>>(context);
    d.sink<CompleteFragmentsEvent>().connect<&listenOnStructure<CompleteFragmentsEvent, &completeFragmentsOf>>(context);
    d.sink<ReduceStructureEvent>().connect<&listenOnStructure<ReduceStructureEvent, &reduceStructureOf>>(context);
    d.sink<FillCellRangeEvent>().connect<&listenOnStructure<FillCellRangeEvent, &fillCellRangeOf>>(context);
    d.sink<FillAsymmetricUnitEvent>().connect<&listenOnStructure<FillAsymmetricUnitEvent, &fillAsymmetricUnit>>(context);
    d.sink<FillSphereEvent>().connect<&listenFillSphere>(context);
    d.sink<RemovePeriodicityEvent>().connect<&listenOnStructure<RemovePeriodicityEvent, &removePeriodicity>>(context);
    d.sink<RemoveLooseAtomsEvent>().connect<&listenOnStructure<RemoveLooseAtomsEvent, &removeLooseAtomsOf>>(context);
}

// Index: density and surfaces · the commands' own routines · the table.
#include "analysis/ActionRoutines.h"

#include "actions/ActionContext.h"                   // ActionContext, its jobs
#include "actions/ActionServices.h"                  // changePendingJobs
#include "actions/CommandFrame.h"                    // runOnStructure, postNotification, postUndoStep
#include "actions/events/ResultEvents.h"             // JobFinishedEvent
#include "actions/commands/ObjectCreationResults.h"  // setSceneDirty
#include "actions/events/AnalysisEvents.h"           // CalculateElectronDensityEvent, CalculateSurfaceEvent
#include "analysis/CentroidCommand.h"                // CentroidCommand
#include "analysis/CycleAlignmentCommand.h"          // CycleAlignmentCommand
#include "analysis/ElectronDensityCommand.h"         // ElectronDensityCommand, computePromoleculeDensity
#include "crystal/Inertia.h"                        // entitiesCentroidF, centerOfMass
#include "analysis/MarqueeSelect.h"                  // marqueeSelect
#include "analysis/SurfaceCommand.h"                 // SurfaceCommand, computeSurfaceGrid
#include "analysis/UnitCellAxesCommand.h"            // UnitCellAxesCommand
#include "scene/contexts/StructureContexts.h"                 // isValidPeriodicCell

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

namespace {

// ---------------------------------------------------------------------------------------------
// Density and surfaces
// ---------------------------------------------------------------------------------------------

// The texts of a grid command that added nothing. Past a size limit the user is told which
// setting to change instead of being shown an empty surface.
std::string gridFailureText(const char* command, GridResult result)
{
    // Each size limit has its own text. Created and Empty share the text below the switch; both
    // callers pass Created results elsewhere, so in practice that text means Empty.
    switch (result) {
    case GridResult::GridTooLarge:
        return fmt::format("{:s}: grid too large (max. {:d} points)", command, kMaxCellGridPoints);
    case GridResult::CutoffTooLarge: return fmt::format("{:s}: cutoff radius too large", command);
    case GridResult::ProbeTooLarge: return fmt::format("{:s}: probe radius too large", command);
    case GridResult::Created:
    case GridResult::Empty: break;
    }
    return fmt::format("{:s}: Surface is Empty", command);
}

// Runs to the end within the call, unlike the surface calculation, so the structure reference
// stays in use throughout and no job or popup is involved.
void calculateElectronDensity(entt::dispatcher& dispatcher, const CalculateElectronDensityEvent& event,
                              Structure& structure)
{
    ElectronDensityCommand command;
    command.atomFilter = static_cast<std::int32_t>(event.filterMode);
    command.resolution = event.gridResolution;
    command.cutoff = event.cutoffRadius;
    std::copy(event.originShift, event.originShift + 3, command.originShift);
    // Without a valid periodic cell, or with a resolution that is zero, negative or NaN, the
    // computation is not entered. The result is then Empty, and the user reads "Calculate Electron
    // Density: Surface is Empty".
    const GridResult result = isValidPeriodicCell(structure) && event.gridResolution > 0.0f
                                  ? computePromoleculeDensity(command, structure)
                                  : GridResult::Empty;
    const bool made = result == GridResult::Created;
    postNotification(dispatcher, event.structure,
                     made ? std::string("Electron Density Calculated") : gridFailureText("Calculate Electron Density", result));
    // Only a created grid marks the scene dirty and records an undo step; a refused calculation
    // leaves no step that would undo nothing.
    if (made) {
        setSceneDirty(structure);
        postUndoStep(dispatcher, event.structure, SnapshotKind::WholeStructure);
    }
}

// The grid is computed on a job of its own while the window goes on drawing, with the
// calculation popup shown; its Cancel stops the job and nothing is added.
void calculateSurface(ActionContext& context, const CalculateSurfaceEvent& event, Structure& structure)
{
    SurfaceCommand command;
    command.kind = event.surfaceKind;
    command.resolution = event.gridResolution;
    command.probeRadius = event.probeRadius;
    std::copy(event.originShift, event.originShift + 3, command.originShift);
    command.atomFilter = static_cast<std::int32_t>(event.filterMode);
    SurfaceGridWorkPtr prepared;
    // Size limits and empty input are settled here, before the popup count is raised, so an early
    // return has nothing to take back. On Created, prepared holds the input of the job.
    if (const GridResult result = prepareSurfaceGrid(command, structure, prepared); result != GridResult::Created) {
        postNotification(context.dispatcher, event.structure, gridFailureText("Calculate Surface", result));
        return;
    }
    // Raised by one here and lowered by one in the finishing event. The two must stay paired on
    // every path, or the popup's count would no longer match the running jobs.
    if (context.services != nullptr)
        context.services->changePendingJobs(WindowKind::CalculatingPopup, 1);
    // Shared, because both the job and the finishing event hold the work: it lives until the last
    // of them is gone. The release hands ownership over, and the deleter given here frees it.
    std::shared_ptr<SurfaceGridWork> work(prepared.release(), SurfaceGridWorkDeleter{});
    // A weak reference, so these closures do not keep the structure alive while the grid is
    // computed; it is looked up again when the result is added.
    const std::weak_ptr<Structure> weak = event.structure;
    // The context is captured by reference and must outlive both the job and the event it
    // enqueues.
    context.jobs.start([&context, work, weak](const std::atomic<bool>& cancelled) {
        // The long part works on the prepared data and the cancel flag alone; false means it
        // stopped before all values were computed.
        const bool complete = computeSurfaceValues(*work, &cancelled);
        // The ending is enqueued as an event instead of being run here, so the popup count, the
        // notifications and the structure are not touched from within the job itself.
        context.enqueue<JobFinishedEvent>(JobFinishedEvent{[&context, work, weak, complete] {
            // Done before the test for completion, so a cancelled job lowers the popup count too.
            if (context.services != nullptr)
                context.services->changePendingJobs(WindowKind::CalculatingPopup, -1);
            if (!complete) {
                postNotification(context.dispatcher, weak, "Calculate Surface: Cancelled");
                return;
            }
            runOnStructure(weak, [&](Structure& s) {
                // Adding the grid can still fail after a complete computation, so the result is
                // tested again and reported with the same texts as a refusal before the start.
                const GridResult result = addSurfaceGrid(*work, s);
                const bool made = result == GridResult::Created;
                postNotification(context.dispatcher, weak,
                                 made ? std::string("Surface Calculated") : gridFailureText("Calculate Surface", result));
                if (made) {
                    setSceneDirty(s);
                    postUndoStep(context.dispatcher, weak, SnapshotKind::WholeStructure);
                }
            });
        }});
    });
}


// ---------------------------------------------------------------------------------------------
// The commands' own routines
// ---------------------------------------------------------------------------------------------

void decorateNewStructure(Structure& structure, const ImportViewDefaults& defaults)
{
    UnitCellAxesCommand(defaults).execute(structure);   // always true
}

// The command's answer is passed on unchanged, so the caller learns whether a centroid was added;
// periodic goes to the command as it is.
bool addCentroid(Structure& structure, std::int32_t periodic)
{
    CentroidCommand command(periodic);
    return command.execute(structure);
}

void cycleAlignment(Structure& structure, bool reverse)
{
    CycleAlignmentCommand command;
    command.reverse = reverse;
    command.execute(structure);   // false without an active camera: nothing turns
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------------------------

AnalysisRoutines actionRoutines()
{
    // The routines above have internal linkage and are reached only through this table, so a new
    // one must also be assigned here. The entries are plain function addresses without state,
    // which lets the table be returned by value.
    AnalysisRoutines routines;
    routines.centroid = &entitiesCentroidF;
    routines.centerOfMass = &centerOfMass;
    routines.decorateNewStructure = &decorateNewStructure;
    routines.addCentroid = &addCentroid;
    routines.cycleAlignment = &cycleAlignment;
    routines.marqueeSelect = &marqueeSelect;
    routines.calculateElectronDensity = &calculateElectronDensity;
    routines.calculateSurface = &calculateSurface;
    return routines;
}

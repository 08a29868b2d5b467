// Distance-field surfaces of a periodic structure sampled on a grid over one cell: the
// van-der-Waals surface, the void space open to a probe's centre and the contact surface open to
// the whole probe, each added as a surface entity with its enclosed volume in the note.
#pragma once

#include <atomic>                       // the stop flag
#include <cstdint>                      // settings
#include <memory>                       // the work's owner

#include "analysis/UnitCellGrid.h"      // GridResult, AtomFilterMode
#include "scene/StructureCommand.h"     // StructureCommand

class Structure;

// Most entries of the contact surface's probe stencil; the contact pass visits all of them for
// every point near the surface, so a probe many times the grid spacing would never finish.
inline constexpr std::uint64_t kMaxContactStencil = std::uint64_t{1} << 20;

// Which surface a SurfaceCommand computes; any other value behaves like VoidSpace.
enum class SurfaceKind : std::int32_t {
    VdwSurface = 0,       // "vdW Surface"
    VoidSpace = 1,        // "Void Space"
    ContactSurface = 2,   // "Contact Surface"
};

class SurfaceCommand final : public StructureCommand {
public:
    // False when nothing was created; computeSurfaceGrid tells why.
    bool execute(Structure& structure) override;

    std::int32_t kind = 1;                // SurfaceKind
    float resolution = 0.30f;             // grid spacing, Å
    float probeRadius = 1.20f;            // Å; kinds 1 and 2 only
    float originShift[3] = {0, 0, 0};     // fractional shift of the grid origin
    std::int32_t atomFilter = 0;          // AtomFilterMode
};

// The grid holds lengths in Å: for kind 0 the distance to the nearest van-der-Waals sphere
// (negative inside), for kinds 1 and 2 a value above 0 where the probe (its centre, or all of it)
// fits. Answers Created with one new surface, or adds nothing: Empty without a valid periodic cell,
// with a resolution not above 0, without atoms, with an axis of fewer than 3 points, with a probe
// radius that is not a finite number (kinds 1 and 2) or when no point is counted; GridTooLarge or
// ProbeTooLarge past the limits. The caller holds no structure lock.
GridResult computeSurfaceGrid(const SurfaceCommand& command, Structure& structure);

// The same in three steps, so that the long middle one can run off the GUI thread: prepare copies
// what the grid is computed from (it answers what computeSurfaceGrid would for a grid that cannot
// be made, and Created with `out` set otherwise); compute touches nothing but the work and stops
// early, answering false, once `cancelled` turns true; add makes the surface from the values
// (Created, or Empty when no point is counted). Prepare and add hold the structure lock briefly.
struct SurfaceGridWork;
struct SurfaceGridWorkDeleter {
    void operator()(SurfaceGridWork* work) const;
};
using SurfaceGridWorkPtr = std::unique_ptr<SurfaceGridWork, SurfaceGridWorkDeleter>;
GridResult prepareSurfaceGrid(const SurfaceCommand& command, Structure& structure, SurfaceGridWorkPtr& out);
bool computeSurfaceValues(SurfaceGridWork& work, const std::atomic<bool>* cancelled);
GridResult addSurfaceGrid(SurfaceGridWork& work, Structure& structure);

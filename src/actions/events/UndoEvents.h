// Events that drive a structure's undo history: undo, redo, a jump to a step, the return to the
// first shown state with its question, and the view reset that may store the initial camera.
#pragma once

#include <cstdint>   // fixed-width fields
#include <memory>    // std::weak_ptr

class Structure;

struct UndoEvent { std::weak_ptr<Structure> structure; };
struct RedoEvent { std::weak_ptr<Structure> structure; };
struct ResetStructureEvent { std::weak_ptr<Structure> structure; };
// Opens the "Reset Structure?" question for the structure.
struct ShowResetStructureDialogEvent { std::weak_ptr<Structure> structure; };

// Puts the structure into the state of step `index`. Unposted: it has its listener, but no control
// of the program posts it yet; it is kept as one of the listed events.
struct RestoreUndoStepEvent {
    std::weak_ptr<Structure> structure;
    std::uint64_t index = 0;
};

// The index part (low 24 bits) all ones names the structure's active camera.
inline constexpr std::uint32_t kActiveCameraEntity = 0x00ffffffu;

struct ResetViewEvent {
    std::weak_ptr<Structure> structure;
    std::uint32_t camera = kActiveCameraEntity;
    std::uint8_t notify = 0;
    std::uint8_t clearModified = 0;
    std::uint8_t storeAsInitial = 0;
};

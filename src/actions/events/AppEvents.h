// Events of the application's life and of its render state: quitting, restarting, the restart
// question, and showing a structure in a viewport.
// "unposted": the event has its listener, but no control of the program posts it yet; it is kept
// as one of the listed events.
#pragma once

#include <cstdint>  // payload fields
#include <memory>   // std::weak_ptr
#include <string>   // the theme name

class Structure;

// Sets the restart flag, keeps the window geometry and enqueues QuitEvent.
struct RestartEvent {};
// Sets the application's quit flag; the window ends the event loop at its next frame.
struct QuitEvent {};
// Queues the restart question to the GUI thread's event loop.
struct ShowRestartPromptEvent {};  // unposted
// Opens the structure's render view and viewport in its document (a new empty one when the
// structure belongs to none).
struct ShowStructureEvent { std::weak_ptr<Structure> structure; };
// Opens a new empty document with the current document's active structure in its viewport.
struct AddEmptyDocumentEvent {};  // unposted

// Renderer and swapchain requests.
struct RequestRedrawEvent {};  // unposted
struct RecreateRendererEvent {};
struct RecreateSwapchainEvent {};  // unposted
struct SetPresentModeEvent { std::int32_t presentMode = 0; };     // a Vulkan present mode; unposted
struct SetModelQualityEvent { std::uint8_t quality = 1; };         // stored as 1 … 4
struct SetMsaaSamplesEvent { std::uint32_t samples = 1; };         // stored as 1 … 8
struct SetApplicationFlagEvent {};  // unposted
struct RecreateUiBackendEvent {};
struct ReloadUiFontsEvent {};  // unposted
struct UpdateHighlightSettingsEvent {};

// Dialogs, windows and settings.
struct ShowDesktopEntryPromptEvent { std::uint8_t welcome = 0; };
struct ShowSettingsEvent {};
struct ShowExitDialogEvent {};
struct ShowAboutEvent {};
struct SetThemeEvent { std::string theme; };
struct CreateDesktopEntryEvent {};
struct CheckForUpdatesEvent {};
// Flags every entity of every open structure for a renderer update.
struct RequestAllStructuresUpdateEvent {};

// What an inspection target is. The numbers are those the events carry; any other value is kept
// as it came (the Inspector shows it as a kind it cannot show), so the width stays 32 bits.
enum class InspectKind : std::uint32_t {
    Entity = 0,              // index: the entity id
    Styles = 1,              // index not read
    UnitCell = 2,            // index not read
    SymmetryOperation = 3,   // index: the operation's number
    AtomType = 4,            // index: the element number
};

// What the Inspector and the analysis windows look at.
struct InspectTarget {
    std::weak_ptr<Structure> structure;
    std::uint32_t index = 0;
    InspectKind kind = InspectKind::Entity;
};
struct InspectEntityEvent { InspectTarget target; };
struct SetInspectorEntityEvent { InspectTarget target; };
struct BvsAtomUpdateEvent { InspectTarget target; };
struct CshmAtomUpdateEvent { InspectTarget target; };  // unposted
struct VsaAtomUpdateEvent { InspectTarget target; };  // unposted

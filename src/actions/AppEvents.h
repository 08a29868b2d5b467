// Events of the application's life and of its render state: quitting, restarting, the restart
// question, and showing a structure in a viewport.
#pragma once

#include <memory>   // std::weak_ptr

class Structure;

// Sets the restart flag, keeps the window geometry and enqueues QuitEvent.
struct RestartEvent {};
// Sets the application's quit flag; the window ends the event loop at its next frame.
struct QuitEvent {};
// Queues the restart question to the GUI thread's event loop.
struct ShowRestartPromptEvent {};
// Opens the structure's render view and viewport in its document (a new empty one when the
// structure belongs to none).
struct ShowStructureEvent { std::weak_ptr<Structure> structure; };

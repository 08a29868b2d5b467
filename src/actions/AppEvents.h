// Events of the application's life: quitting, restarting and the restart question.
// None carries a payload.
#pragma once

// Sets the restart flag, keeps the window geometry and enqueues QuitEvent.
struct RestartEvent {};
// Sets the application's quit flag; the window ends the event loop at its next frame.
struct QuitEvent {};
// Queues the restart question to the GUI thread's event loop.
struct ShowRestartPromptEvent {};

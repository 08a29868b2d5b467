// How much more memory the process may take, and what happens when it takes more than there is.
// The program is built without exceptions, so an allocation that fails cannot be caught where it
// happens: the large, predictable requests (a file read whole, a fill of many cells) ask first.
#pragma once

#include <cstdint>  // byte counts

// Bytes the process may still allocate: the smaller of the system's available memory and swap
// (MemAvailable + SwapFree) and what its address-space limit (RLIMIT_AS) leaves beside the present
// virtual size. UINT64_MAX when neither can be read. Any thread; reads /proc each call.
[[nodiscard]] std::uint64_t memoryHeadroomBytes();

// Whether `bytes` more fit in memoryHeadroomBytes().
[[nodiscard]] bool memoryFits(double bytes);

// For the allocations nothing asked about: the first failure releases a small reserve so that the
// log can take the line "Quorvin ran out of memory…" (and standard error too) and the user sees
// it in a box (showFatalErrorFromAnyThread), then the process ends by SIGABRT. Called once at
// start-up.
void installOutOfMemoryHandler();

// Gives the pages of freed heap memory back to the system. The allocator keeps them otherwise, so
// that what a large structure's open or upload freed (temporaries, a host copy of GPU data) would
// stay in the resident set. Costs a walk of the free lists, so it is done when the window is
// quiet: noteLargeFree marks such a free (any thread), returnFreedMemoryIfNoted gives the pages
// back once per mark.
void noteLargeFree();
void returnFreedMemoryIfNoted();

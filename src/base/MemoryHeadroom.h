// How much more memory the process may take, and what happens when it takes more than there is.
// The program is built without exceptions, so an allocation that fails cannot be caught where it
// happens: the large, predictable requests (a file read whole, a fill of many cells) ask first.
#pragma once

#include <cstdint>  // byte counts

// What the process may still take, in two parts: memory, the system's available memory and swap
// (MemAvailable + SwapFree), and address space, what its address-space limit (RLIMIT_AS) leaves
// beside the present virtual size. A part that cannot be read, or an unlimited address space, is
// UINT64_MAX. Reserved pages that are never written (a view image nothing has drawn into yet) take
// address space only. Any thread; reads /proc each call.
struct MemoryHeadroom {
    std::uint64_t memory = 0;
    std::uint64_t addressSpace = 0;
};
[[nodiscard]] MemoryHeadroom memoryHeadroom();
// The smaller of the two parts.
[[nodiscard]] std::uint64_t memoryHeadroomBytes();

// Whether `bytes` more fit in memoryHeadroomBytes().
[[nodiscard]] bool memoryFits(double bytes);

// For the allocations nothing asked about: the first failure releases a small reserve so that the
// log can take the line "Quorvin ran out of memory…" (and standard error too) and the user sees
// it in a box (showFatalErrorFromAnyThread), then the process ends by SIGABRT. Called once at
// start-up.
void installOutOfMemoryHandler();

// For the fatal-signal handler: a SIGSEGV while memory or address space is all but spent (less
// than 64 MiB of either left) is most likely a null from malloc written through by code that does
// not check it (the GPU driver's threads allocate with malloc): it is reported as the failed
// allocation is, in the box, before SIGABRT. Reads /proc with open and read only; returns at once
// when neither is short or the handler is not installed.
void reportOutOfMemoryIfShort();

// Gives the pages of freed heap memory back to the system. The allocator keeps them otherwise, so
// that what a large structure's open or upload freed (temporaries, a host copy of GPU data) would
// stay in the resident set. Costs a walk of the free lists, so it is done when the window is
// quiet: noteLargeFree marks such a free (any thread), returnFreedMemoryIfNoted gives the pages
// back once per mark.
void noteLargeFree();
void returnFreedMemoryIfNoted();

// Process entry point of Quorvin.
#include <malloc.h>  // mallopt, M_ARENA_MAX, M_MMAP_THRESHOLD

#include <cstdlib>   // std::getenv

#include "app/AppContext.h"       // AppContext
#include "app/startup/Startup.h"  // runStartup, runExitSteps

namespace {

// Two malloc arenas instead of one per thread: the import's and the frame data's pool threads
// each kept the pages they had freed in an arena of their own, 300 to 600 bytes per atom of a
// large structure held for nothing. Set before the static objects are made, as the arena limit
// is fixed when the second thread first allocates; a MALLOC_ARENA_MAX in the environment is
// left to decide.
//
// Blocks of 4 MiB and more get mappings of their own: with the default sliding threshold a block
// of up to 32 MiB (a view's 3840 × 2160 image on the software GPU) came from an arena heap, which
// reserves 64 MiB of address space each, so that every view cost about 100 MB of it instead of
// its 34, and an address-space limit was met three times as early.
__attribute__((constructor(101))) void limitMallocArenas()
{
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr)
        mallopt(M_ARENA_MAX, 2);
    if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr)
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
}

}  // namespace

int main(int argc, char** argv)
{
    // Lives until main returns, across every pass of the restart loop; its members go in
    // reverse order, so pending file reads end before the documents are released.
    AppContext context;
    const int code = runStartup(context, argc, argv);
    runExitSteps(context);
    return code;
}

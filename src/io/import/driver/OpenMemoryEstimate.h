// What opening a structure takes, estimated before the open commits to it: its atoms and bonds,
// the frame data of its view, the undo snapshot of its first state and the view's images. The
// program has no exceptions to catch a failed allocation with, so a structure that would not fit
// is refused instead. Figures are estimates from measured runs, not measurements.
#pragma once

#include <cstdint>  // atom and bond counts

// One open's account of what the structures it has accepted will still take, which the process's
// headroom (memoryHeadroom) does not show yet, in memory and in address space; every check keeps a
// floor of both free beside it for the allocations nothing asks about (the interface, the GPU
// driver). One thread.
class OpenMemoryBudget {
public:
    // A structure of `atoms` not made yet (a reader about to make them): whether its model and
    // view fit beside what is promised; when they do, its view is promised.
    [[nodiscard]] bool admitUnread(std::uint64_t atoms);
    // A structure of `atoms` and `bonds`, of which `bondsToMake` are still to be made: whether they
    // and its view fit beside what is promised; when they do, its view is promised. Structures
    // are asked about in the file's order, so that the first ones open when not all fit.
    [[nodiscard]] bool admit(std::uint64_t atoms, std::uint64_t bonds, std::uint64_t bondsToMake);

    // Bytes, in memory and in address space.
    struct Bytes {
        double memory = 0.0;
        double addressSpace = 0.0;
    };

private:
    // Whether `more` fits beside the promise and the floor.
    bool fits(const Bytes& more) const;
    void add(const Bytes& bytes);

    Bytes promised_;
};

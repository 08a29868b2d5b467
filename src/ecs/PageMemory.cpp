// Large element pages: anonymous mappings aligned to 2 MiB. They are not marked
// MADV_HUGEPAGE: with Debian's default "defrag=madvise", a fault in such a mapping compacts
// memory synchronously whenever no free huge page is at hand, and on a machine whose memory
// is mostly page cache that made bulk creation of a million bonds several times slower (the
// faults spent their time migrating pages). Normal pages fault in without stalls, and in
// parallel when the bulk paths fill storages from several threads.
#include "ecs/PageMemory.h"

#include <sys/mman.h>  // mmap, munmap

#include <cstdint>  // std::uintptr_t
#include <cstdio>   // std::fputs
#include <cstdlib>  // std::abort
#include <new>      // std::get_new_handler

namespace entt::internal {

namespace {
constexpr std::size_t alignment = std::size_t{2} << 20;
std::size_t roundUp(std::size_t bytes) noexcept { return (bytes + alignment - 1) & ~(alignment - 1); }
}  // namespace

void* allocateLargePage(std::size_t bytes) noexcept {
    const std::size_t size = roundUp(bytes);
    // Map one alignment more and trim both ends, so that the page starts on a 2 MiB boundary.
    void* raw = mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t end = start + size + alignment;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* page = reinterpret_cast<void*>(aligned);
    return page;
}

void outOfMemory() noexcept {
    // The program's handler of failed allocations reports to the user and ends the process.
    if (const std::new_handler handler = std::get_new_handler()) handler();
    std::fputs("Quorvin: out of memory for a component storage\n", stderr);
    std::abort();
}

void releaseLargePage(void* page, std::size_t bytes) noexcept {
    if (page != nullptr) munmap(page, roundUp(bytes));
}

}  // namespace entt::internal
